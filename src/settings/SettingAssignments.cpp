#include "settings/SettingAssignments.h"

#include "settings/SettingCatalogue.h"
#include "settings/SettingText.h"

#include <cmath>
#include <map>
#include <set>

namespace {

bool OnStep(double v, const SettingRange& r)
{
    if (r.step <= 0.0) {
        return true;
    }
    const double k = (v - r.minimum) / r.step;
    return std::fabs(k - std::round(k)) < 1e-6;
}

bool Within(double v, const SettingRange& r, std::optional<double> from = std::nullopt)
{
    return v >= from.value_or(r.minimum) - 1e-9 && v <= r.maximum + 1e-9;
}

// Why a value that is not the present one may not be set; empty when it may.
std::string RangeProblem(const Setting& s, const SettingValue& v)
{
    const SettingRange r = s.range();
    switch (s.kind) {
    case SettingKind::Switch:
    case SettingKind::Choice:
    case SettingKind::Point: // limited to the room when applied
        return {};
    case SettingKind::Room:
        if (v.a != std::trunc(v.a) || v.b != std::trunc(v.b)) {
            return "not whole metres";
        }
        return Within(v.a, r) && Within(v.b, r) ? std::string() : "out of range";
    case SettingKind::IntOrOff:
        if (v.a < 0) {
            return {};
        }
        [[fallthrough]];
    default:
        if (s.kind != SettingKind::Real && v.a != std::trunc(v.a)) {
            return "not a whole number";
        }
        if (!Within(v.a, r, s.acceptedFrom)) {
            return "out of range";
        }
        return OnStep(v.a, r) ? std::string() : "not a step of the setting";
    }
}

} // namespace

std::optional<Assignment> ParseAssignment(const std::string& text, const EarlierValue& earlier,
                                          std::string* error)
{
    const size_t eq = text.find('=');
    if (eq == std::string::npos || eq == 0) {
        *error = "'" + text + "' is not NAME=VALUE";
        return std::nullopt;
    }
    const std::string name = text.substr(0, eq);
    const std::string valueText = text.substr(eq + 1);
    const Setting* s = FindSetting(name);
    if (!s) {
        *error = name + ": no such setting (dsp4620-cli list shows them all)";
        return std::nullopt;
    }
    const auto refuse = [&](const std::string& why) {
        *error = name + "=" + valueText + ": " + why + " (" + RangeText(*s) + ")";
        return std::nullopt;
    };
    std::string why;
    const std::optional<SettingValue> v = ParseSettingValue(*s, valueText, &why);
    if (!v) {
        return refuse(why);
    }
    // What the setting holds now is always taken back, whatever the ranges and checks say of
    // it (a value another setting now limits, a crossover "none").
    const std::optional<SettingValue> before = earlier ? earlier(name) : std::nullopt;
    if (SameSettingValue(*s, *v, before ? *before : s->get())) {
        return Assignment{s, *v};
    }
    why = RangeProblem(*s, *v);
    if (!why.empty()) {
        return refuse(why);
    }
    if (s->check) {
        why = s->check(*v, earlier);
        if (!why.empty()) {
            *error = name + "=" + valueText + ": " + why;
            return std::nullopt;
        }
    }
    return Assignment{s, *v};
}

std::vector<SettingChange> ApplyAssignments(const std::vector<Assignment>& assignments)
{
    // Each assignment's value before it: an earlier assignment's in this edit, or the present.
    std::vector<SettingValue> before(assignments.size());
    std::map<const Setting*, SettingValue> current;
    for (size_t i = 0; i < assignments.size(); ++i) {
        const Setting* s = assignments[i].setting;
        const auto it = current.find(s);
        before[i] = it != current.end() ? it->second : s->get();
        current[s] = assignments[i].value;
    }
    const auto changes = [&](size_t i) {
        return !SameSettingValue(*assignments[i].setting, assignments[i].value, before[i]);
    };
    // A group's assignments go out together (they may depend on each other, such as a Sub
    // slot's type and the gain given with it) when any of them changes something.
    std::set<std::string> changedGroups;
    for (size_t i = 0; i < assignments.size(); ++i) {
        if (!assignments[i].setting->group.empty() && changes(i)) {
            changedGroups.insert(assignments[i].setting->group);
        }
    }
    std::vector<size_t> kept;
    for (size_t i = 0; i < assignments.size(); ++i) {
        const std::string& group = assignments[i].setting->group;
        if (group.empty() ? changes(i) : changedGroups.count(group) != 0) {
            kept.push_back(i);
        }
    }

    // The last assignment of every group that is committed once after its last assignment.
    std::map<std::string, size_t> lastOf;
    for (const size_t i : kept) {
        if (!assignments[i].setting->group.empty()) {
            lastOf[assignments[i].setting->group] = i;
        }
    }
    std::map<std::string, bool> begun;  // groups committed after their last assignment
    const SettingGroup* open = nullptr; // a group of consecutive assignments
    std::vector<SettingChange> made;
    for (const size_t i : kept) {
        const Setting& s = *assignments[i].setting;
        const SettingGroup* group = s.group.empty() ? nullptr : FindSettingGroup(s.group);
        if (open && open != group) {
            open->commit();
            open = nullptr;
        }
        made.push_back({&s, before[i], assignments[i].value});
        if (group && group->commitAfterLast) {
            if (!begun[group->key]) {
                group->begin();
                begun[group->key] = true;
            }
            s.apply(assignments[i].value);
            if (lastOf[group->key] == i) {
                group->commit();
            }
            continue;
        }
        if (group && open != group) {
            group->begin();
            open = group;
        }
        s.apply(assignments[i].value);
    }
    if (open) {
        open->commit();
    }
    return made;
}

std::vector<Assignment> ReadAllSettings(bool withDeviceOnly)
{
    std::vector<Assignment> all;
    for (const Setting& s : AllSettings()) {
        if (withDeviceOnly || !s.deviceOnly) {
            all.push_back({&s, s.get()});
        }
    }
    return all;
}
