#pragma once
// The speaker outputs as the output page and the command-line tool edit them: each output's
// mix of the four sources, its SRS 3D width (Main, Rear and Top), its mute and its EQ bypass
// cell. Every setter clamps, stores and writes through the write map.

#include <array>

// Outputs by page kind: 5 Main, 4 Rear, 3 Center, 2 Sub, 11 Top.
enum OutputMixSource : int
{
    MIX_DIRECT = 0,
    MIX_REVERB = 1,
    MIX_ECHO = 2,
    MIX_MUSIC = 3,
};

// The delayed output sides, grouped by DSP block (Main, Rear, Top, then Center and Sub). The
// delay page shows its rows in the outputs' order (main-l, main-r, center, sub, rear-l, ...).
enum DelaySide : int
{
    DELAY_MAIN_L = 0,
    DELAY_MAIN_R,
    DELAY_REAR_L,
    DELAY_REAR_R,
    DELAY_TOP_L,
    DELAY_TOP_R,
    DELAY_CENTER,
    DELAY_SUB,
    DELAY_SIDE_COUNT,
};

// The output compressors in the order of their DSP blocks' numbering of the dynamics writers.
enum CompressorOutput : int
{
    COMP_MAIN = 0,
    COMP_REAR,
    COMP_TOP,
    COMP_CENTER,
    COMP_SUB,
    COMP_OUTPUT_COUNT,
};

// One delayed side of an output: its cells and DSP parameters, and where its two
// high-frequency split stages sit in the output's equaliser.
struct OutputDelaySide
{
    DelaySide side = DELAY_SIDE_COUNT;
    const char* name = ""; // "main-l", "center", ...
    int delayCell = 0, delayParam = 0;
    int offCell = 0, offParam = 0;
    int modeCell = 0, modeParam = 0;
    int splitFirstBand = 0;
};

// One row per output: everything the pages, the command line and the range table know of it.
struct OutputCells
{
    int pageKind;
    int block;              // DSP block of the output
    std::array<int, 4> mix; // direct, reverb, echo, music cells
    int surround;           // SRS 3D cell; 0 where the output has none
    int mute;               // mute cell (1 muted)
    int eqBypass;           // EQ bypass cell
    const char* name;       // "main", "rear", "center", "sub", "top"
    int musicMixScale;      // the music mix cell holds this many times the slider position
    bool stereo;            // two delayed sides and SRS 3D
    // The compressor: its bypass cell (threshold, ratio, attack and release follow), the DSP
    // parameters of its values and of its bypass, and its writers' numbering.
    int compBypass;
    int compParam;
    int compBypassParam;
    CompressorOutput compressor;
    // Where the output's rows stand on the compressor page and among the output page's mute
    // boxes: Main, Rear, Center, Sub, Top.
    int shownOrder;
    std::array<OutputDelaySide, 2> sides;
    int sideCount;
};

// The five outputs in the navigation bar's order: Main, Center, Sub, Rear, Top.
const std::array<OutputCells, 5>& AllOutputs();
// nullptr for a page kind that is not an output.
const OutputCells* OutputOf(int pageKind);
// The output named "main", "rear", "center", "sub" or "top"; nullptr otherwise.
const OutputCells* OutputNamed(const char* name);
// The output of a compressor, of a place on the compressor page (0..4), of a delayed side;
// nullptr for none.
const OutputCells* OutputOfCompressor(CompressorOutput compressor);
const OutputCells* OutputShownAt(int shownOrder);
const OutputCells* OutputOfSide(DelaySide side);
// A delayed side's row; nullptr for a bad side.
const OutputDelaySide* DelaySideRow(DelaySide side);

// The mix and SRS 3D ranges (the range table takes its output rows from here).
inline constexpr int kMixMax = 100;
inline constexpr int kSurroundMax = 50;
// The Sub's music mix cell holds three times the slider position.
inline constexpr int kSubMusicScale = 3;

// The slider position (0..100) of a mix; the Sub's music cell divided by 3. -1 for a bad
// output or source.
int OutputMixPosition(int pageKind, int source);
// Sets a mix from its slider position (clamped to 0..100): the cell takes the position (the
// Sub's music cell 3 times it) and the output's mix parameter is written with cell / 100.
// Returns false for a bad output or source.
bool SetOutputMix(int pageKind, int source, int position);

// SRS 3D: 0..50 stored; written as -value / 100 to parameter 30 of the output's block (two
// values) only from command set 7 on. False for an output without it.
bool SetOutputSurround(int pageKind, int value);
int OutputSurround(int pageKind);

// Mute: the cell takes 1 or 0 and the output's mute parameter is written with the pass value
// (0.0 muted, 1.0 sounding), two values on Main, Rear and Top, one on Center and Sub.
bool SetOutputMute(int pageKind, bool muted);
bool OutputMuted(int pageKind);
