// The targets of dsp4620-cli: the processor reached through the hidraw backend or the
// built-in emulated processor, with the program's own synchronisations, or a mode file.
#include "cli/CliTarget.h"

#include "dsp/Dynamics.h"
#include "files/ModeFile.h"
#include "i18n/Language.h"
#include "link/HidrawBackend.h"
#include "link/LinkState.h"
#include "link/Protocol.h"
#include "link/UsbTransport.h"
#include "link/controller/AccessHint.h"
#include "link/controller/Identification.h"
#include "link/emulator/EmulatedProcessor.h"
#include "link/emulator/VirtualHidBus.h"
#include "model/CmdVersion.h"
#include "model/DeviceMemory.h"
#include "model/ParamStore.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <thread>

namespace {
// "--name VALUE" or "--name=VALUE"; true when args[*i] is this option (value in *value, empty
// when missing).
bool TakeValue(const std::vector<std::string>& args, size_t* i, const std::string& name,
               std::string* value, bool* present)
{
    // With the value as the next argument, *i is advanced past it; when the option is the last
    // argument the value is left empty, and each caller turns that into its "needs a file" error.
    const std::string& a = args[*i];
    if (a == name) {
        *present = true;
        if (*i + 1 < args.size()) {
            *value = args[++*i];
        } else {
            value->clear();
        }
        return true;
    }
    // A prefix test: "--trace=out.txt" gives "out.txt", while a bare "--trace=" gives an empty
    // value and so the same error as a missing one.
    if (a.rfind(name + "=", 0) == 0) {
        *present = true;
        *value = a.substr(name.size() + 1);
        return true;
    }
    return false;
}
} // namespace

// The options of this file whose value can come as the following argument rather than after "=".
bool TargetOptionTakesValue(const std::string& arg)
{
    return arg == "--trace" || arg == "--file" || arg == "--output";
}

// Returns Taken, Error (with *error set) or NotTarget; *i moves on only when TakeValue consumed a
// separate value argument.
TakeResult TakeTargetOption(const std::vector<std::string>& args, size_t* i, TargetOptions* out,
                            bool withFile, std::string* error)
{
    const std::string& a = args[*i];
    std::string value;
    bool present = false;
    if (ParseEmulateOption(a, &out->emulator)) {
        out->emulate = true;
        return TakeResult::Taken;
    }
    if (a.rfind(kEmulateFaultOption, 0) == 0) {
        std::string why;
        if (!ParseEmulatorFaults(std::string_view(a).substr(kEmulateFaultOption.size()),
                                 &out->faults, &why)) {
            *error = "--emulate-fault: " + why;
            return TakeResult::Error;
        }
        out->faultGiven = true;
        return TakeResult::Taken;
    }
    // A bare "--emulate-fault" gets a hint with the expected form instead of being passed on as
    // unknown.
    if (a == "--emulate-fault") {
        *error = "--emulate-fault needs faults: --emulate-fault=latency:MS,silent,drop:N";
        return TakeResult::Error;
    }
    if (a == "--short-waits") {
        out->shortWaits = true;
        return TakeResult::Taken;
    }
    if (a == "--emulate-silent") {
        out->silent = true;
        return TakeResult::Taken;
    }
    if (a.rfind("--emulate-unplug-after=", 0) == 0) {
        // For tests of a link lost on the way.
        long n = 0;
        // 23 is the length of "--emulate-unplug-after="; the end check rejects trailing text
        // ("=5x"), an empty count fails from_chars, and a negative one is refused.
        const auto [end, ec] = std::from_chars(a.data() + 23, a.data() + a.size(), n);
        if (ec != std::errc() || end != a.data() + a.size() || n < 0) {
            *error = "bad report count in '" + a + "'";
            return TakeResult::Error;
        }
        out->unplugAfter = n;
        return TakeResult::Taken;
    }
    if (a.rfind("--emulate-model=", 0) == 0) {
        // For tests of the rejection: the emulated processor reports this model.
        out->emulator.model = a.substr(16);
        return TakeResult::Taken;
    }
    if (a.rfind("--emulate-cmd-version=", 0) == 0) {
        // Decimal, or hexadecimal with 0x.
        int v = 0;
        const char* first = a.data() + 22;
        // 22 is the length of "--emulate-cmd-version="; hexadecimal needs at least one digit after
        // "0x" (size above 24), so "=0x1F" gives 31, "=0x" is read as decimal and fails at the
        // "x", and "=300" is refused as above 255.
        const bool hex = a.size() > 24 && first[0] == '0' && (first[1] == 'x' || first[1] == 'X');
        const auto [end, ec] =
            std::from_chars(hex ? first + 2 : first, a.data() + a.size(), v, hex ? 16 : 10);
        if (ec != std::errc() || end != a.data() + a.size() || v < 0 || v > 255) {
            *error = "bad command-set version in '" + a + "'";
            return TakeResult::Error;
        }
        out->emulator.cmdVersion = static_cast<uint8_t>(v);
        return TakeResult::Taken;
    }
    if (TakeValue(args, i, "--trace", &value, &present)) {
        if (value.empty()) {
            *error = "--trace needs a file";
            return TakeResult::Error;
        }
        out->trace = value;
        return TakeResult::Taken;
    }
    // Without withFile, --file and --output are left to the caller as NotTarget.
    if (!withFile) {
        return TakeResult::NotTarget;
    }
    if (TakeValue(args, i, "--file", &value, &present)) {
        if (value.empty()) {
            *error = "--file needs a mode file";
            return TakeResult::Error;
        }
        out->file = value;
        return TakeResult::Taken;
    }
    if (TakeValue(args, i, "--output", &value, &present)) {
        if (value.empty()) {
            *error = "--output needs a file";
            return TakeResult::Error;
        }
        out->output = value;
        return TakeResult::Taken;
    }
    return TakeResult::NotTarget;
}

DeviceLink::DeviceLink() = default;

DeviceLink::~DeviceLink()
{
    Close(true);
}

bool DeviceLink::Open(const TargetOptions& args)
{
    // The trace is opened before the observer is installed, so it can record from the first report
    // on.
    if (!args.trace.empty()) {
        std::string error;
        if (!trace_.Open(args.trace, &error)) {
            std::fprintf(stderr, "dsp4620-cli: %s\n", error.c_str());
            return false;
        }
    }
    // Each incoming report is counted under its byte 1, the per-command count that Received and
    // WaitForReply compare; the counters are atomic so polling can read them while reports arrive.
    SetUsbWireObserver([this](char direction, const Report& report) {
        if (direction == '<') {
            received_[report[1]].fetch_add(1);
            total_.fetch_add(1);
        }
        if (trace_.IsOpen()) {
            trace_.Record(direction, report);
        }
    });
    if (args.faultGiven && !args.emulate) {
        std::fprintf(stderr, "dsp4620-cli: --emulate-fault works on the emulated processor: add "
                             "--emulate\n");
        return false;
    }
    if (args.emulate) {
        EmulatorOptions options = args.emulator;
        // Latency is cleared before the faults are applied, so any latency the emulator gets comes
        // from those faults.
        options.latency = std::chrono::milliseconds(0);
        ApplyEmulatorFaults(args.faults, &options);
        std::string error;
        bus_ = MakeEmulatedBus(options, &error);
        if (!bus_) {
            std::fprintf(stderr, "dsp4620-cli: %s: %s\n", options.stateFile.c_str(), error.c_str());
            return false;
        }
        // The emulated processor answers at once, but on a busy machine its thread and the
        // read thread may wake tens of milliseconds late: the pacing leaves a wide margin (and
        // a slow processor its latency on top), so that answers are still waited for and a
        // trace reads the same on every run. Few commands go unanswered, so it costs little.
        const std::chrono::milliseconds margin(250);
        // Pacing is the 250 ms margin plus the latency: a 100 ms latency fault gives 350 ms.
        SetUsbTimings({margin + options.latency, std::chrono::milliseconds(200)});
        if (args.silent) {
            bus_->Processor(kEmulatedProcessorPath)->SetSilent(true);
        }
        if (args.unplugAfter >= 0) {
            bus_->UnplugAfter(kEmulatedProcessorPath, static_cast<unsigned>(args.unplugAfter));
        }
        SetUsbBackend(bus_.get());
    } else {
        hidraw_ = std::make_unique<HidrawBackend>();
        SetUsbTimings({});
        SetUsbBackend(hidraw_.get());
    }
    // The emulated processor and --short-waits use zero synchronisation timings; real hardware
    // keeps the defaults.
    timings_ = args.emulate || args.shortWaits ? SyncTimings::Zero() : SyncTimings{};
    // Anything but 1 means no usable device.
    if (ConnectUsbDevice() != 1) {
        // Found but closed to this user: name the node and the fix.
        const std::string denied = UsbAccessDeniedPath();
        if (!denied.empty()) {
            std::fprintf(stderr, "dsp4620-cli: %s\n",
                         AccessDeniedText(denied, kLanguageEnglish).c_str());
        } else {
            std::fprintf(stderr, "dsp4620-cli: no processor found (USB HID 2010:1031)%s\n",
                         args.emulate ? "" : "; is it plugged in?");
        }
        return false;
    }
    path_ = UsbDevicePath();
    return true;
}

void DeviceLink::Close(bool farewell)
{
    // The device is closed and the backend and observer detached before bus_ and hidraw_, which
    // they point to, are destroyed.
    CloseUsbDevice(farewell);
    SetUsbBackend(nullptr);
    SetUsbWireObserver({});
    if (bus_) {
        if (auto processor = bus_->Processor(kEmulatedProcessorPath)) {
            std::string error;
            if (!processor->Save(&error)) {
                std::fprintf(stderr, "dsp4620-cli: state file: %s\n", error.c_str());
                // Recorded for Finish, which reports failure through SaveFailed even when the link
                // itself was fine.
                saveFailed_ = true;
            }
        }
        bus_.reset();
    }
    hidraw_.reset();
    trace_.Close();
}

// Succeeds once the count for command rises above before, a count taken before the request went
// out; gives up when the pacing time has passed or the read thread has ended, polling every
// millisecond.
bool DeviceLink::WaitForReply(uint8_t command, uint64_t before) const
{
    const auto end = std::chrono::steady_clock::now() + CurrentUsbTimings().pacing;
    while (Received(command) <= before) {
        if (std::chrono::steady_clock::now() > end || g_bReadThreadEnd.load() == 1) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

namespace {
// Refuses a silent or rejected processor with one line; true when it was accepted.
bool Accepted(DeviceLink& link, IdentifyVerdict verdict)
{
    // No report came in at all: the link is closed without a farewell, whereas a rejected
    // processor that did answer gets one.
    if (link.ReceivedTotal() == 0) {
        std::fprintf(stderr, "dsp4620-cli: the processor at %s does not answer\n",
                     link.Path().c_str());
        link.Close(false);
        return false;
    }
    if (verdict != IdentifyVerdict::Accepted) {
        std::fprintf(stderr, "dsp4620-cli: %s (model \"%s\", command-set version 0x%02X)\n",
                     RejectionText(verdict), g_szModel.Utf8().c_str(), g_nCmdVersion.load());
        link.Close(true);
        return false;
    }
    return true;
}
} // namespace

bool ReadWholeSetting(DeviceLink& link)
{
    SyncWaiter waiter;
    // Counted before the synchronisation, so WaitForReply waits for a table answer newer than any
    // already received.
    const uint64_t tables = link.Received(kCmdReadRemoteTable);
    const SyncResult r = SynchronizeData(SyncDirection::Read, link.Timings(), waiter, {});
    if (!Accepted(link, r.verdict)) {
        return false;
    }
    // The last answer may still be on its way when the thread's commands are all out.
    if (r.refused == 0 && r.unread > 0) {
        std::fprintf(stderr, "dsp4620-cli: %d values could not be read from the processor\n",
                     r.unread);
        link.Close(false);
        return false;
    }
    if (!r.complete || !link.WaitForReply(kCmdReadRemoteTable, tables)) {
        // sent plus refused is the number of commands the synchronisation had: 40 sent and 2
        // refused reads "40 of 42".
        std::fprintf(stderr,
                     "dsp4620-cli: the read from the processor did not finish (%d of %d "
                     "commands went out)\n",
                     r.sent, r.sent + r.refused);
        link.Close(false);
        return false;
    }
    return true;
}

bool IdentifyOnly(DeviceLink& link)
{
    SyncWaiter waiter;
    // The link gets its settle time before identification is sent.
    waiter.WaitFor(link.Timings().settle);
    SyncResult ident;
    return Accepted(link, SendIdentification(&ident));
}

// Clears the link state, parameters, device memory and pause function, so each target starts from
// the program's defaults rather than from a previous target.
void StartFromScratch()
{
    ResetLinkState();
    ParamStore.ResetToDefaults();
    ResetDeviceMemoryToStartup();
    SetPauseFunction({});
}

CliTarget::CliTarget(TargetOptions options) : options_(std::move(options)) {}

CliTarget::~CliTarget()
{
    if (link_) {
        link_->Close(true);
    }
}

bool CliTarget::Open()
{
    StartFromScratch();
    if (IsFile()) {
        // A mode file needs no link: the setting comes from the file, and link_ stays empty.
        const ModeFileResult read = ReadModeFile(options_.file, deviceInfo_);
        if (!read.Ok()) {
            std::fprintf(stderr, "dsp4620-cli: %s: %s\n", options_.file.c_str(),
                         read.reason.empty() ? "not a mode file" : read.reason.c_str());
            return false;
        }
        // Mode files are made for the processor this program accepts: its command set decides
        // what an edit stores (music AGC, SRS 3D), not the start-up value of a missing link.
        g_nCmdVersion = kAcceptedCmdVersion;
        opened_ = true;
        return true;
    }
    link_ = std::make_unique<DeviceLink>();
    // A failed open leaves link_ in place; the destructor closes it with a farewell.
    if (!link_->Open(options_) || !ReadWholeSetting(*link_)) {
        return false;
    }
    opened_ = true;
    return true;
}

bool CliTarget::ReadAgain()
{
    return link_ && ReadWholeSetting(*link_);
}

bool CliTarget::Finish(bool save)
{
    if (!opened_) {
        return false;
    }
    // Cleared first, so a second Finish returns false without closing or writing again.
    opened_ = false;
    if (IsFile()) {
        // Nothing is written when not saving, or when nothing changed and no --output was given;
        // with --output the file is written there even unchanged, otherwise it replaces the mode
        // file it came from.
        if (!save || (!changed_ && options_.output.empty())) {
            return true;
        }
        const std::string& path = options_.output.empty() ? options_.file : options_.output;
        const ModeFileResult written = WriteModeFile(path, deviceInfo_);
        if (!written.Ok()) {
            std::fprintf(stderr, "dsp4620-cli: %s: %s\n", path.c_str(), written.reason.c_str());
            return false;
        }
        return true;
    }
    // Writes to a link that died on the way were dropped: that is no success.
    const bool lost = g_bConnected.load() == 0 || g_bReadThreadEnd.load() == 1;
    if (lost) {
        std::fprintf(stderr, "dsp4620-cli: the link to the processor was lost; not everything "
                             "was sent\n");
    }
    // The farewell goes out only over a link still alive; a save failure of the emulated state
    // also makes the result false.
    link_->Close(!lost);
    return !lost && !link_->SaveFailed();
}
