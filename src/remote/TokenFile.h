#pragma once
// The access token's file: one line. A missing file is created with a new token and mode 0600
// (its folder too, mode 0700); a file that others may read, or that holds no usable token, is
// refused with a message naming it.

#include <string>

// The default place: $XDG_CONFIG_HOME/dsp4620/remote-token, or ~/.config/dsp4620/remote-token.
std::string DefaultTokenFilePath();

struct TokenFileResult
{
    bool ok = false;
    bool created = false;
    std::string token;
    std::string error; // "PATH: reason" when !ok
};

TokenFileResult LoadOrCreateTokenFile(const std::string& path);
