// The echo and reverb list of the input page, per mic channel, and the frequency shift.
#include "dsp/InputParams.h"
#include "settings/SettingBuilders.h"
#include "settings/SettingNames.h"

#include <array>

// For each of the two mic channels, adds one number setting per input parameter row. kUnits is
// indexed by row, so it must keep kInputParamRows entries in row order. The range comes from
// InputParamRange for that row.
void AddEffectSettings(SettingCatalogueBuilder& c)
{
    static const std::array<const char*, kInputParamRows> kUnits{"%",  "ms", "",  "%",
                                                                 "ms", "ms", "%", "Hz"};
    for (int channel = 0; channel < 2; ++channel) {
        for (int row = 0; row < kInputParamRows; ++row) {
            const std::string name = EffectSettingName(row, channel);
            const char* unit = kUnits[static_cast<size_t>(row)];
            const ParamRange r = InputParamRange(row);
            Setting s = NumberSetting(
                name, "inputs", unit, Range(r.minimum, r.maximum),
                [row, channel] { return Number(InputParamValue(row, channel)); },
                [row, channel](const SettingValue& v) { ApplyInputParam(row, channel, Whole(v)); });
            // Only the shift row replaces the default range text.
            if (row == PARAM_SHIFT) {
                s.rangeText = [r] {
                    return std::to_string(r.minimum) + ".." + std::to_string(r.maximum) +
                           " Hz, 1 is off";
                };
            }
            c.Add(std::move(s));
        }
    }
}
