#pragma once
// The output the output group's pages (output, delay, compressor, sound field) show, kept in
// one place for the shell and the pages: it outlives every page.

#include "dsp/EqBands.h"

#include <atomic>

// The output shown, as its page kind: 5 Main, 4 Rear, 3 Center, 2 Sub, 11 Top.
inline std::atomic<int> g_nOutputKind{EQ_KIND_MAIN};
