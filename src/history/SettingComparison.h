#pragma once
// Settings by name for a setting that is not the present one (an earlier step, the other side
// of A/B, a mode file), and the differences between two settings, in catalogue order.

#include "files/ModeFile.h"
#include "model/SettingSnapshot.h"
#include "settings/SettingAssignments.h"

#include <string>
#include <vector>

// Every setting a mode file keeps (not the device-only ones) as the snapshot holds it. The
// snapshot stands in for the present setting while it is read, so call this on the thread
// that edits the setting, never while a synchronisation fills it.
std::vector<Assignment> SettingsOfSnapshot(const SettingSnapshot& snapshot);
// The same for the present setting.
std::vector<Assignment> PresentSettings();

// The setting a mode file makes of `base`: what the file carries put in (the file's values
// limited to their ranges), the rest kept.
SettingSnapshot SnapshotWithModeSetting(const SettingSnapshot& base, const ModeSetting& file);

struct SettingDifference
{
    const Setting* setting = nullptr;
    SettingValue a;
    SettingValue b;
};
// The settings whose values differ between two lists of the same settings in the same order
// (as SettingsOfSnapshot and ReadAllSettings give them), as their printed values differ.
std::vector<SettingDifference> CompareSettings(const std::vector<Assignment>& a,
                                               const std::vector<Assignment>& b);

// The differences between the present setting (a) and what it would be with a mode file's
// setting put in (b).
std::vector<SettingDifference> CompareWithModeSetting(const ModeSetting& file);

// A value as the user reads it, with its unit: "55%", "2.0 dB", "4.0:1", "on", "1.0,0.5 m".
std::string FormatWithUnit(const Setting& setting, const SettingValue& value);
// The same as the window shows it in `language`: a choice the program draws itself (a band
// type, a crossover kind) by its text there.
std::string FormatForWindow(const Setting& setting, const SettingValue& value, int language);
