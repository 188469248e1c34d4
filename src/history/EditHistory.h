#pragma once
// The edit history of the setting: what every step of the user changed in the parameter
// store, the band memory and the memory blocks, undone and redone by writing the values back
// through the setters, so that the processor follows.
//
// Front ends only mark where steps begin and end (a press and its release; a wheel turn or a
// key press, of which those that change the same settings within a second make one step);
// changes nobody marked become a step of their own at the next mark or Flush. A read of the
// processor starts a new history; values that came from the processor (read back after a
// push) become the base without a step.
//
// One history per program, used on the thread that edits the setting (the window thread).
// Memory is bounded (EditHistoryLimits; the oldest steps go first); a step keeps only the
// cells and bytes it changed.

#include "history/StepTitles.h"
#include "model/SettingSnapshot.h"
#include "settings/SettingAssignments.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

enum class StepKind
{
    Gesture, // a press to its release, a button, a dialog: never merged
    Repeat,  // one wheel turn or key press: merges with the one before on the same settings
    Outside, // a window whose edits are outside the history (machine settings, remote table)
};

// At most `steps` steps and `bytes` bytes of them. The largest step (one that changes every
// cell, band byte and block, a mode file loaded over a different setting) takes about 5 KiB,
// so the defaults keep at least 1000 steps of any kind.
struct EditHistoryLimits
{
    size_t steps = 2000;
    size_t bytes = 8u << 20;
};

class EditHistory
{
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    using Limits = EditHistoryLimits;
    // Repeats on the same settings closer than this make one step.
    static constexpr std::chrono::milliseconds kMergeWindow{1000};

    // The history starts empty with the present setting as its base.
    explicit EditHistory(Limits limits = {}, Clock clock = {});

    // A new history from the present setting (a read of the processor, a mode recall or
    // reset, a new connection).
    void Clear();
    // The present setting becomes the base without a step (values the processor sent).
    void Rebase();
    // While a synchronisation runs nothing is recorded; Clear or Rebase ends it.
    void Suspend();
    bool Suspended() const { return suspended_; }

    // Marks a step. Steps may nest: the outermost pair makes the step. A title, when given,
    // names the step instead of the settings it changed.
    void BeginStep(StepKind kind = StepKind::Gesture, StepTitle title = {});
    void EndStep();
    bool InStep() const { return depth_ > 0; }
    // Changes made outside any step become a step of their own (call when idle).
    void Flush();

    // Applies assignments as one step (the entry of the room remote and of scripts).
    std::vector<SettingChange> Apply(const std::vector<Assignment>& assignments,
                                     StepKind kind = StepKind::Gesture, StepTitle title = {});

    bool CanUndo() const;
    bool CanRedo() const { return !redo_.empty() && !suspended_; }
    // Takes the last step back (changes not yet recorded first become a step of their own);
    // false when there is none.
    bool Undo();
    bool Redo();
    // What the next Undo and Redo take back ("Main EQ band 3"); empty when nothing.
    StepTitle UndoTitle() const;
    StepTitle RedoTitle() const;

    size_t UndoCount() const { return undo_.size(); }
    size_t RedoCount() const { return redo_.size(); }
    // Bytes the recorded steps take.
    size_t MemoryBytes() const { return bytes_; }
    const Limits& GetLimits() const { return limits_; }

private:
    struct CellChange
    {
        uint16_t cell;
        uint32_t before;
        uint32_t after;
    };
    // A run of changed bytes of the processor's memory (band memory and blocks, 0..998).
    struct ByteRun
    {
        uint16_t address;
        std::vector<uint8_t> before;
        std::vector<uint8_t> after;
    };
    struct Step
    {
        StepKind kind = StepKind::Gesture;
        StepTitle title;
        std::vector<CellChange> cells;
        std::vector<ByteRun> memory;
        std::optional<SoundFieldGeometry> geometryBefore;
        std::optional<SoundFieldGeometry> geometryAfter;
        std::vector<uint16_t> settings; // catalogue indices of the settings it changed
        std::chrono::steady_clock::time_point at;
        size_t bytes = 0;
    };

    // Records what changed since the base as a step of `kind`; the base becomes the present.
    void Commit(StepKind kind, const StepTitle& title);
    static Step Difference(const SettingSnapshot& from, const SettingSnapshot& to);
    static void Put(const Step& step, bool after, SettingSnapshot& into);
    static size_t SizeOf(const Step& step);
    bool MergeInto(Step& older, const Step& newer) const;
    void Push(Step step);
    void TakeBase();
    bool Move(std::deque<Step>& from, std::deque<Step>& to, bool after);
    std::chrono::steady_clock::time_point Now() const;

    Limits limits_;
    Clock clock_;
    SettingSnapshot base_;
    std::vector<Assignment> baseSettings_;
    std::deque<Step> undo_;
    std::deque<Step> redo_;
    size_t bytes_ = 0;
    int depth_ = 0;
    StepKind openKind_ = StepKind::Gesture;
    StepTitle openTitle_;
    bool suspended_ = false;
    bool mergeable_ = false; // the last step may take the next repeat
};
