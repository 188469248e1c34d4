#pragma once
// What the area files of the catalogue build their settings with. Internal to the catalogue.

#include "settings/Setting.h"

#include <cmath>
#include <map>
#include <string>
#include <vector>

class SettingCatalogueBuilder
{
public:
    Setting& Add(Setting s);
    void AddGroup(SettingGroup g) { groups.push_back(std::move(g)); }

    std::vector<Setting> settings;
    std::vector<SettingGroup> groups;
    std::map<std::string, size_t> byName;
};

// The areas, each in a file of its own, in the order `list` shows them.
void AddMasterSettings(SettingCatalogueBuilder& c);
void AddInputSettings(SettingCatalogueBuilder& c);
void AddEffectSettings(SettingCatalogueBuilder& c);
void AddOutputSettings(SettingCatalogueBuilder& c);
void AddFeatureSettings(SettingCatalogueBuilder& c);
void AddMachineSettings(SettingCatalogueBuilder& c);
void AddEqBandSettings(SettingCatalogueBuilder& c);
void AddCompressorSettings(SettingCatalogueBuilder& c);
void AddDelaySettings(SettingCatalogueBuilder& c);
void AddSoundFieldSettings(SettingCatalogueBuilder& c);

inline SettingRange Range(double minimum, double maximum, double step = 1.0, int decimals = 0)
{
    return {minimum, maximum, step, decimals};
}

inline std::function<SettingRange()> Fixed(SettingRange r)
{
    return [r] { return r; };
}

inline SettingValue Number(double v)
{
    return {v, 0.0};
}

inline int Whole(const SettingValue& v)
{
    return static_cast<int>(std::lround(v.a));
}

inline bool On(const SettingValue& v)
{
    return v.a != 0.0;
}

// Decimals that show a step: 1 -> 0, 0.1 -> 1, 0.001 -> 3.
int DecimalsOf(double step);

// A linear map of a cell.
SettingStorage InCell(int cell, double scale = 1.0, double offset = 0.0);

// The range of a cell from the model's range table, divided by `scale` (the Sub's music mix
// holds three times its percent).
SettingRange CellSettingRange(int cell, int scale = 1);

Setting NumberSetting(std::string name, std::string page, std::string unit, SettingRange range,
                      std::function<SettingValue()> get,
                      std::function<void(const SettingValue&)> apply);

// A number kept in one cell: range, unit and range text from the model's range table.
Setting CellNumber(std::string name, std::string page, int cell,
                   std::function<void(const SettingValue&)> apply);

Setting SwitchSetting(std::string name, std::string page, std::function<SettingValue()> get,
                      std::function<void(const SettingValue&)> apply);

// A switch kept in a cell; inverted: the cell holds 0 for "on" (the delay and compressor
// switches).
Setting CellSwitch(std::string name, std::string page, int cell, bool inverted,
                   std::function<void(const SettingValue&)> apply);

Setting ChoiceSetting(std::string name, std::string page, std::vector<std::string> choices,
                      std::function<SettingValue()> get,
                      std::function<void(const SettingValue&)> apply);
