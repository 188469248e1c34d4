// The input page's parameter list rules: values, texts and ranges of its rows.
#include "dsp/InputParams.h"

#include "i18n/Language.h"
#include "model/ParamIds.h"
#include "model/ParamStore.h"

#include <gtest/gtest.h>

namespace {
// The second argument picks the A (0) or B (1) cells. A predelay sums its two cells and then
// truncates: 20.5 + 20.5 gives 41, and 1.7 + 1.7 = 3.4 gives 3. A time of 57.9 truncates to 57.
TEST(InputParams, ValueReadsTruncateAndAddThePredelayHalves)
{
    ParamStore.ResetToDefaults();
    ParamStore.SetFloat(PRM_REVB_PREDELAY1, 20.5f);
    ParamStore.SetFloat(PRM_REVB_PREDELAY2, 20.5f);
    ParamStore.SetFloat(PRM_ECHOA_PREDELAY1, 1.7f);
    ParamStore.SetFloat(PRM_ECHOA_PREDELAY2, 1.7f);
    ParamStore.SetFloat(PRM_REVA_TIME, 57.9f);
    ParamStore.SetInt(PRM_MICB_SHIFT, 6);
    EXPECT_EQ(InputParamValue(PARAM_REVERB_PREDELAY, 1), 41);
    EXPECT_EQ(InputParamValue(PARAM_ECHO_PREDELAY, 0), 3);
    EXPECT_EQ(InputParamValue(PARAM_REVERB_TIME, 0), 57);
    EXPECT_EQ(InputParamValue(PARAM_ECHO_TIME, 1), 217);
    EXPECT_EQ(InputParamValue(PARAM_SHIFT, 1), 6);
    EXPECT_EQ(InputParamValue(PARAM_SHIFT, 0), 0);
    // A corrupt float cell reads as 0 rather than overflowing.
    ParamStore.SetBits(PRM_ECHOB_TIME, 0x7fc00000u);
    EXPECT_EQ(InputParamValue(PARAM_ECHO_TIME, 1), 0);
    // A huge but finite float is not zeroed: it still reads as a positive value, so only a
    // non-number falls to 0.
    ParamStore.SetFloat(PRM_ECHOB_TIME, 1e30f);
    EXPECT_GT(InputParamValue(PARAM_ECHO_TIME, 1), 0);
}

// Values 0 and 1 both show the language's off text, and larger values show in hertz. The language
// goes back to 0 at the end, so later tests start from the default.
TEST(InputParams, ShiftOffTextForZeroAndOne)
{
    SetLanguage(0);
    EXPECT_EQ(InputParamText(PARAM_SHIFT, 0), "关闭");
    SetLanguage(1);
    EXPECT_EQ(InputParamText(PARAM_SHIFT, 1), "Off");
    EXPECT_EQ(InputParamText(PARAM_SHIFT, 8), "8Hz");
    SetLanguage(0);
}

TEST(InputParams, RangesOfTheRows)
{
    const ParamRange expected[kInputParamRows] = {{0, 100}, {3, 200}, {0, 100}, {0, 100},
                                                  {3, 200}, {2, 260}, {20, 90}, {1, 8}};
    for (int r = 0; r < kInputParamRows; ++r) {
        EXPECT_EQ(InputParamRange(r).minimum, expected[r].minimum) << r;
        EXPECT_EQ(InputParamRange(r).maximum, expected[r].maximum) << r;
    }
}

// Row 8 is one past the eight rows, so applying it gives no notice and no predelay change, and a
// negative row shows empty text.
TEST(InputParams, RowsOutsideTheListDoNothing)
{
    ParamStore.ResetToDefaults();
    const ParamApplyResult r = ApplyInputParam(8, 0, 50);
    EXPECT_EQ(r.notice, nullptr);
    EXPECT_EQ(r.reverbPredelay, 0);
    EXPECT_EQ(InputParamText(-1, 3), "");
}
} // namespace
