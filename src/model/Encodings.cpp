/*
 * Converts values between the integer cells of the parameter store and the words the processor
 * takes and returns. Encoders scale a cell down by a power of ten, invert it or keep its low byte.
 * Decoders round a float away from zero by half of the last kept digit, scale it back up and
 * truncate through TruncToInt32, which saturates. The compressor decoders invert the word formulas
 * and clamp the results to the compressor ranges; the delay helpers keep times at or above their
 * lower limits.
 */
#include "model/Encodings.h"

#include "model/CellRanges.h"

#include <algorithm>
#include <cmath>
#include <limits>

// Range checks come before the cast because casting a double outside int32 is undefined; NaN gives
// 0 and 3e9 gives INT32_MAX. In-range values truncate toward zero: -2.7 gives -2.
int32_t TruncToInt32(double value)
{
    if (std::isnan(value)) {
        return 0;
    }
    if (value >= 2147483647.0) {
        return std::numeric_limits<int32_t>::max();
    }
    if (value <= -2147483648.0) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(value);
}

// A cell of 150 goes out as 1.5f.
float EncodePct(int32_t cell)
{
    return static_cast<float>(cell / 100.0);
}

float EncodeDiv4(int32_t cell)
{
    return static_cast<float>(cell / 10000.0);
}

float EncodeDiv5(int32_t cell)
{
    return static_cast<float>(cell / 100000.0);
}

float EncodeDiv7(int32_t cell)
{
    return static_cast<float>(cell / 10000000.0);
}

// A cell of 25 goes out as -0.25f. Widening to int64 before negating lets INT32_MIN be negated
// without overflow.
float EncodeNegPct(int32_t cell)
{
    // Negated as an integer: a zero cell goes out as 00 00 00 00, never as the negative zero.
    return static_cast<float>(static_cast<double>(-static_cast<int64_t>(cell)) / 100.0);
}

// Only the low byte is kept: 261 goes out as 5 and -1 as 255.
int32_t EncodeInt(int32_t cell)
{
    return cell & 0xFF;
}

// A zero cell sends 1.0 and any other value sends 0.0; DecodeOn reverses this.
float EncodeOn(int32_t cell)
{
    return cell == 0 ? 1.0f : 0.0f;
}

// Adding 0.5 before truncating rounds non-negative times to the nearest sample; huge results
// saturate.
int32_t MsToSamples(double ms)
{
    return TruncToInt32(ms * kSampleRate / 1000.0 + 0.5);
}

float EncodeReverbTime(float hundredths)
{
    return static_cast<float>(static_cast<double>(hundredths) / 100.0);
}

// Steps -5..5 become bytes 0..10, so -3 goes out as 2; DecodePitch subtracts the 5 again.
int32_t EncodePitch(int32_t steps)
{
    return EncodeInt(steps + 5);
}

int32_t EncodeMicBoostSwitch(int32_t cell)
{
    return cell == 0 ? 1 : 0;
}

// Only shifts 2..8 are active. FrequencyShiftDelaySamples still gives a delay for 1.
bool FrequencyShiftIsOff(int32_t f)
{
    return f <= 1 || f > 8;
}

float FrequencyShiftOmega(int32_t f)
{
    return static_cast<float>(f * kTwoPi / kSampleRate);
}

// For f = 4 the time is 1000 / 16 - 25 = 37.5 ms, for f = 8 it is 6.25 ms and for f = 1 it is 225
// ms. The time is rounded to float and then to samples.
int32_t FrequencyShiftDelaySamples(int32_t f)
{
    if (f < 1 || f > 8) {
        return 0; // no delay exists for a shift the processor cannot make
    }
    const auto t = static_cast<float>(1000.0 / (4.0 * f) - 25.0);
    return MsToSamples(static_cast<double>(t));
}

// Echo times are raised to at least 2 ms; there is no upper limit here.
float ClampEchoTime(int32_t ms)
{
    return static_cast<float>(std::max(ms, 2));
}

// NaN, infinities and anything below 1.5 ms become 1.5 ms. Larger values pass unchanged.
float ClampDelay(float ms)
{
    if (!std::isfinite(ms) || ms < kDelayMinMs) {
        return kDelayMinMs;
    }
    return ms;
}

// The floor of 3 ms keeps each half at 1.5 ms or more, the delay minimum. A total of 10 ms gives
// 5.
float PredelayHalf(float totalMs)
{
    if (!std::isfinite(totalMs) || totalMs < 3.0f) {
        totalMs = 3.0f;
    }
    return totalMs / 2.0f;
}

// A slider position of 25 gives 2.5.
float AgcLevelFromSlider(int32_t x)
{
    return static_cast<float>(x / 10.0);
}

namespace {
// float(v + offset) for v >= 0, float(v - offset) below.
float RoundAway(float v, double offset)
{
    const double d = static_cast<double>(v);
    return static_cast<float>(v >= 0.0f ? d + offset : d - offset);
}
} // namespace

// 0.29f is held as 0.28999…; 0.005 is added first, giving 0.295, so the scaled value is 29.5 and
// truncates to 29. Without the offset it would truncate to 28. A value of -0.29 gives -29.
int32_t DecodePercentLike(float v)
{
    const float r = RoundAway(v, 0.005);
    const float scaled = r * 100.0f; // single precision, as the processor's answers are
    return TruncToInt32(static_cast<double>(scaled));
}

// The offsets here and below are half of the last kept decimal place, as in DecodePercentLike.
int32_t DecodeDiv4(float v)
{
    return TruncToInt32(static_cast<double>(RoundAway(v, 0.00005)) * 10000.0);
}

int32_t DecodeDiv5(float v)
{
    return TruncToInt32(static_cast<double>(RoundAway(v, 0.000005)) * 100000.0);
}

int32_t DecodeDiv7(float v)
{
    return TruncToInt32(static_cast<double>(RoundAway(v, 0.00000005)) * 10000000.0);
}

// Only the low byte of the word counts.
int32_t DecodeSwitch(uint32_t word)
{
    return static_cast<int32_t>(word & 0xFFu);
}

// 1.0 decodes to 0 and 0.0 to 1. Magnitudes under 0.005 round to 0 and so count as zero.
int32_t DecodeOn(float v)
{
    return DecodePercentLike(v) == 0 ? 1 : 0;
}

float SamplesToMs(uint32_t samples)
{
    return static_cast<float>(static_cast<double>(samples) * 1000.0 / kSampleRate);
}

// Any second word whose magnitude is below 1 truncates to 0 and gives mode 1.
int32_t DecodeDelayMode(float second)
{
    return TruncToInt32(static_cast<double>(second)) == 0 ? 1 : 0;
}

// A word of 2.5 gives 250 hundredths.
float DecodeReverbTime(float v)
{
    return static_cast<float>(DecodePercentLike(v));
}

// Reverses FrequencyShiftOmega and rounds to the nearest whole shift.
int32_t DecodeFrequencyShift(float omega)
{
    return TruncToInt32(static_cast<double>(omega) * kSampleRate / kTwoPi + 0.5);
}

int32_t DecodePitch(uint32_t word)
{
    // A byte above 10 is no pitch step; kept in range it cannot go back out as a wrapped byte.
    return std::clamp(DecodeSwitch(word) - 5, -5, 5);
}

// Reverses x = 1 - 1/r, so x = 0.75 gives a ratio of 4.
double CompressorRatioFromWord(float x)
{
    return 1.0 / (1.0 - static_cast<double>(x));
}

// Reverses x = 1 - exp(-1 / (48 t)). The result is t = -1 / (48 ln(1 - x)).
double CompressorTimeFromWord(float x)
{
    return -1.0 / std::log(1.0 - static_cast<double>(x)) / 48.0;
}

// NaN gives the top threshold, and infinities give the nearer bound. Finite values are returned
// without clamping.
float DecodeCompressorThreshold(float v)
{
    if (std::isnan(v)) {
        return kCompThresholdMax;
    }
    if (std::isinf(v)) {
        return v < 0.0f ? kCompThresholdMin : kCompThresholdMax;
    }
    return v;
}

// A word of 0.5 decodes to 2. Results are clamped to the ratio range.
float DecodeCompressorRatio(float x)
{
    if (std::isnan(x)) {
        return kCompRatioMin;
    }
    if (x >= 1.0f) {
        return kCompRatioMax; // 1 - 1/r approaches 1 as the ratio grows without bound
    }
    const auto r = static_cast<float>(CompressorRatioFromWord(x));
    return std::clamp(r, kCompRatioMin, kCompRatioMax);
}

namespace {
// x near 1 is a very short time, x near 0 a very long one.
float DecodeTime(float x, float lo, float hi)
{
    // At x >= 1 the log would be of zero or of a negative number, so the shortest time is taken.
    // At x <= 0 the log is zero or positive, so the longest time is taken. A tiny x can still make
    // log(1 - x) round to 0, and the isfinite check catches that.
    if (std::isnan(x) || x >= 1.0f) {
        return lo;
    }
    if (x <= 0.0f) {
        return hi;
    }
    const auto t = static_cast<float>(CompressorTimeFromWord(x));
    if (!std::isfinite(t)) {
        return hi;
    }
    return std::clamp(t, lo, hi);
}
} // namespace

float DecodeCompressorAttack(float x)
{
    return DecodeTime(x, kCompAttackMin, kCompAttackMax);
}

float DecodeCompressorRelease(float x)
{
    return DecodeTime(x, kCompReleaseMin, kCompReleaseMax);
}
