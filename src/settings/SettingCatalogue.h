#pragma once
// The catalogue of every setting, in the order `dsp4620-cli list` shows them.

#include "settings/Setting.h"

#include <string>
#include <vector>

const std::vector<Setting>& AllSettings();
// nullptr for a name no setting has.
const Setting* FindSetting(const std::string& name);
const SettingGroup* FindSettingGroup(const std::string& key);
