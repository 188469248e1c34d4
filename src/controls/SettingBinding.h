#pragma once
// A page control bound to its setting: it takes its range from the setting's descriptor and
// carries the setting's name and map as properties, so that a test can walk every page
// control that has a range and check it against its descriptor.
//
//   const ControlRange r = BindSetting(slider, "mic.port1.volume");
//   slider->SetRange(r.minimum, r.maximum);

#include "settings/ControlRange.h"

#include <string>

class QWidget;

// How a bound control's range stands to its setting's: the same, or (for a range that another
// value limits, such as a start volume below its maximum) within it.
enum class BoundRange
{
    Same,
    Within,
};

// Marks the control and returns the setting's range in the control's positions.
ControlRange BindSetting(QWidget* control, const std::string& name, ControlMap map = {},
                         BoundRange how = BoundRange::Same);

// The marks a walk reads: the setting's name ("" for an unbound control), its map and how its
// range stands to the setting's.
struct SettingMarks
{
    std::string name;
    ControlMap map;
    BoundRange how = BoundRange::Same;
};
SettingMarks SettingMarksOf(const QWidget* control);
