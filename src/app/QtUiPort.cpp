/*
 * Implements the controller's UI port with Qt widgets on the main frame. Balloons go to a tray
 * icon, or to a stack of corner notices where there is no tray. A single-shot timer hides the tray
 * icon once the display time is over. The sync dialog is shown without blocking and tracked by a
 * guarded pointer, so a second Show is ignored and Close deletes it later. Info texts and
 * refreshes pass to the view given by SetView and do nothing before it is set.
 */
#include "app/QtUiPort.h"

#include "app/AppIcons.h"
#include "app/AppSettings.h"
#include "app/AppText.h"
#include "app/CInfoDlg.h"
#include "app/CKW4620v13View.h"
#include "app/CNoticeStack.h"
#include "app/CSynDlg.h"
#include "controls/FileDialogLanguage.h"
#include "files/FileFolders.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QSystemTrayIcon>

namespace {
QString Q(const std::string& s)
{
    return QString::fromStdString(s);
}

QMessageBox::Icon BoxIcon(UiIcon icon)
{
    switch (icon) {
    case UiIcon::Information:
        return QMessageBox::Information;
    case UiIcon::Question:
        return QMessageBox::Question;
    case UiIcon::Warning:
        return QMessageBox::Warning;
    case UiIcon::Error:
        return QMessageBox::Critical;
    }
    // Reached only for a value outside the listed cases.
    return QMessageBox::NoIcon;
}
} // namespace

QtUiPort::QtUiPort(QWidget& frame, AppSettings& settings) : frame_(frame), settings_(settings)
{
    balloonTimer_.setSingleShot(true);
    // The timer hides the tray icon once the balloon's time has run out.
    QObject::connect(&balloonTimer_, &QTimer::timeout, [this] { HideBalloon(); });
}

QtUiPort::~QtUiPort() = default;

void QtUiPort::ShowBalloon(const std::string& title, const std::string& text, int displayMs)
{
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        // No notification area (a bare window manager, the offscreen platform): a notice of
        // its own in the window's corner, for its own time.
        if (!notices_) {
            // Created on the first notice and reused after that.
            notices_ = new CNoticeStack(frame_);
        }
        notices_->Add(Q(title), Q(text), displayMs);
        return;
    }
    if (!tray_) {
        // The icon is made once; clicking it or its message hides it at once.
        tray_ = std::make_unique<QSystemTrayIcon>(AppIcon());
        QObject::connect(tray_.get(), &QSystemTrayIcon::activated,
                         [this](QSystemTrayIcon::ActivationReason) { HideBalloon(); });
        QObject::connect(tray_.get(), &QSystemTrayIcon::messageClicked, [this] { HideBalloon(); });
    }
    tray_->setToolTip("DSP-4620-v3.3");
    tray_->show();
    tray_->showMessage(Q(title), Q(text), QSystemTrayIcon::Information, displayMs);
    // The timer hides the icon after displayMs, so the balloon ends with it.
    balloonTimer_.start(displayMs);
}

void QtUiPort::HideBalloon()
{
    // The corner notices end by their own times; only the icon goes here.
    balloonTimer_.stop();
    if (tray_) {
        tray_->hide();
    }
}

void QtUiPort::ClearNotices()
{
    if (notices_) {
        notices_->Clear();
    }
}

bool QtUiPort::BalloonShown() const
{
    // True while any corner notice remains or while the tray icon is visible.
    return (notices_ && notices_->Count() > 0) || (tray_ && tray_->isVisible());
}

UiAnswer QtUiPort::AskUser(const std::string& text, const std::string& caption, UiButtons buttons,
                           UiIcon icon)
{
    // With a test hook, no box is shown and the hook answers for every button set and icon.
    if (boxHook_) {
        return boxHook_(Q(text), Q(caption));
    }
    QMessageBox box(BoxIcon(icon), Q(caption), Q(text), QMessageBox::NoButton, &frame_);
    // Language 0 gets the Chinese labels and any other language the English ones; the buttons are
    // added with these texts, not as standard buttons.
    const bool zh = AppLanguage() == 0;
    QPushButton* yes = nullptr;
    QPushButton* no = nullptr;
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
    switch (buttons) {
    case UiButtons::Ok:
        ok = box.addButton(zh ? "确定" : "OK", QMessageBox::AcceptRole);
        break;
    case UiButtons::YesNoCancel:
    case UiButtons::YesNo:
        yes = box.addButton(zh ? "是(&Y)" : "&Yes", QMessageBox::YesRole);
        no = box.addButton(zh ? "否(&N)" : "&No", QMessageBox::NoRole);
        if (buttons == UiButtons::YesNoCancel) {
            cancel = box.addButton(zh ? "取消" : "Cancel", QMessageBox::RejectRole);
            box.setEscapeButton(cancel);
        } else {
            // Without Cancel, Escape answers No.
            box.setEscapeButton(no);
        }
        // A warning asks before something that cannot be taken back: Enter must not do it.
        if (icon == UiIcon::Warning) {
            box.setDefaultButton(no);
        }
        break;
    }
    box.exec();
    QAbstractButton* chosen = box.clickedButton();
    // Each pointer is checked first, so a null clickedButton never matches a button that was not
    // added.
    if (ok && chosen == ok) {
        return UiAnswer::Ok;
    }
    if (yes && chosen == yes) {
        return UiAnswer::Yes;
    }
    if (no && chosen == no) {
        return UiAnswer::No;
    }
    // The box was closed without one of its buttons: Ok for an Ok box, otherwise Cancel when it
    // was offered, else No.
    if (buttons == UiButtons::Ok) {
        return UiAnswer::Ok;
    }
    return buttons == UiButtons::YesNoCancel ? UiAnswer::Cancel : UiAnswer::No;
}

void QtUiPort::ShowInfo(const std::string& text, int displayMs)
{
    if (view_) {
        view_->ShowInfo(Q(text), displayMs);
    }
}

void QtUiPort::HideInfo(const std::string& text)
{
    if (view_) {
        view_->InfoDlg()->HideIfShowing(Q(text));
    }
}

void QtUiPort::ShowSyncDialog(const std::string& title, const std::string& text)
{
    // One sync dialog at a time; a second call keeps the open one and its texts.
    if (syn_) {
        return;
    }
    // No timers of its own (timeoutMs 0): the controller steps the bar and times it out.
    auto* dialog = new CSynDlg(&frame_, {}, 0);
    dialog->SetTexts(Q(title), Q(text));
    syn_ = dialog;
    // show returns at once, unlike exec, so the controller keeps running and drives the bar.
    dialog->setWindowModality(Qt::WindowModal);
    dialog->show();
}

void QtUiPort::SetSyncProgress(int percent)
{
    if (syn_) {
        syn_->SetProgress(percent);
    }
}

void QtUiPort::CloseSyncDialog()
{
    if (CSynDlg* dialog = syn_) {
        // syn_ is cleared before Finish, so SyncDialogOpen already reads false. deleteLater lets
        // pending events for the dialog run first.
        syn_ = nullptr;
        dialog->Finish();
        dialog->deleteLater();
    }
}

std::string QtUiPort::AskOpenModeFile()
{
    QFileDialog dialog(&frame_);
    FollowLanguage(dialog, AppLanguage());
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter("Mode Files (*.W6v8 *.W6v9)");
    // An empty remembered folder leaves the dialog's own starting folder.
    if (const std::string folder = LastFolder(FileKind::Mode); !folder.empty()) {
        dialog.setDirectory(Q(folder));
    }
    // Cancel or an empty selection returns an empty path and remembers no folder.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    std::string path = dialog.selectedFiles().first().toStdString();
    RememberFolderOf(FileKind::Mode, path);
    return path;
}

std::string QtUiPort::AskSaveModeFile(const std::string& defaultName)
{
    QFileDialog dialog(&frame_);
    FollowLanguage(dialog, AppLanguage());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Opening accepts both mode extensions; saving offers only W6v9.
    dialog.setNameFilter("Mode Files (*.W6v9)");
    // A name typed without an extension gets .W6v9 added.
    dialog.setDefaultSuffix("W6v9");
    if (const std::string folder = LastFolder(FileKind::Mode); !folder.empty()) {
        dialog.setDirectory(Q(folder));
    }
    dialog.selectFile(Q(defaultName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    std::string path = dialog.selectedFiles().first().toStdString();
    RememberFolderOf(FileKind::Mode, path);
    return path;
}

void QtUiPort::AddRecentFile(const std::string& path)
{
    settings_.AddRecentFile(Q(path));
}

void QtUiPort::RefreshAll()
{
    if (view_) {
        view_->RefreshAll();
    }
}

void QtUiPort::CloseToolWindows()
{
    if (view_) {
        view_->CloseToolWindows();
    }
}

void QtUiPort::RefreshMusicSource()
{
    if (view_) {
        view_->RefreshMusicSource();
    }
}

bool QtUiPort::SyncDialogOpen() const
{
    // The QPointer becomes null when the dialog is deleted, including after CloseSyncDialog's
    // deleteLater runs.
    return !syn_.isNull();
}

CSynDlg* QtUiPort::SyncDialog() const
{
    return syn_;
}
