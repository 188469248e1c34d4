/*
 * Builds, once, the table of embedded page files from the generated path and byte pairs. It gives
 * each file a content type by its suffix. Find looks a request path up in that table by exact
 * match.
 */
#include "remote/RemotePage.h"

#include <utility>

// Generated at build time from the files of resources/remote.
std::vector<std::pair<std::string_view, std::string_view>> RemotePageBytes();

namespace {

std::string ContentType(std::string_view path)
{
    // True when the path ends with the suffix. The size check keeps substr in range for short
    // paths.
    const auto ends = [path](std::string_view suffix) {
        return path.size() >= suffix.size() && path.substr(path.size() - suffix.size()) == suffix;
    };
    if (ends(".html")) {
        return "text/html; charset=utf-8";
    }
    if (ends(".css")) {
        return "text/css; charset=utf-8";
    }
    if (ends(".js")) {
        return "text/javascript; charset=utf-8";
    }
    if (ends(".svg")) {
        return "image/svg+xml";
    }
    if (ends(".png")) {
        return "image/png";
    }
    if (ends(".json") || ends(".webmanifest")) {
        return "application/json; charset=utf-8";
    }
    // Unknown suffixes are served as plain bytes.
    return "application/octet-stream";
}

} // namespace

const RemotePageFile* RemotePage::Find(std::string_view path) const
{
    // Only the root maps to the index. Other paths must match a stored path exactly, with no
    // directory defaults.
    if (path == "/") {
        path = "/index.html";
    }
    for (const RemotePageFile& f : files) {
        if (f.path == path) {
            return &f;
        }
    }
    return nullptr;
}

const RemotePage& EmbeddedRemotePage()
{
    // Built on the first call, and C++ makes that initialisation run once even with concurrent
    // first calls. The file bytes stay views into the generated data; they are not copied here.
    static const RemotePage page = [] {
        RemotePage p;
        for (const auto& [path, bytes] : RemotePageBytes()) {
            p.files.push_back({std::string(path), ContentType(path), bytes});
        }
        return p;
    }();
    return page;
}
