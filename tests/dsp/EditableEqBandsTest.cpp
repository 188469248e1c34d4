#include "dsp/EditableEqBands.h"

#include "dsp/Crossover.h"
#include "dsp/DspFixture.h"
#include "dsp/EqBands.h"

namespace {
class EditableEqBandsTest : public DspFixture
{
};

struct KindCase
{
    int kind;
    int block;      // DSP block of its biquads
    int firstParam; // biquad parameter of band 0
    int address;    // band memory address of band 0
    int bands;
};
} // namespace

// Every band of the page goes out once, to its own memory address and biquad parameter, and
// reads back as written.
TEST_F(EditableEqBandsTest, EachBandIsWrittenOnceToItsEqualiser)
{
    const KindCase cases[] = {
        {EQ_KIND_MIC_B, 1, 10, 70, 10}, {EQ_KIND_ECHO_B, 2, 7, 189, 7},
        {EQ_KIND_MUSIC, 4, 0, 336, 10}, {EQ_KIND_MAIN, 5, 0, 413, 10},
        {EQ_KIND_TOP, 9, 0, 847, 10},   {EQ_KIND_REVERB_A, 3, 0, 238, 7},
    };
    for (const KindCase& c : cases) {
        sink.Clear();
        std::vector<EqBand> bands;
        for (int i = 0; i < c.bands; ++i) {
            bands.push_back(EqBand{-2.0 - i, 40 * (i + 1), 0.5 + 0.1 * i, i % 2 == 0 ? 1 : 4});
        }
        ASSERT_TRUE(WriteEditableEqBands(c.kind, bands));
        const std::vector<SentReport> sent = Sent();
        ASSERT_EQ(sent.size(), static_cast<size_t>(2 * c.bands)) << "kind " << c.kind;
        for (int i = 0; i < c.bands; ++i) {
            const SentReport& memory = sent[static_cast<size_t>(2 * i)];
            const SentReport& biquad = sent[static_cast<size_t>(2 * i + 1)];
            EXPECT_EQ(memory.command, kCmdWriteBlock);
            EXPECT_EQ(memory.address, c.address + 7 * i) << "kind " << c.kind << " band " << i;
            EXPECT_TRUE(biquad.Is(c.block, c.firstParam + i)) << "kind " << c.kind << " band " << i;
        }
        EXPECT_EQ(ReadEditableEqBands(c.kind).size(), bands.size());
        for (size_t i = 0; i < bands.size(); ++i) {
            EXPECT_EQ(EncodeEqBand(ReadEditableEqBands(c.kind)[i]), EncodeEqBand(bands[i]));
        }
    }
}

// On the Sub a band is a slot: a pass filter builds the slot's default crossover over its four
// stages, a peak fills the slot's first stage and flattens the other three.
TEST_F(EditableEqBandsTest, SubBandsSetWholeSlots)
{
    ASSERT_TRUE(WriteEditableEqBands(EQ_KIND_SUB,
                                     {{0.0, 25, 0.707, EQ_TYPE_HP}, {-6.0, 45, 4.0, EQ_TYPE_PEQ}}));
    EXPECT_EQ(LoadSubSlotStages(0), SubUserTypeStages(EQ_TYPE_HP));
    EXPECT_EQ(LoadSubSlotStages(1), SubUserTypeStages(EQ_TYPE_PEQ));
    const std::vector<EqBand> slots = ReadEditableEqBands(EQ_KIND_SUB);
    ASSERT_EQ(slots.size(), 5u);
    EXPECT_EQ(slots[0].freq, 25);
    EXPECT_EQ(slots[1].freq, 45);
    EXPECT_NEAR(slots[1].gain, -6.0, 1e-9);
    EXPECT_EQ(LoadEqBand(8, 5).gain, 0.0); // a hidden stage of slot 1 stays flat
}

TEST_F(EditableEqBandsTest, TooManyBandsOrABadKindWriteNothing)
{
    EXPECT_FALSE(WriteEditableEqBands(EQ_KIND_ECHO_A, std::vector<EqBand>(8)));
    EXPECT_FALSE(WriteEditableEqBands(12, std::vector<EqBand>(1)));
    EXPECT_EQ(sink.Count(), 0u);
    EXPECT_TRUE(ReadEditableEqBands(-1).empty());
}

// The Sub's slots in the edit model: slot k is shown by panel slot k (stage 4k) and its three
// stages behind are SubCompanions(k) (stages 4k+1..4k+3), each stage exactly once.
TEST(EqEditModelLayout, SubSlotsCoverTheTwentyStagesOnce)
{
    std::array<int, 20> seen{};
    for (int slot = 0; slot < 20; ++slot) {
        const int stage = EqEditModel::SubStageOfSlot(slot);
        ASSERT_GE(stage, 0);
        ASSERT_LT(stage, 20);
        ++seen[static_cast<size_t>(stage)];
        EXPECT_EQ(EqEditModel::SubSlotOf(slot), stage / kStagesPerSubSlot) << slot;
    }
    for (int count : seen) {
        EXPECT_EQ(count, 1);
    }
    for (int k = 0; k < kSubSlotCount; ++k) {
        EXPECT_EQ(EqEditModel::SubStageOfSlot(k), 4 * k);
        const std::array<int, 3> behind = EqEditModel::SubCompanions(k);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(EqEditModel::SubStageOfSlot(behind[static_cast<size_t>(i)]), 4 * k + 1 + i);
        }
    }
}

// Every edit passes the band rules: a low shelf's Q stops at 2, a low pass has no gain, a
// zero frequency or Q is ignored.
TEST_F(EditableEqBandsTest, EditsPassTheBandRules)
{
    EqEditModel m;
    m.SetKind(EQ_KIND_MAIN);
    m.SetBandCount(10);
    m.SetType(2, EQ_TYPE_LS);
    EXPECT_FLOAT_EQ(m.Band(2).q, 0.7f);
    m.SetGain(2, 22.0);
    m.SetQ(2, 9.0);
    EXPECT_FLOAT_EQ(m.Band(2).gain, 15.0f);
    EXPECT_FLOAT_EQ(m.Band(2).q, 2.0f);
    m.SetQ(2, 0.0);
    m.SetFreq(2, 0.0);
    EXPECT_FLOAT_EQ(m.Band(2).q, 2.0f);
    EXPECT_FLOAT_EQ(m.Band(2).freq, 125.0f);
    m.SetType(2, EQ_TYPE_LP);
    m.SetGain(2, 5.0);
    EXPECT_FLOAT_EQ(m.Band(2).gain, 0.0f);
    m.Move(3, 25000.0, -20.0, 40.0);
    EXPECT_FLOAT_EQ(m.Band(3).freq, 20000.0f);
    EXPECT_FLOAT_EQ(m.Band(3).gain, -15.0f);
    EXPECT_FLOAT_EQ(m.Band(3).q, 30.0f);

    // The band written is the model's, through the EQ's own writer.
    ASSERT_TRUE(m.Write(2));
    const EqBand stored = LoadKindBand(EQ_KIND_MAIN, 2);
    EXPECT_EQ(stored.type, EQ_TYPE_LP);
    EXPECT_EQ(stored.freq, 125);
    EXPECT_EQ(sink.Count(), 2u); // the band record and its biquad
}

// A shown Sub slot's edits take the stages behind it along; a type or a crossover sets the
// slot's four codes; the whole slot is written and reads back as the model holds it.
TEST_F(EditableEqBandsTest, SubSlotsAreEditedAndWrittenWhole)
{
    EqEditModel m;
    m.SetKind(EQ_KIND_SUB);
    m.SetBandCount(20);
    m.Load(20, 31);
    m.SetUserType(1, EQ_TYPE_HP);
    EXPECT_EQ(m.SubSlotCodes(1), SubUserTypeStages(EQ_TYPE_HP));
    EXPECT_EQ(m.ShownType(1), EQ_TYPE_HP);
    m.SetCrossover(1, 2); // Linkwitz-Riley 36 dB on the high-pass side
    EXPECT_EQ(m.SubSlotCodes(1), CrossoverStages(2, CROSSOVER_HIGH_PASS));
    EXPECT_EQ(m.ShownType(1), EQ_TYPE_HP);
    m.SetFreq(1, 120.0);
    for (int behind : EqEditModel::SubCompanions(1)) {
        EXPECT_FLOAT_EQ(m.Band(behind).freq, 120.0f);
        EXPECT_FLOAT_EQ(m.Band(behind).q, m.Band(1).q);
        EXPECT_FLOAT_EQ(m.Band(behind).gain, 0.0f);
    }
    sink.Clear();
    // A stage behind the slot writes the slot it belongs to.
    ASSERT_TRUE(m.Write(EqEditModel::SubCompanions(1)[2]));
    EXPECT_EQ(sink.Count(), 8u); // four stages, each a record and a biquad
    EXPECT_EQ(LoadSubSlotStages(1), CrossoverStages(2, CROSSOVER_HIGH_PASS));
    for (int stage = 4; stage < 8; ++stage) {
        EXPECT_EQ(LoadEqBand(8, stage).freq, 120) << stage;
    }
    EqEditModel again;
    again.SetKind(EQ_KIND_SUB);
    again.SetBandCount(20);
    again.Load(20, 31);
    EXPECT_EQ(again.SubSlotCodes(1), m.SubSlotCodes(1));
}
