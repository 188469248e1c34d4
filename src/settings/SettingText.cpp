/*
 * Turns setting values and ranges into text and back. Each function switches on the setting's
 * kind: Switch, Choice, IntOrOff, Point and Room each get their own form, while the remaining
 * kinds share a plain-number default with the range's decimals. FormatValue writes the form that
 * ParseSettingValue reads, and SameSettingValue relies on that round trip. FormatJsonValue reuses
 * the same number formatting, with JsonQuote for choices.
 */
#include "settings/SettingText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace {

std::string FormatNumber(double v, int decimals)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
    std::string s = text;
    // No "-0" or "-0.0": a value that prints as zero is zero.
    return s.find_first_not_of("-0.") == std::string::npos && s[0] == '-' ? s.substr(1) : s;
}

std::optional<double> ParseNumber(const std::string& text)
{
    if (text.empty()) {
        return std::nullopt;
    }
    const char* first = text.data();
    // from_chars takes a leading '-' but not '+', so one '+' is skipped. "++5" still fails.
    if (*first == '+') {
        ++first;
    }
    double v = 0.0;
    const auto [end, ec] = std::from_chars(first, text.data() + text.size(), v);
    // The whole text must be consumed, so "5x" and " 5" fail. Infinities and NaN are refused even
    // though from_chars can read them.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v)) {
        return std::nullopt;
    }
    return v;
}

std::string Lower(std::string s)
{
    // ASCII letters only. Other bytes, including those of UTF-8 characters, are left unchanged.
    for (char& ch : s) {
        if (ch >= 'A' && ch <= 'Z') {
            ch = static_cast<char>(ch - 'A' + 'a');
        }
    }
    return s;
}

} // namespace

const char* SettingKindName(SettingKind kind)
{
    switch (kind) {
    case SettingKind::Int:
        return "integer";
    case SettingKind::IntOrOff:
        return "integer-or-off";
    case SettingKind::Real:
        return "number";
    case SettingKind::Switch:
        return "switch";
    case SettingKind::Choice:
        return "choice";
    case SettingKind::Point:
        return "point";
    case SettingKind::Room:
        return "room";
    }
    // Reached only for a value outside the enumeration.
    return "";
}

std::string RangeText(const Setting& s)
{
    // A setting's own rangeText, when set, replaces all the kind-based text below.
    if (s.rangeText) {
        return s.rangeText();
    }
    std::string text;
    switch (s.kind) {
    case SettingKind::Switch:
        return "on or off";
    case SettingKind::Choice:
        for (const std::string& choice : s.choices) {
            // With three choices this gives "off, peq, lp". A setting with no choices gives an
            // empty string.
            text += (text.empty() ? "" : ", ") + choice;
        }
        return text;
    case SettingKind::Point:
        return "X,Y in metres within the room";
    case SettingKind::Room:
        return "WxL in whole metres, " + FormatNumber(s.range().minimum, 0) + ".." +
               FormatNumber(s.range().maximum, 0);
    default:
        break;
    }
    const SettingRange r = s.range();
    text = FormatNumber(r.minimum, r.decimals) + ".." + FormatNumber(r.maximum, r.decimals);
    if (!s.unit.empty()) {
        text += s.unit == "%" ? s.unit : " " + s.unit; // as the model's range texts write them
    }
    // The step is shown only when it differs from the smallest step the decimals can show. With
    // one decimal, a step of 0.5 adds " in steps of 0.5" and a step of 0.1 adds nothing. A step of
    // 0 or below never adds anything.
    if (r.step > 0.0 && r.step != std::pow(10.0, -r.decimals)) {
        text += " in steps of " + FormatNumber(r.step, r.decimals);
    }
    if (s.kind == SettingKind::IntOrOff) {
        text += " or off";
    }
    return text;
}

std::string FormatValue(const Setting& s, const SettingValue& v)
{
    switch (s.kind) {
    case SettingKind::Switch:
        // Any nonzero value reads as on.
        return v.a != 0.0 ? "on" : "off";
    case SettingKind::Choice: {
        // The stored index is rounded to the nearest whole number. An index outside the choices
        // prints as "?", which ParseSettingValue refuses.
        const long i = std::lround(v.a);
        return i >= 0 && static_cast<size_t>(i) < s.choices.size()
                   ? s.choices[static_cast<size_t>(i)]
                   : "?";
    }
    case SettingKind::IntOrOff:
        // A negative value holds "off". Other values print with no decimals.
        return v.a < 0 ? "off" : FormatNumber(v.a, 0);
    case SettingKind::Point:
        return FormatNumber(v.a, 1) + "," + FormatNumber(v.b, 1);
    case SettingKind::Room:
        return FormatNumber(v.a, 0) + "x" + FormatNumber(v.b, 0);
    default:
        return FormatNumber(v.a, s.range().decimals);
    }
}

std::string FormatJsonValue(const Setting& s, const SettingValue& v)
{
    switch (s.kind) {
    case SettingKind::Switch:
        return v.a != 0.0 ? "true" : "false";
    case SettingKind::Choice:
        // A choice becomes a JSON string, and "off" is a string too, while numbers and switches
        // stay bare.
        return JsonQuote(FormatValue(s, v));
    case SettingKind::IntOrOff:
        return v.a < 0 ? "\"off\"" : FormatNumber(v.a, 0);
    case SettingKind::Point:
        return "[" + FormatNumber(v.a, 1) + ", " + FormatNumber(v.b, 1) + "]";
    case SettingKind::Room:
        return "[" + FormatNumber(v.a, 0) + ", " + FormatNumber(v.b, 0) + "]";
    default:
        return FormatNumber(v.a, s.range().decimals);
    }
}

bool SameSettingValue(const Setting& setting, const SettingValue& a, const SettingValue& b)
{
    // `a` must also be what its text says: 2.5 is not the room width 2 that both print as.
    const std::string text = FormatValue(setting, a);
    // ParseSettingValue writes its reason through this pointer on failure, so a string must be
    // passed even though it is never read.
    std::string why;
    const std::optional<SettingValue> printed = ParseSettingValue(setting, text, &why);
    return text == FormatValue(setting, b) && printed && std::fabs(printed->a - a.a) < 1e-9 &&
           std::fabs(printed->b - a.b) < 1e-9;
}

std::optional<SettingValue> ParseSettingValue(const Setting& s, const std::string& text,
                                              std::string* why)
{
    SettingValue v;
    // Keywords and choices are matched against the lowered text, so "ON" and "OFF" are accepted.
    // Numbers are parsed from the original text.
    const std::string lower = Lower(text);
    switch (s.kind) {
    case SettingKind::Switch:
        if (lower == "on" || lower == "true" || lower == "1" || lower == "yes") {
            v.a = 1.0;
        } else if (lower == "off" || lower == "false" || lower == "0" || lower == "no") {
            v.a = 0.0;
        } else {
            *why = "not on or off";
            return std::nullopt;
        }
        return v;
    case SettingKind::Choice: {
        const auto it = std::find(s.choices.begin(), s.choices.end(), lower);
        if (it == s.choices.end()) {
            *why = "not one of the choices";
            return std::nullopt;
        }
        // The value stored is the choice's position in the list.
        v.a = static_cast<double>(it - s.choices.begin());
        return v;
    }
    case SettingKind::Point:
    case SettingKind::Room: {
        const char sep = s.kind == SettingKind::Point ? ',' : 'x';
        // The text is split at the first separator only, so "1,2,3" leaves "2,3" for Y, which
        // fails to parse. Because the text was lowered, "3X4" works for a Room.
        const size_t at = lower.find(sep);
        const std::optional<double> x =
            at == std::string::npos ? std::nullopt : ParseNumber(lower.substr(0, at));
        const std::optional<double> y =
            at == std::string::npos ? std::nullopt : ParseNumber(lower.substr(at + 1));
        if (!x || !y) {
            *why = "malformed value";
            return std::nullopt;
        }
        return SettingValue{*x, *y};
    }
    default: {
        if (s.kind == SettingKind::IntOrOff && lower == "off") {
            // -1 is how "off" is held, and FormatValue turns any negative value back into "off".
            v.a = -1.0;
            return v;
        }
        const std::optional<double> x = ParseNumber(text);
        if (!x) {
            *why = "malformed value";
            return std::nullopt;
        }
        if (s.kind == SettingKind::IntOrOff && *x < 0) {
            *why = "out of range"; // a negative value stands for "off"
            return std::nullopt;
        }
        v.a = *x;
        return v;
    }
    }
}

std::string JsonQuote(const std::string& text)
{
    std::string out = "\"";
    for (const char ch : text) {
        switch (ch) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(ch) < 0x20) {
                char esc[8];
                std::snprintf(esc, sizeof esc, "\\u%04x", static_cast<unsigned>(ch));
                out += esc;
            } else {
                out += ch;
            }
        }
    }
    return out + "\"";
}
