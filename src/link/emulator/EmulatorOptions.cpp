/*
 * Turns the emulator's command-line arguments into settings. ParseEmulateOption takes the state
 * file from --emulate, ParseEmulatorFaults reads a comma-separated fault list into an
 * EmulatorFaults, and ApplyEmulatorFaults copies the faults that were given onto EmulatorOptions.
 * Fault parsing works on a copy and writes it back only when every part has parsed, so a bad list
 * leaves the caller's faults as they were.
 */
#include "link/emulator/EmulatorOptions.h"

#include <charconv>

bool ParseEmulateOption(std::string_view arg, EmulatorOptions* out)
{
    constexpr std::string_view kFlag = "--emulate";
    // A prefix match alone would also accept "--emulated"; the checks below tell the two apart.
    if (arg.substr(0, kFlag.size()) != kFlag) {
        return false;
    }
    const std::string_view rest = arg.substr(kFlag.size());
    // A bare --emulate clears any state file set by an earlier argument, so the processor starts
    // from nothing saved.
    if (rest.empty()) {
        out->stateFile.clear();
        return true;
    }
    if (rest.front() != '=' || rest.size() == 1) {
        return false; // "--emulated", "--emulate=" are not ours
    }
    out->stateFile = std::string(rest.substr(1));
    return true;
}

namespace {
// A whole decimal number in [low, high].
bool ReadNumber(std::string_view text, long low, long high, long* out)
{
    long value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value < low ||
        value > high) {
        return false;
    }
    *out = value;
    return true;
}
} // namespace

bool ParseEmulatorFaults(std::string_view faultList, EmulatorFaults* out, std::string* error)
{
    EmulatorFaults faults = *out;
    size_t start = 0;
    // The <= lets an empty list or a trailing comma yield an empty part, which falls to the
    // unknown-fault error; e.g. "silent," fails on its second, empty part.
    while (start <= faultList.size()) {
        const size_t comma = faultList.find(',', start);
        const std::string_view part = faultList.substr(
            start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        const size_t colon = part.find(':');
        const std::string_view name = part.substr(0, colon);
        const std::string_view value =
            colon == std::string_view::npos ? std::string_view{} : part.substr(colon + 1);
        long number = 0;
        // silent must be the whole part, so "silent:1" reaches the unknown-fault error.
        if (part == "silent") {
            faults.silent = true;
        } else if (name == "latency" && colon != std::string_view::npos) {
            if (!ReadNumber(value, 0, kMaxFaultLatencyMs, &number)) {
                *error = "latency takes whole milliseconds 0.." +
                         std::to_string(kMaxFaultLatencyMs) + " (not '" + std::string(value) + "')";
                return false;
            }
            faults.latency = std::chrono::milliseconds(number);
        } else if (name == "drop" && colon != std::string_view::npos) {
            if (!ReadNumber(value, 1, kMaxFaultDropEvery, &number)) {
                *error = "drop takes a count 1.." + std::to_string(kMaxFaultDropEvery) + " (not '" +
                         std::string(value) + "')";
                return false;
            }
            faults.dropEvery = static_cast<unsigned>(number);
        } else {
            *error = "unknown fault '" + std::string(part) +
                     "' (faults: latency:MS, silent, drop:N, comma-separated)";
            return false;
        }
        if (comma == std::string_view::npos) {
            break;
        }
        start = comma + 1;
    }
    *out = faults;
    return true;
}

void ApplyEmulatorFaults(const EmulatorFaults& faults, EmulatorOptions* options)
{
    // Only faults that were given override the options; an unset latency, a false silent or a zero
    // drop count keeps what options already held.
    if (faults.latency) {
        options->latency = *faults.latency;
    }
    if (faults.silent) {
        options->silentAfterFirstRead = true;
    }
    if (faults.dropEvery != 0) {
        options->dropEvery = faults.dropEvery;
    }
}
