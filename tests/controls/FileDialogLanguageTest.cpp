// The program's file dialogs show folder types and dates in the program's language.
#include "controls/FileDialogLanguage.h"

#include "controls/QtPrinters.h"

#include <QAbstractProxyModel>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {
// The proxy row of `name` in the dialog's folder, once the model has listed it.
QModelIndex RowOf(QFileDialog& dialog, const QString& folder, const QString& name, int column)
{
    // Returns an invalid index when the dialog has no proxy or when its source is not a
    // QFileSystemModel.
    auto* proxy = dialog.proxyModel();
    auto* files = proxy ? qobject_cast<QFileSystemModel*>(proxy->sourceModel()) : nullptr;
    if (!files) {
        return {};
    }
    // QFileSystemModel lists a folder in the background, so the lookup is retried for up to 5000
    // ms. The wait's result is dropped, and the caller checks the index instead.
    QModelIndex found;
    (void)QTest::qWaitFor(
        [&] {
            const QModelIndex source = files->index(QDir(folder).filePath(name));
            // The source index is moved to the wanted column before mapping, because the proxy may
            // sort or filter rows.
            found = source.isValid() ? proxy->mapFromSource(source.siblingAtColumn(column))
                                     : QModelIndex();
            return found.isValid();
        },
        5000);
    return found;
}

// For each language, the dialog switched to the program's language must be non-native and must
// show the folder's type, the file's type and the folder's date as that language and locale would.
TEST(FileDialogLanguage, TypesAndDatesFollowTheProgramsLanguage)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
    QFile file(dir.filePath("keys.remo"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // The folder's modified time, which column 3 must show in the locale's short format.
    const QDateTime modified = QFileInfo(dir.filePath("sub")).lastModified();
    struct Case
    {
        int language;
        QString folder;
        QString file;
        QLocale locale;
    };
    const Case cases[] = {
        {0, "文件夹", "remo 文件", QLocale(QLocale::Chinese, QLocale::China)},
        {1, "Folder", "remo File", QLocale(QLocale::English, QLocale::UnitedStates)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        QFileDialog dialog(nullptr, {}, dir.path());
        FollowLanguage(dialog, c.language);
        EXPECT_TRUE(dialog.testOption(QFileDialog::DontUseNativeDialog));
        dialog.setDirectory(dir.path());
        const QModelIndex type = RowOf(dialog, dir.path(), "sub", 2);
        ASSERT_TRUE(type.isValid());
        EXPECT_EQ(type.data().toString(), c.folder);
        EXPECT_EQ(RowOf(dialog, dir.path(), "keys.remo", 2).data().toString(), c.file);
        EXPECT_EQ(RowOf(dialog, dir.path(), "sub", 3).data().toString(),
                  c.locale.toString(modified, QLocale::ShortFormat));
    }
    // With no suffix, language 0 gives the bare word, with no suffix in front of it.
    EXPECT_EQ(FileTypeText(false, {}, 0), "文件");
}
} // namespace
