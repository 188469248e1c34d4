/*
 * Maps the eight delay-page channel rows onto delayed sides and applies the page's delay rules
 * through the delay setters of the dynamics code. The row-to-side table is built once from the
 * output table and then shared by every lookup. The setters here check ValidChannel before
 * touching a side, and the getters rely on the empty cells (block 0) that DelayCellsOf gives for
 * an unknown side. Delay values are handled as whole tenths of a millisecond before they are
 * limited.
 */
#include "dsp/DelayControl.h"

#include "dsp/Dynamics.h"
#include "model/ParamStore.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {
// The rows are the delayed sides in the output table's order.
const std::array<DelaySide, kDelayChannelCount>& ChannelSides()
{
    // Built once on first use: the sides of each output row are taken in table order until eight
    // are collected; any slot left over keeps the value-initialised side 0.
    static const std::array<DelaySide, kDelayChannelCount> sides = [] {
        std::array<DelaySide, kDelayChannelCount> t{};
        size_t n = 0;
        for (const OutputCells& o : AllOutputs()) {
            for (int i = 0; i < o.sideCount && n < t.size(); ++i) {
                t[n++] = o.sides[static_cast<size_t>(i)].side;
            }
        }
        return t;
    }();
    return sides;
}

bool ValidChannel(int channel)
{
    return channel >= 0 && channel < kDelayChannelCount;
}
} // namespace

DelaySide DelaySideOfChannel(int channel)
{
    return ValidChannel(channel) ? ChannelSides()[static_cast<size_t>(channel)] : DELAY_SIDE_COUNT;
}

int DelayChannelOfSide(DelaySide side)
{
    // Linear search over the eight rows; a side missing from the table gives -1.
    for (int i = 0; i < kDelayChannelCount; ++i) {
        if (ChannelSides()[static_cast<size_t>(i)] == side) {
            return i;
        }
    }
    return -1;
}

const char* DelayChannelName(int channel)
{
    const OutputDelaySide* row = DelaySideRow(DelaySideOfChannel(channel));
    return row ? row->name : "";
}

float LimitDelayMs(double ms)
{
    // Non-finite input is caught first, because a NaN would pass through the round and the clamp
    // unchanged.
    if (!std::isfinite(ms)) {
        return kDelayMinMs;
    }
    // Works in whole tenths: 12.34 ms gives round(123.4) = 123 tenths, clamped to the tenths
    // range, then back to 12.3 ms.
    const double tenths = std::clamp(std::round(ms * 10.0), static_cast<double>(kDelayTenthsMin),
                                     static_cast<double>(kDelayTenthsMax));
    return static_cast<float>(tenths / 10.0);
}

float DelayFromText(const std::string& text)
{
    const char* begin = text.c_str();
    char* end = nullptr;
    // strtod skips leading white space and stops at the first character that cannot continue a
    // number, so "12.5ms" gives 12.5; when nothing is read, end stays at begin and the text counts
    // as 0, which the limit then raises to the minimum.
    const double v = std::strtod(begin, &end);
    return LimitDelayMs(end == begin ? 0.0 : v);
}

float StepDelay(float ms, int steps)
{
    // Steps are added in tenths, so 12.3 ms plus 5 steps is 123 + 5 = 128 tenths, 12.8 ms; a
    // non-finite start counts as 0 tenths before limiting.
    const double tenths = std::isfinite(ms) ? std::round(static_cast<double>(ms) * 10.0) : 0.0;
    return LimitDelayMs((tenths + steps) / 10.0);
}

std::string DelayText(float ms)
{
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%.1fms", static_cast<double>(ms));
    return buffer;
}

float ChannelDelay(int channel)
{
    const DelaySideCells c = DelayCellsOf(DelaySideOfChannel(channel));
    // An unknown channel has block 0 and reads 0.0 without touching the store.
    return c.block == 0 ? 0.0f : ParamStore.GetFloat(c.delayCell);
}

bool ChannelDelayOn(int channel)
{
    const DelaySideCells c = DelayCellsOf(DelaySideOfChannel(channel));
    // The off cell holds 1 for off, so on means the cell is exactly 0.
    return c.block != 0 && ParamStore.GetInt(c.offCell) == 0;
}

int ChannelDelayMode(int channel)
{
    const DelaySideCells c = DelayCellsOf(DelaySideOfChannel(channel));
    return c.block != 0 && ParamStore.GetInt(c.modeCell) != 0 ? 1 : 0;
}

int ChannelSplitStep(int channel)
{
    return ValidChannel(channel) ? CurrentSplitStep(DelaySideOfChannel(channel)) : 0;
}

float ApplyChannelDelay(int channel, double ms, bool* sent)
{
    const float value = LimitDelayMs(ms);
    bool changed = false;
    // The exact comparison with the stored cell means an unchanged value sends nothing; an invalid
    // channel still gets the limited value back, with sent false.
    if (ValidChannel(channel) && value != ChannelDelay(channel)) {
        SetDelay(DelaySideOfChannel(channel), value);
        changed = true;
    }
    if (sent) {
        *sent = changed;
    }
    return value;
}

void SetChannelDelayOn(int channel, bool on)
{
    if (ValidChannel(channel)) {
        // The switch is stored inverted: on sends 0, off sends 1.
        SetDelayOff(DelaySideOfChannel(channel), on ? 0 : 1);
    }
}

void SetChannelDelayMode(int channel, int mode)
{
    if (ValidChannel(channel)) {
        SetDelayMode(DelaySideOfChannel(channel), mode != 0 ? 1 : 0);
    }
}

int SplitStepHz(int step)
{
    // The step is clamped before indexing, so step -3 reads row 0 and step 40 reads row 25.
    return HfDelaySplitTable[static_cast<size_t>(std::clamp(step, 0, kHfSplitStepCount - 1))]
        .highPassHz;
}

int SetChannelSplitStep(int channel, int step)
{
    const int limited = std::clamp(step, 0, kHfSplitStepCount - 1);
    if (ValidChannel(channel)) {
        SetDelaySplit(DelaySideOfChannel(channel), limited, false);
    }
    // The frequency comes from the clamped step and is returned even for an invalid channel.
    return SplitStepHz(limited);
}

DelayRowEnabling DelayRowEnabled(bool on, int mode)
{
    return DelayRowEnabling{on, on && mode == 0};
}
