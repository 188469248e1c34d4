#pragma once
// The room remote's view of the settings catalogue: every setting by name, its value as JSON,
// and a JSON object of new values checked as a whole before anything is applied. Only this
// file and its source know where the catalogue lives.

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Every setting as `dsp4620-cli get --json` prints it (the same text).
std::string AllSettingsJson();
// The value of one setting as JSON; empty when there is no such setting.
std::optional<std::string> SettingJson(const std::string& name);
// Every setting's description as `dsp4620-cli list --json` gives it: {"settings": [{"name",
// "page", "unit", "kind", "range", "min", "max", "step"} or {..., "choices": [...]}]}, with the
// ranges as they apply now (the mic volume's follows the machine settings' maximum).
std::string CatalogueJson();
// Every setting's name with its value as JSON, in the catalogue's order.
std::vector<std::pair<std::string, std::string>> SettingsSnapshot();

// A checked change: `apply` makes every assignment in one call; `names` are the settings in
// the order given.
struct SettingsEdit
{
    std::string error; // empty when every value passed
    std::vector<std::string> names;
    std::function<void()> apply;
};

// Reads {"NAME": value, ...}: numbers, true/false, choice words, "off", [X, Y] and [W, L],
// or the text `dsp4620-cli set` takes. A text with a sign ("+5", "-2") for a number setting is
// relative to the present value and limited to the range. Everything is checked first; the
// first bad name, value or type gives the message naming it and nothing to apply.
SettingsEdit CheckSettingsJson(const std::string& body);
