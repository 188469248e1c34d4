#include "dsp/CompressorControl.h"

#include "model/CellRanges.h"
#include "model/Outputs.h"
#include "model/ParamIds.h"
#include "model/ParamStore.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace {

// A group is the output shown at that place of the page (the output table's order).
const OutputCells* GroupOf(int group)
{
    return group >= 0 && group < kCompGroupCount ? OutputShownAt(group) : nullptr;
}

bool ValidSlider(int slider)
{
    return slider >= 0 && slider < COMP_SLIDER_COUNT;
}

// In tenths of the ratio.
constexpr double kRatioTolerance = 1.0e-3;

// Whole milliseconds; a value too large for an int is held at the largest the page offers.
float TruncatedMs(float ms)
{
    if (!std::isfinite(ms)) {
        return ms;
    }
    return std::trunc(std::clamp(ms, -1.0e6f, 1.0e6f));
}
} // namespace

CompressorOutput CompressorOfGroup(int group)
{
    const OutputCells* g = GroupOf(group);
    return g ? g->compressor : COMP_OUTPUT_COUNT;
}

CompSliderRange CompressorSliderRange(int slider)
{
    if (!ValidSlider(slider)) {
        return {};
    }
    // The cell's range, in steps of the cell: the ratio's tenths.
    const CellRange* r = FindCellRange(OutputShownAt(0)->compBypass + 1 + slider);
    const double scale = std::round(1.0 / r->step);
    return {static_cast<int>(std::lround(r->min * scale)),
            static_cast<int>(std::lround(r->max * scale))};
}

float CompressorSliderValue(int slider, int position)
{
    return slider == COMP_SLIDER_RATIO ? static_cast<float>(position) / 10.0f
                                       : static_cast<float>(position);
}

int CompressorSliderPosition(int slider, float value)
{
    const CompSliderRange r = CompressorSliderRange(slider);
    if (!std::isfinite(value)) {
        return r.minimum;
    }
    double t = std::trunc(static_cast<double>(value));
    if (slider == COMP_SLIDER_RATIO) {
        // A ratio of p/10 is held in single precision (2.3 as 2.2999999...) and comes back from
        // the processor through 1 - 1/ratio: what lies within a thousandth of a tenth below a
        // step is that step, so that every position survives a reload.
        t = std::floor(static_cast<double>(value) * 10.0 + kRatioTolerance);
    }
    return static_cast<int>(
        std::clamp(t, static_cast<double>(r.minimum), static_cast<double>(r.maximum)));
}

std::string CompressorValueText(int slider, float value)
{
    char buffer[64];
    const double v = static_cast<double>(value);
    switch (slider) {
    case COMP_SLIDER_THRESHOLD:
        std::snprintf(buffer, sizeof buffer, "%.0fdB", v);
        break;
    case COMP_SLIDER_RATIO:
        std::snprintf(buffer, sizeof buffer, "%.1f:1", v);
        break;
    case COMP_SLIDER_ATTACK:
    case COMP_SLIDER_RELEASE:
        std::snprintf(buffer, sizeof buffer, "%.0fms", v);
        break;
    default:
        return {};
    }
    return buffer;
}

CompressorSettings GroupCompressor(int group)
{
    const OutputCells* g = GroupOf(group);
    if (!g) {
        return {};
    }
    return CompressorSettings{
        ParamStore.GetFloat(g->compBypass + 1), ParamStore.GetFloat(g->compBypass + 2),
        ParamStore.GetFloat(g->compBypass + 3), ParamStore.GetFloat(g->compBypass + 4)};
}

float GroupCompressorValue(int group, int slider)
{
    const CompressorSettings s = GroupCompressor(group);
    switch (slider) {
    case COMP_SLIDER_THRESHOLD:
        return s.threshold;
    case COMP_SLIDER_RATIO:
        return s.ratio;
    case COMP_SLIDER_ATTACK:
        return s.attack;
    case COMP_SLIDER_RELEASE:
        return s.release;
    default:
        return 0.0f;
    }
}

bool GroupCompressorOn(int group)
{
    const OutputCells* g = GroupOf(group);
    return g && ParamStore.GetInt(g->compBypass) == 0;
}

float MoveCompressorSlider(int group, int slider, int position)
{
    const CompSliderRange r = CompressorSliderRange(slider);
    const float value = CompressorSliderValue(slider, std::clamp(position, r.minimum, r.maximum));
    const OutputCells* g = GroupOf(group);
    if (!g || !ValidSlider(slider)) {
        return value;
    }
    CompressorSettings s = GroupCompressor(group);
    s.attack = TruncatedMs(s.attack);
    s.release = TruncatedMs(s.release);
    switch (slider) {
    case COMP_SLIDER_THRESHOLD:
        s.threshold = value;
        break;
    case COMP_SLIDER_RATIO:
        s.ratio = value;
        break;
    case COMP_SLIDER_ATTACK:
        s.attack = value;
        break;
    default:
        s.release = value;
        break;
    }
    WriteCompressor(g->compressor, s.threshold, s.ratio, s.attack, s.release);
    return value;
}

void SetGroupCompressorOn(int group, bool on)
{
    const OutputCells* g = GroupOf(group);
    if (g) {
        SetCompressorBypass(g->compressor, on ? 0 : 1);
    }
}
