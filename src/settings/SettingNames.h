#pragma once
// How setting names are made, for the catalogue that makes them and the pages that bind their
// controls to them. Numbers count from 0 here and from 1 in the names.

#include <string>

// "mic.port1" (port 0..3).
std::string MicPortSettingName(int port);
// "mic.noisegate.attack", "mic.noisegate.release", "music.noisegate.attack",
// "music.noisegate.release" for the noise gate dialog's sliders 0..3.
std::string NoiseGateTimeSettingName(int slider);
// "reverb-a.level", ... for a row of the input page's effect list (InputParamRow) and mic
// channel 0 (A) or 1 (B).
std::string EffectSettingName(int row, int channel);
// "main.mix.direct" for an output's page kind and a mix source (OutputMixSource); "main.srs".
std::string MixSettingName(int pageKind, int source);
std::string SurroundSettingName(int pageKind);
// "comp.main" for the compressor shown at place 0..4; with a slider (CompSlider) its field,
// "comp.main.ratio".
std::string CompressorSettingName(int group);
std::string CompressorSettingName(int group, int slider);
// "delay.main-l" for a delay row (DelayChannel).
std::string DelaySettingName(int channel);
// "eq.main" for a page kind; with a band (a Sub slot) "eq.main.3".
std::string EqSettingName(int kind);
std::string EqSettingName(int kind, int band);
// "soundfield.listener", ... for a sound-field point (SoundFieldPoint).
std::string SoundFieldPointSettingName(int point);
