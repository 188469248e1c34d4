#pragma once
// The writer: a thread of its own between the callers that hand over reports and the paced
// transport, so that a caller never waits for the processor unless it asks to. Reports go out
// one at a time in the order they were handed over, each after the answer to the previous one
// or the pacing time, exactly as a caller writing them itself would send them.
//
// Coalescing: while a posted report still waits, a newer posted report to the same target (the
// same DSP block, parameter and word count; the same memory address and length; or the same
// command whose newer copy supersedes the older) takes its place in the queue. Reports to
// different targets are never reordered or dropped, and nothing is coalesced across a report
// that has no target (a mode command, for example), a report sent with Send, or a pause: a
// mode stored after an edit stores that edit, not a later one.

#include "model/Report.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

// The target a report writes to, for coalescing; nothing for a report that is never replaced
// by a newer one (requests, mode commands, the farewell).
std::optional<uint64_t> ReportTarget(const Report& report);

// What the writer needs from the transport.
struct ReportWriterPort
{
    // Returns once the previous report has been answered or the pacing time has run out.
    std::function<void()> awaitTurn;
    // Writes one report now; the bytes written (0 when refused).
    std::function<int(const Report&)> write;
};

class ReportWriter
{
public:
    explicit ReportWriter(ReportWriterPort port);
    // Stop().
    ~ReportWriter();
    ReportWriter(const ReportWriter&) = delete;
    ReportWriter& operator=(const ReportWriter&) = delete;

    // Queues a report (coalescing it with a waiting one of the same target) and returns at
    // once. False when the writer no longer takes reports (stopped or sealed).
    bool Post(const Report& report);
    // Queues a report behind everything queued and waits until it has been written: the
    // bytes written, 0 when it was refused or the writer stopped first.
    int Send(const Report& report);
    // Send, after which the writer takes nothing more (the farewell).
    int SendLast(const Report& report);
    // Holds the reports queued after it back for `span` (a pause between two commands).
    bool PostPause(std::chrono::milliseconds span);

    // Waits until everything queued before the call has been written, at most `timeout`.
    // True when it has.
    bool Drain(std::chrono::milliseconds timeout);
    // Nothing waits and nothing is being written.
    bool Idle() const;
    // Reports and pauses waiting (not counting one being written).
    size_t Waiting() const;
    bool OnWriterThread() const;

    // Takes nothing more, drops what waits (a waiting Send gets 0) and ends the thread.
    void Stop();

    struct Counts
    {
        uint64_t posted = 0;    // reports handed over (Post and Send)
        uint64_t coalesced = 0; // replaced a waiting report of the same target
        uint64_t written = 0;   // written in full
        uint64_t refused = 0;   // the transport wrote nothing (or less than a report)
        uint64_t dropped = 0;   // still waiting when the writer stopped
    };
    Counts Totals() const;

private:
    struct Result;
    struct Item
    {
        Report report{};
        std::optional<uint64_t> target; // only for posted reports
        std::chrono::milliseconds pause{0};
        bool isPause = false;
        uint64_t seq = 0;
        std::shared_ptr<Result> result; // a waiting Send
    };

    int SendItem(const Report& report, bool last);
    void Run();

    ReportWriterPort port_;
    mutable std::mutex mutex_;
    std::condition_variable wake_; // the writer thread: work or stop
    std::condition_variable done_; // callers: something was written
    std::deque<Item> queue_;
    bool busy_ = false; // an item was taken and is being written
    bool stop_ = false;
    bool sealed_ = false;
    uint64_t nextSeq_ = 1;
    uint64_t finishedSeq_ = 0; // every item up to this one has been dealt with
    Counts counts_;
    std::thread thread_;
};
