#pragma once
// A page control's range from its setting's descriptor. A control holds whole positions: a
// slider, a spin button. Its position stands for a shown value through a linear map,
// position = (shown - offset) * scale (a ratio slider counts tenths, a split slider counts its
// 100 Hz steps from 500 Hz).

#include "settings/Setting.h"

#include <string>

struct ControlMap
{
    double scale = 1.0;
    double offset = 0.0;

    int Position(double shown) const;
    double Shown(int position) const;
};

struct ControlRange
{
    int minimum = 0;
    int maximum = 0;
    bool operator==(const ControlRange&) const = default;
};

// A control that counts the setting's steps: position = shown / step (a ratio in tenths), or
// its steps from the minimum, position = (shown - minimum) / step (the split's 0..25).
ControlMap StepMap(const std::string& name);
ControlMap StepsFromMinimumMap(const std::string& name);

// The setting's range as it applies now, in positions.
ControlRange SettingControlRange(const Setting& setting, ControlMap map = {});
// The same by name; {0, 0} for a name no setting has.
ControlRange SettingControlRange(const std::string& name, ControlMap map = {});
