// The input page's mic ports (channel, volume, noise gate) and the noise gate dialog's times.
#include "dsp/InputParams.h"
#include "model/CellRanges.h"
#include "model/ParamIds.h"
#include "model/ParamStore.h"
#include "model/Setters.h"
#include "settings/SettingBuilders.h"
#include "settings/SettingNames.h"

#include <array>

// For each of the four mic ports, adds a channel choice, a volume and a noise gate level, then the
// four noise gate times. The three tables are indexed by port, so they must keep the same port
// order.
void AddInputSettings(SettingCatalogueBuilder& c)
{
    constexpr std::array<int, 4> kToA{PRM_MICPORT1_TO_A, PRM_MICPORT2_TO_A, PRM_MICPORT3_TO_A,
                                      PRM_MICPORT4_TO_A};
    constexpr std::array<int, 4> kVolume{PRM_MICPORT1_VOL, PRM_MICPORT2_VOL, PRM_MICPORT3_VOL,
                                         PRM_MICPORT4_VOL};
    constexpr std::array<int, 4> kGate{PRM_MICPORT1_NG, PRM_MICPORT2_NG, PRM_MICPORT3_NG,
                                       PRM_MICPORT4_NG};
    for (int port = 0; port < 4; ++port) {
        const std::string base = MicPortSettingName(port);
        const size_t i = static_cast<size_t>(port);
        // Choice 0, "a", is shown while channel A's routing cell is not zero; otherwise the choice
        // is 1, "b".
        Setting channel = ChoiceSetting(
            base + ".channel", "inputs", {"a", "b"},
            [cell = kToA[i]] { return Number(ParamStore.GetInt(cell) != 0 ? 0 : 1); },
            [port](const SettingValue& v) { SetMicPortRouting(port, Whole(v)); });
        // Channel A's routing cell holds 100 while the port feeds A (and B's cell then 0).
        channel.storage = {SettingPlace::Cell, kToA[i], 1.0, 0.0, false};
        c.Add(std::move(channel));
        c.Add(CellNumber(base + ".volume", "inputs", kVolume[i],
                         [port](const SettingValue& v) { SetMicPortVolume(port, Whole(v)); }));
        c.Add(CellNumber(base + ".noisegate", "inputs", kGate[i],
                         [port](const SettingValue& v) { SetMicPortNoiseGate(port, Whole(v)); }));
    }
    // The noise gate dialog's times: its sliders run 1..100, the cells hold 101 - slider.
    struct GateTime
    {
        // The cell that stores the time.
        int cell;
        // Receives the stored value, 101 minus the slider, not the slider position.
        void (*set)(int stored);
    };
    static const std::array<GateTime, 4> kTimes{{
        {PRM_MIC_NG_ATTACK, SetMicNoiseGateAttack},
        {PRM_MIC_NG_RELEASE, SetMicNoiseGateRelease},
        {PRM_MUSIC_NG_ATTACK, SetMusicNoiseGateAttack},
        {PRM_MUSIC_NG_RELEASE, SetMusicNoiseGateRelease},
    }};
    for (size_t slider = 0; slider < kTimes.size(); ++slider) {
        const GateTime& t = kTimes[slider];
        // Slider 30 is stored as 71, and a stored 71 is shown as 30.
        const SettingStorage storage = InCell(t.cell, -1.0, 101.0);
        const CellRange* r = FindCellRange(t.cell);
        // The range is taken straight from the cell's range.
        Setting s = NumberSetting(
            NoiseGateTimeSettingName(static_cast<int>(slider)), "noise gate", "",
            Range(r->min, r->max),
            [cell = t.cell, storage] { return Number(storage.Shown(ParamStore.GetInt(cell))); },
            [set = t.set, storage](const SettingValue& v) {
                set(static_cast<int>(storage.Stored(Whole(v))));
            });
        s.storage = storage;
        // The range text is built from the cell's range each time it is asked for.
        s.rangeText = [cell = t.cell] { return CellRangeText(*FindCellRange(cell)); };
        c.Add(std::move(s));
    }
}
