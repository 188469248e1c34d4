/*
 * Tracks which requested reads have been answered, keyed by the command and the bytes that
 * identify the item being read. Begin clears the entries and starts noting. Expect records a
 * request once per key. While noting, Note marks matching entries as answered and wakes any
 * waiters. WaitAllAnswered blocks until every entry is answered or the timeout passes, and Missing
 * and MissingCount report what is still open. One mutex guards the entries and the noting flag,
 * and ReadLedger gives the single shared instance.
 */
#include "link/AnswerLedger.h"

#include "link/Protocol.h"
#include "model/Writer.h"

#include <algorithm>

// The command is placed above two identifying bytes: report[3] and report[4] for parameter reads,
// report[2] and report[3] for block and mode-name reads. Other commands key on the command alone,
// so all their requests share one entry.
uint32_t AnswerKeyOf(const Report& report)
{
    const uint32_t command = report[1];
    switch (report[1]) {
    case kCmdReadParam:
        return command << 16 | static_cast<uint32_t>(report[3]) << 8 | report[4];
    case kCmdReadBlock:
    case kCmdReadModeName:
        return command << 16 | static_cast<uint32_t>(report[2]) << 8 | report[3];
    default:
        return command << 16;
    }
}

void AnswerLedger::Begin()
{
    std::lock_guard lock(mutex_);
    entries_.clear();
    noting_ = true;
}

void AnswerLedger::End()
{
    std::lock_guard lock(mutex_);
    noting_ = false;
}

// A second request with the same key adds nothing, so one answer settles both requests.
void AnswerLedger::Expect(const Report& request)
{
    const uint32_t key = AnswerKeyOf(request);
    std::lock_guard lock(mutex_);
    const auto same = std::find_if(entries_.begin(), entries_.end(),
                                   [key](const Entry& e) { return e.key == key; });
    if (same == entries_.end()) {
        entries_.push_back({key, request, false});
    }
}

void AnswerLedger::Note(const Report& answer)
{
    const uint32_t key = AnswerKeyOf(answer);
    {
        std::lock_guard lock(mutex_);
        // Answers that arrive outside Begin..End are dropped without waking anyone.
        if (!noting_) {
            return;
        }
        for (Entry& e : entries_) {
            if (e.key == key) {
                e.answered = true;
            }
        }
    }
    answered_.notify_all();
}

bool AnswerLedger::WaitAllAnswered(std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(mutex_);
    // The predicate is checked before waiting, so with no entries this returns true at once.
    return answered_.wait_for(lock, timeout, [this] {
        return std::all_of(entries_.begin(), entries_.end(),
                           [](const Entry& e) { return e.answered; });
    });
}

std::vector<Report> AnswerLedger::Missing() const
{
    std::lock_guard lock(mutex_);
    std::vector<Report> missing;
    for (const Entry& e : entries_) {
        if (!e.answered) {
            missing.push_back(e.request);
        }
    }
    return missing;
}

size_t AnswerLedger::MissingCount() const
{
    std::lock_guard lock(mutex_);
    return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(),
                                             [](const Entry& e) { return !e.answered; }));
}

AnswerLedger& ReadLedger()
{
    static AnswerLedger ledger;
    return ledger;
}
