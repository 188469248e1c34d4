// Values as the comparison shows them: with their units for the command line, and a choice the
// program draws itself by its text in the window's language.
#include "history/SettingComparison.h"

#include "settings/SettingCatalogue.h"

#include <gtest/gtest.h>

namespace {

TEST(SettingComparison, ValuesAreShownWithTheirUnitsAndTheWindowsChoiceTexts)
{
    struct Row
    {
        const char* name;
        SettingValue value;
        const char* withUnit;
        const char* zh;
        const char* en;
    };
    const Row rows[] = {
        {"mic.volume", {55, 0}, "55%", "55%", "55%"},
        {"eq.main.3.gain", {-2.5, 0}, "-2.5 dB", "-2.5 dB", "-2.5 dB"},
        {"comp.main.ratio", {4, 0}, "4.0:1", "4.0:1", "4.0:1"},
        {"delay.sub.ms", {12.5, 0}, "12.5 ms", "12.5 ms", "12.5 ms"},
        {"comp.main.on", {1, 0}, "on", "on", "on"},
        {"eq.main.1.type", {1, 0}, "peq", "参量", "PEQ"},
        {"delay.top-l.mode", {1, 0}, "channel", "channel", "channel"},
    };
    for (const Row& r : rows) {
        const Setting* s = FindSetting(r.name);
        ASSERT_NE(s, nullptr) << r.name;
        EXPECT_EQ(FormatWithUnit(*s, r.value), r.withUnit) << r.name;
        EXPECT_EQ(FormatForWindow(*s, r.value, kLanguageChinese), r.zh) << r.name;
        EXPECT_EQ(FormatForWindow(*s, r.value, kLanguageEnglish), r.en) << r.name;
    }
}

} // namespace
