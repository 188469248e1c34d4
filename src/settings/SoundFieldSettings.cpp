// The sound-field page: the room size and the positions of the listener and the eight
// speakers.
#include "dsp/SoundField.h"
#include "settings/SettingBuilders.h"
#include "settings/SettingNames.h"

#include <array>

void AddSoundFieldSettings(SettingCatalogueBuilder& c)
{
    Setting room;
    room.name = "soundfield.room";
    room.page = "sound field";
    room.unit = "m";
    room.kind = SettingKind::Room;
    room.storage = {SettingPlace::SoundFieldPlan, 0, 1.0, 0.0, true};
    room.range = Fixed(Range(kMinRoomMetres, kMaxRoomMetres));
    room.get = [] {
        const SoundFieldGeometry g = CurrentSoundFieldGeometry();
        return SettingValue{static_cast<double>(g.width), static_cast<double>(g.length)};
    };
    room.apply = [](const SettingValue& v) {
        SetSoundFieldRoomSize(static_cast<int>(v.a), static_cast<int>(v.b));
    };
    c.Add(std::move(room));
    for (int point = 0; point < kSoundFieldPointCount; ++point) {
        Setting s;
        s.name = SoundFieldPointSettingName(point);
        s.page = "sound field";
        s.unit = "m";
        s.kind = SettingKind::Point;
        // Tenths of a metre, sign and magnitude, two bytes per point after the room size.
        s.storage = {SettingPlace::SoundFieldPlan, 2 + 2 * point, 10.0, 0.0, false};
        s.range = Fixed(Range(-kMaxRoomMetres / 2.0, kMaxRoomMetres / 2.0, 0.1, 1));
        s.get = [point] {
            const SoundFieldPosition p =
                CurrentSoundFieldGeometry().points[static_cast<size_t>(point)];
            return SettingValue{PositionTenths(p.x) / 10.0, PositionTenths(p.y) / 10.0};
        };
        // Typed positions are limited to the room (as it is when the assignment is applied),
        // as the page's edit boxes are.
        s.apply = [point](const SettingValue& v) {
            const SoundFieldGeometry g = CurrentSoundFieldGeometry();
            const SoundFieldPosition at =
                LimitToRoom({static_cast<float>(v.a), static_cast<float>(v.b)}, g.width, g.length);
            MoveSoundFieldPoint(point, at, SoundFieldMove::Typed);
        };
        c.Add(std::move(s));
    }
}
