#pragma once
// What a step of the edit history is called, in both languages: "Main EQ band 3" /
// "前置均衡第3段", made from the names of the settings it changed.

#include "settings/Setting.h"

#include <string>
#include <vector>

struct StepTitle
{
    std::string zh;
    std::string en;

    bool Empty() const { return zh.empty() && en.empty(); }
    const std::string& Text(int language) const { return language == kLanguageEnglish ? en : zh; }
    bool operator==(const StepTitle&) const = default;
};

// The title of one setting: "Main EQ band 3" for eq.main.3.gain, "Mic volume" for mic.volume.
StepTitle SettingTitle(const Setting& setting);
// The title of a step that changed these settings: the common title when they share one,
// the page's or equaliser's when they share that ("Main EQ", "Sound field"), otherwise
// "N settings" / "N 项设置".
StepTitle TitleOfSettings(const std::vector<const Setting*>& changed);
// Loading a mode file: "Load file party" / "载入文件 party" (the name without folder and
// extension).
StepTitle FileLoadTitle(const std::string& path);
