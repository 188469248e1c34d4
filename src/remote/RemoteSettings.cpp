/*
 * Translates the settings catalogue into JSON for the remote and turns a JSON object of new values
 * into checked assignments. The read functions take each setting's present value through its
 * `get`. CheckSettingsJson converts each JSON value into the `NAME=text` form the assignment
 * parser takes and parses the entries in the order given. Later entries see earlier ones through
 * the lookup passed to ParseAssignment. Only when every entry has passed does the returned edit
 * carry an `apply`, so a bad body changes nothing.
 */
#include "remote/RemoteSettings.h"

#include "settings/SettingAssignments.h"
#include "settings/SettingCatalogue.h"
#include "settings/SettingText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::ordered_json;

// Whole numbers below 1e15 print with no decimals, and other values use %.17g so the double reads
// back unchanged: 3.0 gives "3", 0.1 gives "0.10000000000000001".
std::string NumberText(double v)
{
    if (v == std::trunc(v) && std::fabs(v) < 1e15) {
        char text[32];
        std::snprintf(text, sizeof text, "%.0f", v);
        return text;
    }
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}

// A text with a sign in front of a number: the step of a relative change.
std::optional<double> RelativeStep(const std::string& text)
{
    // A sign followed by at least one more character is needed: "+5" gives 5 and "-2.5" gives
    // -2.5, while "5" and "+" alone give nothing.
    if (text.size() < 2 || (text[0] != '+' && text[0] != '-')) {
        return std::nullopt;
    }
    const std::string digits = text.substr(1);
    char* end = nullptr;
    const double v = std::strtod(digits.c_str(), &end);
    // strtod must use every character and the result must be finite, so "+1e999" fails. The first
    // character must be a digit or '.', which refuses "+-3" and "+ 5" even though strtod would
    // read them.
    if (end != digits.c_str() + digits.size() || !std::isfinite(v) ||
        !(std::isdigit(static_cast<unsigned char>(digits[0])) || digits[0] == '.')) {
        return std::nullopt;
    }
    return text[0] == '-' ? -v : v;
}

bool IsNumberSetting(const Setting& s)
{
    return s.kind == SettingKind::Int || s.kind == SettingKind::Real ||
           s.kind == SettingKind::IntOrOff;
}

// The JSON value as the text `set` takes; an error text when its type does not fit.
bool ValueText(const Setting& s, const Json& value, std::string* text, std::string* error)
{
    const std::string range = " (" + RangeText(s) + ")";
    if (value.is_string()) {
        const std::string v = value.get<std::string>();
        if (const auto step = RelativeStep(v); step && IsNumberSetting(s)) {
            const SettingValue now = s.get();
            const SettingRange r = s.range();
            // A negative present value counts as off for this kind, so there is nothing to step
            // from.
            if (s.kind == SettingKind::IntOrOff && now.a < 0) {
                *error = s.name + "=" + v + ": the setting is off; give a number" + range;
                return false;
            }
            // The sum is clamped to the range, then rounded to the range's decimals. With the
            // value at 9.5, a step of "+1", a range of 0 to 10 and 1 decimal, the sum 10.5 clamps
            // to 10 and the text is "10".
            const double scale = std::pow(10.0, r.decimals);
            const double next =
                std::round(std::clamp(now.a + *step, r.minimum, r.maximum) * scale) / scale;
            *text = NumberText(next);
            return true;
        }
        *text = v;
        return true;
    }
    if (value.is_boolean()) {
        if (s.kind != SettingKind::Switch) {
            *error = s.name + ": true or false fits only an on/off setting" + range;
            return false;
        }
        *text = value.get<bool>() ? "on" : "off";
        return true;
    }
    if (value.is_number()) {
        // A number is also let through for an on/off setting, as its plain text, for the parser to
        // accept or refuse.
        if (!IsNumberSetting(s) && s.kind != SettingKind::Switch) {
            *error = s.name + ": a number does not fit this setting" + range;
            return false;
        }
        *text = NumberText(value.get<double>());
        return true;
    }
    // Two numbers become "X,Y" for a point and "WxL" for a room: [4, 3.5] gives "4x3.5".
    if (value.is_array() && value.size() == 2 && value[0].is_number() && value[1].is_number() &&
        (s.kind == SettingKind::Point || s.kind == SettingKind::Room)) {
        const char sep = s.kind == SettingKind::Point ? ',' : 'x';
        *text = NumberText(value[0].get<double>()) + sep + NumberText(value[1].get<double>());
        return true;
    }
    *error = s.name + ": a value of the wrong type" + range;
    return false;
}

} // namespace

std::string CatalogueJson()
{
    Json list = Json::array();
    for (const Setting& s : AllSettings()) {
        Json one = {{"name", s.name},
                    {"page", s.page},
                    {"unit", s.unit},
                    {"kind", SettingKindName(s.kind)},
                    {"range", RangeText(s)}};
        if (s.kind == SettingKind::Choice || s.kind == SettingKind::Switch) {
            one["choices"] = s.choices;
        } else if (s.kind != SettingKind::Point) {
            const SettingRange r = s.range();
            one["min"] = r.minimum;
            one["max"] = r.maximum;
            one["step"] = r.step;
        }
        list.push_back(std::move(one));
    }
    // With the replace handler, invalid UTF-8 in a name or choice is replaced instead of making
    // dump throw.
    return Json{{"settings", std::move(list)}}.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string AllSettingsJson()
{
    std::string out = "{";
    bool first = true;
    for (const Setting& s : AllSettings()) {
        // Built by hand so each setting sits on its own line with a two-space indent, ending with
        // a newline.
        out += (first ? "\n  " : ",\n  ") + JsonQuote(s.name) + ": " + FormatJsonValue(s, s.get());
        first = false;
    }
    return out + "\n}\n";
}

std::optional<std::string> SettingJson(const std::string& name)
{
    const Setting* s = FindSetting(name);
    if (!s) {
        return std::nullopt;
    }
    return FormatJsonValue(*s, s->get());
}

std::vector<std::pair<std::string, std::string>> SettingsSnapshot()
{
    std::vector<std::pair<std::string, std::string>> out;
    out.reserve(AllSettings().size());
    for (const Setting& s : AllSettings()) {
        out.emplace_back(s.name, FormatJsonValue(s, s.get()));
    }
    return out;
}

SettingsEdit CheckSettingsJson(const std::string& body)
{
    SettingsEdit edit;
    // Parsing without exceptions: malformed text yields a discarded value instead of throwing.
    Json object = Json::parse(body, nullptr, false);
    if (object.is_discarded()) {
        edit.error = "the body is not JSON";
        return edit;
    }
    if (!object.is_object()) {
        edit.error = "the body must be a JSON object of NAME: value";
        return edit;
    }
    if (object.empty()) {
        edit.error = "no setting given";
        return edit;
    }
    std::vector<Assignment> assignments;
    for (const auto& [name, value] : object.items()) {
        const Setting* s = FindSetting(name);
        if (!s) {
            edit.error = name + ": no such setting";
            return edit;
        }
        std::string text;
        if (!ValueText(*s, value, &text, &edit.error)) {
            return edit;
        }
        // Returns the last value this body has already assigned to that name, so an entry can
        // depend on one given before it.
        const EarlierValue earlier = [&assignments](const std::string& n) {
            std::optional<SettingValue> found;
            for (const Assignment& a : assignments) {
                if (a.setting->name == n) {
                    found = a.value;
                }
            }
            return found;
        };
        const std::optional<Assignment> parsed =
            ParseAssignment(std::string(name).append("=").append(text), earlier, &edit.error);
        if (!parsed) {
            return edit;
        }
        assignments.push_back(*parsed);
        edit.names.push_back(name);
    }
    // The assignments move into the closure and nothing is applied until `apply` is called. Every
    // early return above leaves `apply` empty.
    edit.apply = [assignments = std::move(assignments)] { ApplyAssignments(assignments); };
    return edit;
}
