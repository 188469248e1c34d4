#pragma once
// The rules of an equaliser band, written once for every editor (the EQ panel, the band list,
// the command line), the filter import and the checks: which types have a gain, the Q range
// of a type, what a crossover stage code shows as, the limits of a user's value and of a
// stored record taken into an editor, and what choosing a type does to the other fields.
//
// The numbers (gain raw range, frequency range, Q ranges) are the band record's, from the
// model's range table.

#include "model/EqBandRecord.h"

// -15..+15 dB, 20..20000 Hz.
extern const double kBandGainLimitDb;
extern const double kBandFreqMinHz;
extern const double kBandFreqMaxHz;
// The smallest Q of every type.
extern const double kBandQMin;

// Types whose gain the user sets: PEQ, LS and HS.
bool HasUserGain(int type);
// Low pass, high pass and every crossover stage code above 5: their gain is always 0.
bool IsPassType(int type);
// Q up to 2 for LP, HP, LS and HS; up to 30 for PEQ and every other code (off and the
// crossover stages, whose Q the design ignores, keep what they hold).
double MaxQForType(int type);
// The user type (0..5) a type code shows: itself for 0..5; a crossover stage code as the side
// it passes, LP for an even code and HP for an odd one.
int ShownBandType(int type);

// A user's value for a band of `type`: the gain 0 for a pass type (and for a value that is not
// a number), otherwise limited to -15..+15 dB; the Q limited to the type's range; the frequency
// limited to 20..20000 Hz.
double LimitBandGain(int type, double gainDb);
double LimitBandQ(int type, double q);
double LimitBandFreq(double freqHz);
// All four fields of a band limited as above.
EqBand LimitBand(EqBand band);

// Choosing a type: the type is set; PEQ takes Q 1.41, LP, HP, LS and HS take gain 0 and Q 0.7;
// other codes change nothing else.
inline constexpr double kChosenPeqQ = 1.41;
inline constexpr double kChosenOtherQ = 0.7;
EqBand ChooseBandType(EqBand band, int type);

// A stored record as an editor takes it (the band memory may hold anything): a type outside
// 0..maxType is OFF; the gain 0 for a pass type, otherwise limited; a frequency of 0 keeps the
// previous one, any other is limited; a Q of 0 becomes the chosen Q of PEQ (1.41) or of types
// 2..5 (0.7), other types keeping the previous Q; any other Q is limited to the type's range.
EqBand ClampLoadedBand(const EqBand& stored, const EqBand& previous, int maxType);
