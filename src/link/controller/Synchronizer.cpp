#include "link/controller/Synchronizer.h"

#include "dsp/FullPush.h"
#include "link/AnswerLedger.h"
#include "link/LinkState.h"
#include "link/LinkTrace.h"
#include "link/Protocol.h"
#include "link/UsbTransport.h"
#include "model/DeviceMemory.h"
#include "model/ReadBack.h"
#include "model/SoundFieldGeometry.h"
#include "model/Writer.h"

#include <algorithm>
#include <array>
#include <initializer_list>

namespace {

constexpr int kMemoryPieceSize = 56;
constexpr int kDeviceImagePieces = 17;
// At most this many rounds ask again for what stays unanswered before it is told (every third
// answer lost needs about five for a whole read).
constexpr int kReadRepairRounds = 8;
constexpr int kIdentificationRepairRounds = 3;
constexpr size_t kAskBeforeGivingUp = 3;
constexpr std::chrono::milliseconds kNotingGrace{50};

void Count(SyncResult* counts, bool sent)
{
    if (counts != nullptr) {
        ++(sent ? counts->sent : counts->refused);
    }
}

void Send(SyncResult* counts, std::initializer_list<int> values)
{
    Count(counts, SendCommand(values) == static_cast<int>(kReportSize));
}

// A request whose answer the read waits for: noted before it goes out, since its answer may
// be read before the write returns.
void Ask(SyncResult* counts, std::initializer_list<int> values)
{
    ReadLedger().Expect(BuildCommandReport(std::span<const int>(values.begin(), values.size())));
    Send(counts, values);
}

void ReadMemoryBlock(SyncResult* counts, int address, int length)
{
    Ask(counts, {kCmdReadBlock, address >> 8, address & 0xFF, length, -1});
}

bool LinkUsable()
{
    return g_bConnected.load() == 1 && g_bReadThreadEnd.load() == 0;
}

// Asks again for what the ledger still misses, after the answers on their way have had the
// pacing time to arrive, with the same pacing as every other request. A round that brings
// nothing back ends the asking, and there are at most `rounds`. Returns how many requests stay
// unanswered.
int AskAgainForMissing(SyncResult& r, int rounds)
{
    AnswerLedger& ledger = ReadLedger();
    const auto settle = CurrentUsbTimings().pacing;
    // The transport is quiet a moment before the parser has noted the last answer.
    const auto wait = [&ledger, settle] {
        WaitUsbQuiet(settle);
        ledger.WaitAllAnswered(kNotingGrace);
    };
    wait();
    size_t before = ledger.MissingCount();
    for (int round = 0; round < rounds && before != 0 && LinkUsable(); ++round) {
        const std::vector<Report> missing = ledger.Missing();
        LinkTraceF("Asking again for %zu unanswered requests\n", missing.size());
        size_t asked = 0;
        for (const Report& request : missing) {
            // A processor that answers none of the first few is not asked for the rest: each
            // would cost the pacing time.
            if (asked >= kAskBeforeGivingUp && ledger.MissingCount() == before) {
                break;
            }
            const bool sent = WriteUsbData(request) == static_cast<int>(kReportSize);
            r.repeated += sent ? 1 : 0;
            ++asked;
        }
        wait();
        const size_t after = ledger.MissingCount();
        if (after == before) {
            break;
        }
        before = after;
    }
    return static_cast<int>(before);
}

void ReadAll(SyncResult& r, const SyncTimings& timings, SyncWaiter& waiter)
{
    waiter.WaitFor(timings.settle);
    r.verdict = SendIdentification(&r);
    if (r.verdict != IdentifyVerdict::Accepted) {
        return;
    }
    AnswerLedger& ledger = ReadLedger();
    ledger.Begin();
    Ask(&r, {kCmdCurrentMode, -1});
    for (int mode = 0; mode < kLinkModeCount; ++mode) {
        Ask(&r, {kCmdReadModeName, 0x0F, ModeNameAddress(mode) & 0xFF, 0x28, -1});
    }
    Ask(&r, {kCmdDspVersion, -1});

    const int reads = static_cast<int>(ReadRequestList().size());
    for (const ReadRequest& q : ReadRequestList()) {
        Report request = MakeReport(kCmdReadParam);
        request[3] = static_cast<uint8_t>(q.block);
        request[4] = static_cast<uint8_t>(q.param);
        request[5] = static_cast<uint8_t>(q.count);
        ledger.Expect(request);
    }
    const int accepted = RequestAllParams();
    r.sent += accepted;
    r.refused += reads - accepted;

    for (int k = 0; k < kDeviceImagePieces; ++k) {
        const int address = kMemoryPieceSize * k;
        ReadMemoryBlock(&r, address, std::min(kMemoryPieceSize, kDeviceImageSize - address));
    }
    ReadMemoryBlock(&r, Block945.Address(), static_cast<int>(Block945.Size()));
    ReadMemoryBlock(&r, Block965.Address(), static_cast<int>(Block965.Size()));
    ReadMemoryBlock(&r, Block997.Address(), static_cast<int>(Block997.Size()));
    Ask(&r, {kCmdReadMachineSettings, -1});
    Ask(&r, {kCmdReadRemoteTable, -1});

    if (r.refused == 0) {
        r.unread = AskAgainForMissing(r, kReadRepairRounds);
    }
    ledger.End();
    g_nUnreadValues = r.unread;
    r.complete = r.refused == 0 && r.unread == 0 && LinkUsable();
    g_bParamChanged = 0;
    waiter.WaitFor(timings.readTail);
}

void WriteAll(SyncResult& r, const SyncTimings& timings, SyncWaiter& waiter)
{
    waiter.WaitFor(timings.writeLead);
    const int rampSwitch = g_MachineSettings.Get(0) == 1 ? 1 : 0;
    PushWholeSetting(rampSwitch, EncodeGeometryIntoBlock945);
    Send(&r, {0x0A, 0x00, 1, 0x14, 1, -1});
    Send(&r, {0x0A, 0x00, 1, 0x21, 1, -1});
    Send(&r, {0x0A, 0x00, 4, 0x0B, 6, -1});
    // The push's own writes are not counted one by one; a link that was closed or died on
    // the way refused them as it refused the read-backs.
    r.complete = r.refused == 0 && LinkUsable();
    if (r.complete) {
        g_nUnreadValues = 0; // the processor holds what the program shows
    }
    waiter.WaitFor(timings.writeTail);
    g_bParamChanged = 0;
}

} // namespace

bool SyncWaiter::WaitFor(std::chrono::milliseconds span)
{
    std::unique_lock lock(mutex_);
    if (span.count() <= 0) {
        return !cancelled_;
    }
    return !cv_.wait_for(lock, span, [this] { return cancelled_; });
}

void SyncWaiter::Cancel()
{
    {
        std::lock_guard lock(mutex_);
        cancelled_ = true;
    }
    cv_.notify_all();
}

void SyncWaiter::Rearm()
{
    std::lock_guard lock(mutex_);
    cancelled_ = false;
}

IdentifyVerdict SendIdentification(SyncResult* counts)
{
    // The first pass's answers are not judged: the second makes sure late or lost answers
    // of the first have arrived.
    AnswerLedger& ledger = ReadLedger();
    ledger.Begin();
    for (int pass = 0; pass < 2; ++pass) {
        Ask(counts, {kCmdModel, -1});
        Ask(counts, {kCmdCmdVersion, -1});
        Ask(counts, {kCmdMcuVersion, -1});
    }
    // Both answers of one request lost would judge the defaults and refuse a good processor:
    // what did not arrive is asked for again first.
    SyncResult repeats;
    AskAgainForMissing(counts != nullptr ? *counts : repeats, kIdentificationRepairRounds);
    ledger.End();
    return CheckIdentification();
}

SyncResult SynchronizeData(SyncDirection direction, const SyncTimings& timings, SyncWaiter& waiter,
                           const SyncDone& done)
{
    // What the window handed over before goes out first: a synchronisation never overtakes
    // an edit, and no status poll goes out once it has begun.
    DrainUsbWrites(CurrentUsbTimings().pacing * static_cast<int64_t>(UsbWritesWaiting() + 2));
    LinkTrace("Start thread:SynchronizeData\n");
    SyncResult r;
    r.direction = direction;
    g_StatusBlock.Fill(0);
    g_bMeterEnable = 0;
    if (direction == SyncDirection::Read) {
        ReadAll(r, timings, waiter);
    } else {
        WriteAll(r, timings, waiter);
    }
    if (done) {
        done(static_cast<int>(direction), r);
    }
    g_StatusBlock.Fill(0);
    g_bMeterEnable = 1;
    return r;
}

Synchronizer::Synchronizer(SyncTimings timings) : timings_(timings) {}

Synchronizer::~Synchronizer()
{
    JoinAll();
}

void Synchronizer::SetTimings(const SyncTimings& timings)
{
    std::lock_guard lock(mutex_);
    timings_ = timings;
}

void Synchronizer::Start(SyncDirection direction, SyncDone done)
{
    std::lock_guard lock(mutex_);
    Reap();
    auto finished = std::make_shared<std::atomic<bool>>(false);
    const SyncTimings timings = timings_;
    std::thread thread([this, direction, timings, finished, done = std::move(done)] {
        SynchronizeData(direction, timings, waiter_, done);
        finished->store(true);
    });
    workers_.push_back({std::move(thread), std::move(finished)});
}

int Synchronizer::Running() const
{
    std::lock_guard lock(mutex_);
    return static_cast<int>(std::count_if(workers_.begin(), workers_.end(),
                                          [](const Worker& w) { return !w.finished->load(); }));
}

void Synchronizer::JoinAll()
{
    std::vector<Worker> workers;
    {
        std::lock_guard lock(mutex_);
        workers.swap(workers_);
    }
    waiter_.Cancel();
    for (Worker& w : workers) {
        if (w.thread.joinable()) {
            w.thread.join();
        }
    }
    waiter_.Rearm();
}

void Synchronizer::Reap()
{
    for (auto it = workers_.begin(); it != workers_.end();) {
        if (it->finished->load()) {
            it->thread.join();
            it = workers_.erase(it);
        } else {
            ++it;
        }
    }
}
