// The delay page: each channel's delay, switch, mode and high-frequency split.
#include "dsp/DelayControl.h"
#include "dsp/Dynamics.h"
#include "model/CellRanges.h"
#include "settings/SettingBuilders.h"
#include "settings/SettingNames.h"

#include <array>

// For each delay channel, adds the delay time, its switch, the mode choice and the split
// frequency. Channels take their cells from their delay side through DelaySideOfChannel.
void AddDelaySettings(SettingCatalogueBuilder& c)
{
    for (int channel = 0; channel < kDelayChannelCount; ++channel) {
        const std::string base = DelaySettingName(channel);
        const DelaySideCells cells = DelayCellsOf(DelaySideOfChannel(channel));
        // Values below 1.5 ms are taken and raised to 1.5 ms, as the page does.
        Setting ms =
            CellNumber(base + ".ms", "delay", cells.delayCell,
                       [channel](const SettingValue& v) { ApplyChannelDelay(channel, v.a); });
        ms.acceptedFrom = 0.0;
        // Shows the delay rounded to one decimal, so 2.345 ms reads 2.3.
        ms.get = [channel] {
            return Number(std::round(static_cast<double>(ChannelDelay(channel)) * 10.0) / 10.0);
        };
        // Captures the cell number, not the range, and looks the range up each time the text is
        // asked for.
        ms.rangeText = [cell = cells.delayCell] {
            return CellRangeText(*FindCellRange(cell)) + ", less is raised to 1.5";
        };
        c.Add(std::move(ms));
        Setting on =
            CellSwitch(base + ".on", "delay", cells.offCell, true,
                       [channel](const SettingValue& v) { SetChannelDelayOn(channel, On(v)); });
        on.get = [channel] { return Number(ChannelDelayOn(channel)); };
        c.Add(std::move(on));
        Setting mode = ChoiceSetting(
            base + ".mode", "delay", {"high", "channel"},
            [channel] { return Number(ChannelDelayMode(channel)); },
            [channel](const SettingValue& v) { SetChannelDelayMode(channel, Whole(v)); });
        mode.storage = InCell(cells.modeCell);
        c.Add(std::move(mode));
        Setting split = NumberSetting(
            base + ".split", "delay", "Hz",
            Range(SplitStepHz(0), SplitStepHz(kHfSplitStepCount - 1), 100),
            [channel] { return Number(SplitStepHz(ChannelSplitStep(channel))); },
            [channel](const SettingValue& v) {
                // Turns Hz back into a step index. If SplitStepHz(0) is 500, then 800 Hz gives
                // (800 - 500) / 100 = 3; integer division turns 850 into 3 as well.
                SetChannelSplitStep(channel, (Whole(v) - SplitStepHz(0)) / 100);
            });
        // The split's two stages in the band memory, found from the first one's frequency.
        split.storage = {SettingPlace::BandMemory, DelaySplitOf(DelaySideOfChannel(channel)).block,
                         1.0, 0.0, false};
        const std::string modeName = base + ".mode";
        // Uses the mode given earlier in the same command if there is one, else the current mode.
        // Only mode 0, "high", lets a split be set.
        split.check = [channel, modeName](const SettingValue&, const EarlierValue& earlier) {
            const std::optional<SettingValue> newMode = earlier(modeName);
            const int m = newMode ? Whole(*newMode) : ChannelDelayMode(channel);
            return m != 0 ? "the split is not used while " + modeName + " is channel"
                          : std::string();
        };
        c.Add(std::move(split));
    }
}
