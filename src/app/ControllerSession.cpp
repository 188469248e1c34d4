/*
 * Runs the HID connection controller on the window thread's loop and turns its setting events into
 * edit-history and A/B actions. The constructor wires those events and queues USB writes. Start
 * creates the device watcher, which forwards arrivals and removals to the controller, before the
 * first connection attempt. Mode commands pass straight to the controller's modes. The shutDown_
 * flag lets Shutdown and ShutdownInBackground reach the controller at most once; after that,
 * closing needs no confirmation and sync-done messages are dropped.
 */
#include "app/ControllerSession.h"

#include "app/WindowPause.h"
#include "link/LinkState.h"
#include "link/LinkUi.h"
#include "link/UsbTransport.h"

namespace {
// The controller's pauses run on the window thread: they must not freeze the window.
ControllerOptions WithWindowPause(ControllerOptions options)
{
    // A pause the caller supplies is kept; only an empty one is replaced.
    if (!options.pause) {
        options.pause = PauseRepainting;
    }
    return options;
}
} // namespace

ControllerSession::ControllerSession(UiPort& ui, WatcherFactory watcherFactory,
                                     ControllerOptions options)
    : DisconnectedSession(ui), watcherFactory_(std::move(watcherFactory))
{
    options = WithWindowPause(std::move(options));
    // The callback captures this; the destructor resets controller_ explicitly, so the controller
    // is gone before the session's own members.
    options.settingEvents = [this](SettingEvent event, const std::string& path) {
        OnSettingEvent(event, path);
    };
    controller_ = std::make_unique<ConnectionController>(loop_, ui, std::move(options));
    // The controller's thread is the window thread: what it hands over is queued.
    SetUsbWritesQueued(true);
}

void ControllerSession::OnSettingEvent(SettingEvent event, const std::string& path)
{
    switch (event) {
    case SettingEvent::FileLoading:
        // A file load's edits form one Gesture step titled after the file, closed by FileLoaded.
        history_.BeginStep(StepKind::Gesture, FileLoadTitle(path));
        break;
    case SettingEvent::FileLoaded:
        history_.EndStep();
        break;
    case SettingEvent::Synchronising:
        history_.Suspend();
        break;
    case SettingEvent::ReadAccepted:
    case SettingEvent::SyncRefused:
        // The setting is the processor's again: neither side of A/B is what it holds.
        ab_.End();
        history_.Clear();
        break;
    case SettingEvent::WriteAccepted:
        history_.Rebase();
        break;
    }
}

ControllerSession::~ControllerSession()
{
    // The qualified call runs this class's Shutdown; shutDown_ makes it a no-op if the owner
    // already shut down.
    ControllerSession::Shutdown();
    watcher_.reset();
    controller_.reset();
    SetUsbWritesQueued(false);
}

void ControllerSession::Start()
{
    if (watcherFactory_ && !watcher_) {
        ConnectionController* controller = controller_.get();
        // The lambda holds the raw controller pointer, which stays valid because the destructor
        // destroys the watcher first.
        watcher_ = watcherFactory_([controller](DeviceChange change, const std::string& path) {
            if (change == DeviceChange::Arrival) {
                controller->NotifyArrival(path);
            } else {
                // Any change other than an arrival is treated as a removal.
                controller->NotifyRemoval(path);
            }
        });
    }
    controller_->Start();
}

void ControllerSession::RecallMode(int mode)
{
    controller_->Modes().RecallMode(mode);
}

void ControllerSession::ResetMode(int mode)
{
    controller_->Modes().ResetMode(mode);
}

void ControllerSession::StoreMode(int mode, bool fromKey)
{
    controller_->Modes().StoreMode(mode, fromKey);
}

void ControllerSession::RecallModeFromPhone(int mode)
{
    controller_->Modes().RecallModeUnasked(mode);
}

void ControllerSession::StoreModeFromPhone(int mode)
{
    controller_->Modes().StoreModeUnasked(mode);
}

void ControllerSession::OnModeKey(int mode, bool leftCtrl)
{
    controller_->OnModeKey(mode, leftCtrl);
}

void ControllerSession::LoadModeFile()
{
    controller_->Modes().LoadModeFile();
}

void ControllerSession::SaveModeFile()
{
    controller_->Modes().SaveModeFile();
}

void ControllerSession::OpenDocument(const std::string& path)
{
    controller_->Modes().OpenDocument(path);
}

void ControllerSession::RestartProcessor()
{
    controller_->Modes().RestartProcessor();
}

bool ControllerSession::NotInStep() const
{
    // True while the global count of unread values is above zero.
    return g_nUnreadValues.load() > 0;
}

bool ControllerSession::HasUnsavedChanges() const
{
    return controller_->Modes().HasUnsavedChanges();
}

bool ControllerSession::ConfirmClose()
{
    // Once shut down, closing needs no further confirmation from the controller.
    return shutDown_ || controller_->ConfirmClose();
}

void ControllerSession::Shutdown()
{
    if (shutDown_) {
        return;
    }
    shutDown_ = true;
    controller_->Shutdown();
}

bool ControllerSession::ShutdownInBackground(std::function<void()> closed)
{
    if (shutDown_) {
        return false;
    }
    // The flag is set before the call, so a later Shutdown does nothing even when this call
    // returns false.
    shutDown_ = true;
    return controller_->ShutdownInBackground(std::move(closed));
}

void ControllerSession::OnViewMessage(int message, uintptr_t wParam)
{
    if (message == MSG_SYNC_DONE && !shutDown_) {
        // Messages after shutdown are dropped; wParam is narrowed to int before being passed on.
        controller_->OnSyncDone(static_cast<int>(wParam));
    }
}

bool ControllerSession::Settled() const
{
    // False until at least one sync was handled, so a fresh session is not settled even with no
    // dialog or thread active.
    return controller_->SyncsHandled() > 0 && !controller_->SyncDialogShown() &&
           controller_->SyncThreadsRunning() == 0;
}
