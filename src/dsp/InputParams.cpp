/*
 * Serves the eight rows of the reverb, echo and frequency-shift list of a mic channel: each row's
 * name, slider range, current value, display text, and the setter that applies a new value. Values
 * are read from ParamStore cells, channel A's or channel B's by a channel number, and written back
 * through the Setters functions. The predelay rows show and set the sum of two cells. Applying can
 * also hand back a notice or a second changed value in ParamApplyResult, which the caller has to
 * show.
 */
#include "dsp/InputParams.h"

#include "model/CellRanges.h"
#include "model/ParamIds.h"
#include "model/ParamStore.h"
#include "model/Setters.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace {
constexpr TextPair kNames[kInputParamRows] = {
    {"混响电平", "Reverb Level"},       {"混响预延时", "Reverb Predelay"},
    {"混响时长", "Reverb Time"},        {"回声电平", "Echo Level"},
    {"回声预延时", "Echo Predelay"},    {"回声间隔", "Echo Time"},
    {"回声衰减比例", "Echo Vol Decay"}, {"话筒移频", "Shift Frequency"},
};

// Each row's cell (channel A's; channel B's has the same range) and how many of the cell's
// values the row's value adds up (the predelays are the sum of two halves).
struct RowCell
{
    int cell;
    int parts;
};
// Kept in the same row order as kNames, since both are indexed by row.
constexpr RowCell kRowCells[kInputParamRows] = {
    {PRM_REVA_LEVEL, 1},      {PRM_REVA_PREDELAY1, 2}, {PRM_REVA_TIME, 1},   {PRM_ECHOA_LEVEL, 1},
    {PRM_ECHOA_PREDELAY1, 2}, {PRM_ECHOA_TIME, 1},     {PRM_ECHOA_DECAY, 1}, {PRM_MICA_SHIFT, 1},
};

constexpr TextPair kReverbMuted = {"混响已静音", "Reverb vol is mute"};
constexpr TextPair kEchoMuted = {"回声已静音", "Echo vol is mute"};
constexpr TextPair kShiftOff = {"关闭", "Off"};

// Channel 0 picks a and any other number picks b, so an unexpected channel reads channel B.
int Pick(int channel, int a, int b)
{
    return channel == 0 ? a : b;
}

// A float cell as the list shows it: truncated, with anything that is not a number as 0.
int Truncated(double v)
{
    if (!std::isfinite(v)) {
        return 0;
    }
    // The limits are checked before the cast because converting a double outside int's range is
    // undefined; inside it the cast truncates toward zero, so 3.9 gives 3 and -3.9 gives -3.
    constexpr double lo = std::numeric_limits<int>::min();
    constexpr double hi = std::numeric_limits<int>::max();
    return v <= lo ? std::numeric_limits<int>::min()
                   : (v >= hi ? std::numeric_limits<int>::max() : static_cast<int>(v));
}

int FloatCell(int cell)
{
    return Truncated(static_cast<double>(ParamStore.GetFloat(cell)));
}

int PredelaySum(int first, int second)
{
    // The halves are added before truncating, so 12.6 + 12.6 shows 25 rather than 24.
    return Truncated(static_cast<double>(ParamStore.GetFloat(first)) +
                     static_cast<double>(ParamStore.GetFloat(second)));
}

std::string WithUnit(int v, const char* unit)
{
    return std::to_string(v) + unit;
}
} // namespace

TextPair InputParamName(int row)
{
    if (row < 0 || row >= kInputParamRows) {
        return {"", ""};
    }
    return kNames[row];
}

ParamRange InputParamRange(int row)
{
    if (row < 0 || row >= kInputParamRows) {
        return {0, 100};
    }
    // The slider's range is the cell's (both halves of a predelay at once).
    const RowCell& rc = kRowCells[row];
    const CellRange* r = FindCellRange(rc.cell);
    // parts scales both ends of the cell's range: a cell of 0..50 with two parts gives a slider of
    // 0..100.
    return {static_cast<int>(std::lround(r->min * rc.parts)),
            static_cast<int>(std::lround(r->max * rc.parts))};
}
// Unlike the name and range, the value depends on the channel; the two time rows are float cells
// shown truncated, and an unknown row reads 0.
int InputParamValue(int row, int channel)
{
    switch (row) {
    case PARAM_REVERB_LEVEL:
        return ParamStore.GetInt(Pick(channel, PRM_REVA_LEVEL, PRM_REVB_LEVEL));
    case PARAM_REVERB_PREDELAY:
        return channel == 0 ? PredelaySum(PRM_REVA_PREDELAY1, PRM_REVA_PREDELAY2)
                            : PredelaySum(PRM_REVB_PREDELAY1, PRM_REVB_PREDELAY2);
    case PARAM_REVERB_TIME:
        return FloatCell(Pick(channel, PRM_REVA_TIME, PRM_REVB_TIME));
    case PARAM_ECHO_LEVEL:
        return ParamStore.GetInt(Pick(channel, PRM_ECHOA_LEVEL, PRM_ECHOB_LEVEL));
    case PARAM_ECHO_PREDELAY:
        return channel == 0 ? PredelaySum(PRM_ECHOA_PREDELAY1, PRM_ECHOA_PREDELAY2)
                            : PredelaySum(PRM_ECHOB_PREDELAY1, PRM_ECHOB_PREDELAY2);
    case PARAM_ECHO_TIME:
        return FloatCell(Pick(channel, PRM_ECHOA_TIME, PRM_ECHOB_TIME));
    case PARAM_ECHO_DECAY:
        return ParamStore.GetInt(Pick(channel, PRM_ECHOA_DECAY, PRM_ECHOB_DECAY));
    case PARAM_SHIFT:
        return ParamStore.GetInt(Pick(channel, PRM_MICA_SHIFT, PRM_MICB_SHIFT));
    default:
        return 0;
    }
}

std::string InputParamText(int row, int value)
{
    switch (row) {
    case PARAM_REVERB_LEVEL:
    case PARAM_ECHO_LEVEL:
    case PARAM_ECHO_DECAY:
        return WithUnit(value, "%");
    case PARAM_REVERB_PREDELAY:
    case PARAM_ECHO_PREDELAY:
    case PARAM_ECHO_TIME:
        return WithUnit(value, "ms");
    case PARAM_REVERB_TIME: {
        char buf[48];
        // Reverb time is shown as a derived millisecond figure rather than the stored value: 10
        // shows as 10 * 49.6 + 40 = 536ms.
        std::snprintf(buf, sizeof buf, "%.0fms", value * 49.6 + 40.0);
        return buf;
    }
    case PARAM_SHIFT:
        // Shift values 0 and 1 both show as off.
        if (value == 0 || value == 1) {
            return kShiftOff.Text();
        }
        return WithUnit(value, "Hz");
    default:
        return {};
    }
}

ParamApplyResult ApplyInputParam(int row, int channel, int v)
{
    ParamApplyResult result;
    // Any channel other than 0 is treated as channel B, matching Pick.
    const int ch = channel == 0 ? 0 : 1;
    switch (row) {
    case PARAM_REVERB_LEVEL:
        SetParamCell(Pick(ch, PRM_REVA_LEVEL, PRM_REVB_LEVEL), v);
        // The level is stored even while the reverb mute cell is set; the notice only lets the
        // caller tell the user the reverb is muted.
        if (v != 0 && ParamStore.GetInt(PRM_REVERB_MUTE) != 0) {
            result.notice = &kReverbMuted;
        }
        break;
    case PARAM_REVERB_PREDELAY:
        SetReverbPredelay(ch, static_cast<float>(v));
        break;
    case PARAM_REVERB_TIME:
        SetReverbTime(ch, static_cast<float>(v));
        break;
    case PARAM_ECHO_LEVEL:
        SetParamCell(Pick(ch, PRM_ECHOA_LEVEL, PRM_ECHOB_LEVEL), v);
        if (v != 0 && ParamStore.GetInt(PRM_ECHO_MUTE) != 0) {
            result.notice = &kEchoMuted;
        }
        break;
    case PARAM_ECHO_PREDELAY:
        SetEchoPredelay(ch, static_cast<float>(v));
        break;
    case PARAM_ECHO_TIME:
        SetEchoTime(ch, v);
        // Very short echo times bring the reverb's predelay along, ten times as long.
        if (v >= 2 && v <= 6) {
            SetReverbPredelay(ch, static_cast<float>(v * 10));
            // Reported so the caller can update the reverb predelay row that changed as a side
            // effect: an echo time of 4 sets a predelay of 40.
            result.reverbPredelay = v * 10;
        }
        break;
    case PARAM_ECHO_DECAY:
        SetParamCell(Pick(ch, PRM_ECHOA_DECAY, PRM_ECHOB_DECAY), v);
        break;
    case PARAM_SHIFT:
        SetFrequencyShift(ch, v);
        break;
    default:
        break;
    }
    return result;
}
