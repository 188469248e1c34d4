/*
 * Serves the remote over HTTP and WebSocket on one I/O thread. Core owns the acceptor, the
 * io_context, the pairing codes, the throttle and the sets of live sessions. Each accepted socket
 * becomes an HttpSession that reads requests and routes each one: to an embedded file, the pairing
 * step, a stream upgrade or the owner's handler. API work crosses to the owner's thread through
 * the post callback as an OwnerJob, and its answer comes back through asio::post. An upgrade hands
 * the socket to a StreamSession, which takes Publish messages in a bounded queue. Start binds and
 * launches the thread; Stop closes everything on it, then joins.
 */
#include "remote/RemoteServer.h"

#include <atomic>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ip/v6_only.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <charconv>
#include <deque>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <thread>

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

namespace {

// The same name is used to set the cookie and to find it in later requests.
constexpr const char* kCookieName = "dsp4620_token";
constexpr const char* kServerName = "dsp4620";
constexpr std::string_view kApiPrefix = "/api/v1/";

using Request = http::request<http::string_body>;

// Wraps Beast's view in a std::string_view over the same characters, without copying.
std::string_view View(beast::string_view text)
{
    return {text.data(), text.size()};
}
using Response = http::response<http::string_body>;

// Strict percent-decoding of a path: false for a bad escape or a NUL.
bool DecodePath(std::string_view in, std::string* out)
{
    // Example: "/a%20b" decodes to "/a b". '+' is not turned into a space.
    out->clear();
    for (size_t i = 0; i < in.size(); ++i) {
        if (in[i] != '%') {
            out->push_back(in[i]);
            continue;
        }
        unsigned value = 0;
        // A '%' with fewer than two characters after it, as in a trailing "%4", is refused.
        if (in.size() - i < 3) {
            return false;
        }
        // Exactly two characters are read in base 16, and both must be consumed, so "%4g" fails. A
        // value of 0 is the NUL that is refused.
        const auto [end, ec] = std::from_chars(in.data() + i + 1, in.data() + i + 3, value, 16);
        if (ec != std::errc() || end != in.data() + i + 3 || value == 0) {
            return false;
        }
        out->push_back(static_cast<char>(value));
        // Skips the two hex digits that were just read.
        i += 2;
    }
    return true;
}

// The value of a cookie in a Cookie header ("a=1; dsp4620_token=...").
std::string CookieValue(std::string_view header, std::string_view name)
{
    // Each ';'-separated part has its leading spaces removed, and the first part of the form NAME=
    // gives the value. In "a=1; dsp4620_token=xyz" the value is "xyz", and a missing name gives
    // "".
    while (!header.empty()) {
        const size_t semi = header.find(';');
        std::string_view part = header.substr(0, semi);
        while (!part.empty() && part.front() == ' ') {
            part.remove_prefix(1);
        }
        // The length test means "NAME" with no '=' never matches, while "NAME=" yields an empty
        // value.
        if (part.size() > name.size() && part.substr(0, name.size()) == name &&
            part[name.size()] == '=') {
            return std::string(part.substr(name.size() + 1));
        }
        if (semi == std::string_view::npos) {
            break;
        }
        header.remove_prefix(semi + 1);
    }
    return {};
}

std::string Lower(std::string_view text)
{
    std::string out(text);
    for (char& ch : out) {
        // Only ASCII letters are changed; other bytes pass through as they are.
        if (ch >= 'A' && ch <= 'Z') {
            ch = static_cast<char>(ch - 'A' + 'a');
        }
    }
    return out;
}

// Every answer: no caching of API answers, no framing, no sniffing, no referrer.
void SecurityHeaders(Response& res)
{
    res.set(http::field::server, kServerName);
    res.set("X-Content-Type-Options", "nosniff");
    res.set("X-Frame-Options", "DENY");
    res.set("Referrer-Policy", "no-referrer");
    res.set("Content-Security-Policy",
            "default-src 'self'; connect-src 'self'; img-src 'self' data:; "
            "frame-ancestors 'none'; base-uri 'none'; form-action 'none'");
}

Response MakeResponse(const Request& req, const RemoteResponse& r)
{
    // The status code comes from the RemoteResponse, and the HTTP version from the request.
    Response res{static_cast<http::status>(r.status), req.version()};
    SecurityHeaders(res);
    res.set(http::field::content_type, r.contentType);
    for (const auto& [name, value] : r.headers) {
        // These headers are set after the defaults, and set replaces a field of the same name.
        res.set(name, value);
    }
    // The connection stays open only when the request allows it.
    res.keep_alive(req.keep_alive());
    res.body() = r.body;
    // prepare_payload sets Content-Length from the body.
    res.prepare_payload();
    return res;
}

} // namespace

// State shared by the acceptor and every session. It is held by shared_ptr so that work posted to
// the owner keeps it, and its io_context, alive.
struct RemoteServer::Core : std::enable_shared_from_this<RemoteServer::Core>
{
    RemoteServerOptions options;
    RemoteOwnerPost post;
    RemoteOwnerHandler handler;
    const RemotePage* page = nullptr;

    // Empty until Start has bound a socket.
    std::optional<tcp::acceptor> acceptor;
    std::thread thread;
    std::atomic<bool> stopped{false};
    std::atomic<bool> running{false};
    // Atomic because Port() reads it from other threads.
    std::atomic<uint16_t> port{0};

    PairingCodes pairing;
    AuthThrottle throttle;

    // I/O thread only.
    std::set<class HttpSession*> http;
    std::set<class StreamSession*> streams;

    // Guards `clients`, the copy of stream clients that other threads read through Clients().
    mutable std::mutex clientsMutex;
    std::vector<RemoteClientInfo> clients;
    // Kept in step by CountOpen, so OpenConnections can read it without the I/O thread.
    std::atomic<size_t> open{0};
    std::function<void()> clientsChanged;

    // Last: destroyed first, with the sessions its handlers still hold, while the sets above
    // are alive.
    asio::io_context ioc{1};

    Core(RemoteServerOptions o, RemoteOwnerPost p, RemoteOwnerHandler h, const RemotePage& pg)
        : options(std::move(o)), post(std::move(p)), handler(std::move(h)), page(&pg),
          pairing(options.pairingLifetime), throttle(options.throttle)
    {
    }
    // The acceptor is closed in the body, before the members are destroyed, while the io_context
    // it uses is still alive.
    ~Core() { acceptor.reset(); }

    void Accept();
    void MakeRoom();
    void CountOpen() { open = http.size() + streams.size(); }
    void StreamsChanged();
};

namespace {
using Core = RemoteServer::Core;
}

// One client's state while a request is carried to the owner: it runs once, or is dropped
// (server stopped, or the owner too busy).
struct OwnerJob
{
    // The state leaves kWaiting only by compare_exchange. The owner thread moves it to kRunning
    // and the timeout moves it to kDropped, so exactly one of them wins.
    enum State
    {
        kWaiting,
        kRunning,
        kDropped
    };
    std::atomic<int> state{kWaiting};
    // Written on the owner thread before the result is posted back. It is read on the I/O thread
    // only after that post.
    RemoteResponse response;
};

class StreamSession : public std::enable_shared_from_this<StreamSession>
{
public:
    StreamSession(Core& core, beast::tcp_stream&& stream, std::string address,
                  std::string userAgent)
        : core_(core), ws_(std::move(stream)), address_(std::move(address)),
          userAgent_(std::move(userAgent)), since_(std::chrono::system_clock::now())
    {
    }

    // The stream leaves the set, and the client list is rebuilt, unless the server is stopping.
    ~StreamSession()
    {
        if (core_.streams.erase(this) > 0) {
            core_.CountOpen();
            if (!core_.stopped) {
                core_.StreamsChanged();
            }
        }
    }

    void Start(const Request& req)
    {
        // The WebSocket timeouts below take over, so the TCP deadline left over from the HTTP read
        // is turned off.
        beast::get_lowest_layer(ws_).expires_never();
        websocket::stream_base::timeout timeouts{};
        timeouts.handshake_timeout = core_.options.writeTimeout;
        timeouts.idle_timeout = core_.options.streamIdleTimeout;
        timeouts.keep_alive_pings = true;
        ws_.set_option(timeouts);
        ws_.set_option(websocket::stream_base::decorator(
            [](websocket::response_type& res) { res.set(http::field::server, kServerName); }));
        // Messages from the page are limited to 4096 bytes.
        ws_.read_message_max(4096);
        ws_.text(true);
        // Counted as open from here on. Accepted() stays false until the handshake ends, so the
        // client list leaves it out until then.
        core_.streams.insert(this);
        core_.CountOpen();
        // On a failed handshake nothing more runs. The last shared_ptr then drops and the
        // destructor removes the session.
        ws_.async_accept(req, [self = shared_from_this()](beast::error_code ec) {
            if (ec) {
                return;
            }
            self->accepted_ = true;
            self->core_.StreamsChanged();
            self->Read();
            // Sends what was queued during the handshake.
            self->WriteNext();
        });
    }

    void Send(const std::shared_ptr<const std::string>& message)
    {
        if (closing_) {
            return;
        }
        if (queue_.size() >= core_.options.streamQueueLimit) {
            // A phone that does not read its messages is let go instead of holding them all.
            Close();
            return;
        }
        queue_.push_back(message);
        // A write starts only when none is in flight; a running write chain picks up the new
        // message itself.
        if (accepted_ && !writing_) {
            WriteNext();
        }
    }

    void Close()
    {
        closing_ = true;
        beast::error_code ignored;
        // Shutting the socket makes pending reads and writes fail. Their handlers set closing_ and
        // release the session.
        beast::get_lowest_layer(ws_).socket().shutdown(tcp::socket::shutdown_both, ignored);
        beast::get_lowest_layer(ws_).socket().close(ignored);
    }

    RemoteClientInfo Info() const { return {address_, userAgent_, since_}; }
    bool Accepted() const { return accepted_; }

private:
    void Read()
    {
        // Reads run in a loop until an error ends the stream.
        ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code ec, size_t) {
            if (ec) {
                self->closing_ = true;
                return;
            }
            // Messages from the page carry nothing; reading keeps pings and closes flowing.
            self->buffer_.consume(self->buffer_.size());
            self->Read();
        });
    }

    void WriteNext()
    {
        // One write at a time. When the queue is empty, the next Send starts the chain again.
        if (queue_.empty() || closing_) {
            writing_ = false;
            return;
        }
        writing_ = true;
        const std::shared_ptr<const std::string> message = queue_.front();
        // The handler keeps its own reference to the message, so the buffer outlives the write.
        ws_.async_write(asio::buffer(*message),
                        [self = shared_from_this(), message](beast::error_code ec, size_t) {
                            if (ec) {
                                self->closing_ = true;
                                self->writing_ = false;
                                return;
                            }
                            // The message leaves the queue only after it was written.
                            self->queue_.pop_front();
                            self->WriteNext();
                        });
    }

    Core& core_;
    websocket::stream<beast::tcp_stream> ws_;
    beast::flat_buffer buffer_;
    std::deque<std::shared_ptr<const std::string>> queue_;
    std::string address_;
    std::string userAgent_;
    std::chrono::system_clock::time_point since_;
    bool accepted_ = false;
    bool writing_ = false;
    bool closing_ = false;
};

class HttpSession : public std::enable_shared_from_this<HttpSession>
{
public:
    // The peer address is the throttle's key. When it cannot be read, the session uses "?".
    HttpSession(Core& core, tcp::socket&& socket) : core_(core), stream_(std::move(socket))
    {
        beast::error_code ec;
        const tcp::endpoint peer = stream_.socket().remote_endpoint(ec);
        address_ = ec ? "?" : peer.address().to_string();
        core_.http.insert(this);
        core_.CountOpen();
    }

    ~HttpSession() { Forget(); }

    void Start() { Read(); }

    // Waiting for a request (not working on one) since when; nullopt while busy.
    std::optional<std::chrono::steady_clock::time_point> IdleSince() const
    {
        return reading_ ? std::optional(readingSince_) : std::nullopt;
    }

    // Closed to make room for a new connection.
    void Evict()
    {
        // Forget runs first so that the sets shrink at once. Accept's second count then sees the
        // room, and the aborted read just shuts.
        Forget();
        beast::error_code ignored;
        stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
        stream_.socket().close(ignored);
    }

private:
    void Forget()
    {
        if (core_.http.erase(this) > 0) {
            core_.CountOpen();
        }
    }

    void Read()
    {
        // Each request gets a fresh parser with the body and header limits.
        parser_.emplace();
        parser_->body_limit(core_.options.bodyLimit);
        parser_->header_limit(static_cast<uint32_t>(core_.options.headerLimit));
        buffer_.consume(buffer_.size());
        reading_ = true;
        readingSince_ = std::chrono::steady_clock::now();
        // requestTimeout bounds the whole read of one request.
        stream_.expires_after(core_.options.requestTimeout);
        http::async_read(stream_, buffer_, *parser_,
                         [self = shared_from_this()](beast::error_code ec, size_t) {
                             self->reading_ = false;
                             self->OnRead(ec);
                         });
    }

    void OnRead(beast::error_code ec)
    {
        if (ec == http::error::body_limit) {
            return Refuse(413, "the request body is larger than " +
                                   std::to_string(core_.options.bodyLimit) + " bytes");
        }
        if (ec == http::error::header_limit) {
            return Refuse(431, "the request head is too large");
        }
        // These end the connection without an answer. The count test catches a session that was
        // evicted while it was reading.
        if (ec == http::error::end_of_stream || ec == beast::error::timeout ||
            ec == asio::error::operation_aborted || ec == asio::error::connection_reset ||
            ec == asio::error::eof || !core_.http.count(this)) {
            return Shut();
        }
        if (ec) {
            return Refuse(400, "malformed request");
        }
        request_ = parser_->release();
        Route();
    }

    // An answer to a request that could not be read whole; the connection closes after it.
    void Refuse(int status, const std::string& text)
    {
        // A request with keep_alive false makes the answer close the connection. refused_ sends
        // the write's completion into Linger.
        Request bare;
        bare.version(11);
        bare.keep_alive(false);
        refused_ = true;
        Send(MakeResponse(bare, RemoteError(status, text)));
    }

    // After refusing a request whose rest may still be on its way: the sending side closes and
    // what still arrives is read and dropped for a moment, so that the client reads the answer
    // instead of a reset connection.
    void Linger()
    {
        // Each read gets two seconds, and at most 256 reads of 16384 bytes (4 MiB) are drained
        // before the connection shuts.
        Forget();
        beast::error_code ignored;
        stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
        stream_.expires_after(std::chrono::seconds(2));
        buffer_.consume(buffer_.size());
        stream_.async_read_some(buffer_.prepare(16384),
                                [self = shared_from_this()](beast::error_code ec, size_t) {
                                    if (ec || ++self->lingered_ > 256) {
                                        return self->Shut();
                                    }
                                    self->Linger();
                                });
    }

    void Route()
    {
        std::string_view target = View(request_.target());
        // The query and fragment are cut before decoding, so an escaped "%3F" stays in the path.
        target = target.substr(0, target.find_first_of("?#"));
        if (!DecodePath(target, &path_)) {
            return Answer(RemoteError(400, "malformed path"));
        }
        // Page files need no token.
        if (path_.rfind(kApiPrefix, 0) != 0) {
            return ServeFile();
        }
        const std::string rest = path_.substr(kApiPrefix.size());
        // Pairing needs no token; the code is the credential.
        if (rest == "pair") {
            return Pair();
        }
        bool byCookie = false;
        if (!Authorised(&byCookie)) {
            return Unauthorised("a valid token is needed (Authorization: Bearer TOKEN)");
        }
        // A page of another site may make the phone's browser send our cookie; its Origin
        // tells it apart.
        if (!SameOrigin() && (byCookie || websocket::is_upgrade(request_))) {
            return Answer(RemoteError(403, "requests from another site's page are refused"));
        }
        // A successful check clears the address's failure streak.
        core_.throttle.Succeeded(address_);
        if (rest == "ws") {
            return OpenStream();
        }
        // Sets the cookie for a client that has the token in a header, and answers 204 with no
        // body.
        if (rest == "session") {
            if (request_.method() != http::verb::post) {
                return Answer(NotAllowed("POST"));
            }
            RemoteResponse r;
            r.status = 204;
            r.contentType = "application/json";
            r.headers.emplace_back("Set-Cookie", SessionCookie());
            return Answer(r);
        }
        if (request_.method() == http::verb::put || request_.method() == http::verb::post) {
            // The comparison is case-insensitive and by prefix, so "Application/JSON;
            // charset=utf-8" passes.
            const std::string type = Lower(View(request_[http::field::content_type]));
            if (type.rfind("application/json", 0) != 0) {
                return Answer(RemoteError(415, "the body must be application/json"));
            }
        }
        ToOwner();
    }

    static RemoteResponse NotAllowed(const char* allow)
    {
        RemoteResponse r = RemoteError(405, "method not allowed here");
        r.headers.emplace_back("Allow", allow);
        return r;
    }

    bool Authorised(bool* byCookie)
    {
        const std::string& token = core_.options.token;
        const std::string_view auth = View(request_[http::field::authorization]);
        // The scheme is matched case-insensitively. When a Bearer header is present, the cookie is
        // not looked at, and a wrong Bearer token fails even with a valid cookie.
        if (auth.size() > 7 && Lower(auth.substr(0, 7)) == "bearer ") {
            return ConstantTimeEqual(auth.substr(7), token);
        }
        const std::string cookie = CookieValue(View(request_[http::field::cookie]), kCookieName);
        *byCookie = true;
        return !cookie.empty() && ConstantTimeEqual(cookie, token);
    }

    bool SameOrigin() const
    {
        const std::string_view origin = View(request_[http::field::origin]);
        if (origin.empty()) {
            return true; // no browser page behind it
        }
        const std::string host(request_[http::field::host]);
        return !host.empty() && (Lower(origin) == "http://" + Lower(host) ||
                                 Lower(origin) == "https://" + Lower(host));
    }

    std::string SessionCookie() const
    {
        // 31536000 seconds is 365 days. HttpOnly keeps page scripts from reading the cookie, and
        // SameSite=Strict keeps other sites' requests from carrying it.
        return std::string(kCookieName) + "=" + core_.options.token +
               "; Path=/; Max-Age=31536000; HttpOnly; SameSite=Strict";
    }

    // A failed attempt: its answer waits, longer with every failure from the address.
    void Unauthorised(const std::string& text)
    {
        // With AuthThrottle's default limits, the third failure in a row waits 400 ms before its
        // 401.
        const auto wait = core_.throttle.Failed(address_, RemoteClock::now());
        // Emplace replaces any earlier timer of this session.
        timer_.emplace(stream_.get_executor());
        timer_->expires_after(wait);
        timer_->async_wait([self = shared_from_this(), text](beast::error_code ec) {
            // A cancelled timer gives no answer.
            if (ec) {
                return;
            }
            RemoteResponse r = RemoteError(401, text);
            r.headers.emplace_back("WWW-Authenticate", "Bearer");
            self->Answer(r);
        });
    }

    void Pair()
    {
        if (request_.method() != http::verb::post) {
            return Answer(NotAllowed("POST"));
        }
        // Invalid JSON or a non-object leads to end(), so every malformed body gets the same 400.
        const auto body = nlohmann::json::parse(request_.body(), nullptr, false);
        const auto code = body.is_object() ? body.find("code") : body.end();
        if (code == body.end() || !code->is_string()) {
            return Answer(RemoteError(400, "the body must be {\"code\": CODE}"));
        }
        // A wrong, used or expired code counts as a failure for the address, like a bad token.
        if (!core_.pairing.Take(code->get<std::string>(), RemoteClock::now())) {
            return Unauthorised("the pairing code is wrong, used or expired");
        }
        core_.throttle.Succeeded(address_);
        RemoteResponse r;
        // The answer carries the token both in the body and as the session cookie.
        r.body = nlohmann::json{{"token", core_.options.token}}.dump();
        r.headers.emplace_back("Set-Cookie", SessionCookie());
        Answer(r);
    }

    void ServeFile()
    {
        if (request_.method() != http::verb::get) {
            return Answer(NotAllowed("GET"));
        }
        // Only the page's own files exist; no path reaches the file system.
        const RemotePageFile* file = core_.page->Find(path_);
        if (!file) {
            return Answer(RemoteError(404, "no such file"));
        }
        RemoteResponse r;
        r.contentType = file->contentType;
        r.body = std::string(file->bytes);
        r.headers.emplace_back("Cache-Control", "no-cache");
        Send(MakeResponse(request_, r));
    }

    void OpenStream()
    {
        if (!websocket::is_upgrade(request_)) {
            return Answer(RemoteError(426, "a WebSocket upgrade is needed here"));
        }
        std::string agent(request_[http::field::user_agent]);
        // The user agent is cut to 200 characters for the client list.
        if (agent.size() > 200) {
            agent.resize(200);
        }
        // The socket moves to the StreamSession, and this session leaves the HTTP set. This
        // HttpSession ends when its last handler releases it.
        Forget();
        auto stream =
            std::make_shared<StreamSession>(core_, std::move(stream_), address_, std::move(agent));
        stream->Start(request_);
    }

    void ToOwner()
    {
        // The job is shared by the owner's task, the timer and this session. The task holds the
        // session only weakly, so waiting owner work does not keep a closed session alive.
        auto job = std::make_shared<OwnerJob>();
        RemoteRequest request{std::string(request_.method_string()), path_, request_.body()};
        std::weak_ptr<HttpSession> weak = weak_from_this();
        core_.post([core = core_.shared_from_this(), job, request = std::move(request), weak] {
            int waiting = OwnerJob::kWaiting;
            // Nothing runs when the server is stopping or the timeout has already dropped the job.
            if (core->stopped || !job->state.compare_exchange_strong(waiting, OwnerJob::kRunning)) {
                return;
            }
            job->response = core->handler(request);
            // The answer goes back to the I/O thread. If the session is gone by then, it is
            // discarded.
            asio::post(core->ioc, [weak, job] {
                if (auto self = weak.lock()) {
                    self->OwnerDone(job);
                }
            });
        });
        // job_ marks the job whose answer this session still expects.
        job_ = job;
        timer_.emplace(stream_.get_executor());
        WaitForOwner(job);
    }

    // The timer holds the session while the owner works on its request.
    void WaitForOwner(const std::shared_ptr<OwnerJob>& job)
    {
        // Each wait is ownerTimeout. A job the owner has started is waited for again, with no
        // overall limit.
        timer_->expires_after(core_.options.ownerTimeout);
        timer_->async_wait([self = shared_from_this(), job](beast::error_code ec) {
            // An error means OwnerDone cancelled the wait, and a different job_ means this wait
            // belongs to an earlier job.
            if (ec || self->job_ != job) {
                return;
            }
            int waiting = OwnerJob::kWaiting;
            if (!job->state.compare_exchange_strong(waiting, OwnerJob::kDropped)) {
                return self->WaitForOwner(job); // the owner is at it: its answer comes
            }
            // The job is dropped before the owner took it, so the owner never runs it and the
            // client gets 503.
            self->job_.reset();
            self->Answer(RemoteError(503, "the program is busy; try again"));
        });
    }

    void OwnerDone(const std::shared_ptr<OwnerJob>& job)
    {
        // The answer to a job that was dropped by the timeout is ignored.
        if (job_ != job) {
            return;
        }
        job_.reset();
        // Cancelling makes the pending wait end with an error, so it answers nothing.
        timer_->cancel();
        Answer(job->response);
    }

    void Answer(const RemoteResponse& r)
    {
        RemoteResponse out = r;
        // API answers are not to be cached, whatever their status.
        if (path_.rfind(kApiPrefix, 0) == 0) {
            out.headers.emplace_back("Cache-Control", "no-store");
        }
        Send(MakeResponse(request_, out));
    }

    void Send(Response res)
    {
        // The member keeps the response alive while the asynchronous write runs.
        response_ = std::move(res);
        stream_.expires_after(core_.options.writeTimeout);
        http::async_write(
            stream_, response_, [self = shared_from_this()](beast::error_code ec, size_t) {
                // After a refusal, the rest of the request is drained instead of reading a new
                // request.
                if (!ec && self->refused_) {
                    return self->Linger();
                }
                // The connection carries on only if the answer keeps it alive and the session was
                // not evicted meanwhile.
                if (ec || !self->response_.keep_alive() || !self->core_.http.count(self.get())) {
                    return self->Shut();
                }
                self->Read();
            });
    }

    void Shut()
    {
        Forget();
        beast::error_code ignored;
        stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
        stream_.socket().close(ignored);
    }

    Core& core_;
    beast::tcp_stream stream_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    Request request_;
    Response response_;
    std::string path_;
    std::string address_;
    std::optional<asio::steady_timer> timer_;
    std::shared_ptr<OwnerJob> job_;
    bool reading_ = false;
    bool refused_ = false;
    int lingered_ = 0;
    std::chrono::steady_clock::time_point readingSince_{};
};

void Core::Accept()
{
    // The handler captures the raw Core. Stop closes the acceptor, which ends the loop with
    // operation_aborted, and any other error arms the next accept.
    acceptor->async_accept(ioc, [this](beast::error_code ec, tcp::socket socket) {
        if (ec) {
            if (ec != asio::error::operation_aborted && !stopped) {
                Accept();
            }
            return;
        }
        // At the limit, the HTTP session that has waited longest for a request is closed. Streams
        // and sessions busy with a request are never evicted.
        if (http.size() + streams.size() >= options.maxClients) {
            MakeRoom();
        }
        if (http.size() + streams.size() >= options.maxClients) {
            // Every connection is busy: the newcomer hears so and is let go.
            Request bare;
            bare.version(11);
            bare.keep_alive(false);
            auto res = std::make_shared<Response>(
                MakeResponse(bare, RemoteError(503, "too many clients; try again")));
            // The stream and the response are held by the write's handler until the 503 has been
            // sent.
            auto stream = std::make_shared<beast::tcp_stream>(std::move(socket));
            stream->expires_after(options.writeTimeout);
            http::async_write(*stream, *res, [stream, res](beast::error_code, size_t) {
                beast::error_code ignored;
                stream->socket().shutdown(tcp::socket::shutdown_both, ignored);
            });
        } else {
            // After Start, the session lives only through the shared_ptrs held by its handlers.
            std::make_shared<HttpSession>(*this, std::move(socket))->Start();
        }
        Accept();
    });
}

void Core::MakeRoom()
{
    // Picks the session with the earliest idle start. Sessions idle since t=5 and t=2 lose the one
    // from t=2. One session at most is evicted per call.
    HttpSession* longest = nullptr;
    std::chrono::steady_clock::time_point since{};
    for (HttpSession* s : http) {
        const auto idle = s->IdleSince();
        if (idle && (!longest || *idle < since)) {
            longest = s;
            since = *idle;
        }
    }
    if (longest) {
        longest->Evict();
    }
}

void Core::StreamsChanged()
{
    {
        // The list is rebuilt from the accepted streams under the lock. The callback runs outside
        // it, on the I/O thread.
        std::lock_guard lock(clientsMutex);
        clients.clear();
        for (StreamSession* s : streams) {
            if (s->Accepted()) {
                clients.push_back(s->Info());
            }
        }
    }
    if (clientsChanged) {
        clientsChanged();
    }
}

RemoteServer::RemoteServer(RemoteServerOptions options, RemoteOwnerPost post,
                           RemoteOwnerHandler handler, const RemotePage& page)
    : core_(std::make_shared<Core>(std::move(options), std::move(post), std::move(handler), page))
{
}

RemoteServer::~RemoteServer()
{
    Stop();
}

bool RemoteServer::Start(std::string* error)
{
    // A second Start on a running server changes nothing and reports success.
    if (core_->running) {
        return true;
    }
    beast::error_code ec;
    // Only literal IP addresses are accepted, and no name is resolved.
    const asio::ip::address address = asio::ip::make_address(core_->options.host, ec);
    if (ec) {
        *error = core_->options.host + ": not an IP address";
        return false;
    }
    const tcp::endpoint endpoint{address, core_->options.port};
    tcp::acceptor acceptor(core_->ioc);
    if (acceptor.open(endpoint.protocol(), ec); !ec) {
        acceptor.set_option(asio::socket_base::reuse_address(true), ec);
        if (address.is_v6()) {
            // An IPv6 listener takes IPv6 connections only.
            acceptor.set_option(asio::ip::v6_only(true), ec);
        }
        acceptor.bind(endpoint, ec);
    }
    if (!ec) {
        acceptor.listen(asio::socket_base::max_listen_connections, ec);
    }
    if (ec) {
        *error =
            core_->options.host + ":" + std::to_string(core_->options.port) + ": " + ec.message();
        return false;
    }
    // Read after the bind, so a requested port 0 reports the port the system chose.
    core_->port = acceptor.local_endpoint().port();
    core_->acceptor.emplace(std::move(acceptor));
    core_->stopped = false;
    core_->running = true;
    // The first accept is queued before run(), so the I/O thread starts with work.
    core_->Accept();
    Core* core = core_.get();
    core_->thread = std::thread([core] { core->ioc.run(); });
    return true;
}

void RemoteServer::Stop()
{
    if (!core_->running) {
        return;
    }
    // Set first, so that queued owner work and the accept loop stop.
    core_->stopped = true;
    Core* core = core_.get();
    asio::post(core->ioc, [core] {
        beast::error_code ignored;
        core->acceptor->close(ignored);
        // A copy is iterated because Evict removes each session from the set.
        for (HttpSession* s : std::vector(core->http.begin(), core->http.end())) {
            s->Evict();
        }
        for (StreamSession* s : std::vector(core->streams.begin(), core->streams.end())) {
            s->Close();
        }
    });
    // Let the closes run their handlers, then end the thread.
    asio::post(core->ioc, [core] { core->ioc.stop(); });
    // Blocks until the I/O thread has returned from run().
    core_->thread.join();
    core_->running = false;
    {
        std::lock_guard lock(core_->clientsMutex);
        // Cleared here because StreamsChanged is skipped while stopping.
        core_->clients.clear();
    }
}

bool RemoteServer::Running() const
{
    return core_->running;
}

uint16_t RemoteServer::Port() const
{
    return core_->port;
}

std::string RemoteServer::Address() const
{
    const std::string& host = core_->options.host;
    const bool v6 = host.find(':') != std::string::npos;
    return "http://" + (v6 ? "[" + host + "]" : host) + ":" + std::to_string(Port()) + "/";
}

std::string RemoteServer::NewPairingCode()
{
    return core_->pairing.Make(RemoteClock::now());
}

std::string RemoteServer::PairingAddress(const std::string& code) const
{
    // In the fragment: the browser never sends it, so it appears in no request line.
    return Address() + "#pair=" + code;
}

RemoteClock::time_point RemoteServer::PairingExpiry() const
{
    return core_->pairing.Expiry();
}

bool RemoteServer::PairingPending() const
{
    return core_->pairing.Pending(RemoteClock::now());
}

void RemoteServer::Publish(std::string message)
{
    if (!core_->running) {
        return;
    }
    // One shared copy of the message serves every stream. The sends run on the I/O thread, and
    // nothing is posted while the server is stopped.
    auto shared = std::make_shared<const std::string>(std::move(message));
    Core* core = core_.get();
    asio::post(core->ioc, [core, shared] {
        for (StreamSession* s : std::vector(core->streams.begin(), core->streams.end())) {
            s->Send(shared);
        }
    });
}

std::vector<RemoteClientInfo> RemoteServer::Clients() const
{
    std::lock_guard lock(core_->clientsMutex);
    // Returns a copy taken under the lock.
    return core_->clients;
}

size_t RemoteServer::OpenConnections() const
{
    return core_->open;
}

void RemoteServer::SetClientsChanged(std::function<void()> changed)
{
    // Set before Start; the I/O thread reads it.
    core_->clientsChanged = std::move(changed);
}

bool ParseListenAddress(const std::string& text, std::string* host, uint16_t* port,
                        std::string* error)
{
    std::string h;
    std::string p;
    // "[::1]:8080" gives host "::1" and port "8080". The ']' must be followed by ':'.
    if (!text.empty() && text[0] == '[') {
        const size_t close = text.find(']');
        if (close == std::string::npos || close + 1 >= text.size() || text[close + 1] != ':') {
            *error = "'" + text + "' is not [HOST]:PORT";
            return false;
        }
        h = text.substr(1, close - 1);
        p = text.substr(close + 2);
    } else {
        const size_t colon = text.rfind(':');
        // Without brackets exactly one colon is allowed, so a bare IPv6 address is refused.
        if (colon == std::string::npos || text.find(':') != colon) {
            *error = "'" + text + "' is not HOST:PORT";
            return false;
        }
        h = text.substr(0, colon);
        p = text.substr(colon + 1);
    }
    beast::error_code ec;
    asio::ip::make_address(h, ec);
    if (h.empty() || ec) {
        *error = "'" + h + "' is not an IP address";
        return false;
    }
    unsigned value = 0;
    const auto [end, pec] = std::from_chars(p.data(), p.data() + p.size(), value);
    // The port must be all decimal digits in 0..65535. "80x" and "70000" fail, and the outputs are
    // written only on success.
    if (p.empty() || pec != std::errc() || end != p.data() + p.size() || value > 65535) {
        *error = "'" + p + "' is not a port 0..65535";
        return false;
    }
    *host = h;
    *port = static_cast<uint16_t>(value);
    return true;
}
