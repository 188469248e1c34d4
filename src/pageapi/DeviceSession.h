#pragma once
// What the shell reads from the device link and asks of it. The connection controller
// implements it over the link state; DisconnectedSession stands in while there is none, and
// behaves as the program does with no processor attached.

#include "link/controller/LinkHealth.h"

#include <cstdint>
#include <functional>
#include <string>

class AbListening;
class EditHistory;
class UiPort;

class DeviceSession
{
public:
    virtual ~DeviceSession() = default;

    // The main view exists: start the first connection attempt.
    virtual void Start() {}

    virtual bool IsConnected() const = 0;
    // What the status line says about the link.
    virtual LinkHealth Health() const
    {
        return IsConnected() ? LinkHealth::Connected : LinkHealth::Disconnected;
    }
    virtual int CurrentMode() const = 0; // 0..3
    virtual std::string ModeName(int mode) const = 0;
    // Byte offset (0..14) of the last status block; 0 when there is none.
    virtual uint8_t StatusByte(int offset) const = 0;
    // The processor's highest allowed mic and music volumes (committed machine settings).
    virtual int MicMaxVolume() const = 0;
    virtual int MusicMaxVolume() const = 0;

    virtual std::string Model() const = 0;
    virtual std::string McuVersion() const = 0;
    virtual std::string DspVersion() const = 0;
    virtual int CmdVersion() const = 0;
    virtual bool PeakPolling() const = 0;
    virtual void SetPeakPolling(bool on) = 0;

    // The synchronisation wait dialog is shown.
    virtual bool SyncDialogShown() const { return false; }
    // The F-keys act only while the link is open and no wait dialog is shown.
    virtual bool AcceptsModeKeys() const { return IsConnected() && !SyncDialogShown(); }

    // Mode commands; fromKey selects the keyboard variant of the timings.
    virtual void RecallMode(int mode) = 0;
    virtual void StoreMode(int mode, bool fromKey) = 0;
    // The room remote's recall and store: its user answered the question on the phone.
    virtual void RecallModeFromPhone(int mode) { RecallMode(mode); }
    virtual void StoreModeFromPhone(int mode) { StoreMode(mode, false); }
    // Resets a mode to the processor's factory setting (command 0x06), makes it the current
    // mode and reads the processor again under the wait dialog. Nothing while disconnected.
    virtual void ResetMode(int mode) = 0;
    // F1..F4 (mode 0..3): with the left Ctrl key held stores, otherwise recalls.
    virtual void OnModeKey(int mode, bool leftCtrl)
    {
        if (leftCtrl) {
            StoreMode(mode, true);
        } else {
            RecallMode(mode);
        }
    }
    virtual void LoadModeFile() = 0;
    virtual void SaveModeFile() = 0;
    // A mode file named on the command line, by the shell or from the recent-file list.
    virtual void OpenDocument(const std::string& path) = 0;
    virtual void RestartProcessor() = 0;

    // The setting differs from what was last stored in a mode, saved to a file or read back.
    virtual bool HasUnsavedChanges() const { return false; }
    // The last read could not get every value: the setting shown is not in step with the
    // processor until it is read or written whole.
    virtual bool NotInStep() const { return false; }
    // The edit history of the setting (undo and redo); nullptr when there is none.
    virtual EditHistory* History() { return nullptr; }
    // A/B listening between the setting and a second one; nullptr when there is none.
    virtual AbListening* Ab() { return nullptr; }

    // The main window is closing: false keeps the program running (Cancel in the prompt).
    virtual bool ConfirmClose() = 0;
    // Last step of closing: say goodbye to the processor and close the link.
    virtual void Shutdown() = 0;
    // The same when reports still wait for a slow or silent processor: the farewell goes out
    // behind them on a thread of its own while the window stays alive, and `closed` runs on
    // the window thread once the link is closed. False when there was nothing to wait for and
    // the link was closed at once (`closed` is not called then).
    // NOLINTNEXTLINE(performance-unnecessary-value-param): the overrides keep it.
    virtual bool ShutdownInBackground(std::function<void()> closed)
    {
        (void)closed;
        Shutdown();
        return false;
    }

    // A message from the link to the main view (MSG_SYNC_DONE; MSG_REMOTE_KEY goes to the
    // remote-control window).
    virtual void OnViewMessage(int message, uintptr_t wParam)
    {
        (void)message;
        (void)wParam;
    }
};
