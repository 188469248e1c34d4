#pragma once
// Bringing the present setting to another one through the setters, so that the processor
// follows: undo and redo, A/B listening.

#include "model/SettingSnapshot.h"

#include <cstddef>

struct RestoreResult
{
    size_t settings = 0; // named settings written through their setters
    size_t direct = 0;   // cells, band records, blocks written as the full push writes them
};

// Every named setting that differs from `target` is applied through its setter (as the pages
// and the command line apply it), in catalogue order. What names do not reach, or reach only
// rounded (hidden band records such as the delay splits, speaker levels, the two halves of a
// predelay, a position finer than a tenth of a metre), is then stored as `target` holds it
// and sent as the full push sends it. Afterwards the setting equals `target`. Nothing is sent
// when the setting already equals it.
RestoreResult RestoreSetting(const SettingSnapshot& target);
