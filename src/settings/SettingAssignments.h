#pragma once
// Changing settings by name: NAME=VALUE parsed and checked against the ranges and the present
// state, then applied as one edit, and the whole setting read by name.

#include "settings/Setting.h"

#include <optional>
#include <string>
#include <vector>

struct Assignment
{
    const Setting* setting = nullptr;
    SettingValue value;
};

// Parses and checks NAME=VALUE without applying. A value equal to the present one (or to an
// earlier assignment of the same setting) is always taken. On failure an empty optional and
// *error the one-line message naming the setting and its range.
std::optional<Assignment> ParseAssignment(const std::string& text, const EarlierValue& earlier,
                                          std::string* error);

// What an applied assignment changed.
struct SettingChange
{
    const Setting* setting = nullptr;
    SettingValue before;
    SettingValue after;
};

// Applies checked assignments in order as one edit, merging consecutive ones of a group into
// one write (the machine settings: one Apply after the last of them). Assignments that leave
// their setting as it is are left out, so that an edit that changes nothing sends nothing; a
// group is left out only when all its assignments are. Returns the changes made, in order.
std::vector<SettingChange> ApplyAssignments(const std::vector<Assignment>& assignments);

// Every setting's present value (the device-only ones too unless told), in catalogue order:
// for comparing two settings and for sending what changed.
std::vector<Assignment> ReadAllSettings(bool withDeviceOnly = true);
