#pragma once
// The whole setting as the PC holds it, by value: the parameter store, the band memory, the
// three small memory blocks and the sound-field geometry. What a mode file carries, and what
// the edit history, the unsaved marker and A/B listening compare.
//
// Capturing and loading copy raw values: nothing is sent to the processor.

#include "model/DeviceMemory.h"
#include "model/ParamStore.h"
#include "model/SoundFieldGeometry.h"

#include <array>
#include <cstddef>
#include <cstdint>

inline constexpr int kBlock965Size = 32;
inline constexpr int kBlock997Size = 2;

struct SettingSnapshot
{
    std::array<uint32_t, kCellCount> cells{}; // indexed by cell - kFirstCell
    std::array<uint8_t, kDeviceImageSize> deviceImage{};
    Block945Bytes block945{};
    std::array<uint8_t, kBlock965Size> block965{};
    std::array<uint8_t, kBlock997Size> block997{};
    // The program-wide geometry keeps positions finer than Block945's tenths while a point is
    // dragged, and the speaker levels follow those.
    SoundFieldGeometry geometry;

    bool operator==(const SettingSnapshot&) const = default;

    uint32_t Cell(int cell) const { return cells[static_cast<size_t>(cell - kFirstCell)]; }
    void SetCell(int cell, uint32_t bits) { cells[static_cast<size_t>(cell - kFirstCell)] = bits; }
};

// The program's current setting.
SettingSnapshot CaptureSetting();
// Puts a snapshot into the store, the mirrors and the geometry as it is, sending nothing.
void LoadSettingRaw(const SettingSnapshot& snapshot);
