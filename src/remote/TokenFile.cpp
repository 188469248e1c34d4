/*
 * Loads the remote access token from a one-line file, or makes the file with a new token when none
 * exists. LoadOrCreateTokenFile opens the path without following a final symbolic link and refuses
 * anything that is not a regular file or that has any group or other permission bit set. It then
 * reads at most a bounded number of bytes and accepts one trimmed line of printable characters.
 * Only a missing file leads to Create, which makes the folder and writes the token with exclusive
 * creation. Every outcome is a TokenFileResult whose error text starts with the path.
 */
#include "remote/TokenFile.h"

#include "remote/RemoteAccess.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Token length bounds, counted after trailing whitespace is trimmed.
constexpr size_t kShortestToken = 16;
// The read loop allows two bytes beyond this, room for a trailing "\r\n".
constexpr size_t kLongestToken = 512;

// Leaves ok and created false, so callers only need to read error.
TokenFileResult Fail(const std::string& path, const std::string& why)
{
    TokenFileResult r;
    r.error = path + ": " + why;
    return r;
}

// Strips trailing newline, carriage return, space and tab only; leading blanks stay and are then
// refused by Printable.
std::string Trimmed(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' ||
                             text.back() == '\t')) {
        text.pop_back();
    }
    return text;
}

bool Printable(const std::string& text)
{
    for (const char ch : text) {
        // Refuses every byte up to and including space, and DEL. Where char is signed, bytes from
        // 0x80 up compare negative and are refused too. An empty string passes here; the length
        // check catches it.
        if (ch <= ' ' || ch == 0x7f) {
            return false;
        }
    }
    return true;
}

TokenFileResult Create(const std::string& path)
{
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    // A bare file name has an empty parent, and no folder is made for it.
    if (!parent.empty()) {
        std::error_code ec;
        const bool made = std::filesystem::create_directories(parent, ec);
        // create_directories returns false when the folder already existed. Only a folder made
        // here is narrowed to owner-only; an existing folder keeps its permissions.
        if (!ec && made) {
            std::filesystem::permissions(parent, std::filesystem::perms::owner_all, ec);
        }
        // ec may come from create_directories or from permissions, and either one fails the call.
        if (ec) {
            return Fail(path, "cannot create its folder: " + ec.message());
        }
    }
    // O_EXCL: a file made by someone else in the meantime is never overwritten.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    // Also reached when the file appeared since the caller's open, because O_EXCL then gives
    // EEXIST.
    if (fd < 0) {
        return Fail(path, std::string("cannot create the token file: ") + std::strerror(errno));
    }
    const std::string token = NewAccessToken();
    const std::string line = token + "\n";
    // A write that returns fewer bytes than the line holds counts as a failure.
    const bool written = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    // Close is checked as well, since a write error may only be reported when the file is closed.
    const bool closed = ::close(fd) == 0;
    // Removes the failed file, so the next call creates it again instead of refusing an empty
    // file.
    if (!written || !closed) {
        ::unlink(path.c_str());
        return Fail(path, "cannot write the token file");
    }
    TokenFileResult r;
    r.ok = true;
    r.created = true;
    r.token = token;
    return r;
}

} // namespace

std::string DefaultTokenFilePath()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    // XDG_CONFIG_HOME is used only when it is an absolute path.
    if (config && *config == '/') {
        base = config;
    } else {
        const char* home = std::getenv("HOME");
        // With no HOME set, the path becomes relative, "./.config/...".
        base = std::string(home && *home ? home : ".") + "/.config";
    }
    return base + "/dsp4620/remote-token";
}

TokenFileResult LoadOrCreateTokenFile(const std::string& path)
{
    // No path to open, so "(token file)" takes the place of the name in the message.
    if (path.empty()) {
        return Fail("(token file)", "no file name");
    }
    // With O_NOFOLLOW the open fails with ELOOP when the last path component is a symbolic link.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        // Only a missing file is created; every other open error is reported.
        if (errno == ENOENT) {
            return Create(path);
        }
        if (errno == ELOOP) {
            return Fail(path, "is a symbolic link; give the file itself");
        }
        return Fail(path, std::string("cannot read the token file: ") + std::strerror(errno));
    }
    struct stat st
    {
    };
    // fstat works on the opened descriptor, so the checks apply to the very file that will be
    // read.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return Fail(path, "is not a regular file");
    }
    // 077 selects the group and other bits: mode 0600 or 0400 passes, while 0640 is refused.
    if ((st.st_mode & 077) != 0) {
        ::close(fd);
        return Fail(path, "may be read by other users; make it private with: chmod 600 " + path);
    }
    std::string text;
    char buffer[256];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        // An interrupted read is simply tried again.
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            ::close(fd);
            return Fail(path, std::string("cannot read the token file: ") + std::strerror(errno));
        }
        if (got == 0) {
            break;
        }
        text.append(buffer, static_cast<size_t>(got));
        // Checked after every chunk, so reading stops once more than 514 bytes have arrived,
        // without reading the rest of a large file.
        if (text.size() > kLongestToken + 2) {
            ::close(fd);
            return Fail(path, "is too long for a token (one line of at most 512 characters)");
        }
    }
    ::close(fd);
    const size_t newline = text.find('\n');
    // Text after the first newline must be blank: "tok\n\n" passes, but "tok\nmore" is refused.
    if (newline != std::string::npos && !Trimmed(text.substr(newline + 1)).empty()) {
        return Fail(path, "holds more than one line");
    }
    // When there is no newline, substr(0, npos) takes the whole text, so a file without a final
    // newline is accepted.
    const std::string token = Trimmed(text.substr(0, newline));
    if (token.size() < kShortestToken || !Printable(token)) {
        return Fail(path, "holds no usable token (one line of at least 16 printable characters "
                          "without blanks)");
    }
    // created stays false, which tells the caller the token was loaded, not made.
    TokenFileResult r;
    r.ok = true;
    r.token = token;
    return r;
}
