#pragma once
// Which requests of a read have been answered. A synchronisation notes the requests it sends,
// the parser notes every report it reads, and what stays unanswered is asked for again or
// told: a lost answer is never taken for a value read.

#include "model/Report.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

// What pairs a request with its answer: the command, and for a parameter read its block and
// parameter, for a memory or mode-name read its address. Works on both (the answer repeats
// those bytes).
uint32_t AnswerKeyOf(const Report& report);

class AnswerLedger
{
public:
    // Forgets everything and starts noting answers.
    void Begin();
    // Stops noting answers (what was noted stays).
    void End();
    // A request whose answer is awaited; a second request with the same key awaits the same
    // answer.
    void Expect(const Report& request);
    // A report read from the processor; answers nothing that was not expected.
    void Note(const Report& answer);
    // The requests still unanswered, in the order they were first expected.
    std::vector<Report> Missing() const;
    size_t MissingCount() const;
    // Waits up to `timeout` until nothing is missing; true when nothing is.
    bool WaitAllAnswered(std::chrono::milliseconds timeout) const;

private:
    struct Entry
    {
        uint32_t key = 0;
        Report request{};
        bool answered = false;
    };
    mutable std::mutex mutex_;
    mutable std::condition_variable answered_;
    bool noting_ = false;
    std::vector<Entry> entries_;
};

// The ledger of the running read; the parser notes every report in it.
AnswerLedger& ReadLedger();
