/*
 * Sends reports from one writer thread in queue order, each one only after the port's awaitTurn
 * lets it go. Post queues without waiting and lets a newer report to the same target replace an
 * older queued one. Send queues and blocks until its own report is written, and SendLast does the
 * same and then refuses everything later. PostPause queues a delay, Drain waits for everything
 * queued so far, and Stop ends the thread and counts what remained as dropped.
 */
#include "link/ReportWriter.h"

#include <utility>

namespace {
constexpr uint8_t kWriteParam = 0x09;
constexpr uint8_t kStatusPoll = 0x0E;
constexpr uint8_t kWriteRemoteTable = 0x63;
constexpr uint8_t kWriteBlock = 0x85;
constexpr uint8_t kWriteMachineSettings = 0x91;
constexpr uint8_t kWriteModeName = 0xDA;

// Packs the command byte and up to three more bytes: a parameter write whose bytes 3 to 5 are 2, 5
// and 1 gives 0x09020501.
uint64_t Key(uint8_t command, uint8_t a = 0, uint8_t b = 0, uint8_t c = 0)
{
    return static_cast<uint64_t>(command) << 24 | static_cast<uint64_t>(a) << 16 |
           static_cast<uint64_t>(b) << 8 | c;
}
} // namespace

// Reports without a key are never replaced. A queued one without a key also ends Post's search for
// a report to replace.
std::optional<uint64_t> ReportTarget(const Report& r)
{
    switch (r[1]) {
    case kWriteParam: // block, parameter, word count
        return Key(kWriteParam, r[3], r[4], r[5]);
    case kWriteBlock: // address, length
        return Key(kWriteBlock, r[2], r[3], r[4]);
    case kWriteModeName: // the name's address
        return Key(kWriteModeName, r[2], r[3]);
    case kStatusPoll: // a newer copy asks the same, the whole record or table replaces the old
    case kWriteMachineSettings:
    case kWriteRemoteTable:
        return Key(r[1]);
    default:
        return std::nullopt;
    }
}

// Shared between the blocked caller and the writer thread, so the result stays valid whichever
// side is done first.
struct ReportWriter::Result
{
    bool done = false;
    int count = 0;
};

ReportWriter::ReportWriter(ReportWriterPort port) : port_(std::move(port))
{
    // Started in the body, after port_ holds its value, because Run uses it.
    thread_ = std::thread([this] { Run(); });
}

ReportWriter::~ReportWriter()
{
    Stop();
    if (thread_.joinable()) {
        thread_.join();
    }
}

bool ReportWriter::Post(const Report& report)
{
    const std::optional<uint64_t> target = ReportTarget(report);
    {
        std::lock_guard lock(mutex_);
        if (stop_ || sealed_) {
            return false;
        }
        ++counts_.posted;
        // A replaced report keeps its place and sequence number, and the post is still counted.
        if (target) {
            // Back to front, up to the first report that nothing may be moved across.
            for (auto it = queue_.rbegin(); it != queue_.rend() && it->target; ++it) {
                if (*it->target == *target) {
                    it->report = report;
                    ++counts_.coalesced;
                    return true;
                }
            }
        }
        queue_.push_back(Item{report, target, {}, false, nextSeq_++, nullptr});
    }
    wake_.notify_all();
    return true;
}

int ReportWriter::Send(const Report& report)
{
    return SendItem(report, false);
}

int ReportWriter::SendLast(const Report& report)
{
    return SendItem(report, true);
}

int ReportWriter::SendItem(const Report& report, bool last)
{
    auto result = std::make_shared<Result>();
    std::unique_lock lock(mutex_);
    if (stop_ || sealed_) {
        return 0;
    }
    ++counts_.posted;
    // Sealing happens under the same lock as the refusal check, so nothing can be queued after the
    // last report.
    sealed_ = last;
    // Without a target this report is never replaced, and Post cannot coalesce across it.
    queue_.push_back(Item{report, std::nullopt, {}, false, nextSeq_++, result});
    wake_.notify_all();
    // Run also releases this wait when it stops before writing the report; the count is then 0.
    done_.wait(lock, [&] { return result->done; });
    return result->count;
}

bool ReportWriter::PostPause(std::chrono::milliseconds span)
{
    {
        std::lock_guard lock(mutex_);
        if (stop_ || sealed_) {
            return false;
        }
        queue_.push_back(Item{{}, std::nullopt, span, true, nextSeq_++, nullptr});
    }
    wake_.notify_all();
    return true;
}

bool ReportWriter::Drain(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(mutex_);
    // This is the sequence number of the newest queued item. Items finish in queue order, so
    // reaching it means everything queued before the call is done. A Stop ends the wait early, but
    // the result is false unless that item had finished.
    const uint64_t mark = nextSeq_ - 1;
    return done_.wait_for(lock, timeout, [&] { return finishedSeq_ >= mark || stop_; }) &&
           finishedSeq_ >= mark;
}

bool ReportWriter::Idle() const
{
    std::lock_guard lock(mutex_);
    return queue_.empty() && !busy_;
}

size_t ReportWriter::Waiting() const
{
    std::lock_guard lock(mutex_);
    return queue_.size();
}

bool ReportWriter::OnWriterThread() const
{
    return std::this_thread::get_id() == thread_.get_id();
}

void ReportWriter::Stop()
{
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    // The writer thread itself cannot wait for its own end; the destructor joins it.
    if (thread_.joinable() && !OnWriterThread()) {
        thread_.join();
    }
}

ReportWriter::Counts ReportWriter::Totals() const
{
    std::lock_guard lock(mutex_);
    return counts_;
}

void ReportWriter::Run()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stop_ || !queue_.empty(); });
        if (stop_) {
            break;
        }
        if (queue_.front().isPause) {
            const Item pause = queue_.front();
            queue_.pop_front();
            busy_ = true;
            // Only Stop cuts the pause short; wake-ups from new posts go back to waiting.
            wake_.wait_for(lock, pause.pause, [&] { return stop_; });
            busy_ = false;
            finishedSeq_ = pause.seq;
            done_.notify_all();
            continue;
        }
        // The report is taken only once it is its turn: until then a newer one to the same
        // target may still replace it.
        lock.unlock();
        port_.awaitTurn();
        lock.lock();
        // The lock was released during awaitTurn, so a stop may have come in meanwhile.
        if (stop_ || queue_.empty()) {
            continue;
        }
        Item item = std::move(queue_.front());
        queue_.pop_front();
        busy_ = true;
        lock.unlock();
        const int count = port_.write(item.report);
        lock.lock();
        busy_ = false;
        finishedSeq_ = item.seq;
        // A write counts as written only when it returned the full report size; any other count
        // counts as refused.
        ++(count == static_cast<int>(kReportSize) ? counts_.written : counts_.refused);
        if (item.result) {
            item.result->done = true;
            item.result->count = count;
        }
        done_.notify_all();
    }
    // Items still queued at stop release their senders with count 0, and each non-pause item
    // counts as dropped.
    for (Item& item : queue_) {
        if (item.result) {
            item.result->done = true;
        }
        if (!item.isPause) {
            ++counts_.dropped;
        }
    }
    queue_.clear();
    done_.notify_all();
}
