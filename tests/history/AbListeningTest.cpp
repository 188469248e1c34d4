// A/B listening against the emulated processor through the real transport: each switch leaves
// the processor holding exactly the side heard, with only the differing settings written;
// edits belong to the side heard, each side undoes its own, and ending keeps what is heard.
#include "history/AbListening.h"

#include "dsp/EqBands.h"
#include "dsp/FullPush.h"
#include "dsp/MasterWrites.h"
#include "dsp/SoundField.h"
#include "history/EditHistory.h"
#include "link/LinkTestSupport.h"
#include "link/controller/ControllerFixture.h"
#include "model/Setters.h"

namespace {

class AbListeningOnProcessor : public ControllerTest
{
protected:
    void StartFromPushedSetting()
    {
        processor_ = AddProcessor();
        ConnectAtStartup();
        SetFrequencyShift(1, 3);
        const uint64_t before = processor_->TotalRequests();
        PushWholeSetting(0, EncodeGeometryIntoBlock945);
        fullPush_ = processor_->TotalRequests() - before;
    }

    // The processor's setting once it has taken every report written so far (it answers in
    // order; a write waits for the answer to the one before).
    ProcessorSetting Settled()
    {
        SendCommand({kCmdStatus, -1});
        SendCommand({kCmdStatus, -1});
        return processor_->State().working;
    }

    // Reports a switch sent (the two status requests of Settled are not counted).
    uint64_t Sent(uint64_t before) const { return processor_->TotalRequests() - before; }

    static void EditSeveralPages()
    {
        SetMasterVolume(MasterVolume::Music, 41);
        SetEqBand(EQ_KIND_MAIN, 3, EQ_TYPE_PEQ, 4.5, 2500, 1.4);
        SetEqBand(EQ_KIND_SUB, 2, EQ_TYPE_PEQ, -3.0, 80, 2.0);
        MoveSoundFieldPoint(SF_LISTENER, {0.4f, -0.3f}, SoundFieldMove::Typed);
    }

    std::shared_ptr<EmulatedProcessor> processor_;
    uint64_t fullPush_ = 0;
};

TEST_F(AbListeningOnProcessor, EachSwitchLeavesTheProcessorHoldingTheSideHeard)
{
    StartFromPushedSetting();
    ASSERT_GT(fullPush_, 300u);
    const SettingSnapshot pcB = CaptureSetting();
    const ProcessorSetting b = Settled();

    AbListening ab;
    ab.Begin();
    EditSeveralPages();
    const SettingSnapshot pcA = CaptureSetting();
    const ProcessorSetting a = Settled();
    ASSERT_NE(a, b);

    for (int round = 0; round < 2; ++round) {
        uint64_t before = processor_->TotalRequests();
        const RestoreResult toB = ab.Switch();
        const uint64_t sentToB = Sent(before);
        EXPECT_EQ(ab.Hearing(), AbSide::B);
        EXPECT_EQ(CaptureSetting(), pcB);
        EXPECT_EQ(Settled(), b);
        // Only what differs: far fewer reports than the full push.
        EXPECT_GT(sentToB, 0u);
        EXPECT_LT(sentToB, fullPush_ / 4) << toB.settings << " settings, " << toB.direct;

        before = processor_->TotalRequests();
        ab.Switch();
        EXPECT_LT(Sent(before), fullPush_ / 4);
        EXPECT_EQ(ab.Hearing(), AbSide::A);
        EXPECT_EQ(CaptureSetting(), pcA);
        EXPECT_EQ(Settled(), a);
    }
}

TEST_F(AbListeningOnProcessor, EditsBelongToTheSideHeardAndUndoThere)
{
    StartFromPushedSetting();
    EditHistory history;
    AbListening ab;

    history.BeginStep();
    SetMasterVolume(MasterVolume::Mic, 50);
    history.EndStep();
    ab.Begin();
    history.BeginStep();
    SetEqBand(EQ_KIND_MAIN, 1, EQ_TYPE_PEQ, 6.0, 1000, 2.0);
    history.EndStep();
    const ProcessorSetting a = Settled();

    ab.Switch(&history);
    // B was taken when listening began: the EQ edit is not there, and B has no steps yet.
    EXPECT_FALSE(history.CanUndo());
    const ProcessorSetting bStart = Settled();
    history.BeginStep();
    SetMasterVolume(MasterVolume::Music, 12);
    history.EndStep();
    const ProcessorSetting b = Settled();
    ASSERT_NE(b, bStart);

    ab.Switch(&history);
    EXPECT_EQ(Settled(), a);
    // A's own steps: the EQ edit, then the mic volume before listening began.
    ASSERT_EQ(history.UndoCount(), 2u);
    ab.Switch(&history);
    EXPECT_EQ(Settled(), b);
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(Settled(), bStart);
    EXPECT_FALSE(history.CanUndo());
    ASSERT_TRUE(history.Redo());
    EXPECT_EQ(Settled(), b);

    // Ending keeps B, with its history; a switch afterwards does nothing.
    ab.End();
    EXPECT_FALSE(ab.Active());
    const uint64_t before = processor_->TotalRequests();
    ab.Switch(&history);
    EXPECT_EQ(processor_->TotalRequests(), before);
    EXPECT_EQ(Settled(), b);
    EXPECT_EQ(history.UndoCount(), 1u);
}

TEST_F(AbListeningOnProcessor, BFromAnotherSettingIsHeardExactly)
{
    StartFromPushedSetting();
    // B: another setting altogether (a mode file's), made while A was heard.
    const SettingSnapshot pcA = CaptureSetting();
    const ProcessorSetting a = Settled();
    EditSeveralPages();
    SetMasterMute(MasterVolume::Echo, true, [](int) {});
    ResetSoundField();
    const SettingSnapshot pcB = CaptureSetting();
    const ProcessorSetting b = Settled();
    RestoreSetting(pcA);
    ASSERT_EQ(Settled(), a);

    AbListening ab;
    ab.Begin(pcB);
    ab.Switch();
    EXPECT_EQ(CaptureSetting(), pcB);
    EXPECT_EQ(Settled(), b);
    ab.Switch();
    EXPECT_EQ(CaptureSetting(), pcA);
    EXPECT_EQ(Settled(), a);
}

} // namespace
