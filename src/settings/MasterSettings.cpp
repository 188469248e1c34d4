// The ribbon's master controls: the four volumes and mutes, the music pitch and noise gate,
// and the three music sources with their levels.
#include "dsp/MasterWrites.h"
#include "link/MachineSettings.h"
#include "model/CellRanges.h"
#include "model/ParamIds.h"
#include "settings/SettingBuilders.h"

#include <array>

void AddMasterSettings(SettingCatalogueBuilder& c)
{
    // Ties each ribbon channel to its model volume, its volume and mute cells, and an optional
    // limiting byte.
    struct Channel
    {
        const char* name;
        MasterVolume volume;
        int volumeCell;
        int muteCell;
        int limitByte; // byte of the machine-settings record with the maximum; -1 none
    };
    static const std::array<Channel, 4> kChannels{{
        {"mic", MasterVolume::Mic, PRM_MIC_VOL, PRM_MIC_MUTE, MS_MIC_MAX},
        {"music", MasterVolume::Music, PRM_MUSIC_VOL, PRM_MUSIC_MUTE, MS_MUSIC_MAX},
        {"echo", MasterVolume::Echo, PRM_ECHO_VOL, PRM_ECHO_MUTE, -1},
        {"reverb", MasterVolume::Reverb, PRM_REVERB_VOL, PRM_REVERB_MUTE, -1},
    }};
    for (const Channel& ch : kChannels) {
        Setting volume = CellNumber(
            std::string(ch.name) + ".volume", "master", ch.volumeCell,
            [which = ch.volume](const SettingValue& v) { SetMasterVolume(which, Whole(v)); });
        // Only mic and music have a limit byte; echo and reverb keep the range from the table.
        if (ch.limitByte >= 0) {
            // The mic and music volumes go no higher than the machine settings' maximum.
            volume.range = [cell = ch.volumeCell, byte = static_cast<size_t>(ch.limitByte)] {
                SettingRange r = CellSettingRange(cell);
                const int limit = CommittedMachineSettings()[byte];
                if (limit >= kMaxVolumeBottom && limit < r.maximum) {
                    r.maximum = limit;
                }
                return r;
            };
            // Holds its own copy of the range function. It shows "0..N%" only while a limit
            // applies, and the range table's text otherwise.
            volume.rangeText = [range = volume.range, cell = ch.volumeCell] {
                const SettingRange r = range();
                const CellRange* full = FindCellRange(cell);
                return r.maximum < full->max ? "0.." + std::to_string(static_cast<int>(r.maximum)) +
                                                   "% (the machine settings' maximum)"
                                             : CellRangeText(*full);
            };
        }
        c.Add(std::move(volume));
        // Not inverted, so a nonzero mute cell shows as "on". The apply passes an empty third
        // argument to SetMasterMute.
        c.Add(CellSwitch(
            std::string(ch.name) + ".mute", "master", ch.muteCell, false,
            [which = ch.volume](const SettingValue& v) { SetMasterMute(which, On(v), {}); }));
    }
    c.Add(CellNumber("music.pitch", "master", PRM_MUSIC_PITCH,
                     [](const SettingValue& v) { SetRibbonPitch(Whole(v)); }));
    c.Add(CellNumber("music.noisegate", "master", PRM_MUSIC_NG_THRESHOLD,
                     [](const SettingValue& v) { SetRibbonNoiseGate(Whole(v)); }));
    struct Input
    {
        const char* name;
        MusicInput input;
    };
    static const std::array<Input, 3> kInputs{{
        {"spdif", MusicInput::Spdif},
        {"aux1", MusicInput::Aux1},
        {"aux2", MusicInput::Aux2},
    }};
    for (const Input& in : kInputs) {
        Setting on = CellSwitch(
            std::string("music.") + in.name, "master", MusicInputOnCell(in.input), false,
            [which = in.input](const SettingValue& v) { SetMusicInputOn(which, On(v)); });
        // With scale 100 the storage map sends "on" to 100 and "off" to 0; the getter still tests
        // only for nonzero.
        on.storage.scale = 100.0; // a routing cell: 0 or 100
        c.Add(std::move(on));
        c.Add(CellNumber(
            std::string("music.") + in.name + ".level", "master", MusicInputLevelCell(in.input),
            [which = in.input](const SettingValue& v) { SetMusicInputLevel(which, Whole(v)); }));
    }
}
