// The features window: mic boost, the music low-pass, music AGC and the automatic Sub level.
#include "dsp/Features.h"
#include "model/ParamIds.h"
#include "settings/SettingBuilders.h"

// Adds the features window's settings. Several readers go through ReadFeatures instead of the
// stored cell, and both music AGC settings share one check that depends on the connected
// processor's command set.
void AddFeatureSettings(SettingCatalogueBuilder& c)
{
    Setting boost = SwitchSetting(
        "mic.boost", "features", [] { return Number(ReadFeatures().boostOn); },
        [](const SettingValue& v) { SetFeatureMicBoostOn(On(v)); });
    // The switch's state is kept in the mic boost cell.
    boost.storage = InCell(PRM_MIC_BOOST_ON);
    c.Add(std::move(boost));
    // Whole dB from 0 to kMicBoostMax; the value is stored negated, as the comment below says.
    Setting boostLevel = NumberSetting(
        "mic.boost.level", "features", "dB", Range(0, kMicBoostMax),
        [] { return Number(ReadFeatures().boostDb); },
        [](const SettingValue& v) { SetFeatureMicBoost(Whole(v)); });
    // Kept as -dB in the mic boost block.
    boostLevel.storage = {SettingPlace::MicBoostBlock, 0, -1.0, 0.0, true};
    c.Add(std::move(boostLevel));
    c.Add(NumberSetting(
        "music.lpf.freq", "features", "Hz", Range(kMusicLowPassMinHz, kMusicLowPassMaxHz),
        [] { return Number(ReadFeatures().lowPassHz); },
        [](const SettingValue& v) { SetMusicLowPassFrequency(Whole(v)); }));
    // settings.back() is the setting just added, so this line must stay right after that Add.
    c.settings.back().storage = {SettingPlace::BandMemory, kMusicLowPassBand, 1.0, 0.0, true};
    c.Add(CellNumber("music.lpf.delay", "features", PRM_MUSIC_LPF_DELAY,
                     [](const SettingValue& v) { SetMusicLowPassDelay(Whole(v)); }));
    c.Add(CellNumber("music.lpf.gain", "features", PRM_MUSIC_LPF_GAIN,
                     [](const SettingValue& v) { SetMusicLowPassGain(Whole(v)); }));
    // Music AGC exists from command set 9 on; older processors refuse it.
    const auto agcCheck = [](const SettingValue&, const EarlierValue&) {
        // Evaluated each time a command runs, so the result follows the processor connected at
        // that time.
        return AgcAvailableNow() ? std::string()
                                 : "music AGC needs a processor with command set " +
                                       std::to_string(kMusicAgcFirstCmdSet) + " or newer";
    };
    Setting agc = CellSwitch("music.agc", "features", PRM_MUSIC_AGC_ON, false,
                             [](const SettingValue& v) { SetFeatureMusicAgcOn(On(v)); });
    // Replaces the reader CellSwitch set up with the state from ReadFeatures.
    agc.get = [] { return Number(ReadFeatures().agcOn); };
    agc.check = agcCheck;
    c.Add(std::move(agc));
    Setting agcLevel =
        CellNumber("music.agc.level", "features", PRM_MUSIC_AGC_LEVEL, [](const SettingValue& v) {
            // The level goes out in tenths, rounded: 1.26 becomes lround(12.6) = 13.
            SetFeatureMusicAgcTenths(static_cast<int>(std::lround(v.a * 10.0)));
        });
    // Divides the tenths back, so 13 reads 1.3.
    agcLevel.get = [] { return Number(ReadFeatures().agcTenths / 10.0); };
    agcLevel.check = agcCheck;
    c.Add(std::move(agcLevel));
    Setting autoSub = CellSwitch("autosub", "features", PRM_AUTOSUB_ON, false,
                                 [](const SettingValue& v) { SetAutoSubOn(On(v)); });
    // Replaces the reader CellSwitch set up with the state from ReadFeatures.
    autoSub.get = [] { return Number(ReadFeatures().autoSubOn); };
    c.Add(std::move(autoSub));
    c.Add(CellNumber("autosub.level", "features", PRM_AUTOSUB_LEVEL,
                     [](const SettingValue& v) { SetAutoSubLevel(Whole(v)); }));
}
