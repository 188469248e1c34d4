/*
 * Brings the present setting to a target snapshot in two passes. RestoreSetting first pairs the
 * present named settings with the target's and applies only the ones that differ through
 * ApplyAssignments. It then captures again, and if that capture still differs, WriteRecords,
 * WriteBlocks and WriteCells compare the target with it region by region (band records; block945,
 * block965, block997 and the geometry; parameter cells) and store and send only what differs,
 * counting each in RestoreResult. The three writers diff against the second capture, so they must
 * run after it. A final capture that still differs falls back to LoadSettingRaw.
 */
#include "history/SettingRestore.h"

#include "dsp/Crossover.h"
#include "dsp/Dynamics.h"
#include "dsp/EqBands.h"
#include "history/SettingComparison.h"
#include "link/LinkTrace.h"
#include "model/EqBandRecord.h"
#include "model/ParamIds.h"
#include "model/Setters.h"
#include "model/WriteMap.h"
#include "model/Writer.h"
#include "settings/SettingText.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <span>
#include <string>

namespace {

// The band record at `record` (0..134): its equaliser's block and the biquad parameter it
// feeds, or param -1 for a record whose biquad is not an EQ band's (the delay splits, the
// Sub's last stages), which the full push leaves to their own writers.
struct RecordPlace
{
    int block = 0;
    // Block 0 with param -1 is also what PlaceOfRecord returns for a record that no panel kind's
    // span covers.
    int param = -1;
};

// Biquads ResendAllEq designs per block 1..9.
constexpr std::array<int, 9> kResentBands = {20, 14, 14, 11, 10, 10, 10, 20, 10};

// Turns the record index into a byte offset and scans each panel kind's span [start, start + bands
// * kBandRecordSize). The band is the offset's distance from start in whole records, added to
// firstBand. For example, a record three records past start with firstBand 0 gives param 3, which
// is kept in block 1 (20 resent bands); param 20 or more there gives -1.
RecordPlace PlaceOfRecord(int record)
{
    const int offset = record * kBandRecordSize;
    for (int kind = 0; kind < kEqPanelKindCount; ++kind) {
        const EqKindPlace* p = EqKindPlaceOf(kind);
        if (p && offset >= p->start && offset < p->start + p->bands * kBandRecordSize) {
            const int param = p->firstBand + (offset - p->start) / kBandRecordSize;
            // Only params below the count that ResendAllEq designs for the block are kept. The
            // 1..9 check keeps block - 1 inside the nine-entry table; any other block yields -1.
            const bool resent = p->block >= 1 && p->block <= 9 &&
                                param < kResentBands[static_cast<size_t>(p->block - 1)];
            return {p->block, resent ? param : -1};
        }
    }
    return {};
}

// Walks every band record and skips those whose bytes already match the capture. For each
// remaining record it stores the bytes in DeviceImage and sends them with WriteDeviceBlock at the
// same offset. A record that PlaceOfRecord maps to an EQ band is also decoded and handed to
// WriteEqBiquad. Each differing record adds one to direct, whether or not it feeds a band.
void WriteRecords(const SettingSnapshot& target, const SettingSnapshot& now, RestoreResult& r)
{
    for (int record = 0; record < kBandRecordCount; ++record) {
        const size_t at = static_cast<size_t>(record * kBandRecordSize);
        const auto want = std::span(target.deviceImage).subspan(at, kBandRecordSize);
        if (std::equal(want.begin(), want.end(), now.deviceImage.begin() + static_cast<long>(at))) {
            continue;
        }
        DeviceImage.Write(at, want);
        WriteDeviceBlock(static_cast<int>(at), want);
        const RecordPlace place = PlaceOfRecord(record);
        if (place.param >= 0) {
            EqBandRecord bytes{};
            std::copy(want.begin(), want.end(), bytes.begin());
            WriteEqBiquad(place.block, place.param, DecodeEqBand(bytes));
        }
        ++r.direct;
    }
}

// block945 and block997 are compared and written whole, while block965 is compared in four-byte
// slices, one per speaker. Only changed parts are stored, sent and counted. A geometry change goes
// through SetSoundFieldGeometry and is not counted in direct.
void WriteBlocks(const SettingSnapshot& target, const SettingSnapshot& now, RestoreResult& r)
{
    if (target.block945 != now.block945) {
        Block945.Write(0, target.block945);
        WriteDeviceBlock(Block945.Address(), target.block945);
        ++r.direct;
    }
    if (target.geometry != now.geometry) {
        SetSoundFieldGeometry(target.geometry);
    }
    for (int speaker = 0; speaker < SPK_COUNT; ++speaker) {
        // Speaker n's level sits at bytes 4n..4n+3, so speaker 2 starts at offset 8. The slice is
        // read as a big-endian float.
        const size_t at = static_cast<size_t>(4 * speaker);
        if (std::memcmp(target.block965.data() + at, now.block965.data() + at, 4) != 0) {
            WriteSpeakerLevel(static_cast<Speaker>(speaker),
                              GetFloatBE(target.block965.data() + at));
            Block965.Write(at, std::span(target.block965).subspan(at, 4));
            ++r.direct;
        }
    }
    if (target.block997 != now.block997) {
        Block997.Write(0, target.block997);
        // SendMicBoostLevel is given no value, so block997 is stored before it is called.
        SendMicBoostLevel();
        ++r.direct;
    }
}

// True when at least one ParamMap entry names the cell, so SendParam has a block and parameter for
// it. This is a linear scan on every call.
bool PlainCell(int cell)
{
    for (const ParamMapEntry& e : ParamMap()) {
        if (e.cell == cell) {
            return true;
        }
    }
    return false;
}

// Sends what depends on the given cells, as the full push sends it, from the cells as they
// are now stored.
void SendCells(const std::vector<int>& cells)
{
    // Flags are collected first and the senders run after the loop. A pair such as the two halves
    // of one predelay, or several compressor cells, therefore causes one send rather than one per
    // cell.
    bool compressors = false;
    bool musicMute = false;
    std::array<bool, 2> echoPredelay{};
    std::array<bool, 2> reverbPredelay{};
    std::array<bool, 2> shift{};
    std::array<bool, DELAY_SIDE_COUNT> delayMode{};
    for (const int cell : cells) {
        switch (cell) {
        case PRM_MUSIC_MUTE:
            musicMute = true;
            continue;
        case PRM_ECHOA_PREDELAY1:
        case PRM_ECHOA_PREDELAY2:
            echoPredelay[0] = true;
            continue;
        case PRM_ECHOB_PREDELAY1:
        case PRM_ECHOB_PREDELAY2:
            echoPredelay[1] = true;
            continue;
        case PRM_REVA_PREDELAY1:
        case PRM_REVA_PREDELAY2:
            reverbPredelay[0] = true;
            continue;
        case PRM_REVB_PREDELAY1:
        case PRM_REVB_PREDELAY2:
            reverbPredelay[1] = true;
            continue;
        case PRM_MICA_SHIFT_OFF:
            shift[0] = true;
            continue;
        case PRM_MICB_SHIFT_OFF:
            shift[1] = true;
            continue;
        default:
            break;
        }
        // A cell that is some delay side's mode cell marks that side. The loop does not stop at
        // the first match, so a cell shared by several sides marks each of them.
        bool mode = false;
        for (int side = 0; side < DELAY_SIDE_COUNT; ++side) {
            if (DelayCellsOf(static_cast<DelaySide>(side)).modeCell == cell) {
                delayMode[static_cast<size_t>(side)] = true;
                mode = true;
            }
        }
        if (mode) {
            continue;
        }
        // A cell in ParamMap is sent once for each entry that names it. A cell that is neither a
        // special case, a delay mode, nor in the map is treated as a compressor value.
        if (PlainCell(cell)) {
            for (const ParamMapEntry& e : ParamMap()) {
                if (e.cell == cell) {
                    SendParam(e.block, e.param);
                }
            }
            continue;
        }
        compressors = true; // the compressor values, sent as blocks
    }
    if (musicMute) {
        SendMusicMute();
    }
    for (int channel = 0; channel < 2; ++channel) {
        const auto sum = [](int a, int b) {
            return ParamStore.GetFloat(a) + ParamStore.GetFloat(b);
        };
        if (echoPredelay[static_cast<size_t>(channel)]) {
            // The predelay is sent as the sum of its two stored halves, read from ParamStore at
            // send time, so halves of 30 and 12 send 42.
            SetEchoPredelay(channel, channel == 0 ? sum(PRM_ECHOA_PREDELAY1, PRM_ECHOA_PREDELAY2)
                                                  : sum(PRM_ECHOB_PREDELAY1, PRM_ECHOB_PREDELAY2));
        }
        if (reverbPredelay[static_cast<size_t>(channel)]) {
            SetReverbPredelay(channel, channel == 0 ? sum(PRM_REVA_PREDELAY1, PRM_REVA_PREDELAY2)
                                                    : sum(PRM_REVB_PREDELAY1, PRM_REVB_PREDELAY2));
        }
        if (shift[static_cast<size_t>(channel)]) {
            SendFrequencyShift(channel);
        }
    }
    for (int side = 0; side < DELAY_SIDE_COUNT; ++side) {
        if (delayMode[static_cast<size_t>(side)]) {
            SendDelayMode(static_cast<DelaySide>(side));
        }
    }
    // Any one compressor cell resends every compressor output.
    if (compressors) {
        for (int output = 0; output < COMP_OUTPUT_COUNT; ++output) {
            SendCompressor(static_cast<CompressorOutput>(output));
        }
    }
}

// Every differing cell in kFirstCell..kLastCell is stored before any send. Senders that combine
// several cells, such as the predelay sum, therefore see all the target values together.
void WriteCells(const SettingSnapshot& target, const SettingSnapshot& now, RestoreResult& r)
{
    std::vector<int> cells;
    for (int cell = kFirstCell; cell <= kLastCell; ++cell) {
        if (target.Cell(cell) != now.Cell(cell)) {
            ParamStore.SetBits(cell, target.Cell(cell));
            cells.push_back(cell);
        }
    }
    if (cells.empty()) {
        return;
    }
    SendCells(cells);
    // Some senders store their rule's form (a predelay split in halves, the shift's off
    // flag): what the target holds stays.
    for (const int cell : cells) {
        ParamStore.SetBits(cell, target.Cell(cell));
    }
    // Counts each differing cell once, however many sends SendCells made for it.
    r.direct += cells.size();
}

} // namespace

RestoreResult RestoreSetting(const SettingSnapshot& target)
{
    RestoreResult result;
    // If the setting already equals the target, the result has zero counts and nothing is sent.
    if (CaptureSetting() == target) {
        return result;
    }
    // By name first, through the setters the pages use.
    const std::vector<Assignment> present = PresentSettings();
    const std::vector<Assignment> wanted = SettingsOfSnapshot(target);
    std::vector<Assignment> writes;
    // Entries are paired by index, with the Setting taken from present. Entries beyond the shorter
    // of the two lists are not looked at.
    for (size_t i = 0; i < present.size() && i < wanted.size(); ++i) {
        const Setting& s = *present[i].setting;
        if (!SameSettingValue(s, wanted[i].value, present[i].value)) {
            writes.push_back(wanted[i]);
        }
    }
    // settings counts what ApplyAssignments returns, not the number of entries in writes.
    result.settings = ApplyAssignments(writes).size();

    // Then what the names did not bring back exactly.
    const SettingSnapshot now = CaptureSetting();
    if (now == target) {
        return result;
    }
    WriteRecords(target, now, result);
    WriteBlocks(target, now, result);
    WriteCells(target, now, result);
    // If the raw writes still leave a difference, it is traced and the whole target is loaded raw
    // as the last step.
    if (CaptureSetting() != target) {
        LinkTrace("restore: the setting differs after writing it back\n");
        LoadSettingRaw(target);
    }
    return result;
}
