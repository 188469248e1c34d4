#pragma once
// The phone page's files, embedded into the program at build time from resources/remote.

#include <string>
#include <string_view>
#include <vector>

struct RemotePageFile
{
    std::string path;        // "/index.html"
    std::string contentType; // "text/html; charset=utf-8"
    std::string_view bytes;
};

struct RemotePage
{
    std::vector<RemotePageFile> files;
    // The file for a request path ("/" is "/index.html"); nullptr for anything else.
    const RemotePageFile* Find(std::string_view path) const;
};

const RemotePage& EmbeddedRemotePage();
