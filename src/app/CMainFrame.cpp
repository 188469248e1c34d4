/*
 * Builds and runs the main window. The constructor wires the settings-backed file folders, the UI
 * port, the link hooks and a device session, then the ribbon, the status bar and the view, and
 * starts the session last. A 200 ms timer drives UpdateStatus, which copies link health, mode,
 * unsaved and out-of-step state from the session into the panes, the title and the bypass
 * controls. ShowPlaced sets the stored or centred geometry and marks a refit, which event()
 * performs once the window manager's frame margins are known. Closing goes through the session's
 * confirmation and an optional background shutdown whose callback closes the window again.
 */
#include "app/CMainFrame.h"

#include "app/AppIcons.h"
#include "app/AppSettings.h"
#include "app/AppText.h"
#include "app/CKW4620v13View.h"
#include "app/CRibbonBar.h"
#include "app/FileMessageBoxes.h"
#include "app/HistoryRecorder.h"
#include "app/QtLinkUi.h"
#include "app/QtTranslations.h"
#include "app/QtUiPort.h"
#include "app/ShortcutFilter.h"
#include "files/FileFolders.h"
#include "history/EditHistory.h"
#include "i18n/DialogTexts.h"
#include "link/LinkState.h"
#include "link/LinkUi.h"
#include "model/ParamStore.h"
#include "pageapi/PageRegistry.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QFrame>
#include <QScreen>
#include <QStatusBar>
#include <QWindow>

#include <algorithm>

namespace {
// Edits in the machine-settings and remote-control windows (and their own dialogs) are
// applied with their Apply buttons and stay outside the history.
bool OutsideHistory(QWidget* widget)
{
    // Walks from the widget's window up through each parent's window, so a dialog opened from a
    // tool window is judged by that tool window. The walk ends at a window with no parent.
    for (QWidget* w = widget->window(); w;
         w = w->parentWidget() ? w->parentWidget()->window() : nullptr) {
        if (auto* tool = dynamic_cast<CToolWindowBase*>(w)) {
            if (tool->Kind() == ToolKind::MachineSettings || tool->Kind() == ToolKind::Remote) {
                return true;
            }
        }
    }
    return false;
}

// Indexed by the mode clamped to 0..3 in UpdateStatus; for example, mode 2 gives "Mode3".
const char* const kModeNumbersZh[] = {"模式一", "模式二", "模式三", "模式四"};
const char* const kModeNumbersEn[] = {"Mode1", "Mode2", "Mode3", "Mode4"};
} // namespace

CMainFrame::CMainFrame(AppSettings& settings, const SessionFactory& sessionFactory, QWidget* parent)
    : QMainWindow(parent), settings_(settings)
{
    setObjectName("CMainFrame");
    // Marks the frame a later start looks for.
    setProperty(kInstanceName, 1);
    settings_.StoreApplicationLook();
    // File dialogs open in the folder last used for their kind of file.
    SetFolderStore(
        {[this](FileKind kind) { return settings_.LastFolder(FileKindName(kind)).toStdString(); },
         [this](FileKind kind, const std::string& folder) {
             settings_.SetLastFolder(FileKindName(kind), QString::fromStdString(folder));
         }});
    setWindowIcon(AppIcon());
    setAttribute(Qt::WA_InputMethodEnabled, false);

    ui_ = std::make_unique<QtUiPort>(*this, settings_);
    fileBoxes_ = std::make_unique<FileMessageBoxes>(*ui_);
    linkUi_ = std::make_unique<QtLinkUi>(this);
    // Both an empty factory and one that returns null fall back to DisconnectedSession. session_
    // is therefore never null after this, and the unchecked session_-> calls below rely on that.
    session_ = sessionFactory ? sessionFactory(*ui_) : nullptr;
    if (!session_) {
        session_ = std::make_unique<DisconnectedSession>(*ui_);
    }
    // The link's messages to the main view: a learned remote key to the remote-control
    // window, the end of a synchronisation to the session.
    linkUi_->SetMessageHandler([this](int message, uintptr_t wParam) {
        // view_ stays null until the view is built further down; a remote key that arrives before
        // then is dropped, not passed to the session.
        if (message == MSG_REMOTE_KEY) {
            if (view_) {
                view_->OnRemoteKey(static_cast<int>(wParam));
            }
            return;
        }
        session_->OnViewMessage(message, wParam);
    });

    CRibbonBar::Providers providers;
    providers.recentFiles = [this] { return settings_.RecentFiles(); };
    // Always four names, for modes 0 to 3, asked of the session each time the ribbon calls.
    providers.modeNames = [this] {
        QStringList names;
        for (int m = 0; m < 4; ++m) {
            names << QString::fromStdString(session_->ModeName(m));
        }
        return names;
    };
    providers.currentMode = [this] { return session_->CurrentMode(); };
    ribbon_ = new CRibbonBar(std::move(providers), this);
    setMenuWidget(ribbon_);
    BuildStatusBar();

    // The view: store defaults, language, first page, texts, then the first connection.
    ResetLinkState();
    // The store defaults, the language and its tables are set before the view is built, so they
    // are in place for its first page, the ribbon's Relabel and the first refresh.
    ParamStore.ResetToDefaults();
    SetAppLanguage(settings_.Language());
    LoadLanguageTable();
    ApplyQtTranslations(AppLanguage());
    view_ = new CKW4620v13View(*ribbon_, *session_, *ui_, settings_, this);
    ui_->SetView(view_);
    setCentralWidget(view_);
    view_->ShowPage(PageKind::Music);
    ribbon_->Relabel();
    view_->RefreshAll();
    view_->RefreshMusicSource();

    // Installed on the whole application so shortcuts reach the view whichever widget has focus;
    // the destructor removes it.
    filter_ = std::make_unique<ShortcutFilter>(*view_);
    qApp->installEventFilter(filter_.get());
    // A session without a history gets no recorder, and Recorder() then returns nullptr.
    if (EditHistory* history = session_->History()) {
        // The history starts from the start-up setting.
        history->Clear();
        // The recorder counts widgets belonging to this frame (BelongsHere) and leaves out those
        // under the machine-settings and remote-control windows (OutsideHistory).
        recorder_ = std::make_unique<HistoryRecorder>(
            *history, [this](QWidget* w) { return BelongsHere(w); },
            [](QWidget* w) { return OutsideHistory(w); });
        qApp->installEventFilter(recorder_.get());
    }

    connect(view_, &CKW4620v13View::StatusChanged, this, &CMainFrame::UpdateStatus);
    // The ribbon's width depends on the language, so the minimum width is worked out again after
    // each switch.
    connect(view_, &CKW4620v13View::LanguageSwitched, this, &CMainFrame::UpdateMinimumWidth);
    UpdateMinimumWidth();
    // Polls every 200 ms as the idle update; UpdateStatus also runs on the view's StatusChanged.
    idleTimer_.setInterval(200);
    connect(&idleTimer_, &QTimer::timeout, this, &CMainFrame::UpdateStatus);
    idleTimer_.start();

    setWindowTitle(kWindowTitle);
    // The window's minimum is what the ribbon, a small page area (the page scrolls inside it)
    // and the status bar need; the layouts work it out from their parts.
    resize(kFirstSize);
    // Started only after the view, the filters and the history recorder exist, so the first
    // connection finds them in place.
    session_->Start();
}

CMainFrame::~CMainFrame()
{
    // Clears the folder callbacks, which capture this and must not be called once the frame is
    // gone.
    SetFolderStore({});
    // Tool windows may still talk to the session as they close (the remote-control window
    // restores the status polling): close them while the session exists, since the frame's
    // members go before its child widgets.
    if (view_) {
        view_->CloseToolWindows();
    }
    // Removes the application-wide filters installed in the constructor before the unique_ptr
    // members delete them.
    qApp->removeEventFilter(filter_.get());
    if (recorder_) {
        qApp->removeEventFilter(recorder_.get());
    }
    // Detaches the view from the UI port for the rest of the teardown.
    ui_->SetView(nullptr);
}

void CMainFrame::BuildStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName("statusBar");
    bar->setSizeGripEnabled(true);
    pane120_ = new QLabel("USB:未连接", bar);
    pane120_->setObjectName("pane120");
    // Reserves the width of 52 spaces in the pane's font, so the pane keeps one width whatever its
    // text.
    pane120_->setMinimumWidth(pane120_->fontMetrics().horizontalAdvance(QString(52, ' ')));
    SetPaneColour(pane120_, QColor(255, 0, 0));
    auto* separator = new QFrame(bar);
    separator->setObjectName("paneSeparator");
    separator->setFrameShape(QFrame::VLine);
    pane121_ = new QLabel("当前模式：模式一", bar);
    pane121_->setObjectName("pane121");
    pane121_->setMinimumWidth(pane121_->fontMetrics().horizontalAdvance(QString(97, ' ')));
    changedPane_ = new QLabel(bar);
    changedPane_->setObjectName("changedPane");
    SetPaneColour(changedPane_, QColor(200, 100, 0));
    box1121_ = new QCheckBox(bar);
    box1121_->setObjectName("box1121");
    box1121_->setFocusPolicy(Qt::NoFocus);
    button1122_ = new QPushButton(bar);
    button1122_->setObjectName("button1122");
    button1122_->setFocusPolicy(Qt::NoFocus);
    bar->addWidget(pane120_);
    bar->addWidget(separator);
    bar->addWidget(pane121_);
    bar->addWidget(changedPane_);
    bar->addWidget(box1121_);
    bar->addWidget(button1122_);
    // Both controls act through the view on the current page; UpdateStatus enables them only on
    // pages with an EQ bypass.
    connect(box1121_, &QCheckBox::clicked, this, [this] { view_->ToggleEqBypass(); });
    connect(button1122_, &QPushButton::clicked, this, [this] { view_->AskResetEq(); });
}

void CMainFrame::UpdateMinimumWidth()
{
    // The frame's minimum is the wider of the two; for example, a ribbon of 900 and a status bar
    // of 760 give 900.
    const int ribbon = ribbon_->MinimumWidth();
    const int status = statusBar()->minimumSizeHint().width();
    setMinimumWidth(std::max(ribbon, status));
}

void CMainFrame::SetPaneColour(QLabel* pane, const QColor& colour)
{
    QPalette palette = pane->palette();
    palette.setColor(QPalette::WindowText, colour);
    pane->setPalette(palette);
    pane->setProperty("textColour", colour);
}

void CMainFrame::UpdateStatus()
{
    // Each link health gets one text and one colour.
    switch (session_->Health()) {
    case LinkHealth::Connected:
        pane120_->setText(PairText("USB：已连接", "USB:Connected"));
        SetPaneColour(pane120_, QColor(0, 150, 0));
        break;
    case LinkHealth::Disconnected:
        pane120_->setText(PairText("USB：未连接", "USB:Disconnected"));
        SetPaneColour(pane120_, QColor(220, 0, 0));
        break;
    case LinkHealth::NotAnswering:
        pane120_->setText(PairText("设备无响应", "Processor not answering"));
        SetPaneColour(pane120_, QColor(200, 100, 0));
        break;
    case LinkHealth::Failed:
        pane120_->setText(PairText("USB：连接出错", "USB:Link failed"));
        SetPaneColour(pane120_, QColor(220, 0, 0));
        break;
    }

    // Clamped so any mode value indexes the four-entry tables: -1 shows Mode1 and 5 shows Mode4.
    const int mode = std::clamp(session_->CurrentMode(), 0, 3);
    const QString name = QString::fromStdString(session_->ModeName(mode));
    // Language 1 selects English; any other value gives the Chinese text.
    pane121_->setText(
        AppLanguage() == 1
            ? QString("Current Mode:%1[%2]").arg(kModeNumbersEn[mode], name)
            : QString("当前模式:%1[%2]").arg(QString::fromUtf8(kModeNumbersZh[mode]), name));

    const bool changed = session_->HasUnsavedChanges();
    // Values that could not be read weigh more than changes: saving would keep wrong values.
    changedPane_->setText(session_->NotInStep() ? PairText("与机器不一致", "not in step")
                          : changed             ? PairText("已修改", "changed")
                                                : QString());
    const QString title = changed ? QString(kWindowTitle) + " *" : QString(kWindowTitle);
    // The title is set only when it differs, so the 200 ms poll does not rewrite it on every tick.
    if (windowTitle() != title) {
        setWindowTitle(title);
    }

    view_->UpdateRibbonBoxes();
    view_->UpdateUndoRedo();

    box1121_->setText(PairText("均衡旁路", "Bypass"));
    button1122_->setText(PairText("重置均衡", "Reset EQ"));
    const bool eqPage = view_->PageHasEqBypass();
    box1121_->setEnabled(eqPage);
    button1122_->setEnabled(eqPage);
    CPageBase* page = view_->CurrentPage();
    // Off an EQ page the box is unticked; the page is checked for null before Eq() is called on
    // it.
    const bool bypass = eqPage && page && page->Eq()->EqBypass();
    // setChecked does not emit clicked, so syncing the box here never calls ToggleEqBypass.
    if (box1121_->isChecked() != bypass) {
        box1121_->setChecked(bypass);
    }
}

bool CMainFrame::BelongsHere(QWidget* widget) const
{
    // The same parent-window walk as OutsideHistory. It is true for the frame itself and for any
    // window whose chain of parent windows reaches it.
    for (QWidget* w = widget->window(); w;
         w = w->parentWidget() ? w->parentWidget()->window() : nullptr) {
        if (w == this) {
            return true;
        }
    }
    return false;
}

void CMainFrame::ActivateFromOtherInstance()
{
    if (isMinimized()) {
        // Clears only the minimised bit, so a window that was maximised comes back maximised.
        setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    }
    show();
    raise();
    activateWindow();
}

namespace {
QRect AvailableAt(const QPoint& point)
{
    // screenAt gives null for a point on no screen; the code then falls back to the primary
    // screen, and to an empty rectangle if there is none.
    QScreen* screen = QGuiApplication::screenAt(point);
    if (!screen) {
        screen = QGuiApplication::primaryScreen();
    }
    return screen ? screen->availableGeometry() : QRect();
}
} // namespace

void CMainFrame::ShowPlaced()
{
    const StoredPlacement stored = settings_.Placement();
    ribbon_->SetCollapsed(stored.ribbonCollapsed);
    // The larger of the layout's hint and any set minimum, in each dimension.
    const QSize minimum = minimumSizeHint().expandedTo(minimumSize());
    QRect client;
    if (!stored.normal.isEmpty()) {
        // The stored rectangle is fitted to the screen under its centre. kGuessedFrame stands in
        // for the frame, because the real one is unknown before the window is shown.
        client =
            FitWindow(stored.normal, kGuessedFrame, AvailableAt(stored.normal.center()), minimum);
    } else {
        const QRect available = AvailableAt(QCursor::pos());
        client = CentredWindow(kFirstSize, kGuessedFrame, available, minimum);
    }
    setGeometry(client);
    // Set before showing, so the first Move, Resize or Expose that brings known frame margins
    // triggers the refit.
    fitPending_ = true;
    if (stored.maximised) {
        showMaximized();
    } else {
        show();
    }
}

void CMainFrame::StorePlacement()
{
    StoredPlacement placement;
    placement.maximised = isMaximized();
    // While maximised, geometry() is the maximised rectangle; normalGeometry() keeps the restore
    // size for the next start.
    placement.normal = placement.maximised ? normalGeometry() : geometry();
    placement.ribbonCollapsed = ribbon_->IsCollapsed();
    settings_.SetPlacement(placement);
}

bool CMainFrame::event(QEvent* event)
{
    // The base handler runs first, so the event's move or resize has taken effect before the fit
    // reads the geometry.
    const bool handled = QMainWindow::event(event);
    if (fitPending_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize ||
                        event->type() == QEvent::Expose)) {
        FitFrameOnScreen();
    }
    return handled;
}

void CMainFrame::FitFrameOnScreen()
{
    const QWindow* window = windowHandle();
    // The margins stay null until the window manager has framed the window; fitPending_ stays set
    // so a later event retries.
    if (!window || window->frameMargins().isNull()) {
        return;
    }
    // Cleared before the state check, so a window shown maximised is not refitted when it is later
    // restored.
    fitPending_ = false;
    if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)) {
        return;
    }
    const QRect fitted =
        FitWindow(geometry(), window->frameMargins(), AvailableAt(geometry().center()),
                  minimumSizeHint().expandedTo(minimumSize()));
    if (fitted != geometry()) {
        setGeometry(fitted);
    }
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    // Closing has three stages. The first close asks the session and starts the shutdown, closes
    // during the shutdown are ignored, and the callback sets closeReady_ and closes again, which
    // goes straight to accept.
    if (!closeReady_) {
        if (closing_) {
            event->ignore(); // it closes by itself once the last reports are out
            return;
        }
        if (!session_->ConfirmClose()) {
            event->ignore();
            return;
        }
        StorePlacement();
        // When ShutdownInBackground returns false, the close is accepted at once. The placement
        // has been stored on both paths.
        if (session_->ShutdownInBackground([this] {
                closeReady_ = true;
                close();
            })) {
            closing_ = true;
            event->ignore();
            return;
        }
    }
    // Balloon and notices are cleared only on the path that really accepts the close.
    ui_->HideBalloon();
    ui_->ClearNotices();
    event->accept();
}
