// The room remote's speed on the emulated processor, as `dsp4620-cli serve` runs it: GET and
// PUT requests a second over keep-alive connections, and the time from sending a PUT to its
// report going out on the wire.
#include "cli/CliTarget.h"
#include "link/Protocol.h"
#include "link/UsbTransport.h"
#include "model/Report.h"
#include "remote/OwnerQueue.h"
#include "remote/RemoteServer.h"
#include "remote/SettingsWatcher.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <bit>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using Clock = std::chrono::steady_clock;

// The same string is set as the server's token and sent as the bearer credential in every request,
// so both sides always agree.
const std::string kToken = "bench-token-0123456789abcdef0123456789";

// Host for the API under test: it always reports a connection and answers every mode recall or
// store with an empty string, so those calls never reach a device.
class ModeHost : public RemoteHost
{
public:
    bool Connected() const override { return true; }
    std::string RecallMode(int) override { return {}; }
    std::string StoreMode(int) override { return {}; }
};

// serve's setup, in one process: the emulated processor read once, an owner thread running the
// requests, the 100 ms look and the 300 ms status poll.
class Room
{
public:
    // A function-local static, so the first benchmark to run builds the room once, even when four
    // threads ask at the same moment. Every later benchmark reuses the same server and owner
    // thread, and the destructor runs at program exit.
    static Room& Get()
    {
        static Room room;
        return room;
    }

    // The server starts on port 0 below, so the real port is only known after Start, and each
    // connection must ask for it here.
    uint16_t Port() const { return server_->Port(); }

    // The time the next mic volume write with this value reaches the wire.
    void Expect(float value)
    {
        std::lock_guard lock(mutex_);
        // The float's bit pattern is stored so the observer can compare the report's 32-bit word
        // exactly; clearing seen_ keeps an earlier match from ending the next wait.
        expected_ = std::bit_cast<uint32_t>(value);
        seen_ = false;
    }
    Clock::time_point WaitSeen()
    {
        std::unique_lock lock(mutex_);
        // Blocks until the wire observer sets seen_ or five seconds pass; the predicate form also
        // rides out spurious wakeups.
        cv_.wait_for(lock, std::chrono::seconds(5), [this] { return seen_; });
        return seenAt_;
    }

private:
    // Order matters: the target opens first, the wire observer is in place before any request can
    // write a report, and the server is started before the owner thread whose watcher publishes
    // through server_.
    Room() : target_(Options())
    {
        if (!target_.Open()) {
            std::fprintf(stderr, "bench: the emulated processor did not open\n");
            std::abort();
        }
        // The link's own counters are not needed once the setting is read.
        SetUsbWireObserver([this](char direction, const Report& r) {
            // 02 09 00 01 21 01: the mic volume's second write, then its value.
            if (direction != '>' || r[1] != 0x09 || r[3] != 0x01 || r[4] != 0x21) {
                return;
            }
            // Bytes 6 to 9 are joined most significant first into one word, which matches
            // expected_ only when they carry the float's exact bits.
            const uint32_t word =
                uint32_t(r[6]) << 24 | uint32_t(r[7]) << 16 | uint32_t(r[8]) << 8 | uint32_t(r[9]);
            std::lock_guard lock(mutex_);
            // Only the first matching report after Expect records a time; repeats of the same word
            // leave seenAt_ alone.
            if (word == expected_ && !seen_) {
                seen_ = true;
                seenAt_ = Clock::now();
                cv_.notify_all();
            }
        });
        RemoteServerOptions options;
        options.port = 0;
        options.token = kToken;
        // Work the server posts goes onto queue_, which only the owner thread runs, and each
        // request is answered by api_.
        server_ = std::make_unique<RemoteServer>(
            options, [this](std::function<void()> work) { queue_.Post(std::move(work)); },
            [this](const RemoteRequest& r) { return api_.Handle(r); });
        std::string error;
        if (!server_->Start(&error)) {
            std::fprintf(stderr, "bench: %s\n", error.c_str());
            std::abort();
        }
        // Started last, because Loop uses server_ and queue_ from its first pass.
        owner_ = std::thread([this] { Loop(); });
    }
    ~Room()
    {
        // Setting stop_ and waking the queue lets RunUntil return at once. The owner thread is
        // joined before the server stops because its watcher publishes through the server.
        stop_ = true;
        queue_.Wake();
        owner_.join();
        server_->Stop();
        target_.Finish(false);
    }

    static TargetOptions Options()
    {
        TargetOptions o;
        o.emulate = true;
        return o;
    }

    void Loop()
    {
        SettingsWatcher watcher([this](std::string m) { server_->Publish(std::move(m)); });
        auto nextLook = Clock::now();
        auto nextStatus = Clock::now();
        while (!stop_) {
            // Runs posted work until the next settings look, but never longer than 20 ms, so the
            // status deadline and stop_ are checked at least that often. For example, with the
            // look 80 ms away the queue runs for 20 ms and the loop goes round again.
            queue_.RunUntil(std::min(nextLook, Clock::now() + std::chrono::milliseconds(20)));
            const auto now = Clock::now();
            if (now >= nextStatus) {
                // The next poll counts from now rather than from the old deadline, so a late pass
                // never sends a burst of status commands.
                nextStatus = now + std::chrono::milliseconds(300);
                SendCommand({kCmdStatus, -1});
            }
            if (now >= nextLook) {
                nextLook = now + SettingsWatcher::kSettingsPeriod;
                watcher.Tick(now, true);
            }
        }
    }

    CliTarget target_;
    ModeHost host_;
    // Holds host_, so it is declared after it and built after it.
    RemoteApi api_{host_};
    OwnerQueue queue_;
    std::unique_ptr<RemoteServer> server_;
    std::thread owner_;
    // Written by the destructor's thread and read by the owner thread.
    std::atomic<bool> stop_{false};
    // Guards expected_, seen_ and seenAt_, which the benchmark thread and the wire observer share.
    std::mutex mutex_;
    std::condition_variable cv_;
    uint32_t expected_ = 0;
    bool seen_ = false;
    Clock::time_point seenAt_{};
};

class Connection
{
public:
    // One TCP connection per benchmark thread, reused for every request so each is measured over
    // keep-alive; it runs its own io_context synchronously.
    explicit Connection(uint16_t port)
    {
        stream_.connect(asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
    }
    // Builds an HTTP/1.1 request with the bearer token, plus a JSON body when one is given.
    // prepare_payload sets the length fields, then the call blocks for the response and returns
    // its status code. buffer_ is a member so any bytes read past one response are kept for the
    // next.
    int Send(http::verb verb, const std::string& target, const std::string& body = {})
    {
        http::request<http::string_body> req{verb, target, 11};
        req.set(http::field::host, "127.0.0.1");
        req.set(http::field::authorization, "Bearer " + kToken);
        if (!body.empty()) {
            req.set(http::field::content_type, "application/json");
            req.body() = body;
        }
        req.prepare_payload();
        http::write(stream_, req);
        http::response<http::string_body> res;
        http::read(stream_, buffer_, res);
        return static_cast<int>(res.result_int());
    }

private:
    asio::io_context ioc_;
    // Built from ioc_, so ioc_ is declared first.
    beast::tcp_stream stream_{ioc_};
    beast::flat_buffer buffer_;
};

void BM_GetOneSetting(benchmark::State& state)
{
    Connection c(Room::Get().Port());
    for (auto _ : state) {
        if (c.Send(http::verb::get, "/api/v1/settings/mic.volume") != 200) {
            state.SkipWithError("GET failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}
// Runs once with one thread and once with four, each thread on its own connection. Real time is
// measured because the work happens on the server's threads, not on the caller's CPU.
BENCHMARK(BM_GetOneSetting)->Threads(1)->Threads(4)->UseRealTime();

void BM_GetAllSettings(benchmark::State& state)
{
    Connection c(Room::Get().Port());
    for (auto _ : state) {
        if (c.Send(http::verb::get, "/api/v1/settings") != 200) {
            state.SkipWithError("GET failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetAllSettings)->UseRealTime();

void BM_PutOneSetting(benchmark::State& state)
{
    Connection c(Room::Get().Port());
    int value = 10;
    for (auto _ : state) {
        // A new value each time, so every PUT sends its reports.
        value = value == 10 ? 11 : 10;
        if (c.Send(http::verb::put, "/api/v1/settings",
                   "{\"reverb.volume\": " + std::to_string(value) + "}") != 200) {
            state.SkipWithError("PUT failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PutOneSetting)->UseRealTime();

// From writing the request to the mic volume's report on the wire.
void BM_PutToWire(benchmark::State& state)
{
    Room& room = Room::Get();
    Connection c(room.Port());
    int value = 20;
    for (auto _ : state) {
        // Alternates 20 and 21; the room is told to wait for value/100, so a PUT of 21 waits for
        // the word of 0.21f on the wire.
        value = value == 20 ? 21 : 20;
        room.Expect(static_cast<float>(value) / 100.0f);
        // Taken after Expect, so only sending, handling and the report's write are timed.
        const auto start = Clock::now();
        if (c.Send(http::verb::put, "/api/v1/settings",
                   "{\"mic.volume\": " + std::to_string(value) + "}") != 200) {
            state.SkipWithError("PUT failed");
            break;
        }
        const auto seen = room.WaitSeen();
        // With manual time the benchmark reports this span instead of the loop's own timing.
        state.SetIterationTime(std::chrono::duration<double>(seen - start).count());
    }
}
BENCHMARK(BM_PutToWire)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
