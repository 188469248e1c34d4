/*
 * Reads the number a typed text starts with: the start is checked by hand and the digits go to
 * from_chars, with the sign kept apart. ParseFrequencyText takes its value from
 * ParseLeadingNumber, then steps past the number's characters again to see whether a k follows.
 */
#include "eq/EqBandText.h"

#include <charconv>
#include <cmath>

double ParseLeadingNumber(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) {
        ++i;
    }
    bool negative = false;
    // from_chars takes no leading '+', so the sign is read here and put back on the value
    // afterwards.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // from_chars also reads "inf" and "nan"; only digits or a point may start a number here.
    if (i >= text.size() || !((text[i] >= '0' && text[i] <= '9') || text[i] == '.')) {
        return 0.0;
    }
    double value = 0.0;
    const char* first = text.data() + i;
    const auto r =
        std::from_chars(first, text.data() + text.size(), value, std::chars_format::general);
    if (r.ec != std::errc() || !std::isfinite(value)) {
        return 0.0;
    }
    return negative ? -value : value;
}

double ParseFrequencyText(std::string_view text)
{
    const double value = ParseLeadingNumber(text);
    // The unit is what follows the number's characters.
    size_t i = 0;
    while (i < text.size() &&
           (text[i] == ' ' || text[i] == '\t' || text[i] == '+' || text[i] == '-')) {
        ++i;
    }
    // For "2.5e+3 kHz" this steps over "2.5e+3", the blank is skipped next, and the k makes the
    // result 2500000; for "2.5 kHz" the result is 2500.
    while (i < text.size() && ((text[i] >= '0' && text[i] <= '9') || text[i] == '.' ||
                               text[i] == 'e' || text[i] == 'E')) {
        // An exponent's sign belongs to the number.
        if ((text[i] == 'e' || text[i] == 'E') && i + 1 < text.size() &&
            (text[i + 1] == '+' || text[i + 1] == '-')) {
            ++i;
        }
        ++i;
    }
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) {
        ++i;
    }
    const bool kilo = i < text.size() && (text[i] == 'k' || text[i] == 'K');
    return kilo ? value * 1000.0 : value;
}
