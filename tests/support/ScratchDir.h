#pragma once
// A fresh folder of its own for one test in the temporary folder, named by mkdtemp: nothing of
// the test's name (a parameterised test's name holds a '/') goes into the path, so removing
// the folder when the test ends leaves nothing behind.

#include <filesystem>
#include <stdexcept>
#include <stdlib.h>
#include <string>

inline std::filesystem::path MakeScratchDir(const std::string& prefix)
{
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed for " + pattern);
    }
    return pattern;
}
