// Step titles from the catalogue's names, in both languages.
#include "history/StepTitles.h"

#include "settings/SettingCatalogue.h"

#include <gtest/gtest.h>

namespace {

// Looks a setting up in the catalogue by its script name for the rows below; an unknown name is
// reported as a failure that names it.
const Setting& S(const char* name)
{
    const Setting* s = FindSetting(name);
    EXPECT_NE(s, nullptr) << name;
    return *s;
}

// Each row pairs a script name with the title expected in each language. Several titles name only
// the setting's group and not its own part: "music.aux2.level" gives "Music source",
// "comp.rear.ratio" gives "Rear compressor" and "mic.port3.noisegate" gives "Mic 3".
TEST(StepTitles, OneSettingIsNamedInBothLanguages)
{
    struct Row
    {
        const char* name;
        const char* zh;
        const char* en;
    };
    const Row rows[] = {
        {"eq.main.3.gain", "前置均衡第3段", "Main EQ band 3"},
        {"eq.mic-b.10.q", "话筒通道B均衡第10段", "Mic CH B EQ band 10"},
        {"eq.sub.2.crossover", "超低均衡第2段", "Sub EQ band 2"},
        {"eq.reverb-a.bypass", "混响通道A均衡旁路", "Reverb CH A EQ bypass"},
        {"mic.volume", "话筒音量", "Mic volume"},
        {"music.mute", "音乐静音", "Music mute"},
        {"music.aux2.level", "音乐音源", "Music source"},
        {"music.pitch", "音乐变调", "Music pitch"},
        {"mic.port3.noisegate", "话筒口3", "Mic 3"},
        {"mic.noisegate.attack", "噪声门设置", "Noise gate setting"},
        {"echo-b.decay", "通道B回声衰减比例", "CH B echo vol decay"},
        {"reverb-a.time", "通道A混响时长", "CH A reverb time"},
        {"mic-a.shift", "通道A话筒移频", "CH A shift frequency"},
        {"sub.mix.music", "超低音乐音量", "Sub music mix"},
        {"top.srs", "顶置SRS 3D音效", "Top SRS 3D"},
        {"center.mute", "中置静音", "Center mute"},
        {"comp.rear.ratio", "后置压限", "Rear compressor"},
        {"delay.top-r.split", "顶置右延时", "Top R delay"},
        {"soundfield.listener", "听音位置", "Listener position"},
        {"soundfield.rear-l", "后置左音箱位置", "Rear L speaker position"},
        {"soundfield.room", "房间大小", "Room size"},
        {"music.agc.level", "音乐AGC", "Music AGC"},
        {"autosub", "自动超低", "Auto SUB vol decay"},
    };
    for (const Row& r : rows) {
        const StepTitle t = SettingTitle(S(r.name));
        EXPECT_EQ(t.zh, r.zh) << r.name;
        EXPECT_EQ(t.en, r.en) << r.name;
        // Text picks by language the same strings the zh and en fields hold, so the window's
        // language can be passed through without choosing a field.
        EXPECT_EQ(t.Text(kLanguageEnglish), r.en);
        EXPECT_EQ(t.Text(kLanguageChinese), r.zh);
    }
}

// Every setting has a title of its own words, not its script name.
TEST(StepTitles, EverySettingHasATitle)
{
    // The English title is compared with the script name, so a setting whose title falls back to
    // its name fails here and the message names it.
    for (const Setting& s : AllSettings()) {
        const StepTitle t = SettingTitle(s);
        EXPECT_FALSE(t.zh.empty()) << s.name;
        EXPECT_NE(t.en, s.name) << "no title for " << s.name;
    }
}

TEST(StepTitles, SeveralSettingsAreNamedByWhatTheyShare)
{
    // TitleOfSettings names what all the settings share: two fields of band 3 give the band's
    // title, two bands of one EQ give the EQ's title, and settings that share nothing are counted,
    // as in "2 settings". An empty list gives an empty title.
    EXPECT_EQ(TitleOfSettings({&S("eq.main.3.gain"), &S("eq.main.3.freq")}).en, "Main EQ band 3");
    EXPECT_EQ(TitleOfSettings({&S("eq.main.3.gain"), &S("eq.main.4.gain")}).en, "Main EQ");
    EXPECT_EQ(TitleOfSettings({&S("eq.main.3.gain"), &S("eq.main.4.gain")}).zh, "前置均衡");
    EXPECT_EQ(TitleOfSettings({&S("soundfield.listener"), &S("soundfield.main-l")}).en,
              "Sound field");
    EXPECT_EQ(TitleOfSettings({&S("mic.volume"), &S("eq.main.1.q")}).en, "2 settings");
    EXPECT_EQ(TitleOfSettings({&S("mic.volume"), &S("eq.main.1.q")}).zh, "2 项设置");
    EXPECT_TRUE(TitleOfSettings({}).Empty());
}

} // namespace
