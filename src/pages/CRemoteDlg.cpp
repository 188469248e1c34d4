/*
 * Builds the remote-learning tool window and its learning dialog. Clicking a key on the remote
 * picture starts learning that key's function in a modal CRemoteStudyDlg, which the window holds
 * in study_ so that keys reported from the main view reach it. Load and Save run a file dialog,
 * then the file operation with the file layer's warnings captured by ScopedWarnings, and show
 * those warnings before a result notice. Load, Save and Apply all refuse to run without a
 * connected device. Peak polling is switched off while the window is open and restored once, on
 * dismissal or destruction.
 */
#include "pages/CRemoteDlg.h"

#include "controls/CGdiPlusBitmapResource.h"
#include "controls/CGdipButton.h"
#include "controls/FileDialogLanguage.h"
#include "files/FileFolders.h"
#include "files/FileMessages.h"
#include "i18n/DialogIds.h"
#include "i18n/Language.h"
#include "link/controller/RemoteControl.h"
#include "link/controller/UiPort.h"
#include "pageapi/DeviceSession.h"
#include "pages/DialogUnits.h"
#include "pages/EfxPictures.h"
#include "pages/PageLook.h"
#include "pages/RemoteLayout.h"

#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

namespace {
using namespace remote_layout;

// Gap around the picture, the help picture and the buttons, and between the buttons.
constexpr int kMargin = 10;
// The notices after a remote data file was loaded or saved.
constexpr TextPair kLoaded = {"载入遥控文件成功", "Remote file loaded!"};
// Each notice holds a Chinese and an English text; Pair and PairStd return the text from
// TextPair::Text.
constexpr TextPair kLoadFailed = {"载入遥控文件失败", "Loading the remote file failed!"};
constexpr TextPair kSaved = {"保存遥控文件成功", "Remote file saved!"};
constexpr TextPair kSaveFailed = {"保存遥控文件失败", "Saving the remote file failed!"};
constexpr int kButtonHeight = 30;

QString Pair(const TextPair& p)
{
    return QString::fromUtf8(p.Text());
}

std::string PairStd(const TextPair& p)
{
    return p.Text();
}

// Collects the file layer's warnings during one operation, so that the window shows them
// through the shell's boxes; whatever sink was attached before is attached again after.
class ScopedWarnings
{
public:
    // The sink found at construction is saved and reattached in the destructor; copying is deleted
    // so it is restored only once.
    ScopedWarnings() : previous_(AttachedFileMessageSink()) { AttachFileMessageSink(&sink_); }
    ~ScopedWarnings() { AttachFileMessageSink(previous_); }
    ScopedWarnings(const ScopedWarnings&) = delete;
    ScopedWarnings& operator=(const ScopedWarnings&) = delete;
    std::vector<std::pair<std::string, std::string>> Take() const
    {
        // Copies only caption and text, in the order the messages were recorded.
        std::vector<std::pair<std::string, std::string>> out;
        for (const auto& m : sink_.Messages()) {
            out.emplace_back(m.caption, m.text);
        }
        return out;
    }

private:
    FileMessageSink* previous_;
    RecordingFileMessageSink sink_;
};

QString ChooseRemoteFile(QWidget* parent, bool save)
{
    QFileDialog dialog(parent);
    FollowLanguage(dialog, CurrentLanguage());
    dialog.setNameFilter(QString::fromLatin1(kRemoteFileFilter));
    dialog.setDefaultSuffix(QString::fromLatin1(kRemoteFileExtension));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // Opens in the folder remembered for remote files, when one is known.
    if (const std::string folder = LastFolder(FileKind::Remote); !folder.empty()) {
        dialog.setDirectory(QString::fromStdString(folder));
    }
    // A cancelled dialog, or one that returns no file, yields an empty path, which callers treat
    // as a cancel.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    QString path = dialog.selectedFiles().first();
    // Only an accepted choice updates the remembered folder.
    RememberFolderOf(FileKind::Remote, path.toStdString());
    return path;
}
} // namespace

// ---- The picture --------------------------------------------------------------------------

CRemotePicture::CRemotePicture(QWidget* parent) : QWidget(parent)
{
    InitEfxPictures();
    // Mouse tracking lets mouseMoveEvent change the cursor over keys without a pressed button.
    setMouseTracking(true);
    CGdiPlusBitmapResource picture;
    // Loaded at a scale of 2.0; if loading fails, picture_ stays a null image and paintEvent draws
    // nothing.
    if (picture.Load(kRemotePicture, 2.0)) {
        picture_ = picture.Image();
    }
    setFixedSize(CRemotePicture::sizeHint());
}

QSize CRemotePicture::sizeHint() const
{
    return {kPictureWidth, kPictureHeight};
}

QPoint CRemotePicture::KeyCentre(int index) const
{
    // Out-of-range indices give (-1, -1); a key at x 10 with width 30 has its centre x at 10 + 15
    // = 25.
    if (index < 0 || index >= kKeyCount) {
        return {-1, -1};
    }
    const Key& k = kKeys[static_cast<size_t>(index)];
    return {k.x + k.width / 2, k.y + k.height / 2};
}

void CRemotePicture::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // Drawn into the fixed logical size, and smoothed because the picture was loaded at twice that
    // scale.
    p.drawImage(QRect(0, 0, kPictureWidth, kPictureHeight), picture_);
}

void CRemotePicture::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    if (KeyAt(at.x(), at.y()) >= 0) {
        setCursor(Qt::PointingHandCursor);
    } else {
        unsetCursor();
    }
}

void CRemotePicture::mouseReleaseEvent(QMouseEvent* event)
{
    // Only a left-button release emits, and only over a key; KeyAt returns a negative value
    // elsewhere.
    if (event->button() != Qt::LeftButton) {
        return;
    }
    const QPoint at = event->position().toPoint();
    const int key = KeyAt(at.x(), at.y());
    if (key >= 0) {
        emit KeyClicked(key);
    }
}

// ---- The learning dialog ------------------------------------------------------------------

CRemoteStudyDlg::CRemoteStudyDlg(int function, QWidget* parent)
    : QDialog(parent), texts_(this, IDD_REMOTE_STUDY)
{
    setObjectName(QStringLiteral("CRemoteStudyDlg"));
    setModal(true);
    ApplyPageBackground(this);
    ApplyDialogFont(this);
    setFixedSize(DluRect(0, 0, 200, 92).size());
    setWindowTitle(QString::fromUtf8("学习中……"));

    learning_ = new QLabel(this);
    learning_->setGeometry(DluRect(8, 6, 184, 12));
    learning_->setText(QString::fromStdString(RemoteLearningText(function, CurrentLanguage())));
    auto* prompt = new QLabel(this);
    prompt->setGeometry(DluRect(8, 24, 130, 12));
    texts_.Bind(prompt, IDC_STUDY_PROMPT, QString::fromUtf8("请您按下遥控器上的对应的按键"));
    code_ = new QLineEdit(this);
    code_->setGeometry(DluRect(140, 22, 52, 14));
    code_->setReadOnly(true);
    code_->setAlignment(Qt::AlignCenter);
    message_ = new QLabel(this);
    message_->setGeometry(DluRect(8, 44, 184, 12));

    // Cancel and Close share one place; OnKey swaps them, so only one is visible at a time.
    cancel_ = new QPushButton(this);
    cancel_->setGeometry(DluRect(70, 66, 60, 16));
    texts_.Bind(cancel_, IDC_STUDY_CANCEL, QString::fromUtf8("放弃学习"));
    connect(cancel_, &QPushButton::clicked, this, &CRemoteStudyDlg::reject);
    close_ = new QPushButton(this);
    close_->setGeometry(DluRect(70, 66, 60, 16));
    texts_.Bind(close_, IDC_STUDY_CLOSE, QString::fromUtf8("关闭"));
    close_->hide();
    connect(close_, &QPushButton::clicked, this, &QDialog::accept);
    // Without auto-default neither button becomes the Enter target.
    for (QPushButton* b : {cancel_, close_}) {
        b->setAutoDefault(false);
    }

    // One-shot: accepting the dialog happens once, after kCloseDelayMs unless SetCloseDelay
    // changed it.
    closeTimer_.setSingleShot(true);
    closeTimer_.setInterval(kCloseDelayMs);
    connect(&closeTimer_, &QTimer::timeout, this, &QDialog::accept);
    texts_.Apply();
}

void CRemoteStudyDlg::OnKey(int code)
{
    // A second key during the wait replaces the shown code and restarts the timer.
    learned_ = true;
    code_->setText(QString::fromStdString(RemoteKeyCodeText(code)));
    cancel_->hide();
    close_->show();
    message_->setText(Pair({"窗口将自动关闭", "Window will be closed!"}));
    closeTimer_.start();
}

void CRemoteStudyDlg::reject()
{
    // Also after a key was learned, while the dialog waits to close by itself.
    StopLearningKey();
    // Learning is stopped before the dialog ends, so the processor is released on every rejection.
    QDialog::reject();
}

void CRemoteStudyDlg::keyPressEvent(QKeyEvent* event)
{
    // Enter must not end the learning; Escape is the close box.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Return and Enter are swallowed; every other key, Escape included, goes to QDialog.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// ---- The window ---------------------------------------------------------------------------

CRemoteDlg::CRemoteDlg(PageShell* shell, QWidget* parent)
    : CToolWindowBase(parent), shell_(shell), texts_(this, IDD_REMOTE), chooser_(ChooseRemoteFile)
{
    setObjectName(QStringLiteral("CRemoteDlg"));
    ApplyPageBackground(this);
    ApplyDialogFont(this);
    setWindowTitle(QString::fromUtf8("遥控学习"));
    // Margins around and between the picture and the help column give the width; the button row
    // starts one margin below the picture.
    const int width = kMargin + kPictureWidth + kMargin + kHelpWidth + kMargin;
    const int buttonsY = kMargin + kPictureHeight + kMargin;
    setFixedSize(width, buttonsY + kButtonHeight + kMargin);

    if (shell_) {
        // No status polls while keys are learned.
        peakPollingWasOn_ = shell_->Session().PeakPolling();
        shell_->Session().SetPeakPolling(false);
    }

    picture_ = new CRemotePicture(this);
    picture_->move(kMargin, kMargin);
    connect(picture_, &CRemotePicture::KeyClicked, this, &CRemoteDlg::ClickKey);
    help_ = new QLabel(this);
    help_->setGeometry(kMargin + kPictureWidth + kMargin, kMargin, kHelpWidth, kHelpHeight);

    const int ids[3] = {IDC_REMOTE_LOAD, IDC_REMOTE_SAVE, IDC_REMOTE_APPLY};
    const char* builtIn[3] = {"载入参数", "保存参数", "应用参数"};
    // Three buttons and two gaps fit the help column: for a help width of 320 each button is (320
    // - 20) / 3 = 100 wide, and 3 × 100 + 2 × 10 = 320.
    const int buttonWidth = (kHelpWidth - 2 * kMargin) / 3;
    for (int i = 0; i < 3; ++i) {
        auto* b = new CGdipButton(this);
        b->setGeometry(kMargin + kPictureWidth + kMargin + i * (buttonWidth + kMargin), buttonsY,
                       buttonWidth, kButtonHeight);
        b->LoadStdImage(413);
        b->SetTextColor(Qt::white);
        b->setAutoDefault(false);
        texts_.Bind(b, ids[i], QString::fromUtf8(builtIn[i]));
        buttons_[static_cast<size_t>(i)] = b;
    }
    connect(buttons_[0], &QPushButton::clicked, this, &CRemoteDlg::LoadFile);
    connect(buttons_[1], &QPushButton::clicked, this, &CRemoteDlg::SaveFile);
    connect(buttons_[2], &QPushButton::clicked, this, &CRemoteDlg::Apply);

    // Qualified so that this class's Relabel runs from the constructor, filling the texts and the
    // help picture.
    CRemoteDlg::Relabel();
}

CRemoteDlg::~CRemoteDlg()
{
    RestorePolling();
}

void CRemoteDlg::OnDismiss()
{
    // A window opened in its place must find polling as it was before this one.
    RestorePolling();
}

void CRemoteDlg::RestorePolling()
{
    // The flag is cleared before polling is switched on, so calls from both OnDismiss and the
    // destructor turn it on only once.
    if (shell_ && peakPollingWasOn_) {
        peakPollingWasOn_ = false;
        shell_->Session().SetPeakPolling(true);
    }
}

void CRemoteDlg::Relabel()
{
    texts_.Apply();
    // The help picture follows the language; any language other than English gets the Chinese one.
    helpNumber_ = CurrentLanguage() == kLanguageEnglish ? kHelpPictureEnglish : kHelpPictureChinese;
    CGdiPlusBitmapResource picture;
    // Loaded at the screen's device pixel ratio but at least 2.0, and the pixmap carries that
    // ratio so the label shows it at logical size; if loading fails, the previous picture stays.
    if (picture.Load(helpNumber_, std::max<qreal>(devicePixelRatioF(), 2.0))) {
        QPixmap pixmap = QPixmap::fromImage(picture.Image());
        pixmap.setDevicePixelRatio(picture.Image().devicePixelRatio());
        help_->setPixmap(pixmap);
    }
}

void CRemoteDlg::ClickKey(int index)
{
    // Clicks during a learning session are ignored, so dialogs never nest.
    if (index < 0 || index >= kKeyCount || study_) {
        return;
    }
    const int function = kKeys[static_cast<size_t>(index)].function;
    // A key with function 0 has nothing to learn; the notice needs the shell, and without one the
    // click does nothing.
    if (function == 0) {
        if (shell_) {
            const BusyScope busy(*this);
            shell_->Ui().AskUser(PairStd({"不支持该功能", "No support!"}),
                                 PairStd({"提示", "Information"}), UiButtons::Ok,
                                 UiIcon::Information);
        }
        return;
    }
    // The processor starts learning before the dialog opens; study_ points at the stack dialog
    // only while ExecNested runs, and the QPointer clears itself if the dialog is destroyed
    // sooner.
    StartLearningKey(function);
    CRemoteStudyDlg dialog(function, this);
    dialog.SetCloseDelay(studyCloseDelay_);
    study_ = &dialog;
    ExecNested(dialog);
    study_ = nullptr;
}

void CRemoteDlg::OnRemoteKey(int key)
{
    // Keys that arrive with no learning dialog open are dropped.
    if (study_) {
        study_->OnKey(key);
    }
}

QString CRemoteDlg::ChooseFile(bool save)
{
    const BusyScope busy(*this);
    // Without a chooser the result is empty, which the callers treat as a cancel.
    return chooser_ ? chooser_(this, save) : QString();
}

bool CRemoteDlg::RefuseWithoutLink()
{
    // True when there is no shell or the session is not connected; only with a shell is the
    // refusal shown.
    if (shell_ && shell_->Session().IsConnected()) {
        return false;
    }
    if (shell_) {
        shell_->ShowInfo(QString::fromUtf8("请先连接机器再进行此操作!"), 1100);
    }
    return true;
}

void CRemoteDlg::ShowWarnings(const std::vector<std::pair<std::string, std::string>>& warnings)
{
    // Reached only after RefuseWithoutLink passed, so shell_ is set; each warning gets its own
    // box, in recording order.
    const BusyScope busy(*this);
    for (const auto& [caption, text] : warnings) {
        shell_->Ui().AskUser(text, caption, UiButtons::Ok, UiIcon::Warning);
    }
}

void CRemoteDlg::LoadFile()
{
    if (RefuseWithoutLink()) {
        return;
    }
    const QString path = ChooseFile(false);
    if (path.isEmpty()) {
        return;
    }
    RemoteFileResult result;
    std::vector<std::pair<std::string, std::string>> warnings;
    {
        ScopedWarnings scoped;
        result = LoadRemoteTable(path.toStdString());
        warnings = scoped.Take();
    }
    ShowWarnings(warnings);
    // The warnings come before the result notice, and the notice depends only on result.ok.
    shell_->ShowInfo(Pair(result.ok ? kLoaded : kLoadFailed), 1100);
}

void CRemoteDlg::SaveFile()
{
    if (RefuseWithoutLink()) {
        return;
    }
    const QString path = ChooseFile(true);
    if (path.isEmpty()) {
        return;
    }
    RemoteFileResult result;
    std::vector<std::pair<std::string, std::string>> warnings;
    {
        // Save follows the same capture-then-show order as LoadFile.
        ScopedWarnings scoped;
        result = SaveRemoteTable(path.toStdString());
        warnings = scoped.Take();
    }
    ShowWarnings(warnings);
    shell_->ShowInfo(Pair(result.ok ? kSaved : kSaveFailed), 1100);
}

void CRemoteDlg::Apply()
{
    // The link may have closed while the window was open: say so rather than report a store
    // that never happened.
    if (RefuseWithoutLink()) {
        return;
    }
    // The notice does not depend on what SendRemoteTable did; only the link check can stop it.
    SendRemoteTable();
    shell_->ShowInfo(Pair({"遥控器键码保存成功!", "Save successed !"}), 1100);
}

// Registered during static initialisation, so the shell can create the remote window by its tool
// kind, passing itself in.
static const PageRegistration g_remote(ToolKind::Remote,
                                       [](PageShell& shell, QWidget* parent) -> CToolWindowBase* {
                                           return new CRemoteDlg(&shell, parent);
                                       });
