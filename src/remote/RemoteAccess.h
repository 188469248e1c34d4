#pragma once
// Who may use the room remote: the access token, one-time pairing codes and the slow-down of
// failed attempts per address. Plain logic with an injected clock, used by the server's I/O
// thread and tested without a network.

#include <chrono>
#include <cstddef>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

using RemoteClock = std::chrono::steady_clock;

// Compares two texts in time that depends only on their lengths, never on where they differ.
bool ConstantTimeEqual(std::string_view a, std::string_view b);

// `bytes` random bytes from the system's generator as lower-case hex (2 * bytes characters).
std::string RandomHex(size_t bytes);

// A new access token: 256 random bits.
std::string NewAccessToken();

// One-time pairing codes: a code is valid for `lifetime` from its making and is taken at most
// once. Making a new code retires the one before. Thread-safe.
class PairingCodes
{
public:
    static constexpr std::chrono::minutes kLifetime{2};

    explicit PairingCodes(std::chrono::milliseconds lifetime = kLifetime);

    // A new code (replacing any earlier one) and when it expires.
    std::string Make(RemoteClock::time_point now);
    RemoteClock::time_point Expiry() const;
    // True once for the current code while it is valid; false for anything else.
    bool Take(std::string_view code, RemoteClock::time_point now);
    // True while a code that was not yet taken is valid.
    bool Pending(RemoteClock::time_point now) const;

private:
    mutable std::mutex mutex_;
    std::chrono::milliseconds lifetime_;
    std::string code_;
    RemoteClock::time_point expiry_{};
};

// Failed attempts slow down the address they come from: the answer to the n-th failure in a
// row waits base * 2^(n-1), at most `longest`. A success, or `forget` without failures, clears
// the address. Thread-safe.
class AuthThrottle
{
public:
    struct Limits
    {
        std::chrono::milliseconds base{100};
        std::chrono::milliseconds longest{3000};
        std::chrono::milliseconds forget{60000};
        size_t addresses = 4096; // remembered at most; the oldest are dropped
    };

    AuthThrottle();
    explicit AuthThrottle(Limits limits);

    // Records a failure and returns how long its answer waits.
    std::chrono::milliseconds Failed(const std::string& address, RemoteClock::time_point now);
    void Succeeded(const std::string& address);
    // Failures in a row remembered for the address.
    int Failures(const std::string& address, RemoteClock::time_point now) const;

private:
    struct Entry
    {
        int failures = 0;
        RemoteClock::time_point last{};
    };
    void DropOld(RemoteClock::time_point now);

    Limits limits_;
    mutable std::mutex mutex_;
    std::map<std::string, Entry> entries_;
};
