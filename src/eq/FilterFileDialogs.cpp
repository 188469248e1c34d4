/*
 * Runs the import and export of EQ filter text files through a FilterFileUi, a set of three
 * callbacks that ask for a path to open, ask for a path to save and tell the user a result.
 * DefaultFilterFileUi fills these with Qt file dialogs and message boxes. The dialogs start in the
 * remembered filter folder and remember the folder of each accepted file. Import goes from path to
 * file read, then ImportFiltersIntoEq for the page kind, an optional redraw and a summary box.
 * Export goes from path to ExportEqFilters text, then a replacing write.
 */
#include "eq/FilterFileDialogs.h"

#include "controls/FileDialogLanguage.h"
#include "files/EqFilterFile.h"
#include "files/FileFolders.h"
#include "files/FileMessages.h"
#include "files/SafeFileWriter.h"
#include "i18n/Language.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

#include <cstdint>
#include <span>
#include <string>

namespace {
const TextPair kImportTitle{"导入滤波器", "Import filters"};
const TextPair kExportTitle{"导出滤波器", "Export filters"};
const TextPair kFilter{"滤波器文本 (*.txt);;所有文件 (*)", "Filter text (*.txt);;All files (*)"};

QString Text(const TextPair& pair)
{
    return QString::fromUtf8(pair.Text());
}

std::filesystem::path LocalPath(const QString& path)
{
    return std::filesystem::path(path.toStdString());
}
} // namespace

FilterFileUi DefaultFilterFileUi()
{
    FilterFileUi ui;
    // Cancelling, or accepting with no file, gives an empty string, which both callers treat as
    // "do nothing". The folder is remembered only for an accepted path.
    const auto ask = [](QWidget* parent, const QString& title, const QString& filter, bool save) {
        QFileDialog dialog(parent, title, QString::fromStdString(LastFolder(FileKind::Filter)),
                           filter);
        FollowLanguage(dialog, CurrentLanguage());
        dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        // ExistingFile means an open can only pick a file that already exists, while AnyFile lets
        // a save name a new one.
        dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
            return QString();
        }
        QString path = dialog.selectedFiles().first();
        RememberFolderOf(FileKind::Filter, path.toStdString());
        return path;
    };
    ui.askOpen = [ask](QWidget* parent, const QString& title, const QString& filter) {
        return ask(parent, title, filter, false);
    };
    ui.askSave = [ask](QWidget* parent, const QString& title, const QString& filter) {
        return ask(parent, title, filter, true);
    };
    ui.tell = [](QWidget* parent, const QString& title, const QString& text, bool warning) {
        if (warning) {
            QMessageBox::warning(parent, title, text);
        } else {
            QMessageBox::information(parent, title, text);
        }
    };
    return ui;
}

bool ImportFilterFileWithDialog(QWidget* parent, int pageKind, const FilterFileUi& ui,
                                const std::function<void()>& redraw)
{
    const QString path = ui.askOpen(parent, Text(kImportTitle), Text(kFilter));
    if (path.isEmpty()) {
        return false;
    }
    std::string text;
    std::string reason;
    if (!ReadFilterFile(LocalPath(path), &text, &reason)) {
        // A read failure is reported here, and no summary box is shown.
        ShowReadFailure(LocalPath(path), reason);
        return false;
    }
    const EqFilterImportResult result = ImportFiltersIntoEq(pageKind, text);
    // The redraw runs only when something was imported and a callback was given. The summary box
    // shows either way, as a warning when nothing was imported.
    if (result.imported && redraw) {
        redraw();
    }
    ui.tell(parent, Text(kImportTitle), QString::fromStdString(result.summary), !result.imported);
    return result.imported;
}

bool ExportFilterFileWithDialog(QWidget* parent, int pageKind, const FilterFileUi& ui)
{
    QString path = ui.askSave(parent, Text(kExportTitle), Text(kFilter));
    if (path.isEmpty()) {
        return false;
    }
    // Only a name with no suffix gets one: "room" becomes "room.txt", while "room.TXT" keeps its
    // own.
    if (QFileInfo(path).suffix().isEmpty()) {
        path += ".txt";
    }
    const std::string text = ExportEqFilters(pageKind);
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const FileWriteResult written =
        WriteFileReplacing(LocalPath(path), std::span<const uint8_t>(bytes, text.size()));
    if (!written.ok) {
        ShowWriteFailure(written.systemError, LocalPath(path));
        return false;
    }
    // A successful export shows no message.
    return true;
}
