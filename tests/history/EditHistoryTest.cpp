// The edit history without a processor: what a step is, merging, limits, and that undo and
// redo write through the setters what the edit wrote.
#include "history/EditHistory.h"

#include "dsp/Dynamics.h"
#include "dsp/EqBands.h"
#include "dsp/MasterWrites.h"
#include "dsp/SoundField.h"
#include "history/SettingComparison.h"
#include "history/SettingRestore.h"
#include "model/ParamIds.h"
#include "model/ParamStore.h"
#include "model/Report.h"
#include "model/Setters.h"
#include "settings/SettingCatalogue.h"
#include "settings/SettingsFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

using namespace std::chrono_literals;

namespace {

class EditHistoryTest : public SettingsFixture
{
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        previousPause_ = SetPauseFunction([](int) {});
        history_ = std::make_unique<EditHistory>(EditHistory::Limits{}, [this] { return now_; });
    }
    void TearDown() override
    {
        SetPauseFunction(previousPause_);
        SettingsFixture::TearDown();
    }

    // One edit as a page makes it: marked, then the setter.
    template <typename F> void Step(F edit, StepKind kind = StepKind::Gesture)
    {
        history_->BeginStep(kind);
        edit();
        history_->EndStep();
    }
    std::vector<Report> Take()
    {
        std::vector<Report> r = sink_.Reports();
        sink_.Clear();
        return r;
    }

    std::chrono::steady_clock::time_point now_{};
    std::unique_ptr<EditHistory> history_;
    PauseFunction previousPause_;
};

// Undo writes the earlier value through the same setter, redo the later one: the reports are
// those of the edit made with each value.
TEST_F(EditHistoryTest, UndoAndRedoSendWhatTheSetterSendsForEachValue)
{
    SetMasterVolume(MasterVolume::Mic, 30);
    history_->Rebase();
    const std::vector<Report> at30 = Take();
    Step([] { SetMasterVolume(MasterVolume::Mic, 64); });
    const std::vector<Report> at64 = Take();
    ASSERT_TRUE(history_->CanUndo());
    EXPECT_EQ(history_->UndoTitle().en, "Mic volume");
    EXPECT_EQ(history_->UndoTitle().zh, "话筒音量");

    ASSERT_TRUE(history_->Undo());
    EXPECT_EQ(ParamStore.GetInt(PRM_MIC_VOL), 30);
    EXPECT_EQ(Take(), at30);
    EXPECT_FALSE(history_->CanUndo());
    EXPECT_EQ(history_->RedoTitle().en, "Mic volume");

    ASSERT_TRUE(history_->Redo());
    EXPECT_EQ(ParamStore.GetInt(PRM_MIC_VOL), 64);
    EXPECT_EQ(Take(), at64);
    EXPECT_FALSE(history_->CanRedo());
}

// A drag from press to release is one step however many moves it made.
TEST_F(EditHistoryTest, ADragIsOneStep)
{
    const SettingSnapshot start = CaptureSetting();
    history_->BeginStep();
    for (int f = 1000; f <= 2000; f += 100) {
        SetEqBand(EQ_KIND_MAIN, 2, EQ_TYPE_PEQ, 3.0, f, 1.41);
    }
    history_->EndStep();
    EXPECT_EQ(history_->UndoCount(), 1u);
    EXPECT_EQ(history_->UndoTitle().en, "Main EQ band 3");
    history_->Undo();
    EXPECT_EQ(CaptureSetting(), start);
}

TEST_F(EditHistoryTest, RepeatsOnOneSettingWithinASecondMerge)
{
    const int start = ParamStore.GetInt(PRM_MUSIC_VOL);
    for (int i = 1; i <= 5; ++i) {
        Step([&] { SetMasterVolume(MasterVolume::Music, start + i); }, StepKind::Repeat);
        now_ += 900ms; // each within a second of the one before
    }
    EXPECT_EQ(history_->UndoCount(), 1u);
    now_ += 1100ms; // a pause: a new step
    Step([&] { SetMasterVolume(MasterVolume::Music, start + 6); }, StepKind::Repeat);
    EXPECT_EQ(history_->UndoCount(), 2u);
    // Another setting does not merge, nor does a repeat after a gesture.
    Step([] { SetMasterVolume(MasterVolume::Echo, 11); }, StepKind::Repeat);
    Step([] { SetMasterVolume(MasterVolume::Echo, 12); }, StepKind::Gesture);
    Step([] { SetMasterVolume(MasterVolume::Echo, 13); }, StepKind::Repeat);
    EXPECT_EQ(history_->UndoCount(), 5u);

    for (int i = 0; i < 3; ++i) {
        history_->Undo();
    }
    history_->Undo();
    EXPECT_EQ(ParamStore.GetInt(PRM_MUSIC_VOL), start + 5);
    history_->Undo();
    EXPECT_EQ(ParamStore.GetInt(PRM_MUSIC_VOL), start) << "the five merged steps at once";
}

// A repeat that comes back to where the first started leaves no step.
TEST_F(EditHistoryTest, RepeatsThatCancelOutLeaveNoStep)
{
    Step([] { SetMasterVolume(MasterVolume::Echo, 41); }, StepKind::Gesture);
    const size_t steps = history_->UndoCount();
    Step([] { SetMasterVolume(MasterVolume::Echo, 42); }, StepKind::Repeat);
    Step([] { SetMasterVolume(MasterVolume::Echo, 41); }, StepKind::Repeat);
    EXPECT_EQ(history_->UndoCount(), steps);
}

TEST_F(EditHistoryTest, UnmarkedChangesBecomeAStepOfTheirOwn)
{
    SetMasterVolume(MasterVolume::Reverb, 12); // a change nobody marked
    Step([] { SetEqBand(EQ_KIND_MUSIC, 0, EQ_TYPE_PEQ, 6.0, 100, 2.0); });
    ASSERT_EQ(history_->UndoCount(), 2u);
    EXPECT_EQ(history_->UndoTitle().en, "Music EQ band 1");
    history_->Undo();
    EXPECT_EQ(history_->UndoTitle().en, "Reverb volume");
    SetMasterMute(MasterVolume::Mic, true, {});
    history_->Flush();
    EXPECT_EQ(history_->UndoTitle().en, "Mic mute");
    EXPECT_EQ(history_->RedoCount(), 0u) << "a new step ends what could be redone";
}

// The latest change is what Undo takes back, even before its step was recorded.
TEST_F(EditHistoryTest, UndoTakesBackAChangeNotYetRecorded)
{
    const int before = ParamStore.GetInt(PRM_ECHO_VOL);
    SetMasterVolume(MasterVolume::Echo, before + 7);
    ASSERT_TRUE(history_->Undo());
    EXPECT_EQ(ParamStore.GetInt(PRM_ECHO_VOL), before);
    // Undo within an open step (a key held while dragging) takes back what the step did.
    history_->BeginStep();
    SetMasterVolume(MasterVolume::Echo, before + 9);
    ASSERT_TRUE(history_->Undo());
    EXPECT_EQ(ParamStore.GetInt(PRM_ECHO_VOL), before);
    history_->EndStep();
    EXPECT_TRUE(history_->CanRedo()) << "closing the step recorded nothing new";
}

// Edits of the machine settings window are kept, and undoing an earlier step leaves them.
TEST_F(EditHistoryTest, OutsideEditsAreNeitherStepsNorTakenBack)
{
    Step([] { SetMasterVolume(MasterVolume::Mic, 40); });
    Step([] { SetParamCell(PRM_MICA_PHASE, 0); }, StepKind::Outside);
    EXPECT_EQ(history_->UndoCount(), 1u);
    history_->Undo();
    EXPECT_EQ(ParamStore.GetInt(PRM_MICA_PHASE), 0);
    EXPECT_NE(ParamStore.GetInt(PRM_MIC_VOL), 40);
}

TEST_F(EditHistoryTest, NothingIsRecordedWhileSuspendedAndClearStartsAnew)
{
    Step([] { SetMasterVolume(MasterVolume::Mic, 40); });
    history_->Suspend();
    SetMasterVolume(MasterVolume::Mic, 50); // the processor's setting arriving
    history_->Flush();
    EXPECT_FALSE(history_->CanUndo());
    EXPECT_FALSE(history_->Undo());
    history_->Rebase();
    EXPECT_EQ(history_->UndoCount(), 1u);
    history_->Undo();
    EXPECT_NE(ParamStore.GetInt(PRM_MIC_VOL), 50) << "the step before was taken back";
    history_->Clear();
    EXPECT_FALSE(history_->CanUndo());
    EXPECT_FALSE(history_->CanRedo());
    EXPECT_EQ(history_->MemoryBytes(), 0u);
}

// Steps nest: the outermost pair makes the step, and a title names it.
TEST_F(EditHistoryTest, NestedStepsMakeOneAndATitleNamesIt)
{
    history_->BeginStep(StepKind::Gesture, {"载入文件 a", "Load file a"});
    Step([] { SetMasterVolume(MasterVolume::Mic, 40); });
    Step([] { SetEqBand(EQ_KIND_TOP, 1, EQ_TYPE_LS, 2.0, 300, 0.7); });
    history_->EndStep();
    EXPECT_EQ(history_->UndoCount(), 1u);
    EXPECT_EQ(history_->UndoTitle().en, "Load file a");
}

TEST_F(EditHistoryTest, ApplyIsOneStepThroughTheCatalogue)
{
    const Setting* gain = FindSetting("eq.center.2.gain");
    const Setting* freq = FindSetting("eq.center.2.freq");
    ASSERT_TRUE(gain && freq);
    const SettingSnapshot start = CaptureSetting();
    const std::vector<SettingChange> made =
        history_->Apply({{gain, {4.5, 0}}, {freq, {250, 0}}}, StepKind::Gesture);
    EXPECT_EQ(made.size(), 2u);
    EXPECT_EQ(history_->UndoCount(), 1u);
    EXPECT_EQ(history_->UndoTitle().en, "Center EQ band 2");
    history_->Undo();
    EXPECT_EQ(CaptureSetting(), start);
}

// Memory stays bounded: the oldest steps go when the count or the bytes would exceed the
// limits, and even steps that change everything leave room for 1000 of them.
TEST_F(EditHistoryTest, StepsAndBytesAreBounded)
{
    EditHistory small(EditHistory::Limits{1000, 8u << 20});
    for (int i = 0; i < 1500; ++i) {
        small.BeginStep();
        SetMasterVolume(MasterVolume::Reverb, i % 2 == 0 ? 10 : 20);
        small.EndStep();
    }
    EXPECT_EQ(small.UndoCount(), 1000u);

    // A step that changes every cell, band byte, block and position.
    SettingSnapshot everything = CaptureSetting();
    for (uint32_t& c : everything.cells) {
        c ^= 0x5A5A5A5Au;
    }
    for (uint8_t& b : everything.deviceImage) {
        b ^= 0xFF;
    }
    for (uint8_t& b : everything.block945) {
        b ^= 0xFF;
    }
    for (uint8_t& b : everything.block965) {
        b ^= 0xFF;
    }
    for (uint8_t& b : everything.block997) {
        b ^= 0xFF;
    }
    everything.geometry.width = 9;
    EditHistory whole;
    const size_t empty = whole.MemoryBytes();
    LoadSettingRaw(everything);
    whole.Flush();
    ASSERT_EQ(whole.UndoCount(), 1u);
    const size_t largest = whole.MemoryBytes() - empty;
    EXPECT_LE(largest * 1000, EditHistory::Limits{}.bytes)
        << "the default limits keep 1000 of the largest steps";

    EditHistory tight(EditHistory::Limits{100, largest * 3});
    const SettingSnapshot a = CaptureSetting();
    SettingSnapshot b = a;
    for (uint8_t& x : b.deviceImage) {
        x ^= 0x0F;
    }
    for (int i = 0; i < 10; ++i) {
        LoadSettingRaw(i % 2 == 0 ? b : a);
        tight.Flush();
        EXPECT_LE(tight.MemoryBytes(), largest * 3);
    }
    EXPECT_LT(tight.UndoCount(), 10u);
    EXPECT_GE(tight.UndoCount(), 2u);
}

// Restoring writes what the names do not reach too: a hidden band record (a delay split)
// and a speaker level are brought back exactly, with their memory and biquad or level block.
TEST_F(EditHistoryTest, RestoreBringsBackWhatNoNameReaches)
{
    const SettingSnapshot start = CaptureSetting();
    SettingSnapshot other = start;
    // Main's band 12 is a delay-split stage; Block965's first slot the Main L level.
    other.deviceImage[static_cast<size_t>(EqRegionStart(EQ_KIND_MAIN) + 7 * 12 + 1)] ^= 0x10;
    other.block965[0] = 0x3F;
    other.block965[1] = 0x80;
    // What the level's own writer sends for it.
    std::vector<Report> levelReports;
    {
        RecordingSink reference;
        ScopedReportSink attach(&reference);
        const SettingSnapshot saved = CaptureSetting();
        WriteSpeakerLevel(SPK_MAIN_L, 1.0f);
        LoadSettingRaw(saved);
        levelReports = reference.Reports();
    }
    const RestoreResult r = RestoreSetting(other);
    EXPECT_EQ(CaptureSetting(), other);
    EXPECT_EQ(r.settings, 0u) << "no named setting holds them";
    EXPECT_EQ(r.direct, 2u);
    const std::vector<Report> sent = Take();
    for (const Report& expected : levelReports) {
        EXPECT_NE(std::find(sent.begin(), sent.end(), expected), sent.end())
            << "the level and Block965 are written";
    }
    const int address = EqRegionStart(EQ_KIND_MAIN) + 7 * 12;
    bool band = false;
    for (const Report& report : sent) {
        band = band || (report[1] == 0x85 && report[2] == (address >> 8) &&
                        report[3] == (address & 0xFF) && report[4] == 7);
    }
    EXPECT_TRUE(band) << "the band record is written to the processor's memory";
    RestoreSetting(start);
    EXPECT_EQ(CaptureSetting(), start);
    Take();
    const RestoreResult again = RestoreSetting(start);
    EXPECT_EQ(again.settings + again.direct, 0u);
    EXPECT_TRUE(Take().empty()) << "nothing to do, nothing sent";
}

TEST_F(EditHistoryTest, CompareListsDifferingSettingsInCatalogueOrder)
{
    const SettingSnapshot a = CaptureSetting();
    SetEqBand(EQ_KIND_REAR, 4, EQ_TYPE_PEQ, -3.0, 800, 2.0);
    SetMasterVolume(MasterVolume::Mic, 33);
    const std::vector<SettingDifference> d =
        CompareSettings(SettingsOfSnapshot(a), PresentSettings());
    ASSERT_GE(d.size(), 3u);
    EXPECT_EQ(d[0].setting->name, "mic.volume");
    EXPECT_EQ(d[0].b.a, 33);
    EXPECT_EQ(d[1].setting->name.rfind("eq.rear.5.", 0), 0u);
    EXPECT_TRUE(CompareSettings(PresentSettings(), PresentSettings()).empty());
    EXPECT_NE(CaptureSetting(), a) << "reading another setting leaves the present one";
}

} // namespace
