/*
 * Reads settings by name for a setting that is not the present one. Each such function loads that
 * snapshot raw into the live state, reads what it needs and loads the present setting back. The
 * live state is briefly replaced, so these calls must not overlap other use of it. Comparison
 * pairs two lists by position and treats values as equal when they print the same.
 */
#include "history/SettingComparison.h"

#include "settings/SettingText.h"

#include <cmath>

std::vector<Assignment> SettingsOfSnapshot(const SettingSnapshot& snapshot)
{
    const SettingSnapshot present = CaptureSetting();
    // When the snapshot already is the present setting, the values are read directly, with no
    // loading and restoring.
    if (present == snapshot) {
        return PresentSettings();
    }
    LoadSettingRaw(snapshot);
    std::vector<Assignment> values = PresentSettings();
    LoadSettingRaw(present);
    return values;
}

std::vector<Assignment> PresentSettings()
{
    return ReadAllSettings(false);
}

SettingSnapshot SnapshotWithModeSetting(const SettingSnapshot& base, const ModeSetting& file)
{
    const SettingSnapshot present = CaptureSetting();
    LoadSettingRaw(base);
    // ApplyModeSetting also decodes the geometry and limits nothing itself. The file's values are
    // expected to be limited already by parsing.
    ApplyModeSetting(file);
    const SettingSnapshot made = CaptureSetting();
    LoadSettingRaw(present);
    return made;
}

std::vector<SettingDifference> CompareSettings(const std::vector<Assignment>& a,
                                               const std::vector<Assignment>& b)
{
    std::vector<SettingDifference> out;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        const Setting* s = a[i].setting;
        // An entry whose setting differs between the two lists at the same position is skipped
        // rather than compared.
        if (s != b[i].setting) {
            continue;
        }
        if (FormatValue(*s, a[i].value) != FormatValue(*s, b[i].value)) {
            out.push_back({s, a[i].value, b[i].value});
        }
    }
    return out;
}

std::vector<SettingDifference> CompareWithModeSetting(const ModeSetting& file)
{
    const SettingSnapshot withFile = SnapshotWithModeSetting(CaptureSetting(), file);
    return CompareSettings(PresentSettings(), SettingsOfSnapshot(withFile));
}

std::string FormatWithUnit(const Setting& s, const SettingValue& v)
{
    std::string text = FormatValue(s, v);
    if (s.unit.empty() || s.kind == SettingKind::Switch || s.kind == SettingKind::Choice ||
        (s.kind == SettingKind::IntOrOff && v.a < 0)) {
        return text;
    }
    // "55%", "4:1"; the others after a space.
    return s.unit == "%" || s.unit[0] == ':' ? text + s.unit : text + " " + s.unit;
}

std::string FormatForWindow(const Setting& s, const SettingValue& v, int language)
{
    // A choice is stored as a number, so it is rounded to an index. For example, 2.0 selects
    // choiceTexts[2]; an index outside the list falls back to the plain text.
    const long i = std::lround(v.a);
    if (s.kind == SettingKind::Choice && i >= 0 && static_cast<size_t>(i) < s.choiceTexts.size()) {
        return s.choiceTexts[static_cast<size_t>(i)][language];
    }
    return FormatWithUnit(s, v);
}
