// The writer thread on its own: reports queued while the processor has not yet answered go
// out in order, a newer report to the same target replaces a waiting one, nothing crosses a
// report without a target, and callers that wait get what was written.
#include "link/ReportWriter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <initializer_list>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

// Builds a full report: the report id at byte 0 and the given bytes from byte 1 on, with every
// later byte left zero by the value-initialised r{}. Each int is cut to its low 8 bits, so callers
// split wider values themselves.
Report R(std::initializer_list<int> bytes)
{
    Report r{};
    r[0] = kReportId;
    size_t i = 1;
    for (int b : bytes) {
        r[i++] = static_cast<uint8_t>(b);
    }
    return r;
}

// A parameter write: block, parameter, word count and a value byte to tell copies apart.
Report Param(int block, int param, int count, int value)
{
    // Param(1, 20, 1, 4) gives bytes 09 00 01 14 01 04 after the id; the last byte tells copies of
    // the same target apart.
    return R({0x09, 0x00, block, param, count, value});
}
Report Memory(int address, int length, int value)
{
    // The address is split high byte first: Memory(963, 2, 5) gives 85 03 C3 02 05.
    return R({0x85, address >> 8, address & 0xFF, length, value});
}

// The transport side: it is the writer's turn only while the gate is open (a processor that
// has not answered yet keeps it shut), and every write is kept.
class FakePort
{
public:
    // The first callback is the writer asking for its turn: it counts the request, wakes
    // WaitAsked, then blocks until Open. The second records each written report with its time and
    // returns 0 while refusing, kReportSize otherwise.
    ReportWriterPort Port()
    {
        return {[this] {
                    std::unique_lock lock(mutex_);
                    ++turnsAsked_;
                    cv_.notify_all();
                    cv_.wait(lock, [this] { return open_; });
                },
                [this](const Report& r) {
                    std::lock_guard lock(mutex_);
                    wire_.push_back(r);
                    times_.push_back(Clock::now());
                    cv_.notify_all();
                    return refuse_ ? 0 : static_cast<int>(kReportSize);
                }};
    }
    // Notifies after releasing the lock, so a writer blocked in its turn wait wakes to find the
    // gate open.
    void Open()
    {
        {
            std::lock_guard lock(mutex_);
            open_ = true;
        }
        cv_.notify_all();
    }
    // No notify is needed: closing only affects the next turn the writer asks for, and a writer
    // already let through goes on.
    void Close()
    {
        std::lock_guard lock(mutex_);
        open_ = false;
    }
    void Refuse(bool refuse)
    {
        std::lock_guard lock(mutex_);
        refuse_ = refuse;
    }
    // Waits until the writer asks for its turn (it holds the first report then).
    bool WaitAsked(int n = 1)
    {
        std::unique_lock lock(mutex_);
        return cv_.wait_for(lock, 5s, [&] { return turnsAsked_ >= n; });
    }
    bool WaitWritten(size_t n)
    {
        std::unique_lock lock(mutex_);
        return cv_.wait_for(lock, 5s, [&] { return wire_.size() >= n; });
    }
    // Returns a copy taken under the lock, so callers can read it while the writer thread keeps
    // writing.
    std::vector<Report> Wire()
    {
        std::lock_guard lock(mutex_);
        return wire_;
    }
    std::vector<Clock::time_point> Times()
    {
        std::lock_guard lock(mutex_);
        return times_;
    }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    bool open_ = false;
    bool refuse_ = false;
    int turnsAsked_ = 0;
    std::vector<Report> wire_;
    std::vector<Clock::time_point> times_;
};

// Renders bytes 1 to 6 of each report as hex so a mismatch shows readably; bytes beyond the sixth
// are not compared by it. Each entry takes 20 characters plus the terminator, inside the 40-byte
// buffer.
std::string Text(const std::vector<Report>& reports)
{
    std::string out;
    for (const Report& r : reports) {
        char line[40];
        std::snprintf(line, sizeof line, "%02X %02X %02X %02X %02X %02X | ", r[1], r[2], r[3], r[4],
                      r[5], r[6]);
        out += line;
    }
    return out;
}

struct QueueCase
{
    const char* what;
    std::vector<Report> in;  // posted while the processor has not answered
    std::vector<Report> out; // on the wire once it does
    // How many queued reports were replaced by newer ones for the same target, as counted in the
    // writer's totals.
    uint64_t coalesced;
};

TEST(ReportWriter, QueuedReportsInWireOut)
{
    const Report storeM2 = R({0x04, 1});
    // In the second case the three writes to parameter (1, 20) collapse into the newest, value 4,
    // which keeps the first one's place ahead of (2, 5): 2 replaced. In the store case the write
    // after the store replaces only the one after it, not the one before.
    const QueueCase cases[] = {
        {"different targets keep their order",
         {Param(1, 20, 1, 1), Param(1, 21, 1, 2), Memory(0, 7, 3), Param(5, 3, 5, 4)},
         {Param(1, 20, 1, 1), Param(1, 21, 1, 2), Memory(0, 7, 3), Param(5, 3, 5, 4)},
         0},
        {"a newer write to the same parameter takes the older one's place",
         {Param(1, 20, 1, 1), Param(2, 5, 1, 2), Param(1, 20, 1, 3), Param(1, 20, 1, 4)},
         {Param(1, 20, 1, 4), Param(2, 5, 1, 2)},
         2},
        {"another word count is another target",
         {Param(4, 11, 1, 1), Param(4, 11, 6, 2), Param(4, 11, 1, 3)},
         {Param(4, 11, 1, 3), Param(4, 11, 6, 2)},
         1},
        {"another block is another target",
         {Param(5, 3, 5, 1), Param(6, 3, 5, 2), Param(5, 3, 5, 3)},
         {Param(5, 3, 5, 3), Param(6, 3, 5, 2)},
         1},
        {"memory: the same address and length only",
         {Memory(7, 7, 1), Memory(7, 8, 2), Memory(14, 7, 3), Memory(7, 7, 4), Memory(963, 2, 5)},
         {Memory(7, 7, 4), Memory(7, 8, 2), Memory(14, 7, 3), Memory(963, 2, 5)},
         1},
        {"a mode command is never crossed: the store stores the edit before it",
         {Param(1, 20, 1, 1), storeM2, Param(1, 20, 1, 2), Param(1, 20, 1, 3)},
         {Param(1, 20, 1, 1), storeM2, Param(1, 20, 1, 3)},
         1},
        {"status polls: the newest asks the same",
         {R({0x0E}), Param(1, 20, 1, 1), R({0x0E}), R({0x0E})},
         {R({0x0E}), Param(1, 20, 1, 1)},
         2},
        {"requests and mode commands are never coalesced",
         {R({0x0A, 0, 1, 20, 1}), R({0x0A, 0, 1, 20, 1}), R({0x05, 2}), R({0x05, 2}), R({0x60, 3}),
          R({0x60, 3})},
         {R({0x0A, 0, 1, 20, 1}), R({0x0A, 0, 1, 20, 1}), R({0x05, 2}), R({0x05, 2}), R({0x60, 3}),
          R({0x60, 3})},
         0},
        {"mode names by address, the machine settings and the key table as a whole",
         {R({0xDA, 0x0F, 0x00, 0x2C, 0, 'A'}), R({0x91, 1}), R({0xDA, 0x0F, 0x40, 0x2C, 0, 'B'}),
          R({0x63, 1}), R({0xDA, 0x0F, 0x00, 0x2C, 0, 'C'}), R({0x91, 2}), R({0x63, 2})},
         {R({0xDA, 0x0F, 0x00, 0x2C, 0, 'C'}), R({0x91, 2}), R({0xDA, 0x0F, 0x40, 0x2C, 0, 'B'}),
          R({0x63, 2})},
         3},
    };
    for (const QueueCase& c : cases) {
        SCOPED_TRACE(c.what);
        FakePort port;
        ReportWriter writer(port.Port());
        // The gate stays shut throughout, so the whole input is queued before anything reaches the
        // wire; after the first post WaitAsked returns at once because the count is already 1.
        for (const Report& r : c.in) {
            ASSERT_TRUE(writer.Post(r));
            // The first report is taken only when it is its turn: it may still be replaced.
            ASSERT_TRUE(port.WaitAsked());
        }
        // Not idle while reports wait, even though none has been written.
        EXPECT_FALSE(writer.Idle());
        port.Open();
        ASSERT_TRUE(writer.Drain(5s));
        EXPECT_EQ(Text(port.Wire()), Text(c.out));
        EXPECT_EQ(writer.Totals().coalesced, c.coalesced);
        // Every expected output report was written once; none was refused or dropped.
        EXPECT_EQ(writer.Totals().written, c.out.size());
        EXPECT_TRUE(writer.Idle());
    }
}

TEST(ReportWriter, PostReturnsAtOnceAndTheQueueKeepsOnlyTheNewestPerTarget)
{
    FakePort port;
    ReportWriter writer(port.Port());
    // A processor that does not answer: the writer never gets its turn while 10 000 positions
    // of a drag over 17 parameters are handed over.
    for (int i = 0; i < 10000; ++i) {
        // Cycles parameters 0 to 16 of block 9 with value i cut to 8 bits; Post must not block
        // even though nothing can be written.
        ASSERT_TRUE(writer.Post(Param(9, i % 17, 1, i & 0xFF)));
    }
    // 17 targets, so the queue keeps one report each however many positions were posted.
    EXPECT_EQ(writer.Waiting(), 17u);
    port.Open();
    ASSERT_TRUE(writer.Drain(5s));
    const std::vector<Report> wire = port.Wire();
    ASSERT_EQ(wire.size(), 17u);
    for (int p = 0; p < 17; ++p) {
        // The last i below 10 000 with i % 17 == p: for p = 0, 17 * 588 = 9996, whose low byte is
        // 12; for p = 16, 16 + 17 * 587 = 9995. The wire order follows each parameter's first
        // post, so wire[p] is parameter p.
        const int last = p + 17 * ((9999 - p) / 17);
        EXPECT_EQ(wire[static_cast<size_t>(p)], Param(9, p, 1, last & 0xFF))
            << "the newest value of parameter " << p;
    }
}

TEST(ReportWriter, SendWaitsBehindWhatWasQueuedAndIsNeverReplaced)
{
    FakePort port;
    ReportWriter writer(port.Port());
    writer.Post(Param(1, 20, 1, 1));
    ASSERT_TRUE(port.WaitAsked());
    // Send runs on another thread because it blocks until its own report is written, which cannot
    // happen while the gate is shut.
    auto sent = std::async(std::launch::async, [&] { return writer.Send(Param(1, 20, 1, 2)); });
    EXPECT_EQ(sent.wait_for(50ms), std::future_status::timeout) << "it waits for its write";
    // Posted after the waiting Send: a later edit of the same parameter, never moved before
    // it nor merged into it.
    while (writer.Waiting() < 2) {
        std::this_thread::yield();
    }
    writer.Post(Param(1, 20, 1, 3));
    port.Open();
    // Send returns once its report is on the wire; 61 is the result when the port accepts the
    // write.
    EXPECT_EQ(sent.get(), 61);
    ASSERT_TRUE(writer.Drain(5s));
    EXPECT_EQ(Text(port.Wire()),
              Text({Param(1, 20, 1, 1), Param(1, 20, 1, 2), Param(1, 20, 1, 3)}));
}

TEST(ReportWriter, RefusedWritesAreCountedAndReturnedAsZero)
{
    FakePort port;
    // Open from the start, so writes happen at once and are all turned down by the port.
    port.Refuse(true);
    port.Open();
    ReportWriter writer(port.Port());
    EXPECT_EQ(writer.Send(R({0x80})), 0);
    // Post still accepts a report; its refusal shows only in the totals once drained.
    EXPECT_TRUE(writer.Post(R({0x07})));
    ASSERT_TRUE(writer.Drain(5s));
    EXPECT_EQ(writer.Totals().refused, 2u);
    EXPECT_EQ(writer.Totals().written, 0u);
}

TEST(ReportWriter, TheLastReportIsTheLast)
{
    FakePort port;
    ReportWriter writer(port.Port());
    writer.Post(Param(1, 20, 1, 1));
    ASSERT_TRUE(port.WaitAsked());
    // SendLast is queued behind the pending post and blocks until written; once it is waiting, the
    // writer takes nothing more.
    auto farewell = std::async(std::launch::async, [&] { return writer.SendLast(R({0x8A})); });
    while (writer.Waiting() < 2) {
        std::this_thread::yield();
    }
    // Post, Send and PostPause are each turned away: Post and PostPause return false and Send
    // returns 0 without writing.
    EXPECT_FALSE(writer.Post(Param(1, 20, 1, 2))) << "nothing is taken after the farewell";
    EXPECT_EQ(writer.Send(R({0x0E})), 0);
    EXPECT_FALSE(writer.PostPause(1ms));
    port.Open();
    EXPECT_EQ(farewell.get(), 61);
    EXPECT_EQ(Text(port.Wire()), Text({Param(1, 20, 1, 1), R({0x8A})}));
}

TEST(ReportWriter, DrainWaitsForWhatWasQueuedBeforeIt)
{
    FakePort port;
    ReportWriter writer(port.Port());
    // An empty queue drains at once, even with no time allowed.
    EXPECT_TRUE(writer.Drain(0ms)) << "nothing queued";
    writer.Post(Param(1, 20, 1, 1));
    writer.Post(Param(1, 21, 1, 1));
    // Times out, since nothing can be written with the gate shut, and leaves the queue in place
    // for the next Drain.
    EXPECT_FALSE(writer.Drain(30ms)) << "the processor has not answered";
    auto drained = std::async(std::launch::async, [&] { return writer.Drain(5s); });
    port.Open();
    EXPECT_TRUE(drained.get());
    EXPECT_EQ(port.Wire().size(), 2u);
}

TEST(ReportWriter, StopDropsWhatWaitsAndReleasesWaitingCallers)
{
    FakePort port;
    // Held by pointer so the threads below share one writer that outlives them.
    auto writer = std::make_unique<ReportWriter>(port.Port());
    writer->Post(Param(1, 20, 1, 1));
    writer->Post(Param(1, 21, 1, 1));
    auto sent = std::async(std::launch::async, [&] { return writer->Send(R({0x80})); });
    ASSERT_TRUE(port.WaitAsked());
    // Two posts and the waiting Send make three queued reports before the stop.
    while (writer->Waiting() < 3) {
        std::this_thread::yield();
    }
    // The writer waits for its turn in the port; the transport releases it when closing.
    std::thread stopper([&] { writer->Stop(); });
    // Posts succeed until Stop takes effect, so some extra posts may be dropped too; hence the
    // totals check below is at least 3, not exactly 3.
    while (writer->Post(Param(1, 22, 1, 1))) {
        std::this_thread::yield(); // until the stop has been asked for
    }
    // Releases the writer from its turn wait so Stop can finish; the stop must already be asked
    // for, or the queued reports would be written.
    port.Open();
    stopper.join();
    EXPECT_EQ(sent.get(), 0) << "a waiting Send ends when the writer stops";
    EXPECT_TRUE(port.Wire().empty()) << "what waited was dropped";
    EXPECT_GE(writer->Totals().dropped, 3u);
}

TEST(ReportWriter, APauseHoldsTheNextReportBackAndIsNotCrossed)
{
    FakePort port;
    port.Open();
    ReportWriter writer(port.Port());
    writer.Post(R({0x03, 2}));
    // The pause sits between the two reports, so the second is written no sooner than 40 ms after
    // the first.
    writer.PostPause(40ms);
    writer.Post(R({0x04, 2}));
    ASSERT_TRUE(writer.Drain(5s));
    const auto times = port.Times();
    ASSERT_EQ(times.size(), 2u);
    // Measured between the port's own write times, not from when the reports were posted.
    EXPECT_GE(times[1] - times[0], 40ms);

    port.Close();
    writer.Post(Param(1, 20, 1, 1));
    // Three turn requests in total since the port was made: this waits until the writer has asked
    // for a turn after the two earlier writes, with the gate now shut.
    ASSERT_TRUE(port.WaitAsked(3));
    // Even a zero-length pause separates the two edits of parameter (1, 20), so neither replaces
    // the other.
    writer.PostPause(0ms);
    writer.Post(Param(1, 20, 1, 2));
    port.Open();
    ASSERT_TRUE(writer.Drain(5s));
    // Two reports from the first part plus both edits here.
    EXPECT_EQ(port.Wire().size(), 4u) << "an edit before a pause is not replaced by one after";
}

} // namespace
