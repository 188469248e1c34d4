#pragma once
// The processor's four user modes and the mode files: recall, store, reset, the pending mode
// chosen by a loaded file's name, mode-name writes, restart, loading and saving mode files
// and the changed-parameters prompt on exit. Runs on the controller's loop thread; what the
// user sees goes through the controller's UiPort.

#include "files/ModeFile.h"
#include "model/SettingSnapshot.h"

#include <optional>
#include <string>

class ConnectionController;

class DeviceModes
{
public:
    explicit DeviceModes(ConnectionController& controller) : controller_(controller) {}

    // Mode numbers are limited to 0..3 first. Recall, store, reset and restart do nothing
    // while the link is closed. Recall, reset and restart ask first when they would throw
    // away unsaved changes; reset always asks.
    void RecallMode(int mode);
    // fromKey: the Ctrl+F-key timings (notice first, then the pause) instead of the menu's.
    void StoreMode(int mode, bool fromKey);
    void ResetMode(int mode);
    // The same without the question on the PC: the room remote's user asked on the phone.
    void RecallModeUnasked(int mode);
    void StoreModeUnasked(int mode);
    // 0x03 n, a 20 ms pause, 0x04 n.
    void SelectAndStoreMode(int mode);
    // Command 0xDA and the local copy of the name at once.
    void WriteModeName(int mode, const std::u16string& name);
    void RestartProcessor();

    // The file dialog, then LoadModeFileNamed.
    void LoadModeFile();
    // Loading a chosen file: mode name, pending mode, write synchronisation. The name goes to
    // the mode that receives the setting: the current one, or the pending mode once the
    // setting has been stored there. False when nothing was sent (not connected, unreadable
    // file).
    bool LoadModeFileNamed(const std::string& path);
    void SaveModeFile();
    // The shell's open-document entry (command line, file manager, recent-file list, a
    // second start). With no processor, or while a synchronisation runs, the file is read and
    // held, and pushed once a synchronisation has been accepted (a later file replaces it).
    void OpenDocument(const std::string& path);
    // After an accepted synchronisation: pushes the held file, if any. True when it did.
    bool PushHeldDocument();
    bool HoldsDocument() const { return held_.has_value(); }
    // The first connection attempt found no processor: say that a held file waits for one.
    void TellHeldDocumentWaits();
    // False when the user chose Cancel, cancelled the file dialog after Yes, or the file
    // could not be written.
    bool ConfirmClose();

    // The setting differs from what was last stored in a mode, saved to a file or read back
    // (or the processor reported a change made on itself). False until the first of these.
    bool HasUnsavedChanges() const;
    // The present setting is what the processor's mode holds now.
    void MarkSaved();
    void MarkSaved(const SettingSnapshot& setting);

    // A read left `count` values unread: the user is told that the setting shown is not in
    // step with the processor.
    void TellUnreadValues(int count);
    // Before saving or storing a setting that is not in step (g_nUnreadValues): true when the
    // user still wants to (always true when it is in step).
    bool ConfirmNotInStep();

    // The processor has been read again: a restart notice still showing ends now.
    void EndRestartNotice();

    // After an accepted synchronisation: store into the pending mode, if any.
    void RunPendingMode();
    int PendingMode() const { return pendingMode_; }

private:
    bool SaveTo(const std::string& path);

    ConnectionController& controller_;
    int pendingMode_ = -1;
    std::u16string pendingName_; // the loaded file's name for the pending mode
    std::optional<SettingSnapshot> saved_;
    struct HeldDocument
    {
        std::string path;
        ModeSetting setting;
        bool told = false; // the user has been told that it waits for a processor
    };
    std::optional<HeldDocument> held_;
};
