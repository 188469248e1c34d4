/*
 * Makes a widget-based file dialog show its type and date columns in the program's language.
 * FollowLanguage turns the native dialog off, sets the dialog's locale and puts a proxy model
 * between the dialog and its file system model. The proxy rewrites only the display text of those
 * two columns and passes every other column and role through unchanged.
 */
#include "controls/FileDialogLanguage.h"

#include <QDateTime>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>

namespace {
// The file system model's columns.
constexpr int kTypeColumn = 2;
constexpr int kDateColumn = 3;

// Language 0 gives Chinese (China); any other value, not only 1, gives English (United States).
QLocale LocaleOf(int language)
{
    return language == 0 ? QLocale(QLocale::Chinese, QLocale::China)
                         : QLocale(QLocale::English, QLocale::UnitedStates);
}

// Shows the type and date columns in the program's language.
class LanguageFileModel : public QIdentityProxyModel
{
public:
    LanguageFileModel(int language, QObject* parent)
        : QIdentityProxyModel(parent), language_(language), locale_(LocaleOf(language))
    {
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        // The cast is null when the source is not a file system model, and the source's own text
        // is then used.
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (files && role == Qt::DisplayRole &&
            (index.column() == kTypeColumn || index.column() == kDateColumn)) {
            const QFileInfo info = files->fileInfo(mapToSource(index));
            if (index.column() == kTypeColumn) {
                return FileTypeText(info.isDir(), info.suffix(), language_);
            }
            return locale_.toString(info.lastModified(), QLocale::ShortFormat);
        }
        return QIdentityProxyModel::data(index, role);
    }

private:
    int language_;
    QLocale locale_;
};
} // namespace

QString FileTypeText(bool folder, const QString& suffix, int language)
{
    const bool zh = language == 0;
    if (folder) {
        return zh ? QStringLiteral("文件夹") : QStringLiteral("Folder");
    }
    if (suffix.isEmpty()) {
        return zh ? QStringLiteral("文件") : QStringLiteral("File");
    }
    // For example, suffix "txt" gives "txt File" in English.
    return zh ? QStringLiteral("%1 文件").arg(suffix) : QStringLiteral("%1 File").arg(suffix);
}

void FollowLanguage(QFileDialog& dialog, int language)
{
    // Qt uses a proxy model only in its own widget dialog, so the native dialog is turned off
    // before the proxy is set; the dialog owns the proxy as its parent.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setLocale(LocaleOf(language));
    dialog.setProxyModel(new LanguageFileModel(language, &dialog));
}
