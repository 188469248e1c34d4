// The catalogue as a whole: every setting is complete, and every value it prints is read
// back as the same value.
#include "settings/SettingCatalogue.h"

#include "settings/SettingAssignments.h"
#include "settings/SettingText.h"
#include "settings/SettingsFixture.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using SettingCatalogue = SettingsFixture;

TEST_F(SettingCatalogue, EverySettingHasANameRangeGetterSetterAndItsGroup)
{
    // Each name goes in once; insert's second is false on a repeat, which is how a duplicate name
    // shows up.
    std::set<std::string> names;
    for (const Setting& s : AllSettings()) {
        SCOPED_TRACE(s.name);
        EXPECT_TRUE(names.insert(s.name).second) << "two settings of one name";
        EXPECT_EQ(FindSetting(s.name), &s);
        EXPECT_FALSE(s.page.empty());
        // ASSERT ends the whole test at the first setting lacking one of these, since range() is
        // called right after.
        ASSERT_TRUE(s.get && s.apply && s.range);
        const SettingRange r = s.range();
        EXPECT_LE(r.minimum, r.maximum);
        // For choices and switches the range counts choice indices from 0, so three choices must
        // give a maximum of 2.
        if (s.kind == SettingKind::Choice || s.kind == SettingKind::Switch) {
            EXPECT_EQ(r.maximum + 1, static_cast<double>(s.choices.size()));
        }
        // Texts for the choices may be left out, but when given there must be one per choice.
        EXPECT_TRUE(s.choiceTexts.empty() || s.choiceTexts.size() == s.choices.size());
        if (!s.group.empty()) {
            EXPECT_NE(FindSettingGroup(s.group), nullptr);
        }
        // Only the machine-settings record is kept on the processor alone.
        EXPECT_EQ(s.deviceOnly, s.group == "machine");
        if (s.storage.linear) {
            EXPECT_NE(s.storage.scale, 0.0);
        }
    }
    // An unknown name gives nullptr rather than some other entry.
    EXPECT_EQ(FindSetting("no.such.setting"), nullptr);
}

TEST_F(SettingCatalogue, EveryPrintedValueIsTakenBackAsTheSameValue)
{
    // The earlier-value lookup answers empty for every name, so each printed text must parse on
    // its own.
    const EarlierValue none = [](const std::string&) { return std::optional<SettingValue>(); };
    for (const Setting& s : AllSettings()) {
        const std::string text = s.name + "=" + FormatValue(s, s.get());
        SCOPED_TRACE(text);
        std::string error;
        const std::optional<Assignment> a = ParseAssignment(text, none, &error);
        ASSERT_TRUE(a) << error;
        EXPECT_EQ(a->setting, &s);
        // The parsed value is checked with the setting's own comparison against the value it was
        // printed from.
        EXPECT_TRUE(SameSettingValue(s, a->value, s.get()));
    }
}

} // namespace
