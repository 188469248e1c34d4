/*
 * Holds the allowed range, kind and description of each parameter cell and uses them to check and
 * clamp values. BuildTable fills a table indexed by cell minus kFirstCell from fixed rows plus one
 * group per entry of AllOutputs, and Table builds it once on first use. Lookups by number or name
 * and the text, unit and choice helpers read that table. LimitCellBits clamps a raw cell word, the
 * band and block functions clamp big-endian byte images of EQ bands and blocks 945, 965 and 997,
 * and LimitCurrentSetting applies all of them to ParamStore and the device images, counting what
 * changed.
 */
#include "model/CellRanges.h"

#include "model/Outputs.h"
#include "model/ParamIds.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {
using K = CellKind;

constexpr CellRange Row(int cell, CellKind kind, double min, double max, double step,
                        const char* what)
{
    return CellRange{cell, kind, min, max, step, what};
}
constexpr CellRange Percent(int cell, double max, const char* what)
{
    return Row(cell, K::Percent, 0, max, 1, what);
}
constexpr CellRange Switch(int cell, const char* what)
{
    return Row(cell, K::Switch, 0, 1, 1, what);
}
// A routing cell takes only 0 or 100; the step of 100 and kRoutingChoices both hold that.
constexpr CellRange Routing(int cell, const char* what)
{
    return Row(cell, K::Routing, 0, 100, 100, what);
}
// Delays are set in tenths of a millisecond between kDelayMinMs and kDelayMaxMs.
constexpr CellRange Delay(int cell, const char* what)
{
    return Row(cell, K::Milliseconds, static_cast<double>(kDelayMinMs),
               static_cast<double>(kDelayMaxMs), 0.1, what);
}
// Each half of a predelay: the effects list sets the total, 3..200 ms, in whole ms.
constexpr CellRange PredelayHalf(int cell, const char* what)
{
    return Row(cell, K::Milliseconds, 1.5, 100, 0.5, what);
}
constexpr CellRange GateTime(int cell, const char* what)
{
    return Row(cell, K::GateTime, 1, 100, 1, what);
}

// The cells of one output of the output table: its mix, EQ bypass, compressor, delays, mute
// and (Main, Rear and Top) SRS 3D.
void AddOutput(std::array<CellRange, kCellCount>& t, const OutputCells& o)
{
    // Each row lands at its cell's offset from kFirstCell, so putting a cell twice keeps its last
    // row.
    auto put = [&t](const CellRange& r) { t[static_cast<size_t>(r.cell - kFirstCell)] = r; };
    put(Percent(o.mix[MIX_DIRECT], kMixMax, "output mix of the direct mic sound"));
    put(Percent(o.mix[MIX_REVERB], kMixMax, "output mix of the reverb"));
    put(Percent(o.mix[MIX_ECHO], kMixMax, "output mix of the echo"));
    // A music cell may hold a multiple of its slider position (the Sub's three times).
    put(Row(o.mix[MIX_MUSIC], K::Percent, 0, kMixMax * o.musicMixScale, o.musicMixScale,
            "output mix of the music"));
    put(Switch(o.eqBypass, "output EQ bypassed"));
    put(Switch(o.compBypass, "output compressor off (1) or on (0)"));
    // The four compressor settings sit in the cells right after the bypass switch, so their
    // numbers are compBypass plus 1 to 4.
    put(Row(o.compBypass + 1, K::Decibels, -60, 0, 1, "compressor threshold"));
    put(Row(o.compBypass + 2, K::Ratio, 1, 30, 0.1, "compressor ratio"));
    put(Row(o.compBypass + 3, K::Milliseconds, 1, 100, 1, "compressor attack time"));
    put(Row(o.compBypass + 4, K::Milliseconds, 1, 1000, 1, "compressor release time"));
    const char* const delays[2] = {"left delay", "right delay"};
    const char* const offs[2] = {"left delay switched off", "right delay switched off"};
    const char* const modes[2] = {"left delay mode (1 = whole channel)",
                                  "right delay mode (1 = whole channel)"};
    // The table's side count never exceeds its two sides; the bound says so to every reader.
    const size_t sideCount = std::min(static_cast<size_t>(o.sideCount), o.sides.size());
    for (size_t i = 0; i < sideCount; ++i) {
        const OutputDelaySide& side = o.sides[i];
        // A mono output uses plain names; a stereo one picks the left or right name by side index.
        put(Delay(side.delayCell, o.stereo ? delays[i] : "delay"));
        put(Switch(side.offCell, o.stereo ? offs[i] : "delay switched off"));
        put(Switch(side.modeCell, o.stereo ? modes[i] : "delay mode (1 = whole channel)"));
    }
    put(Switch(o.mute, "output mute"));
    // A surround cell of 0 marks an output without SRS 3D, so no row is added for it.
    if (o.surround != 0) {
        put(Row(o.surround, K::Percent, 0, kSurroundMax, 1, "SRS 3D surround width"));
    }
}

std::array<CellRange, kCellCount> BuildTable()
{
    // Cells that get no row keep a value-initialised CellRange.
    std::array<CellRange, kCellCount> t{};
    auto put = [&t](const CellRange& r) { t[static_cast<size_t>(r.cell - kFirstCell)] = r; };

    // Mic inputs.
    put(Percent(PRM_MIC_VOL, 99, "mic master volume"));
    put(Routing(PRM_MICPORT1_TO_A, "mic 1 feeds channel A"));
    put(Routing(PRM_MICPORT2_TO_A, "mic 2 feeds channel A"));
    put(Routing(PRM_MICPORT3_TO_A, "mic 3 feeds channel A"));
    put(Routing(PRM_MICPORT4_TO_A, "mic 4 feeds channel A"));
    put(Switch(PRM_MICA_EQ_BYPASS, "channel A mic EQ bypassed"));
    put(Switch(PRM_MICA_PHASE, "channel A phase (0 = reversed)"));
    put(Row(PRM_MICA_SHIFT, K::Hertz, 1, 8, 1, "channel A frequency shift (1 = off)"));
    put(Switch(PRM_MICA_SHIFT_OFF, "channel A frequency shift off"));
    put(Routing(PRM_MICPORT1_TO_B, "mic 1 feeds channel B"));
    put(Routing(PRM_MICPORT2_TO_B, "mic 2 feeds channel B"));
    put(Routing(PRM_MICPORT3_TO_B, "mic 3 feeds channel B"));
    put(Routing(PRM_MICPORT4_TO_B, "mic 4 feeds channel B"));
    put(Switch(PRM_MICB_EQ_BYPASS, "channel B mic EQ bypassed"));
    put(Switch(PRM_MICB_PHASE, "channel B phase (0 = reversed)"));
    put(Row(PRM_MICB_SHIFT, K::Hertz, 1, 8, 1, "channel B frequency shift (1 = off)"));
    put(Switch(PRM_MICB_SHIFT_OFF, "channel B frequency shift off"));
    put(Switch(PRM_MIC_MUTE, "mic mute"));
    put(Percent(PRM_MICPORT1_VOL, 100, "mic 1 volume"));
    put(Percent(PRM_MICPORT2_VOL, 100, "mic 2 volume"));
    put(Percent(PRM_MICPORT3_VOL, 100, "mic 3 volume"));
    put(Percent(PRM_MICPORT4_VOL, 100, "mic 4 volume"));
    put(Row(PRM_MICPORT1_NG, K::Level, 0, 100, 1, "mic 1 noise gate"));
    put(Row(PRM_MICPORT2_NG, K::Level, 0, 100, 1, "mic 2 noise gate"));
    put(Row(PRM_MICPORT3_NG, K::Level, 0, 100, 1, "mic 3 noise gate"));
    put(Row(PRM_MICPORT4_NG, K::Level, 0, 100, 1, "mic 4 noise gate"));
    put(GateTime(PRM_MIC_NG_ATTACK, "mic noise gate attack (101 - slider)"));
    put(GateTime(PRM_MIC_NG_RELEASE, "mic noise gate release (101 - slider)"));
    put(Switch(PRM_AUTOSUB_ON, "auto SUB volume decay on"));
    put(Percent(PRM_AUTOSUB_LEVEL, 100, "SUB volume while a mic is active"));

    // Echo and reverb.
    put(Switch(PRM_ECHOA_EQ_BYPASS, "channel A echo EQ bypassed"));
    put(Percent(PRM_ECHOA_LEVEL, 100, "channel A echo level"));
    put(PredelayHalf(PRM_ECHOA_PREDELAY1, "channel A echo predelay, first half"));
    put(PredelayHalf(PRM_ECHOA_PREDELAY2, "channel A echo predelay, second half"));
    put(Row(PRM_ECHOA_TIME, K::Milliseconds, 2, 260, 1, "channel A echo time"));
    put(Percent(PRM_ECHOA_P19, 100, "channel A echo parameter 19 (no editor)"));
    put(Row(PRM_ECHOA_DECAY, K::Percent, 20, 90, 1, "channel A echo volume decay"));
    put(Switch(PRM_ECHOB_EQ_BYPASS, "channel B echo EQ bypassed"));
    put(Percent(PRM_ECHOB_LEVEL, 100, "channel B echo level"));
    put(PredelayHalf(PRM_ECHOB_PREDELAY1, "channel B echo predelay, first half"));
    put(PredelayHalf(PRM_ECHOB_PREDELAY2, "channel B echo predelay, second half"));
    put(Row(PRM_ECHOB_TIME, K::Milliseconds, 2, 260, 1, "channel B echo time"));
    put(Percent(PRM_ECHOB_P26, 100, "channel B echo parameter 26 (no editor)"));
    put(Row(PRM_ECHOB_DECAY, K::Percent, 20, 90, 1, "channel B echo volume decay"));
    put(Percent(PRM_ECHO_VOL, 99, "echo volume"));
    put(Switch(PRM_ECHO_MUTE, "echo mute"));
    put(Switch(PRM_REVA_EQ_BYPASS, "channel A reverb EQ bypassed"));
    put(Percent(PRM_REVA_LEVEL, 100, "channel A reverb level"));
    put(PredelayHalf(PRM_REVA_PREDELAY1, "channel A reverb predelay, first half"));
    put(PredelayHalf(PRM_REVA_PREDELAY2, "channel A reverb predelay, second half"));
    put(Row(PRM_REVA_TIME, K::Hundredths, 0, 100, 1, "channel A reverb time"));
    put(Switch(PRM_REVB_EQ_BYPASS, "channel B reverb EQ bypassed"));
    put(Percent(PRM_REVB_LEVEL, 100, "channel B reverb level"));
    put(PredelayHalf(PRM_REVB_PREDELAY1, "channel B reverb predelay, first half"));
    put(PredelayHalf(PRM_REVB_PREDELAY2, "channel B reverb predelay, second half"));
    put(Row(PRM_REVB_TIME, K::Hundredths, 0, 100, 1, "channel B reverb time"));
    put(Percent(PRM_REVERB_VOL, 99, "reverb volume"));
    put(Switch(PRM_REVERB_MUTE, "reverb mute"));

    // Music input.
    put(Percent(PRM_MUSIC_VOL, 99, "music volume"));
    put(Percent(PRM_SPDIF_GAIN, 100, "SPDIF input level"));
    put(Percent(PRM_AUX1_GAIN, 100, "Aux 1 input level"));
    put(Percent(PRM_AUX2_GAIN, 100, "Aux 2 input level"));
    put(Switch(PRM_MUSIC_MUTE, "music mute"));
    put(Switch(PRM_MUSIC_EQ_BYPASS, "music EQ bypassed"));
    put(Row(PRM_MUSIC_PITCH, K::Steps, -5, 5, 1, "music pitch"));
    put(Routing(PRM_SPDIF_ON, "SPDIF source on"));
    put(Routing(PRM_AUX1_ON, "Aux 1 source on"));
    put(Routing(PRM_AUX2_ON, "Aux 2 source on"));
    put(Row(PRM_MUSIC_NG_THRESHOLD, K::Level, 0, 100, 1, "music noise gate"));
    put(GateTime(PRM_MUSIC_NG_ATTACK, "music noise gate attack (101 - slider)"));
    put(GateTime(PRM_MUSIC_NG_RELEASE, "music noise gate release (101 - slider)"));

    // Outputs.
    for (const OutputCells& o : AllOutputs()) {
        AddOutput(t, o);
    }

    // Features.
    put(Switch(PRM_MUSIC_AGC_ON, "music AGC on"));
    put(Row(PRM_MUSIC_AGC_LEVEL, K::Decibels, -50, 0, 0.1, "music AGC target level"));
    put(Switch(PRM_MIC_BOOST_ON, "mic boost on"));
    put(Switch(PRM_MIC_BOOST_ON2, "copy of the mic boost switch"));
    put(Row(PRM_MUSIC_LPF_DELAY, K::Milliseconds, 0, 20, 1, "music low-frequency delay"));
    put(Percent(PRM_MUSIC_LPF_GAIN, 800, "music low-frequency gain"));
    return t;
}

// Built on first use: the output rows come from the output table.
const std::array<CellRange, kCellCount>& Table()
{
    // C++ runs this initialisation once, even when several threads make the first call together.
    static const std::array<CellRange, kCellCount> table = BuildTable();
    return table;
}

constexpr std::array<int, 2> kSwitchChoices{0, 1};
constexpr std::array<int, 2> kRoutingChoices{0, 100};

std::string Number(double v)
{
    char text[32];
    // %g drops trailing zeros, so 1.5 prints as "1.5" and 100 as "100".
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

uint16_t GetU16(std::span<const uint8_t> b, size_t at)
{
    // Reads two bytes big-endian; e.g. 0x01 0xF4 gives 500.
    return static_cast<uint16_t>(b[at] << 8 | b[at + 1]);
}

bool PutU16(std::span<uint8_t> b, size_t at, int value)
{
    const auto v = static_cast<uint16_t>(value);
    // Writes only when the value differs; the bool becomes 0 or 1 in the callers' change counts.
    if (GetU16(b, at) == v) {
        return false;
    }
    b[at] = static_cast<uint8_t>(v >> 8);
    b[at + 1] = static_cast<uint8_t>(v & 0xFF);
    return true;
}

float GetFloatBE(std::span<const uint8_t> b, size_t at)
{
    const uint32_t bits = static_cast<uint32_t>(b[at]) << 24 |
                          static_cast<uint32_t>(b[at + 1]) << 16 |
                          static_cast<uint32_t>(b[at + 2]) << 8 | static_cast<uint32_t>(b[at + 3]);
    // The four bytes are taken as a float's bit pattern in big-endian order.
    return std::bit_cast<float>(bits);
}

void PutFloatBE(std::span<uint8_t> b, size_t at, float v)
{
    const auto bits = std::bit_cast<uint32_t>(v);
    for (size_t i = 0; i < 4; ++i) {
        b[at + i] = static_cast<uint8_t>(bits >> (24 - 8 * i));
    }
}

// A level that is not a number becomes `fallback`; others are clamped. True when changed.
bool LimitLevel(float& v, float min, float max, float fallback)
{
    const float limited = std::isnan(v) ? fallback : std::clamp(v, min, max);
    // Compared by bit pattern rather than ==, so the result tells exactly whether the stored bytes
    // will change.
    if (std::bit_cast<uint32_t>(limited) == std::bit_cast<uint32_t>(v)) {
        return false;
    }
    v = limited;
    return true;
}

// One coordinate byte (sign and magnitude in tenths) limited to +-kMaxPositionTenths.
uint8_t LimitCoordinate(uint8_t byte)
{
    // Bit 7 is the sign and bits 0-6 the magnitude; e.g. if the limit were 50, 0xFF (-127 tenths)
    // would become 0xB2 (-50 tenths), keeping its sign.
    const int magnitude = byte & 0x7F;
    if (magnitude <= kMaxPositionTenths) {
        return byte;
    }
    return static_cast<uint8_t>((byte & 0x80) | kMaxPositionTenths);
}
} // namespace

std::span<const CellRange> AllCellRanges()
{
    // The span views the static table, so it stays valid for the program's whole run.
    return Table();
}

const CellRange* FindCellRange(int cell)
{
    // Numbers outside ParamStoreCells' cells get null rather than an index past the table.
    if (!ParamStoreCells::IsCell(cell)) {
        return nullptr;
    }
    return &Table()[static_cast<size_t>(cell - kFirstCell)];
}

const CellRange* FindCellRange(std::string_view name)
{
    // Names match case-insensitively and with or without the PRM_ prefix; e.g. "mic_vol" becomes
    // "PRM_MIC_VOL".
    std::string upper;
    for (char c : name) {
        upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    if (upper.rfind("PRM_", 0) != 0) {
        upper = "PRM_" + upper;
    }
    // A linear search over every row; the first whose cell name matches is returned.
    for (const CellRange& r : Table()) {
        if (upper == ParamCellName(r.cell)) {
            return &r;
        }
    }
    return nullptr;
}

const char* CellName(const CellRange& range)
{
    return ParamCellName(range.cell);
}

const char* CellUnit(CellKind kind)
{
    switch (kind) {
    case K::Percent:
        return "%";
    case K::Steps:
        return "steps";
    case K::Hertz:
        return "Hz";
    case K::Milliseconds:
        return "ms";
    case K::Decibels:
        return "dB";
    case K::Ratio:
        return ":1";
    case K::Level:
    case K::GateTime:
    case K::Switch:
    case K::Routing:
    case K::Hundredths:
        return "";
    }
    // Reached only for a kind value outside the listed enumerators.
    return "";
}

std::span<const int> CellChoices(CellKind kind)
{
    switch (kind) {
    case K::Switch:
        return kSwitchChoices;
    case K::Routing:
        return kRoutingChoices;
    default:
        return {};
    }
}

bool IsFloatCellRange(const CellRange& range)
{
    return IsFloatCell(range.cell);
}

std::string CellRangeText(const CellRange& range)
{
    const std::span<const int> choices = CellChoices(range.kind);
    if (!choices.empty()) {
        // Kinds with fixed choices print as their two values, e.g. "0 or 100" for routing.
        return std::to_string(choices.front()) + " or " + std::to_string(choices.back());
    }
    std::string text = Number(range.min) + ".." + Number(range.max);
    const std::string unit = CellUnit(range.kind);
    if (!unit.empty()) {
        // % and :1 attach directly ("0..100%", "1..30:1"); other units follow a space ("-60..0
        // dB").
        text += unit == "%" || unit == ":1" ? unit : " " + unit;
    }
    return text;
}

bool CellValueAllowed(const CellRange& range, double value)
{
    if (!std::isfinite(value) || value < range.min || value > range.max) {
        return false;
    }
    // Integer cells reject fractions inside the range; float cells accept any finite value in it,
    // whatever the row's step, which is not checked here.
    if (!IsFloatCellRange(range) && value != std::trunc(value)) {
        return false;
    }
    const std::span<const int> choices = CellChoices(range.kind);
    // The value is already whole and in range here, so its conversion to int is exact.
    return choices.empty() ||
           std::find(choices.begin(), choices.end(), static_cast<int>(value)) != choices.end();
}

uint32_t StartupCellBits(int cell)
{
    // A default-built ParamStoreCells, made once, supplies each cell's startup bits.
    static const ParamStoreCells startup;
    return startup.GetBits(cell);
}

uint32_t LimitCellBits(int cell, uint32_t bits)
{
    const CellRange* range = FindCellRange(cell);
    // The startup value passes unchanged even if it lies outside the row's range, and numbers
    // without a row pass as they are.
    if (range == nullptr || bits == StartupCellBits(cell)) {
        return bits;
    }
    if (IsFloatCellRange(*range)) {
        const float v = std::bit_cast<float>(bits);
        if (std::isnan(v)) {
            // A float that is not a number falls back to the startup value.
            return StartupCellBits(cell);
        }
        const float limited =
            std::clamp(v, static_cast<float>(range->min), static_cast<float>(range->max));
        // An in-range float keeps its original bits.
        return limited == v ? bits : std::bit_cast<uint32_t>(limited);
    }
    // Integer cells are read as signed 32-bit, so e.g. 0xFFFFFFFB is -5, within music pitch's
    // -5..5.
    const auto v = static_cast<int32_t>(bits);
    const auto min = static_cast<int32_t>(range->min);
    const auto max = static_cast<int32_t>(range->max);
    int32_t limited = std::clamp(v, min, max);
    const std::span<const int> choices = CellChoices(range->kind);
    if (!choices.empty() && std::find(choices.begin(), choices.end(), limited) == choices.end()) {
        // A clamped value that is not a choice snaps to the first choice when at or below it, else
        // to the last; for routing, 40 becomes 100.
        limited = limited <= choices.front() ? choices.front() : choices.back();
    }
    return static_cast<uint32_t>(limited);
}

bool CellBitsInRange(int cell, uint32_t bits)
{
    // A cell is in range when limiting leaves its bits as they are, so its startup value always
    // counts as in range.
    return LimitCellBits(cell, bits) == bits;
}

BandQRange BandQRangeForType(int type)
{
    // Low-pass through high-shelf types get a raw Q of 100..2000; every other type gets
    // 100..30000.
    if (type >= EQ_TYPE_LP && type <= EQ_TYPE_HS) {
        return {100, 2000};
    }
    // Peaking; off and the fixed crossover sections keep whatever Q their band had.
    return {100, 30000};
}

int LimitEqBandRecord(EqBandRecord& record)
{
    return LimitBandImage(record);
}

int LimitBandImage(std::span<uint8_t> image)
{
    int changed = 0;
    // Walks whole records only; a tail shorter than kBandRecordSize is left untouched. Each record
    // has gain at bytes 0-1, frequency at 2-3 and Q at 4-5, big-endian, and its type at byte 6.
    for (size_t at = 0; at + kBandRecordSize <= image.size(); at += kBandRecordSize) {
        const std::span<uint8_t> r = image.subspan(at, kBandRecordSize);
        // The type is fixed first, so the Q range below follows the corrected type.
        if (r[6] > kBandTypeMax) {
            r[6] = EQ_TYPE_OFF;
            ++changed;
        }
        // The raw gain is unsigned, so only its top is limited.
        changed += PutU16(r, 0, std::min<int>(GetU16(r, 0), kBandGainRawMax));
        changed += PutU16(r, 2, std::clamp<int>(GetU16(r, 2), kBandFreqMin, kBandFreqMax));
        const BandQRange q = BandQRangeForType(r[6]);
        changed += PutU16(r, 4, std::clamp<int>(GetU16(r, 4), q.minRaw, q.maxRaw));
    }
    return changed;
}

int LimitBlock945(std::span<uint8_t, kBlock945Size> block)
{
    int changed = 0;
    // Bytes 0 and 1 are room sizes in metres; every later byte is a sign-and-magnitude coordinate.
    for (size_t i = 0; i < 2; ++i) {
        const auto room =
            static_cast<uint8_t>(std::clamp<int>(block[i], kMinRoomMetres, kMaxRoomMetres));
        changed += room != block[i];
        block[i] = room;
    }
    for (size_t i = 2; i < block.size(); ++i) {
        const uint8_t limited = LimitCoordinate(block[i]);
        changed += limited != block[i];
        block[i] = limited;
    }
    return changed;
}

int LimitBlock965(std::span<uint8_t, 32> block)
{
    int changed = 0;
    // Eight big-endian floats of 4 bytes each; a NaN becomes 0 dB and others are clamped.
    for (size_t at = 0; at < block.size(); at += 4) {
        float level = GetFloatBE(block, at);
        if (LimitLevel(level, kSpeakerLevelMinDb, kSpeakerLevelMaxDb, 0.0f)) {
            PutFloatBE(block, at, level);
            ++changed;
        }
    }
    return changed;
}

int LimitBlock997(std::span<uint8_t, 2> block)
{
    // The two bytes are the upper half of a float, so they are padded with zero low bytes before
    // reading and only the top two are written back; e.g. 0xC1 0x20 reads as -10.0.
    const uint8_t upper[4] = {block[0], block[1], 0, 0};
    float level = GetFloatBE(upper, 0);
    if (!LimitLevel(level, kMicBoostMinDb, 0.0f, 0.0f)) {
        return 0;
    }
    uint8_t bytes[4];
    PutFloatBE(bytes, 0, level);
    block[0] = bytes[0];
    block[1] = bytes[1];
    return 1;
}

int LimitCurrentSetting()
{
    int changed = 0;
    // Cells go first through LimitCellBits; each byte image is then read, limited in a copy and
    // written back only when something changed.
    for (int cell = kFirstCell; cell <= kLastCell; ++cell) {
        const uint32_t bits = ParamStore.GetBits(cell);
        const uint32_t limited = LimitCellBits(cell, bits);
        if (limited != bits) {
            ParamStore.SetBits(cell, limited);
            ++changed;
        }
    }

    std::vector<uint8_t> image = DeviceImage.Snapshot();
    if (const int n = LimitBandImage(image); n > 0) {
        DeviceImage.Write(0, image);
        changed += n;
    }
    Block945Bytes geometry{};
    Block945.Read(0, geometry);
    if (const int n = LimitBlock945(geometry); n > 0) {
        Block945.Write(0, geometry);
        // Geometry decoded from block 945 is rebuilt only after its bytes have changed.
        DecodeBlock945IntoGeometry();
        changed += n;
    }
    std::array<uint8_t, 32> levels{};
    Block965.Read(0, levels);
    if (const int n = LimitBlock965(levels); n > 0) {
        Block965.Write(0, levels);
        changed += n;
    }
    std::array<uint8_t, 2> boost{};
    Block997.Read(0, boost);
    if (const int n = LimitBlock997(boost); n > 0) {
        Block997.Write(0, boost);
        changed += n;
    }
    // The count adds changed cells, band fields, block bytes and levels, so 0 means the setting
    // was already within every range.
    return changed;
}
