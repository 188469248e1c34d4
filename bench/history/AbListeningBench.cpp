// A/B listening against the emulated processor answering every report after 2 ms, through the
// real transport: the time from pressing the toggle until the processor has taken the last
// report of the switch, and the reports a switch sends, beside those of a full push (332).
//
// The two sides differ as a tuning session makes them differ: a few EQ bands, a volume, a
// compressor, the listener's position (and with it every delay).

#include "dsp/CompressorControl.h"
#include "dsp/EqBands.h"
#include "dsp/FullPush.h"
#include "dsp/MasterWrites.h"
#include "dsp/SoundField.h"
#include "history/AbListening.h"
#include "link/LinkState.h"
#include "link/Protocol.h"
#include "link/UsbTransport.h"
#include "link/controller/Synchronizer.h"
#include "model/Report.h"
#include "support/EmulatedProcessorLink.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

void TuneSomething()
{
    SetMasterVolume(MasterVolume::Music, 45);
    SetEqBand(EQ_KIND_MAIN, 2, EQ_TYPE_PEQ, 3.5, 1600, 2.0);
    SetEqBand(EQ_KIND_MAIN, 5, EQ_TYPE_PEQ, -2.0, 6300, 4.0);
    SetEqBand(EQ_KIND_SUB, 1, EQ_TYPE_PEQ, -4.0, 55, 5.0);
    MoveCompressorSlider(COMP_GROUP_MAIN, COMP_SLIDER_THRESHOLD, -18);
    MoveSoundFieldPoint(SF_LISTENER, {0.5f, -0.4f}, SoundFieldMove::Typed);
}

void BM_AbSwitch(benchmark::State& state)
{
    ResetLinkState();
    EmulatorOptions options;
    options.latency = std::chrono::milliseconds(2);
    const EmulatedProcessorLink link(
        options, {std::chrono::milliseconds(1800), std::chrono::milliseconds(1000)});
    if (!link.ok) {
        state.SkipWithError("no emulated processor");
        return;
    }
    SyncWaiter waiter;
    SynchronizeData(SyncDirection::Read, SyncTimings::Zero(), waiter, {});
    uint64_t before = link.processor->TotalRequests();
    PushWholeSetting(0, EncodeGeometryIntoBlock945);
    const double fullPush = static_cast<double>(link.processor->TotalRequests() - before);

    AbListening ab;
    ab.Begin();
    TuneSomething();
    // A status request answered last: every report before it has been taken.
    SendCommand({kCmdStatus, -1});

    before = link.processor->TotalRequests();
    for (auto _ : state) {
        ab.Switch();
        SendCommand({kCmdStatus, -1});
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["reports_per_switch"] =
        static_cast<double>(link.processor->TotalRequests() - before) / iterations - 1.0;
    state.counters["full_push_reports"] = fullPush;
}
BENCHMARK(BM_AbSwitch)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
