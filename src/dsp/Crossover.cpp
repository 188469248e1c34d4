/*
 * Builds the stage codes of crossover filters and delay splits and writes them to the equaliser
 * bands of the DSP blocks. A sub slot is kStagesPerSubSlot consecutive bands of block 8 that
 * together form one crossover kind or one user filter type, and RecogniseSubSlot maps stored codes
 * back to either. Each delay side has a pair of bands whose high-pass frequency selects a step of
 * HfDelaySplitTable.
 */
#include "dsp/Crossover.h"

#include "dsp/EqBands.h"

#include <algorithm>

// Low-pass stage codes per kind; CrossoverStages derives the high-pass codes from them. The last
// entry has no name and only 1s.
const std::array<CrossoverKind, kCrossoverKindCount> CrossoverKindTable = {{
    {"LinkwitzRiely 12dB", "lr12", {10, 10, 1, 1}},
    {"LinkwitzRiely 24dB", "lr24", {12, 12, 1, 1}},
    {"LinkwitzRiely 36dB", "lr36", {14, 10, 14, 10}},
    {"LinkwitzRiely 48dB", "lr48", {18, 20, 18, 20}},
    {"Bessel 12dB", "bessel12", {8, 1, 1, 1}},
    {"Bessel 18dB", "bessel18", {8, 10, 1, 1}},
    {"Bessel 24dB", "bessel24", {8, 8, 1, 1}},
    {"Butterworth 12dB", "butterworth12", {12, 1, 1, 1}},
    {"Butterworth 18dB", "butterworth18", {14, 10, 1, 1}},
    {"Butterworth 24dB", "butterworth24", {18, 20, 1, 1}},
    {"Chebyshev 12dB", "chebyshev12", {6, 1, 1, 1}},
    {"", "", {1, 1, 1, 1}},
}};

const std::array<HfSplitStep, kHfSplitStepCount> HfDelaySplitTable = [] {
    std::array<HfSplitStep, kHfSplitStepCount> t{};
    for (int i = 0; i < kHfSplitStepCount; ++i) {
        // Step i splits at 500 + 100 i Hz high pass and 1000 + 100 i Hz low pass, so step 3 gives
        // 800 and 1300 Hz.
        t[static_cast<size_t>(i)] = HfSplitStep{500 + 100 * i, 1000 + 100 * i};
    }
    return t;
}();

namespace {
constexpr double kSplitQ = 0.707;
constexpr int kMusicLowPassBand = 10;

bool ValidSlot(int slot)
{
    return slot >= 0 && slot < kSubSlotCount;
}

// The SetEqBand member of the equaliser of a DSP block that has delay splits.
bool SetSplitBand(int block, int band, int type, int freqHz)
{
    // Blocks 5 to 9 go to the main, rear, center, sub and top equalisers; any other block writes
    // nothing and gives false.
    switch (block) {
    case 5:
        return SetMainEqBand(band, type, 0.0, freqHz, kSplitQ);
    case 6:
        return SetRearEqBand(band, type, 0.0, freqHz, kSplitQ);
    case 7:
        return SetCenterEqBand(band, type, 0.0, freqHz, kSplitQ);
    case 8:
        return SetSubEqBand(band, type, 0.0, freqHz, kSplitQ);
    case 9:
        return SetTopEqBand(band, type, 0.0, freqHz, kSplitQ);
    default:
        return false;
    }
}
} // namespace

CrossoverSide CrossoverSideOfType(int currentType)
{
    // Even types count as low pass and odd ones as high pass, so 18 is low pass and 19 is high
    // pass.
    return currentType % 2 == 0 ? CROSSOVER_LOW_PASS : CROSSOVER_HIGH_PASS;
}

bool OffersCrossoverKinds(int visibleType)
{
    return visibleType > 5;
}

SubSlotStages CrossoverStages(int kind, CrossoverSide side)
{
    // Kinds outside 1..11 fall back to kind 0. For a high pass, each code other than 1 goes up by
    // one: kind 2's {14,10,14,10} becomes {15,11,15,11}.
    const int k = (kind < 1 || kind > 11) ? 0 : kind;
    SubSlotStages stages = CrossoverKindTable[static_cast<size_t>(k)].lowPassStages;
    if (side == CROSSOVER_HIGH_PASS) {
        for (int& code : stages) {
            if (code != 1) {
                ++code;
            }
        }
    }
    return stages;
}

const char* CrossoverKindLabel(int kind)
{
    if (kind < 0 || kind >= kCrossoverKindCount) {
        return "";
    }
    return CrossoverKindTable[static_cast<size_t>(kind)].label;
}

const char* CrossoverKindText(int kind, int language)
{
    // The filter families by their usual Chinese names.
    static constexpr std::array<const char*, kCrossoverKindCount> kChinese = {
        "林克维茨-瑞利 12dB", "林克维茨-瑞利 24dB", "林克维茨-瑞利 36dB", "林克维茨-瑞利 48dB",
        "贝塞尔 12dB",        "贝塞尔 18dB",        "贝塞尔 24dB",        "巴特沃斯 12dB",
        "巴特沃斯 18dB",      "巴特沃斯 24dB",      "切比雪夫 12dB",      ""};
    // English, or any kind out of range, takes the table's label, which is empty for a bad kind.
    if (language != 0 || kind < 0 || kind >= kCrossoverKindCount) {
        return CrossoverKindLabel(kind);
    }
    return kChinese[static_cast<size_t>(kind)];
}

SubSlotStages SubUserTypeStages(int userType)
{
    switch (userType) {
    case EQ_TYPE_LP:
        return {18, 20, 1, 1};
    case EQ_TYPE_HP:
        return {19, 21, 1, 1};
    case EQ_TYPE_LS:
        return {4, 1, 1, 1};
    case EQ_TYPE_HS:
        return {5, 1, 1, 1};
    default:
        return {1, 1, 1, 1};
    }
}

SubSlotMatch RecogniseSubSlot(const SubSlotStages& stages)
{
    SubSlotMatch m;
    // Kinds are tried before user types, and low pass before high pass within a kind, so the first
    // match wins. LP and HP user types are not looked for here. If nothing matches, found stays
    // false.
    for (int kind = 0; kind < kOfferedCrossoverKinds; ++kind) {
        for (CrossoverSide side : {CROSSOVER_LOW_PASS, CROSSOVER_HIGH_PASS}) {
            if (CrossoverStages(kind, side) == stages) {
                m.found = true;
                m.kind = kind;
                m.side = side;
                return m;
            }
        }
    }
    for (int userType : {EQ_TYPE_PEQ, EQ_TYPE_LS, EQ_TYPE_HS}) {
        if (SubUserTypeStages(userType) == stages) {
            m.found = true;
            m.userType = userType;
            return m;
        }
    }
    return m;
}

SubSlotStages LoadSubSlotStages(int slot)
{
    SubSlotStages stages{};
    // A bad slot gives all-zero codes, which match no entry in either table.
    if (!ValidSlot(slot)) {
        return stages;
    }
    for (int i = 0; i < kStagesPerSubSlot; ++i) {
        stages[static_cast<size_t>(i)] = LoadEqBand(8, kStagesPerSubSlot * slot + i).type;
    }
    return stages;
}

bool BuildSubCrossover(int slot, int kind)
{
    if (!ValidSlot(slot)) {
        return false;
    }
    const int first = kStagesPerSubSlot * slot;
    // The slot's first band decides the side and supplies the frequency and Q kept for every
    // stage, and all gains become 0. A kind out of range is built as kind 0, and true only means
    // that the slot was valid.
    const EqBand current = LoadEqBand(8, first);
    const SubSlotStages stages = CrossoverStages(kind, CrossoverSideOfType(current.type));
    for (int i = 0; i < kStagesPerSubSlot; ++i) {
        SetSubEqBand(first + i, stages[static_cast<size_t>(i)], 0.0, current.freq, current.q);
    }
    return true;
}

bool SetSubSlotType(int slot, int userType, double gainDb, int freqHz, double q)
{
    if (!ValidSlot(slot)) {
        return false;
    }
    const int first = kStagesPerSubSlot * slot;
    const SubSlotStages stages = SubUserTypeStages(userType);
    for (int i = 0; i < kStagesPerSubSlot; ++i) {
        // Only the first stage carries the gain; the other stages get 0 dB.
        SetSubEqBand(first + i, stages[static_cast<size_t>(i)], i == 0 ? gainDb : 0.0, freqHz, q);
    }
    return true;
}

bool WriteSubSlot(int slot, const std::array<EqBand, kStagesPerSubSlot>& stages)
{
    if (!ValidSlot(slot)) {
        return false;
    }
    for (int i = 0; i < kStagesPerSubSlot; ++i) {
        const EqBand& b = stages[static_cast<size_t>(i)];
        SetSubEqBand(kStagesPerSubSlot * slot + i, b.type, b.gain, b.freq, b.q);
    }
    return true;
}

int HfSplitStepOf(int freqHz)
{
    for (int i = 0; i < kHfSplitStepCount; ++i) {
        // Only an exact high-pass frequency matches; any other, such as 750 Hz, gives step 0.
        if (HfDelaySplitTable[static_cast<size_t>(i)].highPassHz == freqHz) {
            return i;
        }
    }
    return 0;
}

DelaySplitStages DelaySplitOf(DelaySide side)
{
    const OutputCells* o = OutputOfSide(side);
    const OutputDelaySide* row = DelaySideRow(side);
    // Without an output or a row for the side, the result is default-constructed, and callers
    // treat block 0 as no split.
    return o && row ? DelaySplitStages{o->block, row->splitFirstBand} : DelaySplitStages{};
}

int CurrentSplitStep(DelaySide side)
{
    const DelaySplitStages s = DelaySplitOf(side);
    if (s.block == 0) {
        return 0;
    }
    return HfSplitStepOf(LoadEqBand(s.block, s.firstBand).freq);
}

void SetDelaySplit(DelaySide side, int step, bool flat)
{
    const DelaySplitStages s = DelaySplitOf(side);
    if (s.block == 0) {
        return;
    }
    const HfSplitStep f =
        HfDelaySplitTable[static_cast<size_t>(std::clamp(step, 0, kHfSplitStepCount - 1))];
    SetSplitBand(s.block, s.firstBand, flat ? EQ_TYPE_PEQ : EQ_TYPE_HP, f.highPassHz);
    SetSplitBand(s.block, s.firstBand + 1, flat ? EQ_TYPE_PEQ : EQ_TYPE_LP, f.lowPassHz);
}

void RebuildDelaySplit(DelaySide side, int delayMode)
{
    // Any non-zero mode writes the split flat, at the step that is already stored.
    SetDelaySplit(side, CurrentSplitStep(side), delayMode != 0);
}

void SetMusicLowPass(int freqHz)
{
    // Band 10 of the music equaliser is used as the low pass.
    SetMusicEqBand(kMusicLowPassBand, EQ_TYPE_LP, 0.0, freqHz, kSplitQ);
}
