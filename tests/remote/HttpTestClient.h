#pragma once
// A small blocking HTTP and WebSocket client (Boost.Beast) for the room remote's tests.

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct HttpReply
{
    int status = 0; // 0: no answer (the connection closed or failed)
    std::string body;
    std::map<std::string, std::string> headers; // lower-case names
    std::string Header(const std::string& name) const;
};

struct HttpCall
{
    std::string method = "GET";
    std::string target = "/";
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    bool json = true; // Content-Type: application/json when there is a body
};

// One keep-alive connection to 127.0.0.1:port.
class HttpTestConnection
{
public:
    explicit HttpTestConnection(uint16_t port);
    ~HttpTestConnection();
    bool Connected() const;
    HttpReply Send(const HttpCall& call,
                   std::chrono::milliseconds timeout = std::chrono::seconds(10));
    // Raw bytes, for requests no client library would send.
    bool WriteRaw(const std::string& bytes);
    // True when the server closed the connection within the time (reads and drops any answer).
    bool ClosedWithin(std::chrono::milliseconds time);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// One request on a new connection.
HttpReply Http(uint16_t port, const HttpCall& call);
HttpCall Authorised(HttpCall call, const std::string& token);

// The status of a WebSocket upgrade request to /api/v1/ws (101 when accepted).
int WsUpgradeStatus(uint16_t port, std::vector<std::pair<std::string, std::string>> headers);

// A WebSocket to /api/v1/ws.
class WsTestClient
{
public:
    WsTestClient(uint16_t port, const std::vector<std::pair<std::string, std::string>>& headers);
    ~WsTestClient();
    bool Open() const;
    // The next text message within the time; nullopt on time-out or close.
    std::optional<std::string> Next(std::chrono::milliseconds timeout);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
