/*
 * Stores a setting's name, map and range relation on a control as dynamic Qt properties and reads
 * them back, so the marks live on the widget itself and need no separate table.
 */
#include "controls/SettingBinding.h"

#include <QVariant>
#include <QWidget>

namespace {
constexpr const char* kName = "setting";
constexpr const char* kScale = "settingScale";
constexpr const char* kOffset = "settingOffset";
constexpr const char* kWithin = "settingWithin";
} // namespace

ControlRange BindSetting(QWidget* control, const std::string& name, ControlMap map, BoundRange how)
{
    control->setProperty(kName, QString::fromStdString(name));
    control->setProperty(kScale, map.scale);
    control->setProperty(kOffset, map.offset);
    control->setProperty(kWithin, how == BoundRange::Within);
    return SettingControlRange(name, map);
}

SettingMarks SettingMarksOf(const QWidget* control)
{
    SettingMarks marks;
    marks.name = control->property(kName).toString().toStdString();
    // A control that was never bound has no name property, which reads as an empty string; its map
    // and relation then keep their defaults.
    if (!marks.name.empty()) {
        marks.map = {control->property(kScale).toDouble(), control->property(kOffset).toDouble()};
        marks.how = control->property(kWithin).toBool() ? BoundRange::Within : BoundRange::Same;
    }
    return marks;
}
