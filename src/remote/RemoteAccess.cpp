/*
 * Access checks for the remote. ConstantTimeEqual compares secrets. RandomHex draws tokens and
 * pairing codes from getrandom. PairingCodes keeps one code with its expiry and clears it on its
 * first valid use. AuthThrottle keeps a failure streak and the last failure time for each address,
 * and turns the streak into a wait that doubles with each failure. Every PairingCodes and
 * AuthThrottle call takes the object's mutex, so the server's threads may call them at once.
 */
#include "remote/RemoteAccess.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <stdexcept>
#include <sys/random.h>
#include <vector>

bool ConstantTimeEqual(std::string_view a, std::string_view b)
{
    // Every byte of the longer text is looked at, whatever the lengths and contents.
    const size_t n = std::max(a.size(), b.size());
    // A length mismatch alone marks a difference. "ab" against "abc" starts with diff 1, even
    // though the shorter text is padded with zeros in the loop.
    unsigned diff = a.size() == b.size() ? 0u : 1u;
    for (size_t i = 0; i < n; ++i) {
        const unsigned x = i < a.size() ? static_cast<unsigned char>(a[i]) : 0u;
        const unsigned y = i < b.size() ? static_cast<unsigned char>(b[i]) : 0u;
        diff |= x ^ y;
    }
    // Keeps the compiler from ending the loop early on a known difference.
    volatile unsigned result = diff;
    return result == 0;
}

std::string RandomHex(size_t bytes)
{
    std::vector<uint8_t> raw(bytes);
    size_t filled = 0;
    while (filled < bytes) {
        // getrandom may fill fewer bytes than asked, so the loop asks again for the rest. A call
        // interrupted by a signal is retried, and any other error throws.
        const ssize_t got = getrandom(raw.data() + filled, bytes - filled, 0);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw std::runtime_error("no random numbers from the system");
        }
        filled += static_cast<size_t>(got);
    }
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes * 2);
    for (const uint8_t b : raw) {
        // High nibble first: byte 60 gives "3c".
        out += kHex[b >> 4];
        out += kHex[b & 15];
    }
    return out;
}

std::string NewAccessToken()
{
    return RandomHex(32);
}

PairingCodes::PairingCodes(std::chrono::milliseconds lifetime) : lifetime_(lifetime) {}

std::string PairingCodes::Make(RemoteClock::time_point now)
{
    // 128 bits: the code travels in a QR code, nobody types it.
    std::string code = RandomHex(16);
    std::lock_guard lock(mutex_);
    code_ = code;
    // The expiry counts from the `now` passed in, so a code made at t with the default two-minute
    // lifetime is valid while now < t + 2 min.
    expiry_ = now + lifetime_;
    return code;
}

RemoteClock::time_point PairingCodes::Expiry() const
{
    std::lock_guard lock(mutex_);
    return expiry_;
}

bool PairingCodes::Take(std::string_view code, RemoteClock::time_point now)
{
    std::lock_guard lock(mutex_);
    // With no current code, or an empty input, the answer is false before any comparison.
    if (code_.empty() || code.empty()) {
        return false;
    }
    const bool match = ConstantTimeEqual(code, code_);
    // A matching code past its expiry returns false but stays stored. Pending reports false for it
    // from then on.
    if (!match || now >= expiry_) {
        return false;
    }
    code_.clear(); // used once
    return true;
}

bool PairingCodes::Pending(RemoteClock::time_point now) const
{
    std::lock_guard lock(mutex_);
    return !code_.empty() && now < expiry_;
}

AuthThrottle::AuthThrottle() : AuthThrottle(Limits{}) {}

AuthThrottle::AuthThrottle(Limits limits) : limits_(limits) {}

std::chrono::milliseconds AuthThrottle::Failed(const std::string& address,
                                               RemoteClock::time_point now)
{
    std::lock_guard lock(mutex_);
    DropOld(now);
    Entry& e = entries_[address];
    // A streak whose last failure is more than `forget` old starts again from one.
    if (e.failures > 0 && now - e.last > limits_.forget) {
        e.failures = 0;
    }
    // The streak is capped at 30, so the count cannot grow without bound.
    e.failures = std::min(e.failures + 1, 30);
    e.last = now;
    auto wait = limits_.base;
    // With base 100 ms and longest 3000 ms, failures 1 to 5 wait 100, 200, 400, 800 and 1600 ms.
    // The sixth doubles to 3200 ms, which stops the loop, and the min below cuts it to 3000 ms.
    for (int i = 1; i < e.failures && wait < limits_.longest; ++i) {
        wait *= 2;
    }
    return std::min(wait, limits_.longest);
}

void AuthThrottle::Succeeded(const std::string& address)
{
    std::lock_guard lock(mutex_);
    entries_.erase(address);
}

int AuthThrottle::Failures(const std::string& address, RemoteClock::time_point now) const
{
    std::lock_guard lock(mutex_);
    const auto it = entries_.find(address);
    // A stale entry reads as zero here, but only DropOld in Failed removes it.
    if (it == entries_.end() || now - it->second.last > limits_.forget) {
        return 0;
    }
    return it->second.failures;
}

void AuthThrottle::DropOld(RemoteClock::time_point now)
{
    for (auto it = entries_.begin(); it != entries_.end();) {
        // First, every entry older than `forget` is dropped.
        it = now - it->second.last > limits_.forget ? entries_.erase(it) : std::next(it);
    }
    // Then the oldest entries go until fewer than `addresses` remain, which leaves room for the
    // entry that Failed is about to add.
    while (entries_.size() >= limits_.addresses) {
        auto oldest = std::min_element(entries_.begin(), entries_.end(), [](auto& a, auto& b) {
            return a.second.last < b.second.last;
        });
        entries_.erase(oldest);
    }
}
