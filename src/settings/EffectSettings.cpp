// The echo and reverb list of the input page, per mic channel, and the frequency shift.
#include "dsp/InputParams.h"
#include "settings/SettingBuilders.h"

#include <array>

void AddEffectSettings(SettingCatalogueBuilder& c)
{
    struct Row
    {
        const char* name;
        int row;
        const char* unit;
    };
    static const std::array<Row, kInputParamRows> kRows{{
        {"reverb-?.level", PARAM_REVERB_LEVEL, "%"},
        {"reverb-?.predelay", PARAM_REVERB_PREDELAY, "ms"},
        {"reverb-?.time", PARAM_REVERB_TIME, ""},
        {"echo-?.level", PARAM_ECHO_LEVEL, "%"},
        {"echo-?.predelay", PARAM_ECHO_PREDELAY, "ms"},
        {"echo-?.time", PARAM_ECHO_TIME, "ms"},
        {"echo-?.decay", PARAM_ECHO_DECAY, "%"},
        {"mic-?.shift", PARAM_SHIFT, "Hz"},
    }};
    for (int channel = 0; channel < 2; ++channel) {
        for (const Row& row : kRows) {
            std::string name = row.name; // '?' stands for the channel letter
            name[name.find('?')] = channel == 0 ? 'a' : 'b';
            const ParamRange r = InputParamRange(row.row);
            Setting s = NumberSetting(
                name, "inputs", row.unit, Range(r.minimum, r.maximum),
                [row = row.row, channel] { return Number(InputParamValue(row, channel)); },
                [row = row.row, channel](const SettingValue& v) {
                    ApplyInputParam(row, channel, Whole(v));
                });
            if (row.row == PARAM_SHIFT) {
                s.rangeText = [r] {
                    return std::to_string(r.minimum) + ".." + std::to_string(r.maximum) +
                           " Hz, 1 is off";
                };
            }
            c.Add(std::move(s));
        }
    }
}
