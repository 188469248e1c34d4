/*
 * Converts between shown setting values and whole control positions with a linear map, and builds
 * those maps from a setting's step and minimum looked up by name. Position rounds to the nearest
 * whole number: with scale 10 and offset 0, a shown 2.46 becomes 25, and Shown(25) gives 2.5. A
 * missing setting or a step that is not positive gives the identity map, and a missing name gives
 * the range {0, 0}.
 */
#include "settings/ControlRange.h"

#include "settings/SettingCatalogue.h"

#include <cmath>

int ControlMap::Position(double shown) const
{
    return static_cast<int>(std::lround((shown - offset) * scale));
}

double ControlMap::Shown(int position) const
{
    return position / scale + offset;
}

ControlMap StepMap(const std::string& name)
{
    const Setting* s = FindSetting(name);
    const double step = s ? s->range().step : 0.0;
    if (step <= 0.0) {
        return {};
    }
    // 1 / 0.1 is not quite 10.
    const double scale = 1.0 / step;
    return {std::fabs(scale - std::round(scale)) < 1e-6 ? std::round(scale) : scale, 0.0};
}

ControlMap StepsFromMinimumMap(const std::string& name)
{
    const Setting* s = FindSetting(name);
    return {StepMap(name).scale, s ? s->range().minimum : 0.0};
}

ControlRange SettingControlRange(const Setting& setting, ControlMap map)
{
    const SettingRange r = setting.range();
    return {map.Position(r.minimum), map.Position(r.maximum)};
}

ControlRange SettingControlRange(const std::string& name, ControlMap map)
{
    const Setting* s = FindSetting(name);
    return s ? SettingControlRange(*s, map) : ControlRange{};
}
