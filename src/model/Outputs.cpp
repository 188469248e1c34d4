/*
 * Holds one constant table of the five speaker outputs with their cells, DSP parameters,
 * compressor and delayed sides. Lookups scan the table linearly and return the first matching row,
 * or nullptr. Getters read the parameter store and scale the value back to a slider position.
 * Setters reject a bad output or source, clamp the value, store it with SetParamCell and return
 * its result.
 */
#include "model/Outputs.h"

#include "model/ParamIds.h"
#include "model/ParamStore.h"
#include "model/Setters.h"

#include <algorithm>
#include <cstring>

namespace {
// The one table of the outputs, in the navigation bar's order.
const std::array<OutputCells, 5> kOutputs = {{
    {5,
     5,
     {PRM_MAIN_MIX_DIRECT, PRM_MAIN_MIX_REVERB, PRM_MAIN_MIX_ECHO, PRM_MAIN_MIX_MUSIC},
     PRM_MAIN_SURROUND,
     PRM_MAIN_MUTE,
     PRM_MAIN_EQ_BYPASS,
     "main",
     1,
     true,
     PRM_MAIN_COMP_BYPASS,
     19,
     20,
     COMP_MAIN,
     0,
     {{{DELAY_MAIN_L, "main-l", PRM_MAINL_DELAY, 21, PRM_MAINL_DELAY_OFF, 23, PRM_MAINL_DELAY_MODE,
        25, 10},
       {DELAY_MAIN_R, "main-r", PRM_MAINR_DELAY, 22, PRM_MAINR_DELAY_OFF, 24, PRM_MAINR_DELAY_MODE,
        26, 12}}},
     2},
    {3,
     7,
     {PRM_CENTER_MIX_DIRECT, PRM_CENTER_MIX_REVERB, PRM_CENTER_MIX_ECHO, PRM_CENTER_MIX_MUSIC},
     0,
     PRM_CENTER_MUTE,
     PRM_CENTER_EQ_BYPASS,
     "center",
     1,
     false,
     PRM_CENTER_COMP_BYPASS,
     17,
     18,
     COMP_CENTER,
     2,
     {{{DELAY_CENTER, "center", PRM_CENTER_DELAY, 19, PRM_CENTER_DELAY_OFF, 20,
        PRM_CENTER_DELAY_MODE, 21, 10},
       {}}},
     1},
    {2,
     8,
     {PRM_SUB_MIX_DIRECT, PRM_SUB_MIX_REVERB, PRM_SUB_MIX_ECHO, PRM_SUB_MIX_MUSIC},
     0,
     PRM_SUB_MUTE,
     PRM_SUB_EQ_BYPASS,
     "sub",
     kSubMusicScale,
     false,
     PRM_SUB_COMP_BYPASS,
     27,
     28,
     COMP_SUB,
     3,
     {{{DELAY_SUB, "sub", PRM_SUB_DELAY, 29, PRM_SUB_DELAY_OFF, 30, PRM_SUB_DELAY_MODE, 31, 20},
       {}}},
     1},
    {4,
     6,
     {PRM_REAR_MIX_DIRECT, PRM_REAR_MIX_REVERB, PRM_REAR_MIX_ECHO, PRM_REAR_MIX_MUSIC},
     PRM_REAR_SURROUND,
     PRM_REAR_MUTE,
     PRM_REAR_EQ_BYPASS,
     "rear",
     1,
     true,
     PRM_REAR_COMP_BYPASS,
     19,
     20,
     COMP_REAR,
     1,
     {{{DELAY_REAR_L, "rear-l", PRM_REARL_DELAY, 21, PRM_REARL_DELAY_OFF, 23, PRM_REARL_DELAY_MODE,
        25, 10},
       {DELAY_REAR_R, "rear-r", PRM_REARR_DELAY, 22, PRM_REARR_DELAY_OFF, 24, PRM_REARR_DELAY_MODE,
        26, 12}}},
     2},
    {11,
     9,
     {PRM_TOP_MIX_DIRECT, PRM_TOP_MIX_REVERB, PRM_TOP_MIX_ECHO, PRM_TOP_MIX_MUSIC},
     PRM_TOP_SURROUND,
     PRM_TOP_MUTE,
     PRM_TOP_EQ_BYPASS,
     "top",
     1,
     true,
     PRM_TOP_COMP_BYPASS,
     19,
     20,
     COMP_TOP,
     4,
     {{{DELAY_TOP_L, "top-l", PRM_TOPL_DELAY, 21, PRM_TOPL_DELAY_OFF, 23, PRM_TOPL_DELAY_MODE, 25,
        10},
       {DELAY_TOP_R, "top-r", PRM_TOPR_DELAY, 22, PRM_TOPR_DELAY_OFF, 24, PRM_TOPR_DELAY_MODE, 26,
        12}}},
     2},
}};

// The sources 0..3 are contiguous and also index OutputCells::mix, so this check also keeps that
// index in bounds.
bool ValidSource(int source)
{
    return source >= MIX_DIRECT && source <= MIX_MUSIC;
}

// The scale of a mix cell: the music cell's own, 1 for the others.
int MixScale(const OutputCells& o, int source)
{
    // Only Sub's music cell has a scale other than 1.
    return source == MIX_MUSIC ? o.musicMixScale : 1;
}
} // namespace

const std::array<OutputCells, 5>& AllOutputs()
{
    return kOutputs;
}

// The page kinds in the table are 5, 3, 2, 4 and 11. Any other kind gives nullptr.
const OutputCells* OutputOf(int pageKind)
{
    for (const OutputCells& o : kOutputs) {
        if (o.pageKind == pageKind) {
            return &o;
        }
    }
    return nullptr;
}

// A null name gives nullptr. Names match exactly and are case-sensitive.
const OutputCells* OutputNamed(const char* name)
{
    for (const OutputCells& o : kOutputs) {
        if (name != nullptr && std::strcmp(o.name, name) == 0) {
            return &o;
        }
    }
    return nullptr;
}

const OutputCells* OutputOfCompressor(CompressorOutput compressor)
{
    for (const OutputCells& o : kOutputs) {
        if (o.compressor == compressor) {
            return &o;
        }
    }
    return nullptr;
}

// Shown orders run 0..4: Main 0, Rear 1, Center 2, Sub 3, Top 4.
const OutputCells* OutputShownAt(int shownOrder)
{
    for (const OutputCells& o : kOutputs) {
        if (o.shownOrder == shownOrder) {
            return &o;
        }
    }
    return nullptr;
}

const OutputCells* OutputOfSide(DelaySide side)
{
    for (const OutputCells& o : kOutputs) {
        // Only the first sideCount entries are scanned. Center's and Sub's empty second entry
        // holds DELAY_SIDE_COUNT and is never matched, so DELAY_SIDE_COUNT itself gives nullptr.
        for (int i = 0; i < o.sideCount; ++i) {
            if (o.sides[static_cast<size_t>(i)].side == side) {
                return &o;
            }
        }
    }
    return nullptr;
}

const OutputDelaySide* DelaySideRow(DelaySide side)
{
    const OutputCells* o = OutputOfSide(side);
    if (o == nullptr) {
        return nullptr;
    }
    // OutputOfSide found the side in one of the first sideCount entries, so if the first entry
    // does not match, the second must.
    return o->sides[0].side == side ? &o->sides[0] : &o->sides[1];
}

int OutputMixPosition(int pageKind, int source)
{
    const OutputCells* o = OutputOf(pageKind);
    if (o == nullptr || !ValidSource(source)) {
        return -1;
    }
    const int cell = ParamStore.GetInt(o->mix[static_cast<size_t>(source)]);
    // Integer division truncates: a Sub music cell of 150 gives 50, and 149 gives 49.
    return cell / MixScale(*o, source);
}

bool SetOutputMix(int pageKind, int source, int position)
{
    const OutputCells* o = OutputOf(pageKind);
    if (o == nullptr || !ValidSource(source)) {
        return false;
    }
    // A position of 120 is stored as 100, and Sub's music cell takes 300.
    const int p = std::clamp(position, 0, kMixMax);
    return SetParamCell(o->mix[static_cast<size_t>(source)], MixScale(*o, source) * p);
}

bool SetOutputSurround(int pageKind, int value)
{
    const OutputCells* o = OutputOf(pageKind);
    // Center and Sub have surround 0 and are refused.
    if (o == nullptr || o->surround == 0) {
        return false;
    }
    // The setter leaves SRS 3D unwritten below command set 7.
    return SetParamCell(o->surround, std::clamp(value, 0, kSurroundMax));
}

int OutputSurround(int pageKind)
{
    const OutputCells* o = OutputOf(pageKind);
    // Outputs without SRS 3D report 0.
    return (o == nullptr || o->surround == 0) ? 0 : ParamStore.GetInt(o->surround);
}

bool SetOutputMute(int pageKind, bool muted)
{
    const OutputCells* o = OutputOf(pageKind);
    // Any true mute is stored as 1 and false as 0.
    return o != nullptr && SetParamCell(o->mute, muted ? 1 : 0);
}

bool OutputMuted(int pageKind)
{
    const OutputCells* o = OutputOf(pageKind);
    // Any non-zero mute cell counts as muted.
    return o != nullptr && ParamStore.GetInt(o->mute) != 0;
}
