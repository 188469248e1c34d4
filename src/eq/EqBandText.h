#pragma once
// Reading numbers typed into the band list and the band editor.

#include <string_view>

// The leading decimal number of a text, the way "+3.0dB" reads 3.0 and "1000Hz" reads 1000:
// optional blanks, an optional sign, digits with an optional fraction and exponent; whatever
// follows is ignored. A text that does not start with a number, or a number that is not
// finite, reads 0. Independent of the C locale.
double ParseLeadingNumber(std::string_view text);

// A typed frequency in Hz: the leading number, times 1000 when "k" or "kHz" follows it (with
// or without a blank, any letter case), as the filter import reads "Fc 2.5 kHz"; "2.5k" is
// 2500 Hz, "1000Hz" and "1000" are 1000 Hz. Reads 0 like ParseLeadingNumber.
double ParseFrequencyText(std::string_view text);
