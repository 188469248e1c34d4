#pragma once
// What happens to the setting as a whole, told to whoever keeps an edit history of it: a mode
// file replacing it, a synchronisation filling it from the processor or pushing it.

#include <functional>
#include <string>

enum class SettingEvent
{
    FileLoading,   // a mode file is about to replace the setting (path given)
    FileLoaded,    // ... and has (or could not be read: then nothing changed)
    Synchronising, // a synchronisation starts: what arrives is the processor's
    ReadAccepted,  // the processor's setting was read and accepted: a new setting
    WriteAccepted, // the setting was pushed; read-backs are the processor's values
    SyncRefused,   // the processor was refused after a synchronisation
};

using SettingEventHandler = std::function<void(SettingEvent event, const std::string& path)>;
