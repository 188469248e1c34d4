// The band rules every editor, the filter import and the command line share.
#include "dsp/EqBandRules.h"

#include "model/CellRanges.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(EqBandRules, GainQAndShownTypeOfEveryCode)
{
    for (int t = 0; t <= kBandTypeMax; ++t) {
        SCOPED_TRACE(t);
        EXPECT_EQ(HasUserGain(t), t == 1 || t == 4 || t == 5);
        EXPECT_EQ(IsPassType(t), t == 2 || t == 3 || t > 5);
        // Q up to 2 for LP, HP, LS and HS only; off and the crossover stages keep any Q.
        EXPECT_EQ(MaxQForType(t), (t >= 2 && t <= 5) ? 2.0 : 30.0);
        // The model's range of a stored record says the same.
        EXPECT_EQ(MaxQForType(t), BandQRangeForType(t).maxRaw / 1000.0);
        EXPECT_EQ(ShownBandType(t), t <= 5 ? t : (t % 2 == 0 ? EQ_TYPE_LP : EQ_TYPE_HP));
    }
}

TEST(EqBandRules, UserValuesAreLimitedByType)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct
    {
        int type;
        double gain, q, freq;
        double wantGain, wantQ, wantFreq;
    } cases[] = {
        {EQ_TYPE_PEQ, 20.0, 40.0, 25000.0, 15.0, 30.0, 20000.0},
        {EQ_TYPE_PEQ, -20.0, 0.01, 5.0, -15.0, 0.1, 20.0},
        {EQ_TYPE_LS, 4.5, 3.0, 1000.0, 4.5, 2.0, 1000.0},
        {EQ_TYPE_LP, 4.5, 3.0, 80.0, 0.0, 2.0, 80.0},
        {18, 4.5, 12.0, 80.0, 0.0, 12.0, 80.0}, // a crossover stage
        {EQ_TYPE_OFF, 4.5, 12.0, 80.0, 4.5, 12.0, 80.0},
        {EQ_TYPE_PEQ, nan, 1.0, 100.0, 0.0, 1.0, 100.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " gain " << c.gain);
        EXPECT_EQ(LimitBandGain(c.type, c.gain), c.wantGain);
        EXPECT_EQ(LimitBandQ(c.type, c.q), c.wantQ);
        EXPECT_EQ(LimitBandFreq(c.freq), c.wantFreq);
        const EqBand limited = LimitBand({c.gain, static_cast<int>(c.freq), c.q, c.type});
        EXPECT_EQ(limited.gain, c.wantGain);
        EXPECT_EQ(limited.q, c.wantQ);
        EXPECT_EQ(limited.freq, static_cast<int>(c.wantFreq));
    }
}

TEST(EqBandRules, ChoosingATypeSetsItsQAndGain)
{
    const EqBand band{6.0, 500, 9.0, EQ_TYPE_PEQ};
    EXPECT_EQ(ChooseBandType(band, EQ_TYPE_PEQ), (EqBand{6.0, 500, 1.41, EQ_TYPE_PEQ}));
    EXPECT_EQ(ChooseBandType(band, EQ_TYPE_HS), (EqBand{0.0, 500, 0.7, EQ_TYPE_HS}));
    EXPECT_EQ(ChooseBandType(band, EQ_TYPE_LP), (EqBand{0.0, 500, 0.7, EQ_TYPE_LP}));
    EXPECT_EQ(ChooseBandType(band, EQ_TYPE_OFF), (EqBand{6.0, 500, 9.0, EQ_TYPE_OFF}));
    EXPECT_EQ(ChooseBandType(band, 12), (EqBand{6.0, 500, 9.0, 12}));
}

TEST(EqBandRules, StoredRecordsAreTakenWithinTheRules)
{
    const EqBand previous{3.0, 700, 4.0, EQ_TYPE_PEQ};
    const struct
    {
        EqBand stored;
        int maxType;
        EqBand want;
    } cases[] = {
        // A zero frequency keeps the previous one; a zero Q gives the type's chosen Q.
        {{-4.0, 0, 0.0, EQ_TYPE_PEQ}, 5, {-4.0, 700, 1.41, EQ_TYPE_PEQ}},
        {{-4.0, 0, 0.0, EQ_TYPE_HS}, 5, {-4.0, 700, 0.7, EQ_TYPE_HS}},
        // A pass type has no gain; a Q above its range is limited.
        {{-4.0, 90, 5.0, EQ_TYPE_HP}, 5, {0.0, 90, 2.0, EQ_TYPE_HP}},
        // A type above what the page knows is off; off keeps its Q and gain.
        {{-4.0, 90, 12.0, 19}, 5, {-4.0, 90, 12.0, EQ_TYPE_OFF}},
        // A crossover stage on the outputs keeps its Q (the design ignores it).
        {{-4.0, 90, 12.0, 19}, 31, {0.0, 90, 12.0, 19}},
        {{40.0, 30000, 50.0, EQ_TYPE_PEQ}, 5, {15.0, 20000, 30.0, EQ_TYPE_PEQ}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.stored.type << " max " << c.maxType);
        EXPECT_EQ(ClampLoadedBand(c.stored, previous, c.maxType), c.want);
    }
}

} // namespace
