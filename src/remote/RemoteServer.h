#pragma once
// The room remote's server: the phone page, the JSON API and its live stream over HTTP and
// WebSocket (Boost.Beast), on one I/O thread of its own. The I/O thread never touches the
// setting: each API request is posted to the owner of the setting (the window thread, or the
// main loop of `dsp4620-cli serve`), whose answer is carried back to the phone.
//
// Safe on a shared network: off until started, the address given (127.0.0.1 by default), a
// token on every API request (compared in constant time), failed attempts slowed down per
// address, bodies over the limit refused (413), a limit of open connections where the
// longest-idle one gives way to a new one, idle and slow connections closed, the WebSocket's
// Origin checked, and only the embedded page's own files served.

#include "remote/RemoteAccess.h"
#include "remote/RemoteApi.h"
#include "remote/RemotePage.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

inline constexpr uint16_t kRemoteDefaultPort = 8620;

struct RemoteServerOptions
{
    std::string host = "127.0.0.1";
    uint16_t port = kRemoteDefaultPort; // 0: any free port (tests)
    std::string token;
    size_t maxClients = 32;        // open connections at once, live streams included
    size_t bodyLimit = 64 * 1024;  // larger request bodies get 413
    size_t headerLimit = 8 * 1024; // larger request heads get 431
    // From the wait for a request to its last byte: an idle or too slow connection is closed.
    std::chrono::milliseconds requestTimeout{10000};
    std::chrono::milliseconds writeTimeout{10000};
    // An API request the owner has not started within this time gets 503.
    std::chrono::milliseconds ownerTimeout{10000};
    // A live stream that answers no ping within this time is closed.
    std::chrono::milliseconds streamIdleTimeout{30000};
    size_t streamQueueLimit = 256; // messages waiting for a phone that does not read
    std::chrono::milliseconds pairingLifetime = PairingCodes::kLifetime;
    AuthThrottle::Limits throttle;
};

// Posts work to the owner's thread; it runs there later, in order.
using RemoteOwnerPost = std::function<void(std::function<void()>)>;
// Answers an authorised API request; called on the owner's thread.
using RemoteOwnerHandler = std::function<RemoteResponse(const RemoteRequest&)>;

struct RemoteClientInfo
{
    std::string address;
    std::string userAgent;
    std::chrono::system_clock::time_point since;
};

class RemoteServer
{
public:
    RemoteServer(RemoteServerOptions options, RemoteOwnerPost post, RemoteOwnerHandler handler,
                 const RemotePage& page = EmbeddedRemotePage());
    ~RemoteServer();
    RemoteServer(const RemoteServer&) = delete;
    RemoteServer& operator=(const RemoteServer&) = delete;

    // Binds and starts the I/O thread; false with *error when the address cannot be used.
    bool Start(std::string* error);
    // Closes every connection and ends the I/O thread. Requests the owner has not started yet
    // are dropped. Call it on the owner's thread.
    void Stop();
    bool Running() const;

    uint16_t Port() const;
    // "http://HOST:PORT/" (the host as given; 0.0.0.0 and :: say so)
    std::string Address() const;
    // A new one-time pairing code (the previous one retires) and the page's address with it.
    std::string NewPairingCode();
    std::string PairingAddress(const std::string& code) const;
    RemoteClock::time_point PairingExpiry() const;
    bool PairingPending() const;

    // Sends a text message to every open live stream. Any thread.
    void Publish(std::string message);
    // The phones with an open live stream. Any thread.
    std::vector<RemoteClientInfo> Clients() const;
    size_t OpenConnections() const;
    // Called on the I/O thread whenever a live stream opens or closes.
    void SetClientsChanged(std::function<void()> changed);

    struct Core;

private:
    std::shared_ptr<Core> core_;
};

// Splits "HOST:PORT" ("[::1]:8620", "0.0.0.0:80"; port 0: any free port); false with *error
// for anything else.
bool ParseListenAddress(const std::string& text, std::string* host, uint16_t* port,
                        std::string* error);
