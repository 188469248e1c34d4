/*
 * Copies the whole setting into a SettingSnapshot and back. Both directions cover every store cell
 * from kFirstCell to kLastCell, the band memory image, the three memory blocks and the geometry.
 * Values are copied raw, without range limiting.
 */
#include "model/SettingSnapshot.h"

#include <span>

SettingSnapshot CaptureSetting()
{
    SettingSnapshot s;
    for (int cell = kFirstCell; cell <= kLastCell; ++cell) {
        s.SetCell(cell, ParamStore.GetBits(cell));
    }
    DeviceImage.Read(0, s.deviceImage);
    Block945.Read(0, s.block945);
    Block965.Read(0, s.block965);
    Block997.Read(0, s.block997);
    s.geometry = CurrentSoundFieldGeometry();
    return s;
}

void LoadSettingRaw(const SettingSnapshot& snapshot)
{
    for (int cell = kFirstCell; cell <= kLastCell; ++cell) {
        ParamStore.SetBits(cell, snapshot.Cell(cell));
    }
    DeviceImage.Write(0, snapshot.deviceImage);
    Block945.Write(0, snapshot.block945);
    Block965.Write(0, snapshot.block965);
    Block997.Write(0, snapshot.block997);
    // The geometry is taken from the snapshot instead of being decoded from Block945, so positions
    // finer than tenths survive.
    SetSoundFieldGeometry(snapshot.geometry);
}
