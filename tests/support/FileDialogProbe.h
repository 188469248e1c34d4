#pragma once
// Looks into the file dialog that a call opens: `open` runs the call, and while its dialog is
// up, the type column of a folder is read (the dialog shown on `folder`, which holds a
// subfolder `sub`) and the dialog is cancelled. Empty when no file dialog came up.

#include <QAbstractProxyModel>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QTest>
#include <QTimer>

#include <functional>

inline QString FolderTypeShownBy(const std::function<void()>& open, const QString& folder)
{
    QString shown;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            return;
        }
        dialog->setDirectory(folder);
        QAbstractProxyModel* proxy = dialog->proxyModel();
        auto* files = proxy ? qobject_cast<QFileSystemModel*>(proxy->sourceModel()) : nullptr;
        if (files) {
            (void)QTest::qWaitFor(
                [&] {
                    const QModelIndex sub = files->index(QDir(folder).filePath("sub"), 2);
                    shown = sub.isValid() ? proxy->mapFromSource(sub).data().toString() : QString();
                    return !shown.isEmpty();
                },
                5000);
        } else {
            shown = "(the dialog shows the system's own texts)";
        }
        dialog->reject();
    });
    open();
    return shown;
}
