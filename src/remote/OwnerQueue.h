#pragma once
// Work posted from other threads to a thread that owns the setting and runs it in order: the
// main loop of `dsp4620-cli serve` and the tests. (The window posts through its event loop.)

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

class OwnerQueue
{
public:
    // Any thread.
    void Post(std::function<void()> work);
    // Ends a RunUntil that is waiting now or starts later. Any thread; safe from a signal
    // handler's thread only through a flag the loop checks (see `serve`).
    void Wake();

    // On the owner's thread: runs posted work until the deadline or a Wake.
    void RunUntil(std::chrono::steady_clock::time_point deadline);

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<std::function<void()>> work_;
    bool woken_ = false;
};
