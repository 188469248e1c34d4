// The server's own rules with a stand-in owner: files, tokens, pairing, limits, the live
// stream and stopping. The API over the real setting is in RemoteApiTest.
#include "remote/RemoteServer.h"

#include "remote/HttpTestClient.h"
#include "remote/OwnerQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <thread>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The server is given this token directly, so these tests need no token file.
const std::string kToken = "0123456789abcdef0123456789abcdef";

class ServerTest : public ::testing::Test
{
protected:
    // The host and the port always override whatever the options say. Port 0 lets the system pick
    // a free port, which Port() reads back.
    void Start(RemoteServerOptions options = {})
    {
        options.host = "127.0.0.1";
        options.port = 0;
        options.token = kToken;
        server_ = std::make_unique<RemoteServer>(
            options, [this](std::function<void()> work) { queue_.Post(std::move(work)); },
            [this](const RemoteRequest& r) {
                // The count goes up before any blocking, so a test can see that a request has
                // reached the owner while it is still being held.
                ++handled_;
                if (block_) {
                    std::unique_lock lock(mutex_);
                    // The predicate re-checks block_, so a spurious wake-up or a Release that came
                    // before the wait does not hang the handler.
                    cv_.wait(lock, [this] { return !block_; });
                }
                RemoteResponse response;
                response.body = "{\"path\":\"" + r.path + "\"}";
                return response;
            });
        std::string error;
        // An ASSERT in a void helper returns only from Start, so owner_ is not started when the
        // server fails to start.
        ASSERT_TRUE(server_->Start(&error)) << error;
        // The owner runs queued work in 20 ms slices and checks stop_ between them, so it ends
        // soon after TearDown sets stop_ even when nothing is queued.
        owner_ = std::thread([this] {
            while (!stop_) {
                queue_.RunUntil(Clock::now() + 20ms);
            }
        });
    }

    // The order matters. Release first, so a blocked handler returns; then stop and wake the owner
    // so RunUntil returns and join can finish; only then stop the server. If the handler stayed
    // blocked, join would hang.
    void TearDown() override
    {
        Release();
        stop_ = true;
        queue_.Wake();
        if (owner_.joinable()) {
            owner_.join();
        }
        // server_ is null when a test ends before calling Start.
        if (server_) {
            server_->Stop();
        }
    }

    void Release()
    {
        {
            // block_ is atomic, but it is cleared under mutex_ so the waiting handler cannot miss
            // the change between checking its predicate and going to sleep.
            std::lock_guard lock(mutex_);
            block_ = false;
        }
        cv_.notify_all();
    }

    uint16_t Port() const { return server_->Port(); }
    HttpReply Get(const std::string& target, bool withToken = true)
    {
        HttpCall call{"GET", target, "", {}, true};
        return Http(Port(), withToken ? Authorised(call, kToken) : call);
    }

    std::unique_ptr<RemoteServer> server_;
    OwnerQueue queue_;
    std::thread owner_;
    std::atomic<bool> stop_{false};
    std::atomic<int> handled_{0};
    std::mutex mutex_;
    std::condition_variable cv_;
    std::atomic<bool> block_{false};
};

TEST_F(ServerTest, ServesThePageWithoutATokenAndNothingElse)
{
    Start();
    // Pages are requested without the token on purpose.
    const HttpReply index = Get("/", false);
    EXPECT_EQ(index.status, 200);
    EXPECT_EQ(index.Header("content-type"), "text/html; charset=utf-8");
    EXPECT_NE(index.body.find("<script src=\"app.js\">"), std::string::npos);
    EXPECT_NE(index.Header("content-security-policy").find("default-src 'self'"),
              std::string::npos);
    EXPECT_EQ(Get("/app.js", false).Header("content-type"), "text/javascript; charset=utf-8");
    EXPECT_EQ(Get("/style.css", false).status, 200);

    // Each path tries to climb out of the served folder, names a file outside it, or uses broken
    // percent-encoding. Only 404 or 400 is accepted, and no body may contain text from
    // /etc/passwd.
    const char* outside[] = {
        "/../../../../etc/passwd",
        "/%2e%2e/%2e%2e/%2e%2e/etc/passwd",
        "/%2E%2E%2F%2E%2E%2Fetc%2Fpasswd",
        "/..%2f..%2fetc%2fpasswd",
        "/./index.html",
        "//etc/passwd",
        "/index.html/../../etc/passwd",
        "/resources/remote/app.js",
        "/src/remote/RemoteServer.cpp",
        "/index.html%00.js",
        "/%",
        "/%zz",
        "/etc/passwd",
        "/..",
    };
    for (const char* path : outside) {
        const HttpReply r = Get(path, false);
        EXPECT_TRUE(r.status == 404 || r.status == 400) << path << " gave " << r.status;
        EXPECT_EQ(r.body.find("root:"), std::string::npos) << path;
    }
    // A POST to a page is refused with 405.
    EXPECT_EQ(Http(Port(), {"POST", "/index.html", "{}", {}, true}).status, 405);
    // handled_ at 0 shows that the server itself answers every page and file request.
    EXPECT_EQ(handled_, 0) << "no file request reaches the owner";
}

TEST_F(ServerTest, EveryApiRequestNeedsTheToken)
{
    RemoteServerOptions options;
    // 1 ms delays keep the many refused cases from slowing the test.
    options.throttle = {1ms, 1ms, 60s, 64};
    Start(options);
    struct Case
    {
        std::vector<std::pair<std::string, std::string>> headers;
        int status;
    };
    const std::string origin = "http://127.0.0.1";
    // In these cases the Bearer scheme name is matched without regard to case, the token must
    // match in full, and the cookie is found among other cookies. An Origin from another site
    // turns a valid cookie into a 403.
    const Case cases[] = {
        {{}, 401},
        {{{"Authorization", "Bearer wrong"}}, 401},
        {{{"Authorization", "Bearer " + kToken + "x"}}, 401},
        {{{"Authorization", "Bearer " + kToken.substr(1)}}, 401},
        {{{"Authorization", "Basic " + kToken}}, 401},
        {{{"Authorization", "Bearer " + kToken}}, 200},
        {{{"Authorization", "bearer " + kToken}}, 200},
        {{{"Cookie", "dsp4620_token=" + kToken}}, 200},
        {{{"Cookie", "other=1; dsp4620_token=" + kToken + "; x=2"}}, 200},
        {{{"Cookie", "dsp4620_token=nope"}}, 401},
        // The cookie from a page of another site is refused; from our own page it is fine.
        {{{"Cookie", "dsp4620_token=" + kToken}, {"Origin", "http://evil.example"}}, 403},
        {{{"Cookie", "dsp4620_token=" + kToken}, {"Origin", origin}}, 200},
    };
    // expectedCalls grows only for the 200 cases, so after each case handled_ shows that no
    // refused request reached the handler.
    int expectedCalls = 0;
    for (const Case& c : cases) {
        const HttpReply r = Http(Port(), {"GET", "/api/v1/status", "", c.headers, true});
        EXPECT_EQ(r.status, c.status) << (c.headers.empty() ? "" : c.headers[0].second);
        if (c.status == 401) {
            // Every 401 carries a WWW-Authenticate challenge naming the Bearer scheme.
            EXPECT_EQ(r.Header("www-authenticate"), "Bearer");
        }
        expectedCalls += c.status == 200 ? 1 : 0;
        EXPECT_EQ(handled_, expectedCalls) << "a refused request does nothing";
    }
}

TEST_F(ServerTest, FailedAttemptsFromAnAddressAreSlowedDown)
{
    RemoteServerOptions options;
    // Worked numbers: with a 50 ms first delay, four failures in a row wait at least 50, 100, 200
    // and 400 ms.
    options.throttle = {50ms, 1000ms, 60s, 64};
    Start(options);
    std::vector<std::chrono::milliseconds> took;
    for (int i = 0; i < 4; ++i) {
        const auto start = Clock::now();
        EXPECT_EQ(Get("/api/v1/status", false).status, 401);
        took.push_back(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start));
    }
    // Lower bounds only: the answers wait at least 50, 100, 200 and 400 ms.
    EXPECT_GE(took[0], 50ms);
    EXPECT_GE(took[3], 400ms);
    // A request with the right token from the same address still succeeds after the failures.
    EXPECT_EQ(Get("/api/v1/status").status, 200);
}

TEST_F(ServerTest, APairingCodeGivesTheTokenOnceWithinItsLifetime)
{
    RemoteServerOptions options;
    // A 300 ms lifetime lets the expiry check below get by with a short sleep.
    options.pairingLifetime = 300ms;
    options.throttle = {1ms, 1ms, 60s, 64};
    Start(options);
    const std::string code = server_->NewPairingCode();
    EXPECT_EQ(server_->PairingAddress(code), server_->Address() + "#pair=" + code);
    // A wrong code gets 401, a JSON array instead of an object gets 400, and GET on the pairing
    // path gets 405.
    EXPECT_EQ(Http(Port(), {"POST", "/api/v1/pair", "{\"code\":\"nope\"}", {}, true}).status, 401);
    EXPECT_EQ(Http(Port(), {"POST", "/api/v1/pair", "[1]", {}, true}).status, 400);
    EXPECT_EQ(Http(Port(), {"GET", "/api/v1/pair", "", {}, true}).status, 405);
    const HttpReply paired =
        Http(Port(), {"POST", "/api/v1/pair", "{\"code\":\"" + code + "\"}", {}, true});
    ASSERT_EQ(paired.status, 200);
    // A successful pairing returns the server's token both in the body and as a cookie.
    EXPECT_EQ(paired.body, "{\"token\":\"" + kToken + "\"}");
    const std::string cookie = paired.Header("set-cookie");
    // rfind at position 0 checks that the cookie starts with its name, the token and a semicolon.
    EXPECT_EQ(cookie.rfind("dsp4620_token=" + kToken + ";", 0), 0u) << cookie;
    EXPECT_NE(cookie.find("HttpOnly"), std::string::npos);
    EXPECT_NE(cookie.find("SameSite=Strict"), std::string::npos);
    EXPECT_EQ(
        Http(Port(), {"POST", "/api/v1/pair", "{\"code\":\"" + code + "\"}", {}, true}).status, 401)
        << "used once";

    const std::string late = server_->NewPairingCode();
    // 400 ms is longer than the 300 ms lifetime, so the late code has expired.
    std::this_thread::sleep_for(400ms);
    EXPECT_EQ(
        Http(Port(), {"POST", "/api/v1/pair", "{\"code\":\"" + late + "\"}", {}, true}).status, 401)
        << "expired";
    // Pairing is answered by the server itself and never reaches the handler.
    EXPECT_EQ(handled_, 0);
}

TEST_F(ServerTest, BodiesAndHeadsOverTheLimitAreRefused)
{
    Start();
    const std::string limit(64 * 1024, ' ');
    HttpCall put{"PUT", "/api/v1/settings", limit, {}, true};
    EXPECT_EQ(Http(Port(), Authorised(put, kToken)).status, 200) << "64 KiB is allowed";
    put.body += " ";
    EXPECT_EQ(Http(Port(), Authorised(put, kToken)).status, 413);
    put.body = std::string(1024 * 1024, 'x');
    EXPECT_EQ(Http(Port(), Authorised(put, kToken)).status, 413);
    // Only the first PUT, the one within the limit, reached the handler.
    EXPECT_EQ(handled_, 1);

    // A single 9000-byte header pushes the request head over its limit, which gets 431.
    HttpCall big{"GET", "/api/v1/status", "", {{"X-Filler", std::string(9000, 'y')}}, true};
    EXPECT_EQ(Http(Port(), Authorised(big, kToken)).status, 431);
    // With json false no application/json content type is sent, and the body is refused with 415.
    HttpCall form{"PUT", "/api/v1/settings", "a=1", {}, false};
    EXPECT_EQ(Http(Port(), Authorised(form, kToken)).status, 415);
    EXPECT_EQ(handled_, 1);
}

TEST_F(ServerTest, IdleConnectionsGiveWayToAnAuthorisedRequest)
{
    Start();
    std::vector<std::unique_ptr<HttpTestConnection>> idle;
    for (int i = 0; i < 50; ++i) {
        // 50 idle connections are more than the 32 the server keeps open.
        idle.push_back(std::make_unique<HttpTestConnection>(Port()));
        ASSERT_TRUE(idle.back()->Connected());
    }
    const auto start = Clock::now();
    const HttpReply r = Get("/api/v1/status");
    const auto took = Clock::now() - start;
    EXPECT_EQ(r.status, 200);
    // The server closes idle connections to make room, so the authorised request is answered in
    // under a second and no more than 32 stay open.
    EXPECT_LT(took, 1s);
    EXPECT_LE(server_->OpenConnections(), 32u);
}

TEST_F(ServerTest, WhenEveryConnectionIsBusyANewOneHearsSo)
{
    Start();
    // Holding the handler keeps every connection busy.
    block_ = true;
    std::vector<std::thread> clients;
    std::atomic<int> ok{0};
    for (int i = 0; i < 32; ++i) {
        // Each thread adds 1 when its reply is 200.
        clients.emplace_back([this, &ok] { ok += Get("/api/v1/status").status == 200; });
    }
    // Wait until all 32 requests are in (one at the owner, 31 queued behind it).
    const auto end = Clock::now() + 10s;
    while (server_->OpenConnections() < 32 && Clock::now() < end) {
        std::this_thread::sleep_for(5ms);
    }
    // The extra pause gives the server time to read and queue the requests, not just accept the
    // connections.
    std::this_thread::sleep_for(100ms);
    // A 33rd request is refused with 503 at once instead of waiting.
    EXPECT_EQ(Get("/api/v1/status").status, 503);
    Release();
    for (auto& t : clients) {
        t.join();
    }
    // Once released, all 32 held requests are answered with 200.
    EXPECT_EQ(ok, 32);
}

TEST_F(ServerTest, IdleAndSlowConnectionsAreClosed)
{
    RemoteServerOptions options;
    options.requestTimeout = 300ms;
    Start(options);
    HttpTestConnection idle(Port());
    // A connection that sends nothing at all is closed.
    EXPECT_TRUE(idle.ClosedWithin(5s));

    HttpTestConnection slow(Port());
    // Only the request line is sent; the head is never finished.
    ASSERT_TRUE(slow.WriteRaw("GET /api/v1/status HTTP/1.1\r\n"));
    std::atomic<bool> closed{false};
    // One byte goes out every 50 ms, so the connection is never silent for long. The server must
    // close it because the whole request takes too long, not because it falls quiet. The loop ends
    // after 100 bytes, a failed write, or once closed is set.
    std::thread trickle([&slow, &closed] {
        for (int i = 0; i < 100 && !closed; ++i) {
            std::this_thread::sleep_for(50ms);
            if (!slow.WriteRaw("X")) {
                break;
            }
        }
    });
    HttpTestConnection probe(Port()); // the server still answers others meanwhile
    EXPECT_EQ(probe.Send(Authorised({"GET", "/api/v1/status", "", {}, true}, kToken)).status, 200);
    closed = slow.ClosedWithin(5s);
    trickle.join();
    EXPECT_TRUE(closed);
}

TEST_F(ServerTest, ARequestTheOwnerCannotStartInTimeGets503)
{
    RemoteServerOptions options;
    options.ownerTimeout = 200ms;
    Start(options);
    block_ = true;
    std::thread first([this] { EXPECT_EQ(Get("/api/v1/first").status, 200); });
    // This spins until the first request is in the handler, which is then blocked and holds the
    // owner.
    while (handled_ == 0) {
        std::this_thread::sleep_for(2ms);
    }
    // The second request cannot start within the 200 ms owner timeout, so it gets 503.
    EXPECT_EQ(Get("/api/v1/second").status, 503);
    Release();
    first.join();
    // The dropped request never runs later.
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(handled_, 1);
}

TEST_F(ServerTest, TheLiveStreamNeedsTheTokenAndOurOwnOrigin)
{
    RemoteServerOptions options;
    options.throttle = {1ms, 1ms, 60s, 64};
    Start(options);
    // No token gets 401, either kind of token with a foreign Origin gets 403, and a Bearer token
    // with no Origin upgrades with 101.
    EXPECT_EQ(WsUpgradeStatus(Port(), {}), 401);
    EXPECT_EQ(WsUpgradeStatus(Port(), {{"Cookie", "dsp4620_token=" + kToken},
                                       {"Origin", "http://evil.example"}}),
              403);
    EXPECT_EQ(WsUpgradeStatus(Port(), {{"Authorization", "Bearer " + kToken},
                                       {"Origin", "http://evil.example"}}),
              403);
    EXPECT_EQ(WsUpgradeStatus(Port(), {{"Authorization", "Bearer " + kToken}}), 101);
    // A plain GET with no upgrade headers gets 426.
    EXPECT_EQ(Get("/api/v1/ws").status, 426) << "no upgrade";
    WsTestClient phone(Port(), {{"Cookie", "dsp4620_token=" + kToken},
                                {"Origin", "http://127.0.0.1"},
                                {"User-Agent", "TestPhone/1.0"}});
    ASSERT_TRUE(phone.Open());
    const auto end = Clock::now() + 5s;
    // The client list is polled because the server may record the new stream only after the
    // upgrade completes.
    while (server_->Clients().empty() && Clock::now() < end) {
        std::this_thread::sleep_for(5ms);
    }
    ASSERT_EQ(server_->Clients().size(), 1u);
    EXPECT_EQ(server_->Clients()[0].address, "127.0.0.1");
    EXPECT_EQ(server_->Clients()[0].userAgent, "TestPhone/1.0");
    server_->Publish("{\"type\":\"hello\"}");
    EXPECT_EQ(phone.Next(5s), "{\"type\":\"hello\"}");
}

TEST_F(ServerTest, APhoneThatDoesNotReadIsLetGo)
{
    RemoteServerOptions options;
    // The server lets a phone fall at most 4 messages behind.
    options.streamQueueLimit = 4;
    Start(options);
    WsTestClient phone(Port(), {{"Authorization", "Bearer " + kToken}});
    ASSERT_TRUE(phone.Open());
    auto end = Clock::now() + 5s;
    while (server_->Clients().empty() && Clock::now() < end) {
        std::this_thread::sleep_for(5ms);
    }
    // Far more than the socket buffers hold, never read.
    for (int i = 0; i < 64; ++i) {
        // 64 messages of 1 MiB each; the phone never calls Next, so the queue passes its limit and
        // the server drops the client.
        server_->Publish(std::string(1 << 20, 'x'));
    }
    end = Clock::now() + 10s;
    while (!server_->Clients().empty() && Clock::now() < end) {
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_TRUE(server_->Clients().empty());
}

TEST_F(ServerTest, StopEndsEverythingAndDropsWaitingRequests)
{
    Start();
    block_ = true;
    std::thread first([this] { Get("/api/v1/first"); });
    while (handled_ == 0) {
        std::this_thread::sleep_for(2ms);
    }
    // Status 0 means no answer: Stop closes the connection before the queued request is served.
    std::thread second([this] { EXPECT_EQ(Get("/api/v1/second").status, 0); });
    const auto end = Clock::now() + 10s;
    while (server_->OpenConnections() < 2 && Clock::now() < end) {
        std::this_thread::sleep_for(2ms);
    }
    std::this_thread::sleep_for(50ms); // the second request is read and queued
    // Stop runs while the first request is in the handler and the second waits in the queue.
    server_->Stop();
    EXPECT_FALSE(server_->Running());
    first.join();
    second.join();
    // The owner finishes its present request; the queued one is dropped.
    Release();
    stop_ = true;
    queue_.Wake();
    owner_.join();
    // This runs anything still queued on the test thread. handled_ staying at 1 shows the queued
    // request was dropped, not just delayed.
    queue_.RunUntil(Clock::now() + 50ms);
    EXPECT_EQ(handled_, 1);
    // After Stop nothing listens on the port.
    EXPECT_FALSE(HttpTestConnection(Port()).Connected());
}

TEST(ListenAddress, TakesHostAndPortAndRefusesTheRest)
{
    struct Case
    {
        const char* text;
        bool ok;
        const char* host;
        uint16_t port;
    };
    // Only a numeric IPv4 host, or an IPv6 host in brackets, followed by a port from 0 to 65535 is
    // accepted. A host name, a missing or empty port, an out-of-range or negative port,
    // unbracketed IPv6, no colon after the bracket, and an empty host are all refused.
    const Case cases[] = {
        {"127.0.0.1:8620", true, "127.0.0.1", 8620},
        {"0.0.0.0:80", true, "0.0.0.0", 80},
        {"[::1]:9000", true, "::1", 9000},
        {"127.0.0.1:0", true, "127.0.0.1", 0},
        {"localhost:8620", false, "", 0},
        {"127.0.0.1", false, "", 0},
        {"127.0.0.1:", false, "", 0},
        {"127.0.0.1:65536", false, "", 0},
        {"127.0.0.1:-1", false, "", 0},
        {"::1:8620", false, "", 0},
        {"[::1]8620", false, "", 0},
        {":8620", false, "", 0},
    };
    for (const Case& c : cases) {
        std::string host;
        // port starts at 1, so the accepted case with port 0 shows the parser really wrote it.
        uint16_t port = 1;
        std::string error;
        EXPECT_EQ(ParseListenAddress(c.text, &host, &port, &error), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(host, c.host);
            EXPECT_EQ(port, c.port);
        } else {
            EXPECT_FALSE(error.empty());
        }
    }
}

} // namespace
