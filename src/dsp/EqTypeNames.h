#pragma once
// The names of the band types a user chooses, codes 0..5 (OFF, PEQ, LP, HP, LS, HS), as the
// band list shows them.

#include "i18n/Language.h"

inline constexpr int kUserBandTypeCount = 6;

inline constexpr TextPair kEqTypeNames[kUserBandTypeCount] = {
    {"关闭", "OFF"}, {"参量", "PEQ"}, {"低通", "LP"},
    {"高通", "HP"},  {"低架", "LS"},  {"高架", "HS"},
};
