#pragma once
// A mode file whose every value is a random one within its range: cells on their steps, band
// records of any type with a gain, frequency and Q the band memory can hold, any room plan,
// speaker levels and mic boost.

#include <cstdint>
#include <vector>

std::vector<uint8_t> RandomInRangeModeFile(uint32_t seed);
