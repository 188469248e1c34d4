/*
 * Turns the band record's raw ranges into user units and applies them to single values, whole
 * bands, type changes and loaded records. Every editor and the importer therefore clamp the same
 * way.
 */
#include "dsp/EqBandRules.h"

#include "model/CellRanges.h"

#include <algorithm>
#include <cmath>

// These are computed at start-up from the range table: raw gain divided by 20, and raw Q divided
// by 1000. The smallest Q is taken from PEQ's range.
const double kBandGainLimitDb = kBandGainRawMax / 20.0;
const double kBandFreqMinHz = kBandFreqMin;
const double kBandFreqMaxHz = kBandFreqMax;
const double kBandQMin = BandQRangeForType(EQ_TYPE_PEQ).minRaw / 1000.0;

bool HasUserGain(int type)
{
    return type == EQ_TYPE_PEQ || type == EQ_TYPE_LS || type == EQ_TYPE_HS;
}

bool IsPassType(int type)
{
    // Any code above HS counts as a pass type alongside LP and HP.
    return type == EQ_TYPE_LP || type == EQ_TYPE_HP || type > EQ_TYPE_HS;
}

double MaxQForType(int type)
{
    return BandQRangeForType(type).maxRaw / 1000.0;
}

int ShownBandType(int type)
{
    if (type >= EQ_TYPE_OFF && type <= EQ_TYPE_HS) {
        return type;
    }
    // Codes above 5 alternate by parity: 18 shows LP and 19 shows HP.
    return type % 2 == 0 ? EQ_TYPE_LP : EQ_TYPE_HP;
}

double LimitBandGain(int type, double gainDb)
{
    if (IsPassType(type) || !std::isfinite(gainDb)) {
        return 0.0;
    }
    return std::clamp(gainDb, -kBandGainLimitDb, kBandGainLimitDb);
}

double LimitBandQ(int type, double q)
{
    return std::clamp(q, kBandQMin, MaxQForType(type));
}

double LimitBandFreq(double freqHz)
{
    return std::clamp(freqHz, kBandFreqMinHz, kBandFreqMaxHz);
}

EqBand LimitBand(EqBand band)
{
    band.gain = LimitBandGain(band.type, band.gain);
    band.q = LimitBandQ(band.type, band.q);
    // The frequency is clamped as a double and converted back, so 5 Hz becomes 20.
    band.freq = static_cast<int>(LimitBandFreq(band.freq));
    return band;
}

EqBand ChooseBandType(EqBand band, int type)
{
    band.type = type;
    if (type == EQ_TYPE_PEQ) {
        band.q = LimitBandQ(type, kChosenPeqQ);
    } else if (type >= EQ_TYPE_LP && type <= EQ_TYPE_HS) {
        band.gain = 0.0;
        band.q = LimitBandQ(type, kChosenOtherQ);
    }
    return band;
}

EqBand ClampLoadedBand(const EqBand& stored, const EqBand& previous, int maxType)
{
    // Starting from the previous record means any field the stored band cannot supply keeps the
    // editor's value.
    EqBand b = previous;
    b.type = (stored.type < 0 || stored.type > maxType) ? EQ_TYPE_OFF : stored.type;
    b.gain = LimitBandGain(b.type, stored.gain);
    if (stored.freq != 0) {
        b.freq = static_cast<int>(LimitBandFreq(stored.freq));
    }
    if (std::isfinite(stored.q) && std::fabs(stored.q) >= 1e-7) {
        b.q = LimitBandQ(b.type, stored.q);
    } else if (b.type >= EQ_TYPE_PEQ && b.type <= EQ_TYPE_HS) {
        b.q = ChooseBandType(b, b.type).q;
    }
    return b;
}
