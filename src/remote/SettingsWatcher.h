#pragma once
// The live stream's content, made on the owner's thread: every ~100 ms the settings by name
// and the status are compared with the last look, and what changed (from a phone, the PC or
// the processor's read-back) becomes one message; the levels go out about three times a
// second.
//
// Messages (JSON text):
//   {"type": "settings", "values": {"NAME": value, ...}}   what changed since the last look
//   {"type": "status", ...the status object...}              connection, mode or names changed
//   {"type": "levels", "levels": [...], "musicLevel": N}

#include <chrono>
#include <functional>
#include <string>
#include <vector>

class SettingsWatcher
{
public:
    static constexpr std::chrono::milliseconds kSettingsPeriod{100};
    static constexpr std::chrono::milliseconds kLevelsPeriod{330};

    using Publish = std::function<void(std::string message)>;

    explicit SettingsWatcher(Publish publish);

    // Looks at the setting and the link now (owner's thread) and publishes what is due.
    void Tick(std::chrono::steady_clock::time_point now, bool connected);

private:
    Publish publish_;
    std::vector<std::pair<std::string, std::string>> last_;
    std::string lastStatus_;
    std::chrono::steady_clock::time_point nextLevels_{};
};
