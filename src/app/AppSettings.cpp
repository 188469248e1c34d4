/*
 * Keeps the per-user settings in one QSettings INI store, either the user's standard file or a
 * path given by the caller. Each setter syncs straight away, so the file is current after every
 * change. Values read back are checked before use: the language is held to 0 or 1, a non-numeric
 * look falls back to kApplicationLook, and a window rectangle that could not be a window is
 * dropped. The recent-file list is kept as numbered keys under one group and rewritten whole on
 * each change.
 */
#include "app/AppSettings.h"

#include <QDir>
#include <QFileInfo>

#include <cstdlib>

namespace {
// With the user scope these names decide where the INI file is looked for; changing them points
// the program at a different file.
const char* const kOrganisation = "DSP_4620_V2.5";
const char* const kApplication = "DSP-4620-v3.3";
const char* const kRecentGroup = "Recent File List";
const char* const kWindowGroup = "MainFrame";
// Larger than any screen; a stored size beyond it is damage, not a window.
constexpr int kLargestWindow = 32767;

// Makes the path absolute and removes "." and ".." parts and doubled separators, so
// "docs/../a.dsp" and "a.dsp" from the same working folder give the same key.
QString SameFileKey(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}
} // namespace

AppSettings::AppSettings(const QString& iniPath)
    : settings_(iniPath.isEmpty()
                    ? std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                                  kOrganisation, kApplication)
                    : std::make_unique<QSettings>(iniPath, QSettings::IniFormat))
{
}

int AppSettings::Language() const
{
    if (!HasLanguage()) {
        return firstStartLanguage_;
    }
    bool ok = false;
    // Any stored value other than 1, readable or not, gives 0; "2" and "abc" both read as 0.
    const int value = settings_->value("language", 0).toInt(&ok);
    return ok && value == 1 ? 1 : 0;
}

bool AppSettings::HasLanguage() const
{
    return settings_->contains("language");
}

int LanguageForLocales(const QStringList& uiLanguages)
{
    if (uiLanguages.isEmpty()) {
        return 1;
    }
    const QString first = uiLanguages.first().toLower();
    // Only the first entry counts, lower-cased first: "zh-Hant-TW" becomes "zh-hant-tw" and gives
    // 0, while "zhx" matches neither prefix and gives 1.
    return first == "zh" || first.startsWith("zh-") || first.startsWith("zh_") ? 0 : 1;
}

void AppSettings::SetLanguage(int language)
{
    settings_->setValue("language", language == 1 ? 1 : 0);
    settings_->sync();
}

bool AppSettings::RemoteOnNetwork() const
{
    return settings_->value("RemoteOnNetwork", false).toBool();
}

void AppSettings::SetRemoteOnNetwork(bool on)
{
    settings_->setValue("RemoteOnNetwork", on);
    settings_->sync();
}

int AppSettings::ApplicationLook() const
{
    bool ok = false;
    const int value = settings_->value("ApplicationLook", kApplicationLook).toInt(&ok);
    return ok ? value : kApplicationLook;
}

void AppSettings::StoreApplicationLook()
{
    settings_->setValue("ApplicationLook", kApplicationLook);
    settings_->sync();
}

QStringList AppSettings::RecentFiles() const
{
    QStringList files;
    // Reads File1 to File10 in order and skips empty or missing entries, so gaps close up.
    for (int i = 1; i <= kRecentFileCount; ++i) {
        const QString file =
            settings_->value(QString("%1/File%2").arg(kRecentGroup).arg(i)).toString();
        if (!file.isEmpty()) {
            files << file;
        }
    }
    return files;
}

void AppSettings::AddRecentFile(const QString& path)
{
    if (path.isEmpty()) {
        return;
    }
    QStringList files = RecentFiles();
    const QString key = SameFileKey(path);
    // Drops every listed entry that names the same file, duplicates included.
    files.removeIf([&](const QString& f) { return SameFileKey(f) == key; });
    // Stored absolute but not cleaned; cleaning is only used for comparing.
    files.prepend(QFileInfo(path).absoluteFilePath());
    StoreRecentFiles(files);
}

void AppSettings::RemoveRecentFile(const QString& path)
{
    QStringList files = RecentFiles();
    const QString key = SameFileKey(path);
    files.removeIf([&](const QString& f) { return SameFileKey(f) == key; });
    StoreRecentFiles(files);
}

void AppSettings::StoreRecentFiles(const QStringList& files)
{
    // The whole group is removed first, so when the list shrinks from five entries to four the
    // stale File5 key does not survive.
    settings_->remove(kRecentGroup);
    // Only the first kRecentFileCount entries are written, which drops the oldest when an eleventh
    // is added.
    for (int i = 0; i < files.size() && i < kRecentFileCount; ++i) {
        settings_->setValue(QString("%1/File%2").arg(kRecentGroup).arg(i + 1), files[i]);
    }
    settings_->sync();
}

StoredPlacement AppSettings::Placement() const
{
    StoredPlacement placement;
    const auto number = [this](const char* key, bool& ok) {
        bool valid = false;
        const int value = settings_->value(QString("%1/%2").arg(kWindowGroup, key)).toInt(&valid);
        // Once any of the four numbers is missing or non-numeric, ok stays false.
        ok = ok && valid;
        return value;
    };
    bool ok = true;
    const int x = number("x", ok);
    const int y = number("y", ok);
    const int w = number("width", ok);
    const int h = number("height", ok);
    // A width of 0 or 40000, for example, fails this check and leaves placement.normal as
    // StoredPlacement set it.
    const bool inRange = std::abs(x) <= kLargestWindow && std::abs(y) <= kLargestWindow && w > 0 &&
                         h > 0 && w <= kLargestWindow && h <= kLargestWindow;
    if (ok && inRange) {
        placement.normal = QRect(x, y, w, h);
    }
    // Read whether or not the rectangle was valid; a missing entry reads as false.
    placement.maximised = settings_->value(QString("%1/maximised").arg(kWindowGroup)).toBool();
    placement.ribbonCollapsed =
        settings_->value(QString("%1/ribbonCollapsed").arg(kWindowGroup)).toBool();
    return placement;
}

void AppSettings::SetPlacement(const StoredPlacement& placement)
{
    // Writes under the same MainFrame group that Placement reads.
    settings_->beginGroup(kWindowGroup);
    settings_->setValue("x", placement.normal.x());
    settings_->setValue("y", placement.normal.y());
    settings_->setValue("width", placement.normal.width());
    settings_->setValue("height", placement.normal.height());
    settings_->setValue("maximised", placement.maximised);
    settings_->setValue("ribbonCollapsed", placement.ribbonCollapsed);
    settings_->endGroup();
    settings_->sync();
}

QString AppSettings::LastFolder(const QString& kind) const
{
    // The kind becomes part of the key, as LastFolder/<kind>; a missing key gives an empty string.
    return settings_->value(QString("LastFolder/%1").arg(kind)).toString();
}

void AppSettings::SetLastFolder(const QString& kind, const QString& folder)
{
    settings_->setValue(QString("LastFolder/%1").arg(kind), folder);
    settings_->sync();
}

void AppSettings::Sync()
{
    settings_->sync();
}

QString AppSettings::FileName() const
{
    return settings_->fileName();
}
