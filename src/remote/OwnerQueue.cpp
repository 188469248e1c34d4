/*
 * Hands work from any thread to one thread that runs RunUntil. Post and Wake only touch the queue
 * or the flag under the mutex and notify. RunUntil pops and runs the jobs in order, one at a time.
 */
#include "remote/OwnerQueue.h"

void OwnerQueue::Post(std::function<void()> work)
{
    {
        std::lock_guard lock(mutex_);
        work_.push_back(std::move(work));
    }
    cv_.notify_one();
}

void OwnerQueue::Wake()
{
    {
        std::lock_guard lock(mutex_);
        woken_ = true;
    }
    cv_.notify_one();
}

void OwnerQueue::RunUntil(std::chrono::steady_clock::time_point deadline)
{
    std::unique_lock lock(mutex_);
    for (;;) {
        // Returns when the deadline passes with neither a wake nor work. A Wake that arrived with
        // no RunUntil running stays set and ends the next RunUntil at once.
        if (!cv_.wait_until(lock, deadline, [this] { return woken_ || !work_.empty(); })) {
            return;
        }
        if (woken_) {
            woken_ = false;
            return;
        }
        std::function<void()> next = std::move(work_.front());
        work_.pop_front();
        // The lock is released while the job runs, so the job can Post without blocking on the
        // mutex.
        lock.unlock();
        next();
        lock.lock();
    }
}
