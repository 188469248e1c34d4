// Every kind of edit the pages make, each a step of the history, against the emulated
// processor through the real transport: undoing them all leaves the processor's memory and
// parameters exactly as they were before the first, redoing them all exactly as after the
// last.
#include "dsp/CompressorControl.h"
#include "dsp/Crossover.h"
#include "dsp/DelayControl.h"
#include "dsp/EqBands.h"
#include "dsp/Features.h"
#include "dsp/FullPush.h"
#include "dsp/InputParams.h"
#include "dsp/MasterWrites.h"
#include "dsp/SoundField.h"
#include "files/EqFilterFile.h"
#include "history/EditHistory.h"
#include "link/LinkTestSupport.h"
#include "link/controller/ControllerFixture.h"
#include "model/Outputs.h"
#include "model/Setters.h"

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Edit
{
    const char* what;
    StepKind kind;
    std::function<void()> make;
};

// What a step of each kind the pages make does, through the functions they call.
std::vector<Edit> EveryKindOfEdit()
{
    const auto none = [](int) {};
    return {
        {"master volume", StepKind::Repeat, [] { SetMasterVolume(MasterVolume::Mic, 61); }},
        {"master volume again", StepKind::Repeat, [] { SetMasterVolume(MasterVolume::Mic, 62); }},
        {"music mute", StepKind::Gesture,
         [none] { SetMasterMute(MasterVolume::Music, true, none); }},
        {"echo mute", StepKind::Gesture, [none] { SetMasterMute(MasterVolume::Echo, true, none); }},
        {"music source", StepKind::Gesture,
         [] {
             SetMusicInputOn(MusicInput::Aux1, true);
             SetMusicInputLevel(MusicInput::Aux1, 44);
         }},
        {"pitch", StepKind::Repeat, [] { SetRibbonPitch(3); }},
        {"ribbon noise gate", StepKind::Gesture, [] { SetRibbonNoiseGate(17); }},
        {"mic port", StepKind::Gesture,
         [] {
             SetMicPortRouting(2, 0);
             SetMicPortVolume(2, 33);
             SetMicPortNoiseGate(2, 21);
         }},
        {"effect parameters", StepKind::Gesture,
         [] {
             for (int row = 0; row < 8; ++row) {
                 ApplyInputParam(row, 1, InputParamRange(row).maximum);
             }
         }},
        {"noise gate dialog", StepKind::Gesture,
         [] {
             SetMicNoiseGateAttack(40);
             SetMicNoiseGateRelease(70);
             SetMusicNoiseGateAttack(12);
             SetMusicNoiseGateRelease(90);
             SetMusicNoiseGateThreshold(55);
         }},
        {"EQ drag", StepKind::Gesture,
         [] {
             for (int f = 500; f <= 3000; f += 250) {
                 SetEqBand(EQ_KIND_MAIN, 2, EQ_TYPE_PEQ, 0.1 * f / 100, f, 2.5);
             }
         }},
        {"band list cell", StepKind::Repeat,
         [] { SetEqBand(EQ_KIND_MIC_A, 4, EQ_TYPE_HS, 4.0, 6000, 0.9); }},
        {"filter import", StepKind::Gesture,
         [] {
             ImportFiltersIntoEq(EQ_KIND_CENTER, "Filter 1: ON PK Fc 120 Hz Gain -4.5 dB Q 6.7\n"
                                                 "Filter 2: ON LS Fc 90 Hz Gain 3 dB Q 0.71\n"
                                                 "Filter 3: ON HP Fc 40 Hz\n");
         }},
        {"EQ paste", StepKind::Gesture, [] { CopyEq(EQ_KIND_MAIN, EQ_KIND_REAR); }},
        {"EQ reset", StepKind::Gesture, [] { ResetEq(EQ_KIND_MAIN); }},
        {"EQ bypass", StepKind::Gesture, [] { SetParamCell(EqBypassCell(EQ_KIND_TOP), 1); }},
        {"crossover", StepKind::Gesture, [] { BuildSubCrossover(0, 3); }},
        {"Sub slot", StepKind::Gesture,
         [] { SetEqBand(EQ_KIND_SUB, 8, EQ_TYPE_PEQ, -6.0, 63, 4.0); }},
        {"output mix", StepKind::Gesture,
         [] {
             SetOutputMix(EQ_KIND_SUB, MIX_MUSIC, 80);
             SetOutputSurround(EQ_KIND_MAIN, 35);
             SetOutputMute(EQ_KIND_CENTER, true);
         }},
        {"delays", StepKind::Gesture,
         [] {
             ApplyChannelDelay(0, 12.3);
             SetChannelDelayOn(3, true);
             SetChannelDelayMode(1, 1);
             SetChannelSplitStep(0, 7);
         }},
        {"compressor", StepKind::Gesture,
         [] {
             MoveCompressorSlider(COMP_GROUP_SUB, COMP_SLIDER_THRESHOLD, -24);
             MoveCompressorSlider(COMP_GROUP_SUB, COMP_SLIDER_RATIO, 45);
             SetCompressorBypass(COMP_SUB, 0);
         }},
        {"features", StepKind::Gesture,
         [] {
             SetFeatureMicBoostOn(true);
             SetFeatureMicBoost(12);
             SetMusicLowPassFrequency(150);
             SetMusicLowPassDelay(7);
             SetMusicLowPassGain(300);
             SetFeatureMusicAgcOn(true);
             SetFeatureMusicAgcTenths(-155);
             SetAutoSubOn(true);
             SetAutoSubLevel(40);
         }},
        {"speaker drag", StepKind::Gesture,
         [] {
             for (float x = -1.0f; x <= 1.5f; x += 0.13f) {
                 MoveSoundFieldPoint(SF_REAR_L, {x, -1.37f}, SoundFieldMove::Dragged);
             }
         }},
        {"listener typed", StepKind::Gesture,
         [] {
             MoveSoundFieldPoint(SF_LISTENER, {0.4f, 0.3f}, SoundFieldMove::Typed);
         }},
        {"room", StepKind::Repeat, [] { SetSoundFieldRoomSize(6, 3); }},
        {"center listener", StepKind::Gesture, [] { CenterSoundFieldListener(); }},
        {"reset all", StepKind::Gesture, [] { ResetSoundField(); }},
        {"speaker after reset", StepKind::Gesture,
         [] {
             MoveSoundFieldPoint(SF_TOP_R, {1.2f, 0.6f}, SoundFieldMove::Typed);
         }},
    };
}

// Differences between two processor settings, for the failure message.
std::string Differences(const ProcessorSetting& a, const ProcessorSetting& b)
{
    std::ostringstream out;
    a.params.ForEach([&](int block, int param, std::span<const uint32_t> words) {
        std::vector<uint32_t> other(words.size());
        b.params.Read(block, param, other);
        if (!std::equal(words.begin(), words.end(), other.begin())) {
            out << " (" << block << "," << param << ")";
            for (size_t i = 0; i < words.size(); ++i) {
                out << (i == 0 ? " " : "/") << std::hex << words[i] << ":" << other[i] << std::dec;
            }
        }
    });
    for (size_t i = 0; i < a.memory.size(); ++i) {
        if (a.memory[i] != b.memory[i]) {
            out << " @" << i;
        }
    }
    return out.str();
}

class HistoryRoundTrip : public ControllerTest
{
protected:
    // Connected, with the PC's setting pushed, so that every parameter the processor holds is
    // one the program wrote (a factory processor's flat biquads are other words than a
    // designed 0 dB band, and words the program never wrote it cannot write back). The mic B
    // frequency shift is on: switching it off sends only its off flag, as the rule says, and
    // leaves its two other words as they were.
    void StartFromPushedSetting()
    {
        processor_ = AddProcessor();
        ConnectAtStartup();
        SetFrequencyShift(1, 3);
        PushWholeSetting(0, EncodeGeometryIntoBlock945);
    }

    // The processor's setting once it has taken every report written so far: a write waits
    // for the answer to the report before it, and the processor answers in order, so once a
    // second status request has gone out, everything before the first has been applied.
    ProcessorSetting Settled()
    {
        SendCommand({kCmdStatus, -1});
        SendCommand({kCmdStatus, -1});
        return processor_->State().working;
    }

    std::shared_ptr<EmulatedProcessor> processor_;
};

TEST_F(HistoryRoundTrip, UndoAllGivesTheStartAndRedoAllTheEndByteForByte)
{
    StartFromPushedSetting();
    EditHistory history;
    const SettingSnapshot pcStart = CaptureSetting();
    const ProcessorSetting start = Settled();

    const std::vector<Edit> edits = EveryKindOfEdit();
    for (const Edit& e : edits) {
        history.BeginStep(e.kind);
        e.make();
        history.EndStep();
    }
    const SettingSnapshot pcEnd = CaptureSetting();
    const ProcessorSetting end = Settled();
    ASSERT_NE(end, start);
    // The two repeats on the mic volume made one step.
    EXPECT_EQ(history.UndoCount(), edits.size() - 1);

    size_t undone = 0;
    while (history.Undo()) {
        ++undone;
    }
    EXPECT_EQ(undone, edits.size() - 1);
    EXPECT_EQ(CaptureSetting(), pcStart);
    const ProcessorSetting back = Settled();
    EXPECT_EQ(back.memory, start.memory) << Differences(back, start);
    EXPECT_EQ(back.params, start.params) << Differences(back, start);

    while (history.Redo()) {
    }
    EXPECT_EQ(CaptureSetting(), pcEnd);
    const ProcessorSetting again = Settled();
    EXPECT_EQ(again.memory, end.memory) << Differences(again, end);
    EXPECT_EQ(again.params, end.params) << Differences(again, end);
}

// Each step alone: undo gives the processor what it held before the step, redo what it held
// after, whatever came before.
TEST_F(HistoryRoundTrip, EachStepUndoesAndRedoesExactly)
{
    StartFromPushedSetting();
    EditHistory history;
    for (const Edit& e : EveryKindOfEdit()) {
        SCOPED_TRACE(e.what);
        const ProcessorSetting before = Settled();
        history.BeginStep(StepKind::Gesture);
        e.make();
        history.EndStep();
        const ProcessorSetting after = Settled();
        if (after == before) {
            continue; // the edit changed nothing here (a value it already had)
        }
        ASSERT_TRUE(history.Undo());
        const ProcessorSetting undone = Settled();
        EXPECT_EQ(undone, before) << Differences(undone, before);
        ASSERT_TRUE(history.Redo());
        const ProcessorSetting redone = Settled();
        EXPECT_EQ(redone, after) << Differences(redone, after);
    }
}

} // namespace
