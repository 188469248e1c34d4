/*
 * Builds the whole setting catalogue once, on first use, by running each page's Add function in a
 * fixed order, and answers every lookup from that one copy. AllSettings returns the list in build
 * order, FindSetting goes through the name index, and FindSettingGroup scans the groups in turn.
 */
#include "settings/SettingCatalogue.h"

#include "settings/SettingBuilders.h"

namespace {
const SettingCatalogueBuilder& TheCatalogue()
{
    // A function-local static is initialised once, even with several threads, and is const
    // afterwards, so returned references and pointers stay valid.
    static const SettingCatalogueBuilder catalogue = [] {
        SettingCatalogueBuilder c;
        AddMasterSettings(c);
        AddInputSettings(c);
        AddEffectSettings(c);
        AddOutputSettings(c);
        AddFeatureSettings(c);
        AddMachineSettings(c);
        AddEqBandSettings(c);
        AddCompressorSettings(c);
        AddDelaySettings(c);
        AddSoundFieldSettings(c);
        return c;
    }();
    return catalogue;
}
} // namespace

const std::vector<Setting>& AllSettings()
{
    return TheCatalogue().settings;
}

const Setting* FindSetting(const std::string& name)
{
    const SettingCatalogueBuilder& c = TheCatalogue();
    const auto it = c.byName.find(name);
    // byName holds indexes into settings, so the pointer points into the catalogue's own vector.
    return it == c.byName.end() ? nullptr : &c.settings[it->second];
}

const SettingGroup* FindSettingGroup(const std::string& key)
{
    for (const SettingGroup& g : TheCatalogue().groups) {
        if (g.key == key) {
            return &g;
        }
    }
    return nullptr;
}
