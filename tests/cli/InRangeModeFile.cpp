/*
 * Builds a random but valid version 4 mode file for tests from a seed. One std::mt19937 drives
 * every choice, so with a given standard library the same seed gives the same bytes. The values
 * fill a ModeSetting in turn: the cells, each band record, the room plan, the speaker levels and
 * the mic boost. ApplyModeSetting is then given the setting, and BuildModeFile serialises
 * setting.deviceInfo. The result is parsed back, and the test fails unless it parses with nothing
 * limited, which confirms that every generated value sits within the ranges the parser enforces.
 */
#include "cli/InRangeModeFile.h"

#include "files/ModeFile.h"
#include "model/CellRanges.h"
#include "model/ParamIds.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <random>

namespace {

// Writes the float's bits most significant byte first: 1.0f, whose bits are 0x3F800000, becomes 3F
// 80 00 00.
void PutBigEndianFloat(uint8_t* at, float v)
{
    const auto bits = std::bit_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) {
        at[i] = static_cast<uint8_t>(bits >> (24 - 8 * i));
    }
}

} // namespace

std::vector<uint8_t> RandomInRangeModeFile(uint32_t seed)
{
    std::mt19937 random(seed);
    // Both ends are included. Each call makes a new distribution that draws from the one shared
    // generator.
    const auto uniform = [&random](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    ModeSetting setting;
    setting.version = 4;
    setting.hasBlock997 = true;
    for (const CellRange& r : AllCellRanges()) {
        const std::span<const int> choices = CellChoices(r.kind);
        double v = 0.0;
        // A cell with a list of choices takes one of them. Any other cell takes a whole number of
        // steps above its minimum.
        if (!choices.empty()) {
            v = choices[static_cast<size_t>(uniform(0, static_cast<int>(choices.size()) - 1))];
        } else {
            // Counts the steps across the range: min 0, max 99 and step 1 give 99, so v runs from
            // 0 to 99. lround rather than truncation keeps a quotient that falls a hair below a
            // whole number from losing the top step.
            const int steps = static_cast<int>(std::lround((r.max - r.min) / r.step));
            v = r.min + r.step * uniform(0, steps);
        }
        // Cells are indexed from kFirstCell. A float cell holds the float's bit pattern, and any
        // other cell holds the value as a 32-bit integer.
        setting.cells[static_cast<size_t>(r.cell - kFirstCell)] =
            IsFloatCell(r.cell) ? std::bit_cast<uint32_t>(static_cast<float>(v))
                                : static_cast<uint32_t>(static_cast<int32_t>(v));
    }
    // Only whole records are filled; a tail shorter than a record would keep its bytes.
    for (size_t at = 0; at + kBandRecordSize <= setting.deviceImage.size(); at += kBandRecordSize) {
        const int type = uniform(0, kBandTypeMax);
        // The Q range depends on the band type, so the type is drawn first.
        const BandQRange q = BandQRangeForType(type);
        const int fields[3] = {uniform(0, kBandGainRawMax), uniform(kBandFreqMin, kBandFreqMax),
                               uniform(q.minRaw, q.maxRaw)};
        // Gain, frequency and Q go out as 16-bit big-endian pairs at offsets 0, 2 and 4, with the
        // type byte at 6. A frequency of 1000, for example, is written 03 E8.
        for (size_t f = 0; f < 3; ++f) {
            setting.deviceImage[at + 2 * f] = static_cast<uint8_t>(fields[f] >> 8);
            setting.deviceImage[at + 2 * f + 1] = static_cast<uint8_t>(fields[f] & 0xFF);
        }
        setting.deviceImage[at + 6] = static_cast<uint8_t>(type);
    }
    setting.block945[0] = static_cast<uint8_t>(uniform(kMinRoomMetres, kMaxRoomMetres));
    setting.block945[1] = static_cast<uint8_t>(uniform(kMinRoomMetres, kMaxRoomMetres));
    for (size_t i = 2; i < setting.block945.size(); ++i) {
        // Each remaining byte holds a random top bit above a position in tenths: top bit 1 with 25
        // gives 0x80 | 25 = 153.
        setting.block945[i] =
            static_cast<uint8_t>(uniform(0, 1) << 7 | uniform(0, kMaxPositionTenths));
    }
    for (size_t at = 0; at < setting.block965.size(); at += 4) {
        // Whole tenths from -400 to 30 make each level -40.0..3.0 in steps of 0.1, stored as four
        // big-endian bytes.
        PutBigEndianFloat(&setting.block965[at], static_cast<float>(uniform(-400, 30)) / 10.0f);
    }
    uint8_t boost[4];
    // A whole number from 0 to -40 needs no low mantissa bits, so the float's top two bytes carry
    // all of it. For example, -40.0f is C2 20 00 00, and the block keeps C2 20.
    PutBigEndianFloat(boost, -static_cast<float>(uniform(0, 40)));
    setting.block997 = {boost[0], boost[1]};

    ApplyModeSetting(setting);
    std::vector<uint8_t> bytes = BuildModeFile(setting.deviceInfo);
    // Nothing in it needs limiting.
    ModeSetting back;
    // The bytes are parsed into a separate setting. EXPECT rather than ASSERT lets the bytes be
    // returned even when the check fails.
    const ModeFileResult parsed = ParseModeFile(bytes, back);
    EXPECT_TRUE(parsed.Ok());
    EXPECT_EQ(parsed.limited, 0);
    return bytes;
}
