/*
 * Implements the fixture that runs the main window against an emulated processor. SetUp puts the
 * program's globals and parameter store back to their start values, swaps in a pause that does not
 * wait, and installs a wire observer that appends each report sent to the processor to sent_.
 * StartShell, run from SetUp unless start_ says otherwise, plugs the processor into the virtual
 * bus, builds the settings and the window whose session watches that bus, and routes every message
 * box into boxes_. TearDown undoes these steps, the window first. The wire helpers read sent_
 * under wireMutex_, the same lock the observer takes.
 */
#include "ShellOnProcessor.h"

#include "app/AppText.h"
#include "app/CInfoDlg.h"
#include "app/CKW4620v13View.h"
#include "app/CRibbonBar.h"
#include "app/ControllerSession.h"
#include "app/PhoneRemote.h"
#include "app/QtUiPort.h"
#include "link/LinkState.h"
#include "link/Protocol.h"
#include "link/controller/VirtualBusWatcher.h"
#include "model/ParamStore.h"
#include "pageapi/OutputGroup.h"

#include <QSlider>
#include <QTest>

using namespace std::chrono_literals;

// Zero sync timings, four zero pauses and a pause function that returns at once, so the controller
// never sleeps.
ControllerOptions NoWaitControllerOptions()
{
    ControllerOptions o;
    o.sync = SyncTimings::Zero();
    o.pauses = {0ms, 0ms, 0ms, 0ms};
    o.pause = [](std::chrono::milliseconds) {};
    return o;
}

ShellStart::ShellStart()
{
    // With latency 0 the emulator answers as fast as its thread runs.
    emulator.latency = 0ms;
}

// Lets googletest print a ShownBox as "caption | text" in failure messages.
void PrintTo(const ShownBox& box, std::ostream* os)
{
    *os << '"' << box.caption << " | " << box.text << '"';
}

void ShellOnProcessor::SetUp()
{
    ASSERT_TRUE(dir_.isValid());
    // The program's state as at program start, whatever an earlier test left.
    ResetLinkState();
    ParamStore.ResetToDefaults();
    g_bConnected = 0;
    g_bReadThreadEnd = 0;
    g_bPeakPolling = 1;
    g_nOutputKind = EQ_KIND_MAIN;
    // Keeps the program's pause function so TearDown can restore it.
    previousPause_ = SetPauseFunction([](int) {});
    SetUsbWireObserver([this](char direction, const Report& report) {
        // Only reports going to the processor ('>') are recorded.
        if (direction == '>') {
            std::lock_guard lock(wireMutex_);
            sent_.push_back(report);
        }
    });
    SetAppLanguage(start_.language);
    // With atSetUp false a test can change start_ before calling StartShell itself.
    if (start_.atSetUp) {
        StartShell();
    }
}

void ShellOnProcessor::StartShell()
{
    SetUsbTimings(start_.usb);
    processor_ = std::make_shared<EmulatedProcessor>(start_.emulator, start_.processor);
    bus_.AddInterface({kProcessorPath, 1, 0x2010, 0x1031, processor_, ""});
    SetUsbBackend(&bus_);

    settings_ = std::make_unique<AppSettings>(dir_.filePath("settings.ini"));
    SetAppLanguage(start_.language);
    settings_->SetLanguage(start_.language);
    // The frame calls this factory to make its session; session_ keeps a plain pointer to it,
    // valid while frame_ exists.
    frame_ = std::make_unique<CMainFrame>(*settings_, [this](UiPort& ui) {
        auto made = std::make_unique<ControllerSession>(
            ui,
            [this](DeviceChangeHandler handler) -> std::unique_ptr<DeviceWatcher> {
                return std::make_unique<VirtualBusWatcher>(bus_, std::move(handler));
            },
            start_.controller);
        session_ = made.get();
        return made;
    });
    View().SetPause([](int) {});
    // Every box is recorded and answered with answer_, so none waits for a user.
    frame_->Ui().SetBoxHook([this](const QString& text, const QString& caption) {
        boxes_.push_back({caption.toStdString(), text.toStdString()});
        return answer_;
    });
    // A room remote switched on listens on a free port and keeps its token in the test's folder.
    View().Remote().SetPort(0);
    View().Remote().SetTokenFile(dir_.filePath("remote-token"));
    frame_->show();
    if (start_.waitForRead) {
        ASSERT_TRUE(WaitSettled(1));
    }
}

void ShellOnProcessor::TearDown()
{
    // The window and its session go first, before the USB device is closed and the backend
    // removed.
    frame_.reset();
    CloseUsbDevice(false);
    SetUsbWireObserver({});
    SetUsbBackend(nullptr);
    SetUsbTimings({});
    SetPauseFunction(previousPause_);
    SetAppLanguage(0);
}

bool ShellOnProcessor::WaitSettled(int syncs)
{
    // Polls for up to 10 s while the event loop keeps running.
    return QTest::qWaitFor(
        [&] { return session_->Controller().SyncsHandled() >= syncs && session_->Settled(); },
        10000);
}

CKW4620v13View& ShellOnProcessor::View() const
{
    return *frame_->View();
}

QSlider* ShellOnProcessor::RibbonSlider(int command) const
{
    return qobject_cast<QSlider*>(frame_->Ribbon()->FindCommand(command));
}

QString ShellOnProcessor::Info() const
{
    return View().InfoDlg()->Text();
}

uint32_t ShellOnProcessor::Word(int block, int param, size_t index) const
{
    return processor_->State().working.params.Word(block, param, index);
}

bool ShellOnProcessor::ProcessorHas(int block, int param, size_t index, uint32_t word,
                                    int timeoutMs) const
{
    return QTest::qWaitFor([&] { return Word(block, param, index) == word; }, timeoutMs);
}

std::vector<std::string> ShellOnProcessor::BoxTexts() const
{
    std::vector<std::string> texts;
    for (const ShownBox& box : boxes_) {
        texts.push_back(box.text);
    }
    return texts;
}

size_t ShellOnProcessor::Mark()
{
    std::lock_guard lock(wireMutex_);
    return sent_.size();
}

std::vector<Report> ShellOnProcessor::SentSince(size_t mark)
{
    // Waits up to 5 s for queued writes, so the copy below includes everything handed to the
    // writer.
    EXPECT_TRUE(DrainUsbWrites(std::chrono::seconds(5)));
    std::lock_guard lock(wireMutex_);
    // mark must not exceed sent_.size(); since sent_ only grows, any earlier Mark() qualifies.
    return {sent_.begin() + static_cast<std::ptrdiff_t>(mark), sent_.end()};
}

std::vector<int> ShellOnProcessor::CommandsSince(size_t mark)
{
    std::vector<int> out;
    for (const Report& r : SentSince(mark)) {
        // Byte 1 of a report is its command byte; status polls are left out.
        if (r[1] != kCmdStatus) {
            out.push_back(r[1]);
        }
    }
    return out;
}

// Does not wait for queued writes, unlike SentSince.
std::vector<uint8_t> ShellOnProcessor::SentCommands()
{
    std::lock_guard lock(wireMutex_);
    std::vector<uint8_t> out;
    out.reserve(sent_.size());
    for (const Report& r : sent_) {
        out.push_back(r[1]);
    }
    return out;
}
