/*
 * Computes the values the processor takes for levels, compressors, the music mute, the volume ramp
 * and delays, stores the matching cells in ParamStore or the memory blocks Block965 and Block997,
 * and sends them through the writer functions. Setters store first and then send; several have a
 * Send counterpart that re-sends from the stored cells alone, so a full push repeats what the
 * setters last wrote. Values bound for float parameters are first made finite: levels are held
 * within ±200 dB and compressor settings are mended. Pauses between fade and ramp steps go through
 * one replaceable function guarded by a mutex.
 */
#include "dsp/Dynamics.h"

#include "model/DeviceMemory.h"
#include "model/Encodings.h"
#include "model/ParamStore.h"
#include "model/Writer.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <mutex>
#include <thread>

// ---- Pauses -------------------------------------------------------------------------------

namespace {
// Guards only g_pause.
std::mutex g_pauseMutex;
PauseFunction g_pause; // empty: sleep

void Sleep(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
} // namespace

PauseFunction SetPauseFunction(PauseFunction pause)
{
    std::lock_guard lock(g_pauseMutex);
    // The previous function is handed back so a caller can reinstall it later.
    PauseFunction previous = std::move(g_pause);
    g_pause = std::move(pause);
    return previous;
}

void DspPause(int ms)
{
    // The function is copied under the lock and called outside it, so a long pause does not hold
    // the mutex, and a pause function may itself call SetPauseFunction without deadlocking on the
    // non-recursive mutex.
    PauseFunction pause;
    {
        std::lock_guard lock(g_pauseMutex);
        pause = g_pause;
    }
    if (pause) {
        pause(ms);
    } else {
        Sleep(ms);
    }
}

// ---- Levels ------------------------------------------------------------------------------

namespace {
constexpr float kLevelLimitDb = 200.0f;

// NaN and infinities become 0 dB; finite values are clamped to ±200 dB, which keeps DbToGain
// between 1e-10 and 1e10 and every derived value finite in single precision.
float SaneLevel(float x)
{
    if (!std::isfinite(x)) {
        return 0.0f;
    }
    return std::clamp(x, -kLevelLimitDb, kLevelLimitDb);
}

// Two fixed words given as raw bit patterns and placed unchanged in positions 2 and 3 of a level
// block.
struct LevelPair
{
    uint32_t k1;
    uint32_t k2;
};
constexpr LevelPair kSpeakerPair = {0x3F7EFF25u, 0xBFFF7EF1u};  // 0.99608070, -1.99606144
constexpr LevelPair kMicBoostPair = {0x3F7D554Au, 0xBFFEA8DCu}; // 0.98958266, -1.98952818
} // namespace

float DbToGain(double x)
{
    return static_cast<float>(std::pow(10.0, x / 20.0));
}

float ShapedLevel(float x)
{
    // The square is taken in double and rounded to single, while the products and their sum stay
    // in single. For x = 10: sum is about 0.226 + 7.999 = 8.225, so s is about 10^0.411, roughly
    // 2.58.
    const float x2 = static_cast<float>(static_cast<double>(x) * static_cast<double>(x));
    const float sum = 0.0022594517f * x2 + 0.799902f * x;
    return static_cast<float>(std::pow(10.0, static_cast<double>(sum) / 20.0));
}

std::array<float, 6> LevelBlock(float x, LevelBlockKind kind)
{
    const float level = SaneLevel(x);
    // Any kind other than LEVEL_MIC_BOOST takes the speaker pair.
    const LevelPair pair = kind == LEVEL_MIC_BOOST ? kMicBoostPair : kSpeakerPair;
    const float g = DbToGain(static_cast<double>(level));
    const float s = ShapedLevel(level);
    // At 0 dB both g and s are 1, so the block is 1, 1, k1, k2, 1, 1.
    return {g, s, std::bit_cast<float>(pair.k1), std::bit_cast<float>(pair.k2), g, s};
}

std::array<uint8_t, 24> LevelBlockWords(float x, LevelBlockKind kind)
{
    const std::array<float, 6> v = LevelBlock(x, kind);
    std::array<uint8_t, 24> words{};
    for (size_t i = 0; i < v.size(); ++i) {
        // Each float takes four bytes at offset 4i, giving 24 bytes for the six values.
        PutFloatBE(&words[4 * i], v[i]);
    }
    return words;
}

// ---- Compressors -------------------------------------------------------------------------

namespace {
// A compressor's row of the output table.
const OutputCells* CompressorOf(CompressorOutput output)
{
    return OutputOfCompressor(output);
}

// The compressor page's lowest time (1 ms) for a time the processor cannot use.
float SaneTime(float ms, float minimum)
{
    // NaN and values at or below zero fall back to the minimum; any positive value, infinity
    // included, passes through.
    return (std::isnan(ms) || ms <= 0.0f) ? minimum : ms;
}

float TimeWord(float ms)
{
    // Called only with ms above 0 after SaneTime. For 1 ms: 1 - e^(-1/48) is about 0.0206; longer
    // times approach 0, and infinity gives exactly 0.
    return static_cast<float>(1.0 - std::exp(-1.0 / (static_cast<double>(ms) * 48.0)));
}

void SendCompressorValues(const OutputCells& c, const CompressorSettings& s)
{
    const std::array<float, 7> v = CompressorValues(s);
    std::array<uint8_t, 28> words{};
    for (size_t i = 0; i < v.size(); ++i) {
        PutFloatBE(&words[4 * i], v[i]);
    }
    // The 28 bytes are the seven floats, written to the output's compressor parameter in its
    // block.
    WriteParamWords(c.block, c.compParam, words);
}
} // namespace

CompressorSettings SanitiseCompressor(CompressorSettings s)
{
    // -infinity goes to kCompThresholdMin; NaN and +infinity go to kCompThresholdMax.
    if (!std::isfinite(s.threshold)) {
        s.threshold =
            (std::isinf(s.threshold) && s.threshold < 0.0f) ? kCompThresholdMin : kCompThresholdMax;
    }
    if (!(s.ratio >= kCompRatioMin)) { // also NaN
        s.ratio = kCompRatioMin;
    }
    s.attack = SaneTime(s.attack, kCompAttackMin);
    s.release = SaneTime(s.release, kCompReleaseMin);
    return s;
}

std::array<float, 7> CompressorValues(const CompressorSettings& settings)
{
    const CompressorSettings s = SanitiseCompressor(settings);
    // Ratio 4 gives 1 - 1/4 = 0.75; the mended minimum ratio of 1 gives 0, and the mend also keeps
    // the division away from 0.
    const float ratioWord = static_cast<float>(1.0 - 1.0 / static_cast<double>(s.ratio));
    return {s.threshold, 0.0f, ratioWord, 20.0f, 0.05f, TimeWord(s.attack), TimeWord(s.release)};
}

void WriteCompressor(CompressorOutput output, float threshold, float ratio, float attack,
                     float release)
{
    const OutputCells* c = CompressorOf(output);
    // An output with no compressor row is ignored: nothing is stored or sent.
    if (c == nullptr) {
        return;
    }
    const CompressorSettings s = SanitiseCompressor({threshold, ratio, attack, release});
    // The four settings live in the cells right after the bypass cell, threshold at +1 through
    // release at +4; the mended values are stored, so SendCompressor later reads back what was
    // sent.
    ParamStore.SetFloat(c->compBypass + 1, s.threshold);
    ParamStore.SetFloat(c->compBypass + 2, s.ratio);
    ParamStore.SetFloat(c->compBypass + 3, s.attack);
    ParamStore.SetFloat(c->compBypass + 4, s.release);
    SendCompressorValues(*c, s);
}

void WriteMainCompressor(float threshold, float ratio, float attack, float release)
{
    WriteCompressor(COMP_MAIN, threshold, ratio, attack, release);
}
void WriteRearCompressor(float threshold, float ratio, float attack, float release)
{
    WriteCompressor(COMP_REAR, threshold, ratio, attack, release);
}
void WriteTopCompressor(float threshold, float ratio, float attack, float release)
{
    WriteCompressor(COMP_TOP, threshold, ratio, attack, release);
}
void WriteCenterCompressor(float threshold, float ratio, float attack, float release)
{
    WriteCompressor(COMP_CENTER, threshold, ratio, attack, release);
}
void WriteSubCompressor(float threshold, float ratio, float attack, float release)
{
    WriteCompressor(COMP_SUB, threshold, ratio, attack, release);
}

void SendCompressor(CompressorOutput output)
{
    const OutputCells* c = CompressorOf(output);
    if (c == nullptr) {
        return;
    }
    // The cells go in unmended; CompressorValues mends them, so a ratio cell of 0 goes out as
    // ratio 1 without the cell changing.
    SendCompressorValues(*c, CompressorSettings{ParamStore.GetFloat(c->compBypass + 1),
                                                ParamStore.GetFloat(c->compBypass + 2),
                                                ParamStore.GetFloat(c->compBypass + 3),
                                                ParamStore.GetFloat(c->compBypass + 4)});
}

void SetCompressorBypass(CompressorOutput output, int off)
{
    const OutputCells* c = CompressorOf(output);
    if (c == nullptr) {
        return;
    }
    ParamStore.SetInt(c->compBypass, off);
    // Only the low byte of off is sent, while the cell keeps the whole int.
    WriteParamInt(c->block, c->compBypassParam, off & 0xFF);
}

void SetMainCompressorBypass(int off)
{
    SetCompressorBypass(COMP_MAIN, off);
}
void SetRearCompressorBypass(int off)
{
    SetCompressorBypass(COMP_REAR, off);
}
void SetTopCompressorBypass(int off)
{
    SetCompressorBypass(COMP_TOP, off);
}
void SetCenterCompressorBypass(int off)
{
    SetCompressorBypass(COMP_CENTER, off);
}
void SetSubCompressorBypass(int off)
{
    SetCompressorBypass(COMP_SUB, off);
}

// ---- Speaker levels ----------------------------------------------------------------------

namespace {
struct LevelParam
{
    int block;
    int param;
};
// Block and parameter of each speaker's level block, indexed by Speaker.
constexpr std::array<LevelParam, SPK_COUNT> kSpeakerParams = {
    {{5, 28}, {5, 29}, {6, 28}, {6, 29}, {7, 23}, {8, 33}, {9, 28}, {9, 29}}};
} // namespace

void WriteSpeakerLevel(Speaker speaker, float x)
{
    // SPK_COUNT and any value outside the enum are rejected before they index the table or
    // Block965.
    if (speaker < 0 || speaker >= SPK_COUNT) {
        return;
    }
    const float level = SaneLevel(x);
    std::array<uint8_t, 4> slot{};
    PutFloatBE(slot.data(), level);
    // Each slot is four bytes at offset 4 × speaker, so SPK_SUB (5) writes bytes 20..23.
    Block965.Write(static_cast<size_t>(4 * speaker), slot);
    // The whole block is sent, not just the changed slot, so the processor's copy holds all eight
    // levels.
    const std::vector<uint8_t> block = Block965.Snapshot();
    WriteDeviceBlock(Block965.Address(), block);
    const LevelParam p = kSpeakerParams[static_cast<size_t>(speaker)];
    // The clamped level is used for both the memory slot and the level block, so both carry the
    // same value.
    WriteParamWords(p.block, p.param, LevelBlockWords(level, LEVEL_SPEAKER));
}

void WriteMainLLevel(float x)
{
    WriteSpeakerLevel(SPK_MAIN_L, x);
}
void WriteMainRLevel(float x)
{
    WriteSpeakerLevel(SPK_MAIN_R, x);
}
void WriteRearLLevel(float x)
{
    WriteSpeakerLevel(SPK_REAR_L, x);
}
void WriteRearRLevel(float x)
{
    WriteSpeakerLevel(SPK_REAR_R, x);
}
void WriteCenterLevel(float x)
{
    WriteSpeakerLevel(SPK_CENTER, x);
}
void WriteSubLevel(float x)
{
    WriteSpeakerLevel(SPK_SUB, x);
}
void WriteTopLLevel(float x)
{
    WriteSpeakerLevel(SPK_TOP_L, x);
}
void WriteTopRLevel(float x)
{
    WriteSpeakerLevel(SPK_TOP_R, x);
}

float SpeakerLevel(Speaker speaker)
{
    if (speaker < 0 || speaker >= SPK_COUNT) {
        return 0.0f;
    }
    std::array<uint8_t, 4> slot{};
    Block965.Read(static_cast<size_t>(4 * speaker), slot);
    return GetFloatBE(slot.data());
}

// ---- Mic boost ---------------------------------------------------------------------------

namespace {
void SendMicBoostWrites(float x)
{
    const float level = SaneLevel(x);
    const std::array<uint8_t, 24> block = LevelBlockWords(level, LEVEL_MIC_BOOST);
    const float g = DbToGain(static_cast<double>(level));
    const float inverse = 1.0f / g;
    // The two triples share one level block and gain; 1/g stays finite because the clamp keeps g
    // at or above 1e-10.
    WriteParamWords(1, 70, block);
    WriteParamFloat(1, 68, g);
    WriteParamFloat(1, 67, inverse);
    WriteParamWords(1, 66, block);
    WriteParamFloat(1, 64, g);
    WriteParamFloat(1, 63, inverse);
}
} // namespace

void WriteMicBoost(float x)
{
    const float level = SaneLevel(x);
    // Only the top two bytes of the float are kept: the sign, the exponent and the upper seven
    // mantissa bits. 6.0 keeps every bit; most other levels lose their low mantissa bits.
    const uint32_t bits = std::bit_cast<uint32_t>(level);
    const std::array<uint8_t, 2> upper = {static_cast<uint8_t>(bits >> 24),
                                          static_cast<uint8_t>(bits >> 16)};
    Block997.Write(0, upper);
    WriteDeviceBlock(Block997.Address(), upper);
    // The sends use the full level; only the memory keeps the shortened form, and
    // SendMicBoostLevel later sends that shortened one.
    SendMicBoostWrites(level);
}

float MicBoostLevel()
{
    // Rebuilds the float from the two kept bytes with the low 16 bits zero.
    const uint32_t bits = (static_cast<uint32_t>(Block997.Get(0)) << 24) |
                          (static_cast<uint32_t>(Block997.Get(1)) << 16);
    return std::bit_cast<float>(bits);
}

void SendMicBoostLevel()
{
    // The processor's memory gets the stored level too, so that a pushed setting reads back
    // with the level it was pushed with.
    const std::array<uint8_t, 2> upper = {Block997.Get(0), Block997.Get(1)};
    WriteDeviceBlock(Block997.Address(), upper);
    SendMicBoostWrites(MicBoostLevel());
}

// ---- Music mute --------------------------------------------------------------------------

void SetMusicMute(int on)
{
    // Storing first lets SendMusicMute decide from the cell alone, the same path the full push
    // uses.
    ParamStore.SetInt(PRM_MUSIC_MUTE, on);
    SendMusicMute();
}

void SendMusicMute()
{
    if (ParamStore.GetInt(PRM_MUSIC_MUTE) != 0) {
        // Muted sends a single zero and skips the fade.
        WriteParamFloat(4, 15, 0.0f, 2);
        return;
    }
    // Nine fade steps 0.0, 0.1, ... 0.8, each followed by a 30 ms pause (about 270 ms in all),
    // then 1.0 with no pause after it.
    for (int i = 0; i <= 8; ++i) {
        WriteParamFloat(4, 15, static_cast<float>(i / 10.0), 2);
        DspPause(kFadeStepPauseMs);
    }
    WriteParamFloat(4, 15, 1.0f, 2);
}

// ---- Volume ramp -------------------------------------------------------------------------

namespace {
// Steps beyond this many are skipped and the stored value is sent at once, so a corrupt
// cell cannot start millions of reports.
constexpr int kMaxRampSteps = 100;

// Sends every integer from `from` up to `cell`: from 80 and cell 85 gives 80..85, six sends; a
// cell below `from` gives one send of the cell; cell 500 gives 80..180, then a jump to 500.
template <typename Send> void Ramp(int from, int cell, Send send)
{
    if (cell < from) {
        send(cell);
        return;
    }
    const int last = cell - from > kMaxRampSteps ? from + kMaxRampSteps : cell;
    for (int i = from; i <= last; ++i) {
        send(i);
    }
    if (last != cell) {
        send(cell);
    }
}

// Cell values are percentages: 85 becomes 0.85.
float Percent(int value)
{
    return static_cast<float>(value / 100.0);
}
} // namespace

void RampVolumes()
{
    const int mic = ParamStore.GetInt(PRM_MIC_VOL);
    // The two mic parameters ramp one after the other, not interleaved, and without pauses.
    Ramp(80, mic, [](int v) { WriteParamFloat(1, 20, Percent(v)); });
    Ramp(80, mic, [](int v) { WriteParamFloat(1, 33, Percent(v)); });
    const int music = ParamStore.GetInt(PRM_MUSIC_VOL);
    // Below 70 the music volume goes out once, with no ramp and no pause.
    if (music < 70) {
        WriteParamFloat(4, 11, Percent(music), 6);
        return;
    }
    Ramp(70, music, [](int v) {
        WriteParamFloat(4, 11, Percent(v), 6);
        // The pause follows every report, the last included.
        DspPause(kRampStepPauseMs);
    });
}

// ---- Delays ------------------------------------------------------------------------------

DelaySideCells DelayCellsOf(DelaySide side)
{
    const OutputCells* o = OutputOfSide(side);
    const OutputDelaySide* r = DelaySideRow(side);
    if (o == nullptr || r == nullptr) {
        // An unknown side yields all zeros; block 0 is the mark the delay setters test before
        // storing or sending.
        return {};
    }
    return {o->block,    r->delayCell, r->delayParam, r->offCell,
            r->offParam, r->modeCell,  r->modeParam};
}

void SetDelay(DelaySide side, float ms)
{
    const DelaySideCells c = DelayCellsOf(side);
    if (c.block == 0) {
        return;
    }
    const float value = ClampDelay(ms);
    ParamStore.SetFloat(c.delayCell, value);
    // The cell keeps milliseconds, while the processor gets the clamped value converted to
    // samples.
    WriteParamInt(c.block, c.delayParam, MsToSamples(static_cast<double>(value)));
}

void SetDelayOff(DelaySide side, int off)
{
    const DelaySideCells c = DelayCellsOf(side);
    if (c.block == 0) {
        return;
    }
    ParamStore.SetInt(c.offCell, off);
    // Only the low byte is sent, while the cell keeps the whole int.
    WriteParamInt(c.block, c.offParam, off & 0xFF);
}

void SetDelayMode(DelaySide side, int mode)
{
    const DelaySideCells c = DelayCellsOf(side);
    if (c.block == 0) {
        return;
    }
    ParamStore.SetInt(c.modeCell, mode != 0 ? 1 : 0);
    SendDelayMode(side);
}

void SendDelayMode(DelaySide side)
{
    const DelaySideCells c = DelayCellsOf(side);
    if (c.block == 0) {
        return;
    }
    const int mode = ParamStore.GetInt(c.modeCell) != 0 ? 1 : 0;
    std::array<uint8_t, 8> words{};
    PutFloatBE(&words[0], 1.0f);
    // Mode 0 sends 1.0, 1.0; mode 1 sends 1.0, 0.0.
    PutFloatBE(&words[4], mode == 0 ? 1.0f : 0.0f);
    WriteParamWords(c.block, c.modeParam, words);
    // The split stages are rebuilt after the mode pair, so a mode change also rewrites the side's
    // two stages at its current step.
    RebuildDelaySplit(side, mode);
}
