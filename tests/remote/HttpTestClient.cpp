/*
 * Blocking test clients reach a server on the loopback address through Boost.Beast.
 * HttpTestConnection connects once in its constructor and records whether that worked; Send then
 * writes one request and parses the reply into a status, a body and lower-cased headers, while
 * WriteRaw and ClosedWithin push raw bytes and watch for the server dropping the link. Http,
 * Authorised and WsUpgradeStatus build one-shot calls on top of a connection. WsTestClient does
 * the WebSocket handshake with extra headers, and Next reads one message under a deadline by
 * running its own io_context.
 */
#include "remote/HttpTestClient.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

// Send stores header names lower-cased, so callers pass lower-case names. A missing header gives
// an empty string.
std::string HttpReply::Header(const std::string& name) const
{
    const auto it = headers.find(name);
    return it == headers.end() ? std::string() : it->second;
}

namespace {

std::string LowerName(beast::string_view name)
{
    std::string out(name.data(), name.size());
    for (char& ch : out) {
        // The cast to unsigned char keeps bytes above 127 out of the negative values that tolower
        // does not accept.
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    }
    return out;
}

} // namespace

struct HttpTestConnection::Impl
{
    asio::io_context ioc;
    beast::tcp_stream stream{ioc};
    beast::flat_buffer buffer;
    // Connect errors are caught in an error code, so callers must check Connected before trusting
    // replies.
    bool connected = false;
};

HttpTestConnection::HttpTestConnection(uint16_t port) : impl_(std::make_unique<Impl>())
{
    beast::error_code ec;
    impl_->stream.socket().connect({asio::ip::make_address("127.0.0.1"), port}, ec);
    impl_->connected = !ec;
}

HttpTestConnection::~HttpTestConnection()
{
    beast::error_code ignored;
    impl_->stream.socket().shutdown(tcp::socket::shutdown_both, ignored);
    // Errors are ignored because the socket may never have connected or may already be closed by
    // the server.
    impl_->stream.socket().close(ignored);
}

bool HttpTestConnection::Connected() const
{
    return impl_->connected;
}

HttpReply HttpTestConnection::Send(const HttpCall& call, std::chrono::milliseconds timeout)
{
    HttpReply reply;
    // A version of 11 means HTTP/1.1 in Beast.
    http::request<http::string_body> req{http::string_to_verb(call.method), call.target, 11};
    req.set(http::field::host, "127.0.0.1");
    for (const auto& [name, value] : call.headers) {
        req.set(name, value);
    }
    if (!call.body.empty() && call.json) {
        req.set(http::field::content_type, "application/json");
    }
    req.body() = call.body;
    // Sets Content-Length from the body, including 0 for an empty body.
    req.prepare_payload();
    beast::error_code ec;
    // One deadline covers both the write and the read that follows.
    impl_->stream.expires_after(timeout);
    http::write(impl_->stream, req, ec);
    // A refusal may come before the body is sent in full: read the answer all the same.
    http::response_parser<http::string_body> parser;
    parser.body_limit(16 * 1024 * 1024);
    http::read(impl_->stream, impl_->buffer, parser, ec);
    // A reply whose header arrived is returned even when the body read failed. Without a header,
    // the default-constructed reply is returned.
    if (ec && !parser.is_header_done()) {
        return reply;
    }
    const auto& res = parser.get();
    reply.status = static_cast<int>(res.result_int());
    reply.body = res.body();
    // If a header appears more than once, the last value wins.
    for (const auto& field : res) {
        reply.headers[LowerName(field.name_string())] =
            std::string(field.value().data(), field.value().size());
    }
    return reply;
}

bool HttpTestConnection::WriteRaw(const std::string& bytes)
{
    beast::error_code ec;
    // Writes straight to the socket, so no stream deadline applies and bytes of any shape,
    // malformed or not, can be sent.
    asio::write(impl_->stream.socket(), asio::buffer(bytes), ec);
    return !ec;
}

// Drains incoming data until the deadline. The timeout error yields false, and any other error,
// including end of stream, yields true.
bool HttpTestConnection::ClosedWithin(std::chrono::milliseconds time)
{
    impl_->stream.expires_after(time);
    char scratch[4096];
    for (;;) {
        beast::error_code ec;
        impl_->stream.read_some(asio::buffer(scratch), ec);
        if (ec == beast::error::timeout) {
            return false;
        }
        if (ec) {
            return true;
        }
    }
}

HttpReply Http(uint16_t port, const HttpCall& call)
{
    HttpTestConnection c(port);
    return c.Send(call);
}

HttpCall Authorised(HttpCall call, const std::string& token)
{
    // Appends the header without removing an Authorization header the call may already carry.
    call.headers.emplace_back("Authorization", "Bearer " + token);
    return call;
}

// Sends a hand-built upgrade request and returns only the status, so tests can check acceptance or
// refusal without a WebSocket client.
int WsUpgradeStatus(uint16_t port, std::vector<std::pair<std::string, std::string>> headers)
{
    headers.emplace_back("Connection", "Upgrade");
    headers.emplace_back("Upgrade", "websocket");
    headers.emplace_back("Sec-WebSocket-Version", "13");
    headers.emplace_back("Sec-WebSocket-Key", "dGhlIHNhbXBsZSBub25jZQ==");
    HttpTestConnection c(port);
    return c.Send({"GET", "/api/v1/ws", "", headers, true}).status;
}

struct WsTestClient::Impl
{
    asio::io_context ioc;
    websocket::stream<beast::tcp_stream> ws{ioc};
    beast::flat_buffer buffer;
    bool open = false;
};

WsTestClient::WsTestClient(uint16_t port,
                           const std::vector<std::pair<std::string, std::string>>& headers)
    : impl_(std::make_unique<Impl>())
{
    beast::error_code ec;
    auto& lowest = beast::get_lowest_layer(impl_->ws);
    lowest.socket().connect({asio::ip::make_address("127.0.0.1"), port}, ec);
    if (ec) {
        return;
    }
    // The 10-second deadline covers only the handshake and is cleared once it succeeds.
    lowest.expires_after(std::chrono::seconds(10));
    // The decorator copies the headers, so the caller's vector need not outlive the handshake.
    impl_->ws.set_option(websocket::stream_base::decorator([headers](websocket::request_type& r) {
        for (const auto& [name, value] : headers) {
            r.set(name, value);
        }
    }));
    impl_->ws.handshake("127.0.0.1", "/api/v1/ws", ec);
    if (ec) {
        return;
    }
    lowest.expires_never();
    impl_->open = true;
}

WsTestClient::~WsTestClient()
{
    beast::error_code ignored;
    beast::get_lowest_layer(impl_->ws).socket().close(ignored);
}

bool WsTestClient::Open() const
{
    return impl_->open;
}

// The result is empty when the client is closed, when the read fails, or when the deadline passes;
// the last two also mark the client closed.
std::optional<std::string> WsTestClient::Next(std::chrono::milliseconds timeout)
{
    if (!impl_->open) {
        return std::nullopt;
    }
    // A read with a deadline: run the asynchronous read for at most the time.
    std::optional<std::string> out;
    bool done = false;
    impl_->ws.async_read(impl_->buffer, [this, &out, &done](beast::error_code ec, size_t) {
        done = true;
        if (!ec) {
            out = beast::buffers_to_string(impl_->buffer.data());
            impl_->buffer.consume(impl_->buffer.size());
        } else {
            impl_->open = false;
        }
    });
    // restart is needed because the context stops after each run and would otherwise return at
    // once.
    impl_->ioc.restart();
    impl_->ioc.run_for(timeout);
    if (!done) {
        // Give up on this read; the stream is no longer usable after a cancelled read.
        beast::error_code ignored;
        beast::get_lowest_layer(impl_->ws).socket().cancel(ignored);
        impl_->ioc.restart();
        // Running until the cancelled handler has fired keeps it from later touching out and done,
        // which are locals of this call.
        impl_->ioc.run();
        impl_->open = false;
    }
    return out;
}
