// The machine-settings window: start and maximum volumes, volume saving, the locks and the
// power-on mode, collected and sent with one Apply; and the mic phase switches, written at once.
#include "link/MachineSettings.h"
#include "model/ParamIds.h"
#include "model/ParamStore.h"
#include "settings/SettingBuilders.h"

#include <tuple>

namespace {
// Maps a setting onto one byte of the machine-settings record with no scaling; callers set
// `linear` to false where the byte does not hold the shown number.
SettingStorage InRecord(int byte)
{
    return {SettingPlace::MachineRecord, byte, 1.0, 0.0, true};
}
} // namespace

void AddMachineSettings(SettingCatalogueBuilder& c)
{
    const char* page = "machine settings";
    // Because commitAfterLast is true, ApplyAssignments calls BeginMachineSettingsEdit before the
    // group's first kept assignment and ApplyMachineSettings after its last. A command that sets
    // several machine values therefore sends one Apply, even when other settings come between
    // them.
    c.AddGroup(
        {"machine", [] { BeginMachineSettingsEdit(); }, [] { ApplyMachineSettings(); }, true});
    // Settings added through this lambda are in the machine group and are deviceOnly, so
    // ReadAllSettings(false) leaves them out. The mic phase switches at the end use c.Add directly
    // and so are neither grouped nor device-only.
    const auto add = [&c](Setting s) {
        s.group = "machine";
        s.deviceOnly = true;
        c.Add(std::move(s));
    };
    for (const auto& [name, which, startByte, maxByte] :
         {std::tuple{"machine.mic-start", StartVolume::Mic, MS_MIC_START, MS_MIC_MAX},
          std::tuple{"machine.music-start", StartVolume::Music, MS_MUSIC_START, MS_MUSIC_MAX}}) {
        Setting start = NumberSetting(
            name, page, "%", Range(0, kStartVolumeTop),
            [byte = startByte] {
                // Reads the working record (the pending edit) rather than the committed one. A
                // byte equal to kStartVolumeOff is shown as -1, which an IntOrOff setting treats
                // as "off".
                const int v = WorkingMachineSettings()[static_cast<size_t>(byte)];
                return Number(v == kStartVolumeOff ? -1 : v);
            },
            [which = which](const SettingValue& v) {
                // A negative value disables the start volume instead of storing a number; any
                // other value is rounded by Whole and stored.
                if (v.a < 0) {
                    SetStartVolumeEnabled(which, false);
                } else {
                    SetStartVolume(which, Whole(v));
                }
            });
        // IntOrOff makes RangeProblem accept any negative value as "off" without checking the
        // range.
        start.kind = SettingKind::IntOrOff;
        start.storage = InRecord(startByte);
        start.storage.linear = false; // off is kStartVolumeOff
        // Not above the maximum, as the slider's range is (a maximum set in the same command
        // counts).
        start.check = [maxByte = maxByte](const SettingValue& v, const EarlierValue& earlier) {
            // Turns the maximum's byte back into its setting name, so that `earlier` can find a
            // maximum assigned before this one in the same command.
            const std::string maxName =
                maxByte == MS_MIC_MAX ? "machine.mic-max" : "machine.music-max";
            const std::optional<SettingValue> newMax = earlier(maxName);
            // A maximum assigned earlier in the command wins over the record. For example, with
            // machine.mic-max=60 machine.mic-start=70, the check refuses 70 as "above
            // machine.mic-max (60)". A maximum assigned later in the command is not seen. "Off"
            // (-1) is never above the maximum.
            const int maximum =
                newMax ? Whole(*newMax) : WorkingMachineSettings()[static_cast<size_t>(maxByte)];
            return v.a > maximum ? "above " + maxName + " (" + std::to_string(maximum) + ")"
                                 : std::string();
        };
        add(std::move(start));
    }
    for (const auto& [name, which, byte] :
         {std::tuple{"machine.mic-max", StartVolume::Mic, MS_MIC_MAX},
          std::tuple{"machine.music-max", StartVolume::Music, MS_MUSIC_MAX}}) {
        // A maximum's slider runs from kMaxVolumeBottom up to the same top as the start volumes,
        // and is stored linearly in its byte.
        Setting maximum = NumberSetting(
            name, page, "%", Range(kMaxVolumeBottom, kStartVolumeTop),
            [byte = byte] { return Number(WorkingMachineSettings()[static_cast<size_t>(byte)]); },
            [which = which](const SettingValue& v) { SetMaxVolume(which, Whole(v)); });
        maximum.storage = InRecord(byte);
        add(std::move(maximum));
    }
    // The getter shows any nonzero byte as choice 1 ("mode"), so only 0 and 1 are ever shown.
    Setting save = ChoiceSetting(
        "machine.volume-save", page, {"power", "mode"},
        [] { return Number(WorkingMachineSettings()[MS_VOLUME_SAVE_MODE] != 0); },
        [](const SettingValue& v) { SetVolumeSaveMode(Whole(v)); });
    save.storage = InRecord(MS_VOLUME_SAVE_MODE);
    add(std::move(save));
    Setting panel = SwitchSetting(
        "machine.lock-panel", page,
        [] { return Number(WorkingMachineSettings()[MS_PANEL_LOCK] != 0); },
        [](const SettingValue& v) { SetPanelLock(On(v)); });
    panel.storage = InRecord(MS_PANEL_LOCK);
    add(std::move(panel));
    // Lock volume reads bit 0x01 of the lock byte, and lock mode reads kLockModeBit of the same
    // byte. Both therefore use a non-linear storage map.
    Setting lockVolume = SwitchSetting(
        "machine.lock-volume", page,
        [] { return Number((WorkingMachineSettings()[MS_LOCK_FLAGS] & 0x01) != 0); },
        [](const SettingValue& v) { SetLockVolume(On(v)); });
    lockVolume.storage = InRecord(MS_LOCK_FLAGS);
    lockVolume.storage.linear = false; // bits of the lock byte
    // The storage is copied before lockVolume is moved, so that lockMode can reuse it.
    const SettingStorage lockBits = lockVolume.storage;
    add(std::move(lockVolume));
    Setting lockMode = SwitchSetting(
        "machine.lock-mode", page,
        [] { return Number((WorkingMachineSettings()[MS_LOCK_FLAGS] & kLockModeBit) != 0); },
        [](const SettingValue& v) { SetLockMode(On(v)); });
    lockMode.storage = lockBits;
    add(std::move(lockMode));
    Setting powerOn = ChoiceSetting(
        "machine.power-on-mode", page, {"auto", "m1", "m2", "m3", "m4"},
        [] {
            // A byte at or above kPowerOnModeCount is shown as choice 0, "auto".
            const int m = WorkingMachineSettings()[MS_POWER_ON_MODE];
            return Number(m < kPowerOnModeCount ? m : 0);
        },
        [](const SettingValue& v) { SetPowerOnMode(Whole(v)); });
    powerOn.storage = InRecord(MS_POWER_ON_MODE);
    add(std::move(powerOn));
    // The mic phase switches of the machine-settings window are parameters written at once,
    // and kept in mode files.
    for (const auto& [name, cell, channel] : {std::tuple{"mic-a.phase", PRM_MICA_PHASE, 0},
                                              std::tuple{"mic-b.phase", PRM_MICB_PHASE, 1}}) {
        // A nonzero cell shows as "normal" (0) and a zero cell as "reverse" (1), which
        // InCell(cell, -1, 1) states as stored = 1 - shown. Added with c.Add, these switches are
        // written at once and kept in mode files.
        Setting phase = ChoiceSetting(
            name, page, {"normal", "reverse"},
            [cell = cell] { return Number(ParamStore.GetInt(cell) != 0 ? 0.0 : 1.0); },
            [channel = channel](const SettingValue& v) {
                // Passes the tuple's channel index (0 or 1), not the cell; choice 1 means
                // reversed.
                SetMicPhaseReversed(channel, Whole(v) == 1);
            });
        phase.storage = InCell(cell, -1.0, 1.0); // the cell holds 0 when reversed
        c.Add(std::move(phase));
    }
}
