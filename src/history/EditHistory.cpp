/*
 * Records edits as differences between a base snapshot and the present setting. Commit does the
 * recording. It compares the base with a fresh capture and names the step after the settings whose
 * printed values changed. It then drops the redo list, merges close repeats and trims old steps to
 * the limits. Undo and Redo first record any pending change as a step. They then lay a step's
 * before or after values over a capture and write the result back through RestoreSetting. Finally
 * they retake the base, so the write-back itself is never recorded. base_, baseSettings_, depth_,
 * suspended_ and mergeable_ are shared by every path.
 */
#include "history/EditHistory.h"

#include "history/SettingComparison.h"
#include "history/SettingRestore.h"
#include "settings/SettingText.h"

#include <utility>

namespace {

// The processor's memory as one address space: band memory, then the three blocks.
constexpr int kMemoryBytes = kDeviceMemorySize;

// Maps one flat address onto the part that holds it, by subtracting each part's size in turn. For
// example, kDeviceImageSize + kBlock945Size + 3 lands on block965[3]. Every address past block965
// goes to block997, so callers keep addresses below kMemoryBytes.
template <class Snapshot> auto& MemoryByte(Snapshot& s, int address)
{
    if (address < kDeviceImageSize) {
        return s.deviceImage[static_cast<size_t>(address)];
    }
    address -= kDeviceImageSize;
    if (address < kBlock945Size) {
        return s.block945[static_cast<size_t>(address)];
    }
    address -= kBlock945Size;
    if (address < kBlock965Size) {
        return s.block965[static_cast<size_t>(address)];
    }
    return s.block997[static_cast<size_t>(address - kBlock965Size)];
}

// A step that changed no named setting (a speaker level alone, a hidden band record).
const StepTitle kUnnamedStep = {"设置", "Setting"};

} // namespace

// Takes the base at once, so the first Commit records only what changes after construction.
EditHistory::EditHistory(Limits limits, Clock clock) : limits_(limits), clock_(std::move(clock))
{
    TakeBase();
}

std::chrono::steady_clock::time_point EditHistory::Now() const
{
    // Uses the given clock when there is one, so merge timing can be driven from outside;
    // otherwise it uses the steady clock.
    return clock_ ? clock_() : std::chrono::steady_clock::now();
}

void EditHistory::TakeBase()
{
    base_ = CaptureSetting();
    baseSettings_ = PresentSettings();
}

// Unlike Rebase, this also drops every recorded step and the byte count, and lifts a suspension.
void EditHistory::Clear()
{
    undo_.clear();
    redo_.clear();
    bytes_ = 0;
    suspended_ = false;
    mergeable_ = false;
    TakeBase();
}

// Keeps undo and redo as they are. Only the reference point moves, so the values now present never
// appear in a step.
void EditHistory::Rebase()
{
    suspended_ = false;
    mergeable_ = false;
    TakeBase();
}

void EditHistory::Suspend()
{
    // A change still pending outside a step is recorded before recording stops. Inside a step it
    // is left to the closing EndStep, which stays silent while suspended.
    if (depth_ == 0) {
        Commit(StepKind::Gesture, {});
    }
    suspended_ = true;
}

void EditHistory::BeginStep(StepKind kind, StepTitle title)
{
    if (depth_ == 0) {
        // What nobody marked is a step of its own, not part of this one.
        Commit(StepKind::Gesture, {});
        // Only the outermost BeginStep sets the kind and title; those of nested calls are ignored.
        openKind_ = kind;
        openTitle_ = std::move(title);
    }
    ++depth_;
}

void EditHistory::EndStep()
{
    // An EndStep with no matching BeginStep is ignored rather than driving depth_ negative.
    if (depth_ == 0) {
        return;
    }
    if (--depth_ == 0) {
        Commit(openKind_, openTitle_);
    }
}

void EditHistory::Flush()
{
    if (depth_ == 0) {
        Commit(StepKind::Gesture, {});
    }
}

std::vector<SettingChange> EditHistory::Apply(const std::vector<Assignment>& assignments,
                                              StepKind kind, StepTitle title)
{
    BeginStep(kind, std::move(title));
    std::vector<SettingChange> changes = ApplyAssignments(assignments);
    EndStep();
    return changes;
}

EditHistory::Step EditHistory::Difference(const SettingSnapshot& from, const SettingSnapshot& to)
{
    Step step;
    for (int cell = kFirstCell; cell <= kLastCell; ++cell) {
        if (from.Cell(cell) != to.Cell(cell)) {
            step.cells.push_back({static_cast<uint16_t>(cell), from.Cell(cell), to.Cell(cell)});
        }
    }
    for (int address = 0; address < kMemoryBytes; ++address) {
        if (MemoryByte(from, address) == MemoryByte(to, address)) {
            continue;
        }
        // A byte extends the last run only when it directly follows it. For example, differences
        // at 10, 11, 12 and 14 give the runs {10, three bytes} and {14, one byte}, because 10 + 3
        // is not 14.
        if (step.memory.empty() || step.memory.back().address + step.memory.back().after.size() !=
                                       static_cast<size_t>(address)) {
            step.memory.push_back({static_cast<uint16_t>(address), {}, {}});
        }
        step.memory.back().before.push_back(MemoryByte(from, address));
        step.memory.back().after.push_back(MemoryByte(to, address));
    }
    if (from.geometry != to.geometry) {
        step.geometryBefore = from.geometry;
        step.geometryAfter = to.geometry;
    }
    return step;
}

void EditHistory::Put(const Step& step, bool after, SettingSnapshot& into)
{
    for (const CellChange& c : step.cells) {
        into.SetCell(c.cell, after ? c.after : c.before);
    }
    for (const ByteRun& run : step.memory) {
        const std::vector<uint8_t>& bytes = after ? run.after : run.before;
        for (size_t i = 0; i < bytes.size(); ++i) {
            MemoryByte(into, run.address + static_cast<int>(i)) = bytes[i];
        }
    }
    // Difference always sets both geometry fields together, so testing one is enough.
    if (step.geometryBefore) {
        into.geometry = after ? *step.geometryAfter : *step.geometryBefore;
    }
}

size_t EditHistory::SizeOf(const Step& step)
{
    // An estimate built from capacities rather than sizes, so spare vector room also counts
    // against the byte limit.
    size_t n = sizeof(Step) + step.cells.capacity() * sizeof(CellChange) +
               step.settings.capacity() * sizeof(uint16_t) + step.title.zh.capacity() +
               step.title.en.capacity() + step.memory.capacity() * sizeof(ByteRun);
    for (const ByteRun& run : step.memory) {
        n += run.before.capacity() + run.after.capacity();
    }
    return n;
}

void EditHistory::Commit(StepKind kind, const StepTitle& title)
{
    if (suspended_) {
        return;
    }
    const SettingSnapshot now = CaptureSetting();
    // With nothing changed, no step is made. The base and mergeable_ are left as they are, so a
    // later repeat can still merge.
    if (now == base_) {
        return;
    }
    if (kind == StepKind::Outside) {
        // Kept as it is, and never taken back by an undo of another step.
        TakeBase();
        mergeable_ = false;
        return;
    }
    Step step = Difference(base_, now);
    const std::vector<Assignment> nowSettings = PresentSettings();
    std::vector<const Setting*> changed;
    // Settings are matched by catalogue position. A value counts as changed only when its printed
    // text differs, so changes below display precision name nothing.
    for (size_t i = 0; i < nowSettings.size() && i < baseSettings_.size(); ++i) {
        const Setting& s = *nowSettings[i].setting;
        if (FormatValue(s, nowSettings[i].value) != FormatValue(s, baseSettings_[i].value)) {
            step.settings.push_back(static_cast<uint16_t>(i));
            changed.push_back(&s);
        }
    }
    step.kind = kind;
    step.title = !title.Empty() ? title : TitleOfSettings(changed);
    if (step.title.Empty()) {
        step.title = kUnnamedStep;
    }
    step.at = Now();

    // Any new step makes the undone steps unreachable, so their bytes are released with them.
    for (const Step& s : redo_) {
        bytes_ -= s.bytes;
    }
    redo_.clear();
    Step* last = undo_.empty() ? nullptr : &undo_.back();
    // The window is measured from the previous turn's time, and the merged step takes the newest
    // time. A steady run of turns therefore keeps merging for as long as each comes within a
    // second of the last.
    if (kind == StepKind::Repeat && mergeable_ && last && last->kind == StepKind::Repeat &&
        last->settings == step.settings && step.at - last->at <= kMergeWindow) {
        // One control turned or stepped again: the step reaches from before the first turn
        // to now.
        SettingSnapshot before = now;
        // Applying the new step backwards and then the last one backwards rebuilds the setting
        // before the first turn.
        Put(step, false, before);
        Put(*last, false, before);
        Step merged = Difference(before, now);
        merged.kind = StepKind::Repeat;
        merged.title = last->title;
        merged.settings = step.settings;
        merged.at = step.at;
        bytes_ -= last->bytes;
        undo_.pop_back();
        // Turns that return to the starting values leave an empty difference. In that case the old
        // step is dropped and nothing replaces it.
        if (!merged.cells.empty() || !merged.memory.empty() || merged.geometryBefore) {
            Push(std::move(merged));
        }
    } else {
        Push(std::move(step));
    }
    mergeable_ = kind == StepKind::Repeat;
    base_ = now;
    baseSettings_ = nowSettings;
}

void EditHistory::Push(Step step)
{
    step.bytes = SizeOf(step);
    bytes_ += step.bytes;
    undo_.push_back(std::move(step));
    // Oldest steps are dropped first. The newest step always stays, even if it alone exceeds the
    // byte limit.
    while (undo_.size() > 1 && (undo_.size() > limits_.steps || bytes_ > limits_.bytes)) {
        bytes_ -= undo_.front().bytes;
        undo_.pop_front();
    }
}

bool EditHistory::CanUndo() const
{
    return !undo_.empty() && !suspended_;
}

bool EditHistory::Move(std::deque<Step>& from, std::deque<Step>& to, bool after)
{
    Step step = std::move(from.back());
    from.pop_back();
    // The step is laid over a fresh capture, so cells and bytes it did not change keep their
    // present values.
    SettingSnapshot target = CaptureSetting();
    Put(step, after, target);
    RestoreSetting(target);
    to.push_back(std::move(step));
    // Retaking the base stops the restored values from being recorded as a new step. Clearing
    // mergeable_ stops the next repeat from merging into the moved step.
    TakeBase();
    mergeable_ = false;
    return true;
}

bool EditHistory::Undo()
{
    if (suspended_) {
        return false;
    }
    // The latest change is taken back first, whether or not its step was closed.
    Commit(depth_ > 0 ? openKind_ : StepKind::Gesture, depth_ > 0 ? openTitle_ : StepTitle{});
    if (undo_.empty()) {
        return false;
    }
    return Move(undo_, redo_, false);
}

bool EditHistory::Redo()
{
    if (suspended_) {
        return false;
    }
    // A change not yet recorded is a new step, and a new step ends what could be redone.
    Commit(depth_ > 0 ? openKind_ : StepKind::Gesture, depth_ > 0 ? openTitle_ : StepTitle{});
    if (redo_.empty()) {
        return false;
    }
    return Move(redo_, undo_, true);
}

StepTitle EditHistory::UndoTitle() const
{
    return CanUndo() ? undo_.back().title : StepTitle{};
}

StepTitle EditHistory::RedoTitle() const
{
    return CanRedo() ? redo_.back().title : StepTitle{};
}
