// Applying assignments as one edit: what changed comes back with its values before and after,
// applying the values before restores the setting, and an edit that changes nothing sends
// nothing.
#include "settings/SettingAssignments.h"

#include "settings/SettingCatalogue.h"
#include "settings/SettingText.h"
#include "settings/SettingsFixture.h"

#include <gtest/gtest.h>

namespace {

using SettingAssignments = SettingsFixture;

Assignment Parse(const std::string& text)
{
    std::string error;
    const std::optional<Assignment> a = ParseAssignment(text, {}, &error);
    EXPECT_TRUE(a) << error;
    return a.value_or(Assignment{});
}

std::string Get(const std::string& name)
{
    const Setting* s = FindSetting(name);
    return FormatValue(*s, s->get());
}

TEST_F(SettingAssignments, ChangesComeBackWithTheirValuesBeforeAndAfter)
{
    const std::string volume = Get("mic.volume");
    const std::string gain = Get("eq.main.3.gain");
    const std::string mute = Get("mic.mute");
    const std::vector<SettingChange> changes = ApplyAssignments(
        {Parse("mic.volume=50"), Parse("mic.mute=" + mute), Parse("eq.main.3.gain=3.5")});
    ASSERT_EQ(changes.size(), 2u); // the unchanged mute is left out
    EXPECT_EQ(changes[0].setting->name, "mic.volume");
    EXPECT_EQ(FormatValue(*changes[0].setting, changes[0].before), volume);
    EXPECT_EQ(FormatValue(*changes[0].setting, changes[0].after), "50");
    EXPECT_EQ(changes[1].setting->name, "eq.main.3.gain");
    EXPECT_EQ(FormatValue(*changes[1].setting, changes[1].before), gain);
    EXPECT_EQ(Get("mic.volume"), "50");
    EXPECT_EQ(Get("eq.main.3.gain"), "3.5");
    EXPECT_FALSE(sink_.Reports().empty());

    // The values before, applied as an edit of their own, undo it.
    std::vector<Assignment> back;
    for (auto it = changes.rbegin(); it != changes.rend(); ++it) {
        back.push_back({it->setting, it->before});
    }
    EXPECT_EQ(ApplyAssignments(back).size(), 2u);
    EXPECT_EQ(Get("mic.volume"), volume);
    EXPECT_EQ(Get("eq.main.3.gain"), gain);
}

TEST_F(SettingAssignments, AnEditThatChangesNothingSendsNothing)
{
    const std::vector<Assignment> all = ReadAllSettings();
    ASSERT_EQ(all.size(), AllSettings().size());
    EXPECT_TRUE(ApplyAssignments(all).empty());
    EXPECT_TRUE(sink_.Reports().empty());
    // Without the machine record's settings, which a mode file does not keep.
    for (const Assignment& a : ReadAllSettings(false)) {
        EXPECT_FALSE(a.setting->deviceOnly) << a.setting->name;
    }
    EXPECT_LT(ReadAllSettings(false).size(), all.size());
}

TEST_F(SettingAssignments, AGroupGoesOutWholeWhenAnyOfItsFieldsChanges)
{
    // The band's type is as it was and its gain changes: one band write with both.
    const std::string type = Get("eq.main.3.type");
    EXPECT_EQ(
        ApplyAssignments({Parse("eq.main.3.type=" + type), Parse("eq.main.3.gain=-2")}).size(), 2u);
    EXPECT_EQ(Get("eq.main.3.type"), type);
    EXPECT_EQ(Get("eq.main.3.gain"), "-2.0");
    size_t bandWrites = 0;
    for (const Report& r : sink_.Reports()) {
        bandWrites += r[1] == 0x85;
    }
    EXPECT_EQ(bandWrites, 1u);
}

} // namespace
