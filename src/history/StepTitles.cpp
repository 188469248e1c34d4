/*
 * Builds the two-language titles of history steps from dotted setting names. Titles first looks
 * the whole name up in a fixed list. Otherwise it splits the name at dots and tries patterns in
 * turn (eq, comp, delay, soundfield, output parts, mic ports, per-channel effects, machine)
 * against small key tables, yielding a fine title and an area title. A name that nothing matches
 * becomes its own title in both languages. SettingTitle returns the fine title, TitleOfSettings
 * reduces several settings to one title, and FileLoadTitle builds a title from a file's stem.
 */
#include "history/StepTitles.h"

#include <array>
#include <filesystem>
#include <map>
#include <sstream>
#include <string_view>

namespace {

// A title of two levels: the setting's own ("Main EQ band 3") and the area it belongs to
// ("Main EQ"), which names a step that changed several settings of one area.
struct TwoTitles
{
    StepTitle fine;
    StepTitle area;
};

// Splits at every '.', keeping empty parts between adjacent dots. getline yields no trailing empty
// part, so "a.b." gives {"a", "b"} and "" gives an empty vector.
std::vector<std::string> Split(const std::string& name)
{
    std::vector<std::string> parts;
    std::stringstream in(name);
    std::string part;
    while (std::getline(in, part, '.')) {
        parts.push_back(part);
    }
    return parts;
}

// One table row: a name part with its Chinese and English words.
struct Named
{
    // Views a string literal, so the map keys copied from it stay valid for the whole program.
    std::string_view key;
    const char* zh;
    const char* en;
};

// Returns a pointer into the static table, or null when the part is not a key.
const Named* Find(const std::map<std::string_view, Named>& table, const std::string& key)
{
    const auto it = table.find(key);
    return it == table.end() ? nullptr : &it->second;
}

// emplace keeps the first row when a key appears twice.
template <size_t N> std::map<std::string_view, Named> Table(const std::array<Named, N>& rows)
{
    std::map<std::string_view, Named> out;
    for (const Named& r : rows) {
        out.emplace(r.key, r);
    }
    return out;
}

const std::map<std::string_view, Named>& EqNames()
{
    // Built once, on the first call, and shared by every later lookup.
    static const auto table = Table(std::array<Named, 12>{{
        {"mic-a", "话筒通道A均衡", "Mic CH A EQ"},
        {"mic-b", "话筒通道B均衡", "Mic CH B EQ"},
        {"music", "音乐均衡", "Music EQ"},
        {"echo-a", "回声通道A均衡", "Echo CH A EQ"},
        {"echo-b", "回声通道B均衡", "Echo CH B EQ"},
        {"reverb-a", "混响通道A均衡", "Reverb CH A EQ"},
        {"reverb-b", "混响通道B均衡", "Reverb CH B EQ"},
        {"main", "前置均衡", "Main EQ"},
        {"rear", "后置均衡", "Rear EQ"},
        {"center", "中置均衡", "Center EQ"},
        {"sub", "超低均衡", "Sub EQ"},
        {"top", "顶置均衡", "Top EQ"},
    }});
    return table;
}

const std::map<std::string_view, Named>& OutputNames()
{
    static const auto table = Table(std::array<Named, 5>{{
        {"main", "前置", "Main"},
        {"rear", "后置", "Rear"},
        {"center", "中置", "Center"},
        {"sub", "超低", "Sub"},
        {"top", "顶置", "Top"},
    }});
    return table;
}

// Delay sides and sound-field speakers.
const std::map<std::string_view, Named>& SideNames()
{
    // Shared by the delay and soundfield patterns.
    static const auto table = Table(std::array<Named, 8>{{
        {"main-l", "前置左", "Main L"},
        {"main-r", "前置右", "Main R"},
        {"center", "中置", "Center"},
        {"sub", "超低", "Sub"},
        {"rear-l", "后置左", "Rear L"},
        {"rear-r", "后置右", "Rear R"},
        {"top-l", "顶置左", "Top L"},
        {"top-r", "顶置右", "Top R"},
    }});
    return table;
}

const std::map<std::string_view, Named>& MixNames()
{
    static const auto table = Table(std::array<Named, 4>{{
        {"direct", "直达音量", "direct mix"},
        {"reverb", "混响音量", "reverb mix"},
        {"echo", "回声音量", "echo mix"},
        {"music", "音乐音量", "music mix"},
    }});
    return table;
}

// Names that are their own title, with their area.
struct Whole
{
    std::string_view name;
    StepTitle fine;
    StepTitle area;
};

// These titles are shared by several rows of WholeNames, either as the fine title or as the area.
const StepTitle kMaster = {"主控音量", "Master controls"};
const StepTitle kSource = {"音乐音源", "Music source"};
const StepTitle kNoiseGate = {"噪声门设置", "Noise gate setting"};
const StepTitle kFeatures = {"特色功能", "Features"};
const StepTitle kMachine = {"机器设置", "Machine Set"};

const std::vector<Whole>& WholeNames()
{
    // Exact names, checked before any pattern. Several names share one fine title (the sources,
    // the gate times, the LPF parts), so a step that changes only those collapses to that single
    // title in TitleOfSettings.
    static const std::vector<Whole> table = {
        {"mic.volume", {"话筒音量", "Mic volume"}, kMaster},
        {"mic.mute", {"话筒静音", "Mic mute"}, kMaster},
        {"music.volume", {"音乐音量", "Music volume"}, kMaster},
        {"music.mute", {"音乐静音", "Music mute"}, kMaster},
        {"echo.volume", {"回声音量", "Echo volume"}, kMaster},
        {"echo.mute", {"回声静音", "Echo mute"}, kMaster},
        {"reverb.volume", {"混响音量", "Reverb volume"}, kMaster},
        {"reverb.mute", {"混响静音", "Reverb mute"}, kMaster},
        {"music.pitch", {"音乐变调", "Music pitch"}, kMaster},
        {"music.noisegate", {"音乐噪声门", "Music noise gate"}, kMaster},
        {"music.spdif", kSource, kMaster},
        {"music.spdif.level", kSource, kMaster},
        {"music.aux1", kSource, kMaster},
        {"music.aux1.level", kSource, kMaster},
        {"music.aux2", kSource, kMaster},
        {"music.aux2.level", kSource, kMaster},
        {"mic.noisegate.attack", kNoiseGate, kNoiseGate},
        {"mic.noisegate.release", kNoiseGate, kNoiseGate},
        {"music.noisegate.attack", kNoiseGate, kNoiseGate},
        {"music.noisegate.release", kNoiseGate, kNoiseGate},
        {"mic.boost", {"话筒激励", "Mic Boost"}, kFeatures},
        {"mic.boost.level", {"话筒激励", "Mic Boost"}, kFeatures},
        {"music.lpf.freq", {"音乐低频", "Music LPF"}, kFeatures},
        {"music.lpf.delay", {"音乐低频", "Music LPF"}, kFeatures},
        {"music.lpf.gain", {"音乐低频", "Music LPF"}, kFeatures},
        {"music.agc", {"音乐AGC", "Music AGC"}, kFeatures},
        {"music.agc.level", {"音乐AGC", "Music AGC"}, kFeatures},
        {"autosub", {"自动超低", "Auto SUB vol decay"}, kFeatures},
        {"autosub.level", {"自动超低", "Auto SUB vol decay"}, kFeatures},
        {"mic-a.phase", {"话筒1组反相", "Mic1 reverse"}, kMachine},
        {"mic-b.phase", {"话筒2组反相", "Mic2 reverse"}, kMachine},
        {"soundfield.room", {"房间大小", "Room size"}, {"声场定位", "Sound field"}},
        {"soundfield.listener", {"听音位置", "Listener position"}, {"声场定位", "Sound field"}},
    };
    return table;
}

// The effects of a mic channel: echo-a.level, reverb-b.time, mic-a.shift.
const std::map<std::string_view, Named>& EffectNames()
{
    static const auto table = Table(std::array<Named, 8>{{
        {"echo.level", "回声电平", "echo level"},
        {"echo.predelay", "回声预延时", "echo predelay"},
        {"echo.time", "回声间隔", "echo time"},
        {"echo.decay", "回声衰减比例", "echo vol decay"},
        {"reverb.level", "混响电平", "reverb level"},
        {"reverb.predelay", "混响预延时", "reverb predelay"},
        {"reverb.time", "混响时长", "reverb time"},
        {"mic.shift", "话筒移频", "shift frequency"},
    }});
    return table;
}

// The first match wins. For example, eq.main.3.gain splits to {eq, main, 3, gain}; main is found
// in EqNames, giving "Main EQ band 3" with area "Main EQ", and the fourth part is ignored.
TwoTitles Titles(const Setting& setting)
{
    for (const Whole& w : WholeNames()) {
        if (w.name == setting.name) {
            return {w.fine, w.area};
        }
    }
    const std::vector<std::string> p = Split(setting.name);
    const auto same = [&](const StepTitle& t) { return TwoTitles{t, t}; };
    if (p.size() >= 3 && p[0] == "eq") {
        if (const Named* eq = Find(EqNames(), p[1])) {
            const StepTitle area{eq->zh, eq->en};
            // The third part is either "bypass" or a band number, which is used as written and not
            // checked.
            if (p[2] == "bypass") {
                return {{std::string(eq->zh) + "旁路", std::string(eq->en) + " bypass"}, area};
            }
            return {
                {std::string(eq->zh) + "第" + p[2] + "段", std::string(eq->en) + " band " + p[2]},
                area};
        }
    }
    if (p.size() >= 2 && p[0] == "comp") {
        if (const Named* out = Find(OutputNames(), p[1])) {
            return {{std::string(out->zh) + "压限", std::string(out->en) + " compressor"},
                    {"输出压限", "Compressors"}};
        }
    }
    if (p.size() >= 2 && p[0] == "delay") {
        if (const Named* side = Find(SideNames(), p[1])) {
            return {{std::string(side->zh) + "延时", std::string(side->en) + " delay"},
                    {"延时调整", "Delays"}};
        }
    }
    // Unlike delay, soundfield needs exactly two parts; soundfield.room and soundfield.listener
    // are already caught by WholeNames.
    if (p.size() == 2 && p[0] == "soundfield") {
        if (const Named* side = Find(SideNames(), p[1])) {
            return {
                {std::string(side->zh) + "音箱位置", std::string(side->en) + " speaker position"},
                {"声场定位", "Sound field"}};
        }
    }
    // An output name as the first part: main.mix.reverb gives "Main reverb mix" in area "Main
    // output". A mix part with no MixNames key, or any other second part, falls through to the
    // later patterns. comp.main is handled before this point.
    if (p.size() >= 2) {
        if (const Named* out = Find(OutputNames(), p[0])) {
            const StepTitle area{std::string(out->zh) + "输出", std::string(out->en) + " output"};
            if (p[1] == "mix" && p.size() == 3) {
                if (const Named* mix = Find(MixNames(), p[2])) {
                    return {{std::string(out->zh) + mix->zh, std::string(out->en) + " " + mix->en},
                            area};
                }
            }
            if (p[1] == "srs") {
                return {{std::string(out->zh) + "SRS 3D音效", std::string(out->en) + " SRS 3D"},
                        area};
            }
            if (p[1] == "mute") {
                return {{std::string(out->zh) + "静音", std::string(out->en) + " mute"}, area};
            }
        }
    }
    // The number is whatever follows the four letters of "port", so mic.port3.gain gives "Mic 3"
    // in area "Mic inputs".
    if (p.size() == 3 && p[0] == "mic" && p[1].rfind("port", 0) == 0) {
        const std::string n = p[1].substr(4);
        return {{"话筒口" + n, "Mic " + n}, {"话筒输入", "Mic inputs"}};
    }
    if (p.size() == 2 && p[0].size() > 2 && p[0][p[0].size() - 2] == '-') {
        // echo-a.level: the channel is the last letter of the first part.
        const std::string effect = p[0].substr(0, p[0].size() - 2) + "." + p[1];
        // echo-b.level gives effect echo.level and channel 'b' - 'a' + 'A' = 'B'. The result is
        // "CH B echo level" in area "Mic CH B effects". mic-a.phase never reaches this point
        // because WholeNames matches it first.
        const std::string channel(1, static_cast<char>(p[0].back() - 'a' + 'A'));
        if (const Named* e = Find(EffectNames(), effect)) {
            return {{"通道" + channel + e->zh, "CH " + channel + " " + e->en},
                    {"话筒通道" + channel + "效果", "Mic CH " + channel + " effects"}};
        }
    }
    if (p.size() >= 1 && p[0] == "machine") {
        return same(kMachine);
    }
    // Unmatched names become their own fine and area title, in both languages.
    return same({setting.name, setting.name});
}

} // namespace

StepTitle SettingTitle(const Setting& setting)
{
    return Titles(setting).fine;
}

// Titles the first setting and compares every setting against it, including the first itself. For
// example, eq.main.3.gain with eq.main.3.freq shares "Main EQ band 3"; eq.main.3.gain with
// eq.main.bypass shares only "Main EQ"; mic.volume with eq.main.3.gain gives "2 settings".
StepTitle TitleOfSettings(const std::vector<const Setting*>& changed)
{
    // An empty list gives a title whose Empty() is true.
    if (changed.empty()) {
        return {};
    }
    const TwoTitles first = Titles(*changed.front());
    bool sameFine = true;
    bool sameArea = true;
    for (const Setting* s : changed) {
        const TwoTitles t = Titles(*s);
        sameFine = sameFine && t.fine == first.fine;
        sameArea = sameArea && t.area == first.area;
    }
    if (sameFine) {
        return first.fine;
    }
    if (sameArea) {
        return first.area;
    }
    const std::string n = std::to_string(changed.size());
    return {n + " 项设置", n + " settings"};
}

StepTitle FileLoadTitle(const std::string& path)
{
    // stem drops the folders and only the last extension.
    const std::string name = std::filesystem::path(path).stem().string();
    return {"载入文件 " + name, "Load file " + name};
}
