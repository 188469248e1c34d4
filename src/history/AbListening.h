#pragma once
// A/B listening: the processor switched between the present setting (A) and a second one (B:
// a mode file's setting, or what A was when listening began), writing only the settings that
// differ, so that a listener hears both within a fraction of a second.
//
// The side being heard is the present setting: edits while B is heard belong to B. Each side
// keeps its own edit history, so an undo takes back an edit of the side being heard. Ending
// keeps the side being heard; the other is dropped.
//
// Used on the thread that edits the setting (the window thread), never while a
// synchronisation runs.

#include "history/EditHistory.h"
#include "history/SettingRestore.h"
#include "model/SettingSnapshot.h"

#include <optional>

enum class AbSide
{
    A,
    B,
};

class AbListening
{
public:
    bool Active() const { return active_; }
    AbSide Hearing() const { return hearing_; }

    // Begins with A heard. B is `b` when given, otherwise the present setting.
    void Begin(std::optional<SettingSnapshot> b = {});
    // Switches to the other side: the present setting becomes it (through the setters, only
    // what differs) and the present one is kept as the other side. With a history, the
    // history of the side now heard takes its place. Nothing happens when not active.
    RestoreResult Switch(EditHistory* history = nullptr);
    // Stops listening; the side being heard stays.
    void End();

    // The side not being heard.
    const SettingSnapshot& Other() const { return other_; }

private:
    bool active_ = false;
    AbSide hearing_ = AbSide::A;
    SettingSnapshot other_;
    std::optional<EditHistory> otherHistory_;
};
