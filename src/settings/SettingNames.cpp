/*
 * Turns the numbers that pages use for their controls (port, slider, row, channel, page kind,
 * compressor place, band, point) into dotted setting names. Counts shift from 0 to 1 where a name
 * carries a number. Most functions give an empty string for an index outside their table or for a
 * page kind or place with no output.
 */
#include "settings/SettingNames.h"

#include "dsp/CompressorControl.h"
#include "dsp/DelayControl.h"
#include "dsp/InputParams.h"
#include "files/EqFilterFile.h"
#include "model/Outputs.h"
#include "model/SoundFieldGeometry.h"

#include <array>

std::string MicPortSettingName(int port)
{
    return "mic.port" + std::to_string(port + 1);
}

std::string NoiseGateTimeSettingName(int slider)
{
    static const std::array<const char*, 4> kNames{"mic.noisegate.attack", "mic.noisegate.release",
                                                   "music.noisegate.attack",
                                                   "music.noisegate.release"};
    // Any slider outside 0..3 gives an empty name.
    return slider >= 0 && slider < 4 ? kNames[static_cast<size_t>(slider)] : "";
}

std::string EffectSettingName(int row, int channel)
{
    static const std::array<const char*, kInputParamRows> kFields{
        "reverb-?.level",  "reverb-?.predelay", "reverb-?.time", "echo-?.level",
        "echo-?.predelay", "echo-?.time",       "echo-?.decay",  "mic-?.shift"};
    if (row < 0 || row >= kInputParamRows) {
        return "";
    }
    std::string name = kFields[static_cast<size_t>(row)];
    // Each template holds exactly one '?'. Channel 0 gives 'a' and every other channel gives 'b',
    // so row 3 with channel 1 gives "echo-b.level".
    name[name.find('?')] = channel == 0 ? 'a' : 'b'; // '?' stands for the channel letter
    return name;
}

std::string MixSettingName(int pageKind, int source)
{
    static const std::array<const char*, 4> kSources{"direct", "reverb", "echo", "music"};
    // OutputOf gives null for a page kind with no output, and that makes the name empty. For an
    // output named main, source 1 gives "main.mix.reverb".
    const OutputCells* o = OutputOf(pageKind);
    return o && source >= 0 && source < 4
               ? std::string(o->name) + ".mix." + kSources[static_cast<size_t>(source)]
               : "";
}

std::string SurroundSettingName(int pageKind)
{
    const OutputCells* o = OutputOf(pageKind);
    return o ? std::string(o->name) + ".srs" : "";
}

std::string CompressorSettingName(int group)
{
    // The output is looked up by the place its compressor is shown at, not by page kind. An
    // unknown place gives an empty name.
    const OutputCells* o = OutputShownAt(group);
    return o ? std::string("comp.") + o->name : "";
}

std::string CompressorSettingName(int group, int slider)
{
    static const std::array<const char*, COMP_SLIDER_COUNT> kFields{"threshold", "ratio", "attack",
                                                                    "release"};
    // For the compressor named main, slider 1 gives "comp.main.ratio". A slider outside the field
    // table gives an empty name.
    return slider >= 0 && slider < COMP_SLIDER_COUNT
               ? CompressorSettingName(group) + "." + kFields[static_cast<size_t>(slider)]
               : "";
}

std::string DelaySettingName(int channel)
{
    return std::string("delay.") + DelayChannelName(channel);
}

std::string EqSettingName(int kind)
{
    return std::string("eq.") + EqScriptName(kind);
}

std::string EqSettingName(int kind, int band)
{
    // The band counts from 0 but the name counts from 1, so band 2 of the main kind gives
    // "eq.main.3".
    return EqSettingName(kind) + "." + std::to_string(band + 1);
}

std::string SoundFieldPointSettingName(int point)
{
    static const std::array<const char*, kSoundFieldPointCount> kPoints{
        "listener", "main-l", "center", "main-r", "rear-l", "sub", "rear-r", "top-l", "top-r"};
    // Point 0 gives "soundfield.listener" and point 8 gives "soundfield.top-r". Anything outside
    // the point count gives an empty name.
    return point >= 0 && point < kSoundFieldPointCount
               ? std::string("soundfield.") + kPoints[static_cast<size_t>(point)]
               : "";
}
