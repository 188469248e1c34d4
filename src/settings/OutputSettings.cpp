// The output page: each output's mix of the four sources, its SRS 3D width and its mute.
#include "model/CellRanges.h"
#include "model/Outputs.h"
#include "settings/SettingBuilders.h"
#include "settings/SettingNames.h"

#include <array>

void AddOutputSettings(SettingCatalogueBuilder& c)
{
    for (const OutputCells& out : AllOutputs()) {
        const std::string base = out.name;
        const int kind = out.pageKind;
        for (int source = 0; source < 4; ++source) {
            const int cell = out.mix[static_cast<size_t>(source)];
            const int scale = source == MIX_MUSIC && cell == PRM_SUB_MIX_MUSIC ? kSubMusicScale : 1;
            Setting mix = NumberSetting(
                MixSettingName(kind, source), "outputs", "%", Range(0, kMixMax),
                [kind, source] { return Number(OutputMixPosition(kind, source)); },
                [kind, source](const SettingValue& v) { SetOutputMix(kind, source, Whole(v)); });
            mix.storage = InCell(cell, scale);
            // The range table's text of the cell, except for the Sub's music cell, which holds
            // three times the percent.
            if (scale == 1) {
                mix.rangeText = [cell] { return CellRangeText(*FindCellRange(cell)); };
            }
            c.Add(std::move(mix));
        }
        if (out.surround != 0) {
            c.Add(CellNumber(SurroundSettingName(kind), "outputs", out.surround,
                             [kind](const SettingValue& v) { SetOutputSurround(kind, Whole(v)); }));
        }
        Setting mute = CellSwitch(base + ".mute", "outputs", out.mute, false,
                                  [kind](const SettingValue& v) { SetOutputMute(kind, On(v)); });
        mute.get = [kind] { return Number(OutputMuted(kind)); };
        c.Add(std::move(mute));
    }
}
