#pragma once
// The folder each kind of file was last opened from or saved to, so that the next file dialog
// for that kind opens there. The shell keeps them in the user's settings and plugs its store
// in; without one nothing is remembered.

#include <functional>
#include <string>

enum class FileKind
{
    Mode,   // mode files (*.W6v9, *.W6v8)
    Filter, // filter files of room-measurement programs
    Remote, // remote data files (*.remo)
};

// Its name in the settings ("mode", "filter", "remote").
const char* FileKindName(FileKind kind);

struct FolderStore
{
    std::function<std::string(FileKind)> load;
    std::function<void(FileKind, const std::string&)> save;
};
void SetFolderStore(FolderStore store);

// The remembered folder of a kind; "" when none is stored or it is no folder any more.
std::string LastFolder(FileKind kind);
// Remembers the folder of a chosen file (an empty path changes nothing).
void RememberFolderOf(FileKind kind, const std::string& filePath);
