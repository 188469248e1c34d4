/*
 * Keeps one process-wide FolderStore of load and save callbacks. It uses the store to give the
 * last folder of each file kind and to record the folder of a chosen file. Until SetFolderStore
 * installs callbacks, lookups give "" and nothing is saved.
 */
#include "files/FileFolders.h"

#include <filesystem>
#include <system_error>
#include <utility>

namespace {
FolderStore& Store()
{
    static FolderStore store;
    return store;
}
} // namespace

const char* FileKindName(FileKind kind)
{
    switch (kind) {
    case FileKind::Mode:
        return "mode";
    case FileKind::Filter:
        return "filter";
    case FileKind::Remote:
        return "remote";
    }
    return "";
}

void SetFolderStore(FolderStore store)
{
    Store() = std::move(store);
}

std::string LastFolder(FileKind kind)
{
    if (!Store().load) {
        return {};
    }
    std::string folder = Store().load(kind);
    std::error_code error;
    // A stored folder that was deleted or is now a file counts as none. Filesystem errors go into
    // error instead of throwing.
    if (folder.empty() || !std::filesystem::is_directory(folder, error)) {
        return {};
    }
    return folder;
}

void RememberFolderOf(FileKind kind, const std::string& filePath)
{
    if (filePath.empty() || !Store().save) {
        return;
    }
    std::error_code error;
    // A relative path resolves against the current directory, so "eq/room.txt" stores the absolute
    // folder that holds it.
    const std::filesystem::path absolute = std::filesystem::absolute(filePath, error);
    if (error) {
        return;
    }
    Store().save(kind, absolute.parent_path().string());
}
