#pragma once
// The per-user settings: "language", "ApplicationLook" and the recent-file list. They are kept
// in an INI file under the user's configuration folder (organisation "DSP_4620_V2.5",
// application "DSP-4620-v3.3"); tests pass a file of their own.

#include "app/WindowPlacement.h"

#include <QSettings>
#include <QString>
#include <QStringList>

#include <memory>

inline constexpr int kApplicationLook = 215;
inline constexpr int kRecentFileCount = 10;

class AppSettings
{
public:
    // An empty path means the user's own settings file.
    explicit AppSettings(const QString& iniPath = {});

    // 0 or 1; an unreadable entry gives 0, a missing one the first-start language.
    int Language() const;
    void SetLanguage(int language);
    bool HasLanguage() const;
    // The language of a first start, while no choice is stored (the desktop's language).
    void SetFirstStartLanguage(int language) { firstStartLanguage_ = language == 1 ? 1 : 0; }

    // The room remote lets phones on the network in (otherwise this computer only); off
    // unless the user chose it.
    bool RemoteOnNetwork() const;
    void SetRemoteOnNetwork(bool on);

    int ApplicationLook() const;
    // The frame always stores its one look.
    void StoreApplicationLook();

    // Most recent first, at most ten entries.
    QStringList RecentFiles() const;
    // Puts the file at the front (moving it if it is already listed) and drops the oldest.
    void AddRecentFile(const QString& path);
    void RemoveRecentFile(const QString& path);

    // The main frame's place; values that cannot be a window give an empty rectangle.
    StoredPlacement Placement() const;
    void SetPlacement(const StoredPlacement& placement);

    // The folder last used for a kind of file ("" when none).
    QString LastFolder(const QString& kind) const;
    void SetLastFolder(const QString& kind, const QString& folder);

    void Sync();
    QString FileName() const;

private:
    void StoreRecentFiles(const QStringList& files);
    std::unique_ptr<QSettings> settings_;
    int firstStartLanguage_ = 0;
};

// The program's language for a desktop's user interface languages, most preferred first
// (QLocale::uiLanguages()): Chinese (zh, zh-CN, zh-Hant-TW, ...) gives 0, anything else 1.
int LanguageForLocales(const QStringList& uiLanguages);
