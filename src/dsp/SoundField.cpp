/*
 * Implements the room plan's pure rules (speaker level from distance, metres to pixels and back,
 * grid lines, labels and typed text) and the operations that change the program-wide geometry and
 * send it. Geometry changes go through SetSoundFieldPoint or SetSoundFieldRoom, are encoded into
 * Block945 and sent whole with WriteDeviceBlock; speaker levels go out through WriteSpeakerLevel.
 * Every level depends on the listener stored in CurrentSoundFieldGeometry, so the listener must be
 * stored before levels are recomputed, and moving it rewrites all eight. Delays from positions
 * come from the same geometry.
 */
#include "dsp/SoundField.h"

#include "model/DeviceMemory.h"
#include "model/Writer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {
// Block965 slot of points 1..8.
constexpr std::array<Speaker, kSoundFieldPointCount - 1> kPointSpeakers = {
    SPK_MAIN_L, SPK_CENTER, SPK_MAIN_R, SPK_REAR_L, SPK_SUB, SPK_REAR_R, SPK_TOP_L, SPK_TOP_R};

float Finite(float v)
{
    return std::isfinite(v) ? v : 0.0f;
}

// Skips leading blanks and a plus sign (from_chars takes only a minus).
std::string_view NumberStart(const std::string& text, bool& negative)
{
    std::string_view s(text);
    // Only spaces and tabs are skipped. One sign is removed here, and the callers apply it after
    // parsing.
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) {
        s.remove_prefix(1);
    }
    negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    return s;
}

void WriteAllLevels()
{
    for (int point = 1; point < kSoundFieldPointCount; ++point) {
        WriteSoundFieldLevel(point, CurrentSoundFieldGeometry().points[static_cast<size_t>(point)]);
    }
}
} // namespace

float SoundFieldLevel(SoundFieldPosition listener, SoundFieldPosition speaker)
{
    const float dx = listener.x - speaker.x;
    const float dy = listener.y - speaker.y;
    const float d = std::sqrt(dx * dx + dy * dy);
    // Worked example: a speaker 2 m away gets 3 - 6 = -3 dB, and one 0.5 m away gets +1.5 dB.
    return 3.0f - 3.0f * d;
}

std::optional<Speaker> SpeakerOfPoint(int point)
{
    if (point < 1 || point >= kSoundFieldPointCount) {
        return std::nullopt;
    }
    return kPointSpeakers[static_cast<size_t>(point - 1)];
}

SoundFieldPosition LimitToRoom(SoundFieldPosition position, int width, int length)
{
    const float halfW = static_cast<float>(LimitRoomMetres(width)) / 2.0f;
    const float halfL = static_cast<float>(LimitRoomMetres(length)) / 2.0f;
    return {std::clamp(Finite(position.x), -halfW, halfW),
            std::clamp(Finite(position.y), -halfL, halfL)};
}

int PositionSpinLimit(int roomMetres)
{
    return LimitRoomMetres(roomMetres) * 5;
}

int LimitRoomMetres(int metres)
{
    return std::clamp(metres, kMinRoomMetres, kMaxRoomMetres);
}

int PositionTenths(float metres)
{
    // Clamped to +-1e6 tenths before the cast so huge inputs stay in int range; std::round turns
    // 0.25 m (2.5 tenths) into 3.
    const float tenths = std::round(std::clamp(Finite(metres) * 10.0f, -1.0e6f, 1.0e6f));
    return static_cast<int>(tenths);
}

SoundFieldPixel PixelFromMetres(const SoundFieldView& v, SoundFieldPosition m)
{
    const float innerW = v.width - 2.0f * kSoundFieldMargin;
    const float innerH = v.height - 2.0f * kSoundFieldMargin;
    // x grows to the right and y is flipped so that positive metres go up. With a 460 pixel view
    // and a 4 m room there are 100 pixels a metre, so x = 1 m lands at left + 30 + 100 * 3.
    return {v.left + kSoundFieldMargin + innerW / v.roomWidth * (v.roomWidth / 2.0f + m.x),
            v.top + kSoundFieldMargin + innerH / v.roomLength * (v.roomLength / 2.0f - m.y)};
}

SoundFieldPosition MetresFromPixel(const SoundFieldView& v, SoundFieldPixel p)
{
    const float innerW = v.width - 2.0f * kSoundFieldMargin;
    const float innerH = v.height - 2.0f * kSoundFieldMargin;
    SoundFieldPosition m;
    if (innerW > 0.0f) {
        m.x = (p.x - v.left - kSoundFieldMargin) * v.roomWidth / innerW - v.roomWidth / 2.0f;
    }
    if (innerH > 0.0f) {
        m.y = v.roomLength / 2.0f - (p.y - v.top - kSoundFieldMargin) * v.roomLength / innerH;
    }
    return m;
}

SoundFieldPixel ClampToInner(const SoundFieldView& v, SoundFieldPixel p)
{
    const float x0 = v.left + kSoundFieldMargin;
    const float y0 = v.top + kSoundFieldMargin;
    // std::max keeps the upper bound at or above the lower one, which std::clamp requires when the
    // view is smaller than its margins.
    const float x1 = std::max(x0, v.left + v.width - kSoundFieldMargin);
    const float y1 = std::max(y0, v.top + v.height - kSoundFieldMargin);
    return {std::clamp(p.x, x0, x1), std::clamp(p.y, y0, y1)};
}

std::vector<int> SoundFieldGridLines(int roomMetres)
{
    const int side = LimitRoomMetres(roomMetres);
    std::vector<int> lines;
    // k strictly inside the half side: 2k < side.
    for (int k = -(side - 1) / 2; 2 * k < side; ++k) {
        lines.push_back(k);
    }
    return lines;
}

std::string SoundFieldGridLabel(int metres)
{
    if (metres == 0) {
        return "0";
    }
    char text[16];
    std::snprintf(text, sizeof text, metres > 0 ? "+%dm" : "-%dm", std::abs(metres));
    return text;
}

std::string SoundFieldEdgeLabel(int roomMetres, bool positive)
{
    const int side = LimitRoomMetres(roomMetres);
    const double half = side / 2.0;
    const bool whole = side % 2 == 0;
    char text[16];
    if (positive) {
        std::snprintf(text, sizeof text, whole ? "+%.0fm" : "+%.1fm", half);
    } else {
        std::snprintf(text, sizeof text, whole ? "-%.0fm" : "-%.1fm", half);
    }
    return text;
}

std::string SoundFieldPositionText(float metres)
{
    char text[32];
    std::snprintf(text, sizeof text, "%+-.1fm", static_cast<double>(Finite(metres)));
    return text;
}

float ParseSoundFieldPosition(const std::string& text)
{
    bool negative = false;
    const std::string_view s = NumberStart(text, negative);
    float value = 0.0f;
    // Fixed format reads no exponent, so "1e3" reads 1. Parsing stops at the first character that
    // is not part of the number, so "1.5m" reads 1.5.
    const auto [end, ec] =
        std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::fixed);
    // An overlong number saturates to the float maximum and keeps its sign. A parse failure, or an
    // infinity or NaN that was read, gives 0.
    if (ec == std::errc::result_out_of_range) {
        value = std::numeric_limits<float>::max();
    } else if (ec != std::errc{} || !std::isfinite(value)) {
        return 0.0f;
    }
    return negative ? -value : value;
}

int ParseRoomMetres(const std::string& text)
{
    bool negative = false;
    const std::string_view s = NumberStart(text, negative);
    int value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec == std::errc::result_out_of_range) {
        // INT_MAX can be negated without overflow, and SetSoundFieldRoomSize limits it to the room
        // range.
        value = std::numeric_limits<int>::max();
    } else if (ec != std::errc{}) {
        return 0;
    }
    return negative ? -value : value;
}

float WriteSoundFieldLevel(int point, SoundFieldPosition at)
{
    const std::optional<Speaker> speaker = SpeakerOfPoint(point);
    if (!speaker) {
        return 0.0f;
    }
    // The level uses the given position rather than the stored one, so it can be sent before the
    // point is stored.
    const float level = SoundFieldLevel(CurrentSoundFieldGeometry().points[SF_LISTENER], at);
    WriteSpeakerLevel(*speaker, level);
    return level;
}

void WriteSoundFieldGeometry()
{
    // Block945 is refreshed from the geometry first, then its whole snapshot is sent at its device
    // address.
    EncodeGeometryIntoBlock945();
    WriteDeviceBlock(Block945.Address(), Block945.Snapshot());
}

void MoveSoundFieldPoint(int point, SoundFieldPosition at, SoundFieldMove how)
{
    if (point < 0 || point >= kSoundFieldPointCount) {
        return;
    }
    // The listener is stored before the levels because WriteAllLevels reads the current listener,
    // and every speaker's distance changes with it.
    if (point == SF_LISTENER) {
        SetSoundFieldPoint(point, at.x, at.y);
        WriteSoundFieldGeometry();
        WriteAllLevels();
        return;
    }
    // A speaker's stored position does not enter its own level, so the two cases differ only in
    // whether the level or Block945 reaches the processor first.
    if (how == SoundFieldMove::Dragged) {
        WriteSoundFieldLevel(point, at);
    }
    SetSoundFieldPoint(point, at.x, at.y);
    WriteSoundFieldGeometry();
    if (how == SoundFieldMove::Typed) {
        WriteSoundFieldLevel(point, at);
    }
}

void SetSoundFieldRoomSize(int width, int length)
{
    SetSoundFieldRoom(LimitRoomMetres(width), LimitRoomMetres(length));
    WriteSoundFieldGeometry();
}

void CenterSoundFieldListener()
{
    MoveSoundFieldPoint(SF_LISTENER, {0.0f, 0.0f}, SoundFieldMove::Typed);
}

void ResetSoundField()
{
    // The levels are zeroed, not recomputed from the default geometry.
    for (const Speaker speaker : kPointSpeakers) {
        WriteSpeakerLevel(speaker, 0.0f);
    }
    // The default geometry is encoded at offset 0 and decoded back, so the program-wide geometry
    // matches exactly what Block945 sends.
    Block945.Write(0, EncodeSoundFieldGeometry(DefaultSoundFieldGeometry()));
    DecodeBlock945IntoGeometry();
    WriteDeviceBlock(Block945.Address(), Block945.Snapshot());
}

int SoundFieldPointOfDelayChannel(int channel)
{
    // Delay rows run Main L, Main R, Center, Sub, Rear L, Rear R, Top L, Top R, which is not the
    // point order, so this table maps rows to points.
    static constexpr std::array<int, kDelayChannelCount> kPoints = {
        SF_MAIN_L, SF_MAIN_R, SF_CENTER, SF_SUB, SF_REAR_L, SF_REAR_R, SF_TOP_L, SF_TOP_R};
    if (channel < 0 || channel >= kDelayChannelCount) {
        return -1;
    }
    return kPoints[static_cast<size_t>(channel)];
}

std::array<float, kDelayChannelCount> DelaysFromPositions(const SoundFieldGeometry& geometry)
{
    const SoundFieldPosition listener = geometry.points[SF_LISTENER];
    std::array<double, kDelayChannelCount> distance{};
    for (int ch = 0; ch < kDelayChannelCount; ++ch) {
        const SoundFieldPosition p =
            geometry.points[static_cast<size_t>(SoundFieldPointOfDelayChannel(ch))];
        distance[static_cast<size_t>(ch)] =
            std::hypot(static_cast<double>(p.x) - static_cast<double>(listener.x),
                       static_cast<double>(p.y) - static_cast<double>(listener.y));
    }
    // The farthest speaker gets no extra time. Example: with the farthest at 3.43 m, a speaker at
    // 1.715 m gets (3.43 - 1.715) / 343 * 1000 = 5 ms on top of kDelayMinMs.
    const double farthest = *std::max_element(distance.begin(), distance.end());
    std::array<float, kDelayChannelCount> delays{};
    for (size_t ch = 0; ch < delays.size(); ++ch) {
        const double extraMs = (farthest - distance[ch]) / kSpeedOfSoundMps * 1000.0;
        delays[ch] = LimitDelayMs(static_cast<double>(kDelayMinMs) + extraMs);
    }
    return delays;
}

std::array<float, kDelayChannelCount> SetDelaysFromPositions()
{
    const std::array<float, kDelayChannelCount> delays =
        DelaysFromPositions(CurrentSoundFieldGeometry());
    for (int ch = 0; ch < kDelayChannelCount; ++ch) {
        ApplyChannelDelay(ch, static_cast<double>(delays[static_cast<size_t>(ch)]));
        // Each channel's delay is written before its output is switched on, and an output already
        // on is left alone.
        if (!ChannelDelayOn(ch)) {
            SetChannelDelayOn(ch, true);
        }
    }
    return delays;
}
