#include "link/controller/ConnectionController.h"

#include "files/FileMessages.h"
#include "i18n/Language.h"
#include "link/LinkState.h"
#include "link/LinkTrace.h"
#include "link/Protocol.h"
#include "link/UsbTransport.h"
#include "link/controller/AccessHint.h"
#include "model/CellRanges.h"

#include <thread>
#include <utility>

std::atomic<int> g_bPeakPolling{1};

namespace {

constexpr TextPair kBalloonTitle = {"信息", "Information"};
constexpr TextPair kConnectedText = {"设备已连接，同步中……", "Device connected!"};
constexpr TextPair kDisconnectedText = {"设备已断开!", "Device Disconnected!"};
constexpr TextPair kReopenedText = {"与设备的连接出错，已重新打开，同步中……",
                                    "The link to the processor failed and was reopened: reading "
                                    "it again……"};
constexpr TextPair kLinkFailedText = {"与设备的连接出错，请重新插拔设备。",
                                      "The link to the processor failed: please unplug it and "
                                      "plug it in again."};
constexpr int kMaxReopens = 3;
constexpr TextPair kSyncTitle = {"同步过程", "Synchronize"};
constexpr TextPair kSyncText = {"当前正在与机器同步数据,请稍后......", "Please wait a moment……"};
constexpr const char* kSyncTimeoutText = "发生错误，与设备数据同步超时……";
constexpr const char* kErrorCaption = "错误";
constexpr TextPair kSendingNotice = {"正在把设置发送到机器，请稍候……",
                                     "Sending the settings to the processor……"};
constexpr int kSendingNoticeMs = 600000; // until the reports are out
constexpr std::chrono::milliseconds kQuickDrain{100};
// How long closing waits for a synchronisation while the processor does not answer.
constexpr std::chrono::milliseconds kSyncCloseWait{3000};

bool LinkStillUsable()
{
    return g_bConnected.load() == 1 && g_bReadThreadEnd.load() == 0;
}

} // namespace

ConnectionController::ConnectionController(ControllerLoop& loop, UiPort& ui,
                                           ControllerOptions options)
    : loop_(loop), ui_(ui), options_(std::move(options)), synchronizer_(options_.sync),
      modes_(*this)
{
}

ConnectionController::~ConnectionController()
{
    StopTimers();
    loop_.StopTimer(kBalloonTimerId);
    alive_.reset();
    if (closer_.joinable()) {
        closer_.join();
    }
    synchronizer_.JoinAll();
}

void ConnectionController::StopTimers()
{
    for (int id : {kConnectTimerId, kPollTimerId, kSyncProgressTimerId, kSyncTimeoutTimerId,
                   kCloseNoticeTimerId}) {
        loop_.StopTimer(id);
    }
}

void ConnectionController::PostToLoop(std::function<void()> task)
{
    loop_.Post([weak = std::weak_ptr<int>(alive_), task = std::move(task)] {
        if (weak.lock()) {
            task();
        }
    });
}

void ConnectionController::Start()
{
    loop_.StartTimer(kConnectTimerId, kConnectDelay, false, [this] {
        loop_.StopTimer(kConnectTimerId);
        ConnectAndSynchronise(false);
    });
}

void ConnectionController::NotifyArrival(const std::string& path)
{
    PostToLoop([this, path] { OnArrival(path); });
}

void ConnectionController::NotifyRemoval(const std::string& path)
{
    PostToLoop([this, path] { OnRemoval(path); });
}

bool ConnectionController::IsConnected() const
{
    return g_bConnected.load() == 1;
}

LinkHealth ConnectionController::Health() const
{
    if (!IsConnected()) {
        return LinkHealth::Disconnected;
    }
    if (g_bReadThreadEnd.load() != 0) {
        return LinkHealth::Failed;
    }
    return UsbProcessorAnswering() ? LinkHealth::Connected : LinkHealth::NotAnswering;
}

bool ConnectionController::AcceptsModeKeys() const
{
    return IsConnected() && !syncDialogOpen_;
}

void ConnectionController::OnModeKey(int mode, bool leftCtrl)
{
    if (!AcceptsModeKeys()) {
        return;
    }
    if (leftCtrl) {
        modes_.StoreMode(mode, true);
    } else {
        modes_.RecallMode(mode);
    }
}

void ConnectionController::Pause(std::chrono::milliseconds span)
{
    if (options_.pause) {
        options_.pause(span);
    } else if (span.count() > 0) {
        std::this_thread::sleep_for(span);
    }
}

void ConnectionController::PauseBetweenWrites(std::chrono::milliseconds span)
{
    if (UsbWritesQueued()) {
        PauseUsbWrites(span);
    } else {
        Pause(span);
    }
}

void ConnectionController::OnArrival(const std::string& path)
{
    (void)path; // any HID arrival is a reason to look for the processor
    ConnectAndSynchronise(true);
}

void ConnectionController::ConnectAndSynchronise(bool arrival, const std::string& balloon)
{
    if (IsConnected()) {
        return;
    }
    connectAttempted_ = true;
    if (ConnectUsbDevice() != 1) {
        modes_.TellHeldDocumentWaits();
        // The processor is there but closed to this user: say so and name the fix, or the
        // user only sees "not connected".
        const std::string denied = UsbAccessDeniedPath();
        if (!denied.empty()) {
            ui_.AskUser(AccessDeniedText(denied, CurrentLanguage()),
                        AccessDeniedCaption(CurrentLanguage()), UiButtons::Ok, UiIcon::Warning);
        }
        return; // the next arrival tries again; there is no periodic retry
    }
    storedPath_ = UsbDevicePath();
    if (arrival) {
        // Rebuilt from the new data when next opened.
        ui_.CloseToolWindows();
    }
    ShowBalloon(balloon.empty() ? std::string(kConnectedText.Text()) : balloon,
                arrival ? kBalloonArrivalMs : kBalloonStartupMs);
    // The poll starts once the wait dialog has closed, so no poll is sent during the first
    // synchronisation.
    pollAfterDialog_ = true;
    StartSynchronisation(SyncDirection::Read);
    if (!syncDialogOpen_) {
        AfterSyncDialog();
    }
}

void ConnectionController::OnRemoval(const std::string& path)
{
    LinkTrace("removed!\n");
    // Exact comparison: a path differing only in letter case is another device.
    if (storedPath_.empty() || path != storedPath_) {
        return;
    }
    if (IsConnected()) {
        CloseUsbDevice(false);
    }
    loop_.StopTimer(kPollTimerId);
    ShowBalloon(kDisconnectedText.Text(), kBalloonRemovalMs);
}

void ConnectionController::ShowBalloon(const std::string& text, int displayMs)
{
    ui_.ShowBalloon(kBalloonTitle.Text(), text, displayMs);
    loop_.StartTimer(kBalloonTimerId, std::chrono::milliseconds(displayMs), false, [this] {
        loop_.StopTimer(kBalloonTimerId);
        ui_.HideBalloon();
    });
}

void ConnectionController::OnBalloonClicked()
{
    loop_.StopTimer(kBalloonTimerId);
    ui_.HideBalloon();
}

void ConnectionController::Tell(SettingEvent event, const std::string& path)
{
    if (options_.settingEvents) {
        options_.settingEvents(event, path);
    }
}

void ConnectionController::StartSynchronisation(SyncDirection direction)
{
    Tell(SettingEvent::Synchronising);
    // The thread touches nothing of the controller but the loop: the token is taken here.
    synchronizer_.Start(
        direction, [this, weak = std::weak_ptr<int>(alive_)](int wParam, const SyncResult& result) {
            loop_.Post([this, weak, wParam, result] {
                if (weak.lock()) {
                    lastResult_ = result;
                    OnSyncDone(wParam);
                }
            });
        });
    OpenSyncDialog();
}

void ConnectionController::OpenSyncDialog()
{
    if (syncDialogOpen_) {
        return;
    }
    syncDialogOpen_ = true;
    syncProgress_ = 0;
    loop_.StartTimer(kSyncProgressTimerId, kSyncProgressInterval, true,
                     [this] { OnSyncProgressTick(); });
    loop_.StartTimer(kSyncTimeoutTimerId, kSyncTimeout, false, [this] { OnSyncTimeout(); });
    // May run a nested loop until CloseSyncDialog.
    ui_.ShowSyncDialog(kSyncTitle.Text(), kSyncText.Text());
}

void ConnectionController::CloseSyncDialog()
{
    loop_.StopTimer(kSyncProgressTimerId);
    loop_.StopTimer(kSyncTimeoutTimerId);
    syncDialogOpen_ = false;
    ui_.CloseSyncDialog();
}

void ConnectionController::OnSyncProgressTick()
{
    // Activity, not progress: steps of 10, back to 0 after 100.
    syncProgress_ += kSyncProgressStep;
    if (syncProgress_ > 100) {
        syncProgress_ = 0;
    }
    ui_.SetSyncProgress(syncProgress_);
}

void ConnectionController::OnSyncTimeout()
{
    // The thread goes on; its completion later finds no dialog to close.
    CloseSyncDialog();
    ui_.AskUser(kSyncTimeoutText, kErrorCaption, UiButtons::Ok, UiIcon::Error);
    AfterSyncDialog();
}

void ConnectionController::AfterSyncDialog()
{
    if (!pollAfterDialog_) {
        return;
    }
    pollAfterDialog_ = false;
    // A rejection during the dialog has closed the link already: nothing to poll.
    if (IsConnected()) {
        loop_.StartTimer(kPollTimerId, kPollInterval, true, [this] { OnPollTick(); });
    }
}

void ConnectionController::OnPollTick()
{
    if (IsConnected() && g_bReadThreadEnd.load() != 0) {
        ReopenFailedLink();
        return;
    }
    if (g_bMeterEnable.load() != 0 && IsConnected() && g_bPeakPolling.load() != 0) {
        SendCommand({kCmdStatus, -1});
    }
    ui_.RefreshMusicSource();
}

void ConnectionController::ReopenFailedLink()
{
    // Nothing reaches the processor through a link whose read thread has died: close it,
    // open the device again and read it, as a replug would, a few times at most.
    loop_.StopTimer(kPollTimerId);
    CloseUsbDevice(false);
    if (reopens_ >= kMaxReopens) {
        ShowBalloon(kLinkFailedText.Text(), kBalloonArrivalMs);
        return; // a replug connects again
    }
    ++reopens_;
    LinkTrace("The read thread has ended: reopening the device\n");
    ConnectAndSynchronise(true, kReopenedText.Text());
    if (!IsConnected()) {
        // The device has gone (unplugged while it was read): said now, and not again when
        // its removal is reported.
        storedPath_.clear();
        ShowBalloon(kDisconnectedText.Text(), kBalloonRemovalMs);
    }
}

void ConnectionController::OnSyncDone(int wParam)
{
    ++syncsHandled_;
    if (syncDialogOpen_) {
        CloseSyncDialog();
        AfterSyncDialog();
    }
    if (IsConnected() && g_bReadThreadEnd.load() != 0) {
        // What was read through a link that died says nothing about the processor.
        ReopenFailedLink();
        return;
    }
    // What the processor holds is what a mode holds now: values it reported out of range and
    // limited here count as changed.
    const SettingSnapshot held = CaptureSetting();
    // What the processor reported is brought into range before anything shows or sends it.
    const int limited = wParam == static_cast<int>(SyncDirection::Read) ? LimitCurrentSetting() : 0;
    const IdentifyVerdict verdict = CheckIdentification();
    if (verdict == IdentifyVerdict::Accepted) {
        if (wParam == static_cast<int>(SyncDirection::Read)) {
            modes_.EndRestartNotice(); // the processor is back and has been read
            if (lastResult_.complete) {
                reopens_ = 0;
            }
        }
        modes_.MarkSaved(held);
        Tell(wParam == static_cast<int>(SyncDirection::Read) ? SettingEvent::ReadAccepted
                                                             : SettingEvent::WriteAccepted);
        modes_.RunPendingMode();
        ui_.RefreshAll();
        if (limited > 0) {
            ui_.AskUser(OutOfRangeText(limited, {}), OutOfRangeCaption(), UiButtons::Ok,
                        UiIcon::Warning);
        }
        if (wParam == static_cast<int>(SyncDirection::Read) && lastResult_.unread > 0) {
            modes_.TellUnreadValues(lastResult_.unread);
        }
        Pause(options_.pauses.afterAccept);
        // A file opened before the processor was there goes out now.
        modes_.PushHeldDocument();
        return;
    }
    Tell(SettingEvent::SyncRefused);
    Reject(verdict);
}

void ConnectionController::Reject(IdentifyVerdict verdict)
{
    CloseUsbDevice(true);
    loop_.StopTimer(kPollTimerId);
    if (!mismatchGuard_) {
        return; // a mismatch box is open already
    }
    mismatchGuard_ = false;
    ui_.AskUser(RejectionText(verdict), kRejectionCaption, UiButtons::Ok, UiIcon::Error);
    mismatchGuard_ = true;
}

void ConnectionController::Shutdown()
{
    CloseUsbDevice(true);
    StopTimers();
    if (closer_.joinable()) {
        closer_.join();
    }
    synchronizer_.JoinAll();
}

bool ConnectionController::ShutdownInBackground(std::function<void()> closed)
{
    // An answering processor takes the last reports in moments: closed as always. A
    // synchronisation still running (a mode file being loaded) finishes first, or the processor
    // would be left half written.
    const bool syncing = synchronizer_.Running() > 0;
    if (!IsConnected() || closer_.joinable() || (!syncing && WaitUsbQuiet(kQuickDrain))) {
        Shutdown();
        return false;
    }
    StopTimers();
    closeNoticeShown_ = false;
    loop_.StartTimer(kCloseNoticeTimerId, kDrainNoticeDelay, false, [this] {
        loop_.StopTimer(kCloseNoticeTimerId);
        closeNoticeShown_ = true;
        ui_.ShowInfo(kSendingNotice.Text(), kSendingNoticeMs);
    });
    closer_ = std::thread([this, weak = std::weak_ptr<int>(alive_), closed = std::move(closed)] {
        // A processor that stopped answering would hold a synchronisation for the pacing time
        // per report: that one is not waited for beyond a moment.
        const auto giveUp = std::chrono::steady_clock::now() + kSyncCloseWait;
        while (synchronizer_.Running() > 0 && LinkStillUsable() &&
               (UsbProcessorAnswering() || std::chrono::steady_clock::now() < giveUp)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        CloseUsbDevice(true); // behind everything queued; waits for the processor
        loop_.Post([this, weak, closed] {
            if (!weak.lock()) {
                return;
            }
            loop_.StopTimer(kCloseNoticeTimerId);
            if (closeNoticeShown_) {
                ui_.HideInfo(kSendingNotice.Text());
            }
            closer_.join();
            synchronizer_.JoinAll();
            closed();
        });
    });
    return true;
}
