#pragma once
// Settings as text: their ranges for messages and listings, their values as `get` prints them
// (plain and JSON) and as `set` takes them.

#include "settings/Setting.h"

#include <optional>
#include <string>

// The kind as listings and the API name it: "integer", "switch", "point", ...
const char* SettingKindName(SettingKind kind);
// The range as text: "0..100 %", "off, peq, lp, hp, ls, hs", "X,Y in metres within the room".
std::string RangeText(const Setting& setting);
// The value as text (the form `set` takes) and as JSON.
std::string FormatValue(const Setting& setting, const SettingValue& value);
std::string FormatJsonValue(const Setting& setting, const SettingValue& value);
// Whether `a` is the value `b` of the setting: both print the same, and `a` is exactly what
// it prints as.
bool SameSettingValue(const Setting& setting, const SettingValue& a, const SettingValue& b);

// Reads a value in the form `set` takes, without checking its range (except that a number
// below 0 is refused where "off" is a value, as "off" is held as -1). On failure an empty
// optional and *why a short reason ("not on or off", "malformed value").
std::optional<SettingValue> ParseSettingValue(const Setting& setting, const std::string& text,
                                              std::string* why);

// JSON string quoting.
std::string JsonQuote(const std::string& text);
