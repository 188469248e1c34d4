#pragma once
// The API of the room remote as the owner of the setting answers it: plain requests in,
// JSON answers out. It runs on the thread that owns the setting (the window thread, or the
// main loop of `dsp4620-cli serve`); the server's I/O thread only carries requests to it.

#include <functional>
#include <string>
#include <utility>
#include <vector>

struct RemoteRequest
{
    std::string method; // "GET", "PUT", "POST", ...
    std::string path;   // decoded, without the query: "/api/v1/settings/mic.volume"
    std::string body;
};

struct RemoteResponse
{
    int status = 200;
    std::string body; // JSON, or the file's bytes
    std::string contentType = "application/json; charset=utf-8";
    std::vector<std::pair<std::string, std::string>> headers;
};

// An answer {"error": TEXT} with the status.
RemoteResponse RemoteError(int status, const std::string& text);

// What differs between the program's window and the headless command: the processor's modes
// and what happens after a change.
class RemoteHost
{
public:
    virtual ~RemoteHost() = default;
    // A processor is connected and its setting was read.
    virtual bool Connected() const = 0;
    // Mode 0..3. An empty text when done, otherwise why not.
    virtual std::string RecallMode(int mode) = 0;
    virtual std::string StoreMode(int mode) = 0;
    // Runs the checked edits of one request: one call, so that it can be one step of the
    // history. The default just runs it.
    virtual void ApplyEdit(const std::function<void()>& apply) { apply(); }
    // After settings or a mode changed through the remote: views redraw.
    virtual void Changed() {}
};

class RemoteApi
{
public:
    explicit RemoteApi(RemoteHost& host);

    // Every /api/v1/ request that passed the access check.
    RemoteResponse Handle(const RemoteRequest& request);

private:
    RemoteResponse Settings(const RemoteRequest& request);
    RemoteResponse OneSetting(const RemoteRequest& request, const std::string& name);
    RemoteResponse Mode(const RemoteRequest& request);
    RemoteResponse Status(const RemoteRequest& request);

    RemoteHost& host_;
};

// The status object: connection, model, versions, current mode (1..4), mode names and the
// level meters, with the field names of `dsp4620-cli status --json`.
std::string RemoteStatusJson(bool connected);
// The levels alone, as the live stream sends them about three times a second.
std::string RemoteLevelsJson();
