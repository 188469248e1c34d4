// diff: two settings compared by name, as diff(1) compares two files.
#include "cli/CliCommand.h"
#include "cli/CliTarget.h"
#include "cli/CmdDevice.h"
#include "history/SettingComparison.h"
#include "link/LinkState.h"
#include "settings/SettingText.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

int RunDiff(const std::vector<std::string>& args);

const CliCommand kDiff{
    "diff", "compare two settings by name: mode files or the processor",
    "usage: dsp4620-cli diff A B [--json] [OPTIONS]\n"
    "  A and B are mode files, or 'device' for the processor (a file named device is\n"
    "  ./device). Prints one line per setting that differs, in the order of 'list':\n"
    "      NAME: VALUE_A -> VALUE_B\n"
    "  with the values' units. Against 'device' a file is taken as the processor keeps it\n"
    "  once the file is pushed (some values only to its own steps and minimums), so a file\n"
    "  pushed to the processor compares equal to it.\n"
    "  The machine settings are not compared (no mode file keeps\n"
    "  them). When the processor keeps its main volumes by power rather than by mode, a\n"
    "  file pushed to it leaves its mic and music volumes as they were: against 'device' they\n"
    "  are then not compared either.\n"
    "  --json  the differences as one object {\"NAME\": [VALUE_A, VALUE_B], ...}\n"
    "  Exit status as diff(1): 0 the same, 1 different, 2 trouble (a file that cannot be\n"
    "  read, no processor, a usage error).\n" CLI_DEVICE_OPTIONS,
    RunDiff};
const CliRegistration registerDiff(kDiff);

constexpr const char* kDevice = "device";

struct Side
{
    std::vector<Assignment> settings;
    // The processor keeps the mic and music volumes across modes (machine settings: by power).
    bool volumesByPower = false;
};

// A folder of its own for the emulated processor's state, removed with it.
class ScratchFolder
{
public:
    ScratchFolder()
    {
        std::error_code ec;
        std::string pattern = (std::filesystem::temp_directory_path(ec) / "dsp4620-diff-XXXXXX");
        if (mkdtemp(pattern.data()) != nullptr) {
            path_ = pattern;
        }
    }
    ~ScratchFolder()
    {
        if (!path_.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(path_, ec);
        }
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Reads one side; nullopt (after one line on stderr from the target) when it cannot be read.
// asPushed: a file is seen as the processor keeps it once the file has been pushed to it
// (the processor holds some values only to its own steps and minimums): it is pushed to a
// fresh emulated processor and read back from there.
std::optional<Side> Read(const std::string& what, const TargetOptions& device, bool asPushed)
{
    TargetOptions options = device;
    ScratchFolder scratch;
    if (what != kDevice && asPushed) {
        if (scratch.Path().empty()) {
            std::fprintf(stderr, "dsp4620-cli: no temporary folder for the comparison\n");
            return std::nullopt;
        }
        const std::string state = (scratch.Path() / "processor").string();
        if (RunDeviceRestore({what, "--emulate=" + state}) != 0) {
            return std::nullopt;
        }
        options = {};
        options.emulate = true;
        options.emulator.stateFile = state;
    } else if (what != kDevice) {
        options = {};
        options.file = what;
    }
    CliTarget target(options);
    if (!target.Open()) {
        return std::nullopt;
    }
    Side side;
    side.settings = PresentSettings();
    side.volumesByPower = what == kDevice && g_MachineSettings.Get(0) == 0;
    target.Finish(false);
    return side;
}

int RunDiff(const std::vector<std::string>& args)
{
    if (CliWantsHelp(kDiff, args)) {
        return 0;
    }
    TargetOptions device;
    bool deviceOption = false;
    bool json = false;
    std::vector<std::string> sides;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--json") {
            json = true;
            continue;
        }
        std::string error;
        switch (TakeTargetOption(args, &i, &device, false, &error)) {
        case TakeResult::Error:
            return CliUsageError(kDiff, error);
        case TakeResult::Taken:
            deviceOption = true;
            continue;
        case TakeResult::NotTarget:
            break;
        }
        if (args[i].size() > 1 && args[i][0] == '-') {
            return CliUsageError(kDiff, "unknown option " + args[i]);
        }
        sides.push_back(args[i]);
    }
    if (sides.size() != 2) {
        return CliUsageError(kDiff, "give two settings to compare: A B (mode files or device)");
    }
    const bool withDevice = sides[0] == kDevice || sides[1] == kDevice;
    if (deviceOption && !withDevice) {
        return CliUsageError(kDiff, "processor options belong to a side named device");
    }

    const std::optional<Side> a = Read(sides[0], device, withDevice);
    if (!a) {
        return 2;
    }
    // The processor is read once however often it is named.
    const std::optional<Side> b =
        sides[1] == sides[0] && sides[0] == kDevice ? a : Read(sides[1], device, withDevice);
    if (!b) {
        return 2;
    }
    const bool volumesAside = a->volumesByPower || b->volumesByPower;
    std::vector<SettingDifference> differences;
    for (const SettingDifference& d : CompareSettings(a->settings, b->settings)) {
        if (volumesAside &&
            (d.setting->name == "mic.volume" || d.setting->name == "music.volume")) {
            continue;
        }
        differences.push_back(d);
    }

    if (json) {
        // Laid out as 'get --json' lays out its object.
        std::string out = "{";
        for (const SettingDifference& d : differences) {
            out += std::string(out.size() > 1 ? "," : "") + "\n  " + JsonQuote(d.setting->name) +
                   ": [" + FormatJsonValue(*d.setting, d.a) + ", " +
                   FormatJsonValue(*d.setting, d.b) + "]";
        }
        std::printf("%s%s}\n", out.c_str(), differences.empty() ? "" : "\n");
    } else {
        for (const SettingDifference& d : differences) {
            std::printf("%s: %s -> %s\n", d.setting->name.c_str(),
                        FormatWithUnit(*d.setting, d.a).c_str(),
                        FormatWithUnit(*d.setting, d.b).c_str());
        }
    }
    return differences.empty() ? 0 : 1;
}

} // namespace
