#pragma once
// One description per setting of the pages and tool windows: its name, unit, range and step,
// its choices with the texts the pages show, where its value is kept and how the stored
// number maps to the one a user sees, how it is read and applied (through the model's
// setters, so what reaches the processor is what the page sends), and which settings go out
// together in one report.
//
// Names: OUT.mix.direct, eq.main.3.gain, delay.main-l.ms, comp.sub.ratio, soundfield.listener,
// machine.mic-max, music.volume, ... (`dsp4620-cli list` prints them all).

#include "i18n/Language.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

enum class SettingKind
{
    Int,      // a whole number
    IntOrOff, // a whole number or "off"
    Real,     // a decimal number
    Switch,   // on/off
    Choice,   // one of the choice words
    Point,    // "X,Y" in metres
    Room,     // "WxL" in whole metres
};

// A value as a user sees it: the number (the choice's index, 1/0 for a switch, -1 for "off")
// in `a`; Y or the room length in `b`.
struct SettingValue
{
    double a = 0.0;
    double b = 0.0;
    bool operator==(const SettingValue&) const = default;
};

struct SettingRange
{
    double minimum = 0.0;
    double maximum = 0.0;
    double step = 0.0; // 0: any value between; otherwise values are minimum + k * step
    int decimals = 0;  // how values are printed
};

// Where a setting's value is kept.
enum class SettingPlace
{
    Cell,           // a ParamStore cell (index: the cell)
    BandMemory,     // a field of EQ band records in DeviceImage
    SoundFieldPlan, // Block945 (room and positions)
    MicBoostBlock,  // Block997
    MachineRecord,  // a byte of the machine-settings record (index: the byte)
    Elsewhere,      // computed from several places (index unused)
};

// How the stored number maps to the shown one: stored = offset + scale * shown, where the map
// is linear (a noise gate time is stored as 101 - slider, the Sub's music mix as three times
// its percent, an inverted switch as 1 - ticked).
struct SettingStorage
{
    SettingPlace place = SettingPlace::Elsewhere;
    int index = -1;
    double scale = 1.0;
    double offset = 0.0;
    bool linear = true; // false: only the getter and setter know the map

    double Stored(double shown) const { return offset + scale * shown; }
    double Shown(double stored) const { return (stored - offset) / scale; }
};

// Earlier assignments of the same command, for checks that depend on another setting.
using EarlierValue = std::function<std::optional<SettingValue>(const std::string& name)>;

struct Setting
{
    std::string name;
    std::string page; // "master", "outputs", "delay", "compressor", "sound field", ...
    std::string unit; // "%", "dB", "Hz", "ms", "m", "" ...
    SettingKind kind = SettingKind::Int;
    // The words `set` takes for a choice or switch, in the order of their values.
    std::vector<std::string> choices;
    // The same choices as the program draws them in Chinese and English, where it draws them
    // itself (band types, crossover kinds); empty where a page's captions come from its
    // language table.
    std::vector<TextPair> choiceTexts;
    SettingStorage storage;
    // The range as it applies now (some depend on the state, such as the mic volume's limit);
    // the range of the page's control.
    std::function<SettingRange()> range;
    // Values from here up to the range's minimum that `set` takes too, which the setter raises
    // to the minimum (a delay below 1.5 ms, as the delay page's typed values are).
    std::optional<double> acceptedFrom;
    // The range as messages and `list` show it, when it is not made from `range` (the model's
    // range table has the texts of the cells).
    std::function<std::string()> rangeText;
    std::function<SettingValue()> get;
    // A check beyond the range, against the state and the earlier assignments; an empty
    // text when the value may be applied.
    std::function<std::string(const SettingValue&, const EarlierValue&)> check;
    // Applies the value. Grouped settings only change the group's pending record, which the
    // group's commit writes.
    std::function<void(const SettingValue&)> apply;
    // Settings of one group (one EQ band, one compressor, the machine record) that follow each
    // other are written together.
    std::string group;
    bool deviceOnly = false; // not kept in a mode file (the machine settings)
};

struct SettingGroup
{
    std::string key;
    std::function<void()> begin;  // the pending record from the present state
    std::function<void()> commit; // one write of the pending record
    // Committed once after the last assignment of the group in a command, however the
    // assignments are spread (the machine settings' one Apply).
    bool commitAfterLast = false;
};
