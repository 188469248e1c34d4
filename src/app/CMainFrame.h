#pragma once
// The main frame: ribbon on top, the main view in the middle, the status bar below. It owns
// the UI port and the device session, and asks the session before it closes.

#include "app/DeviceSession.h"

#include <QCheckBox>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <memory>

class AppSettings;
class CKW4620v13View;
class CRibbonBar;
class FileMessageBoxes;
class HistoryRecorder;
class QtLinkUi;
class QtUiPort;
class ShortcutFilter;

inline constexpr char kWindowTitle[] = "DSP-4620-v3.3";
inline constexpr char kInstanceName[] = "DSP-Audio-W4620";

class CMainFrame : public QMainWindow
{
    Q_OBJECT
public:
    using SessionFactory = std::function<std::unique_ptr<DeviceSession>(UiPort& ui)>;

    // An empty factory gives a session without a processor.
    explicit CMainFrame(AppSettings& settings, SessionFactory sessionFactory = {},
                        QWidget* parent = nullptr);
    ~CMainFrame() override;

    CRibbonBar* Ribbon() const { return ribbon_; }
    CKW4620v13View* View() const { return view_; }
    QtUiPort& Ui() const { return *ui_; }
    DeviceSession& Session() const { return *session_; }
    QtLinkUi& LinkHooks() const { return *linkUi_; }
    // Marks the steps of the edit history from the user's input (nullptr without one).
    HistoryRecorder* Recorder() const { return recorder_.get(); }

    QLabel* Pane120() const { return pane120_; }
    QLabel* Pane121() const { return pane121_; }
    // "已修改" / "changed" while the setting differs from what was last stored or saved.
    QLabel* ChangedPane() const { return changedPane_; }
    QCheckBox* Box1121() const { return box1121_; }
    QPushButton* Button1122() const { return button1122_; }

    // Status panes from the link state (the framework's idle update).
    void UpdateStatus();
    // A later start asked for the window: restore it if minimised and bring it forward.
    void ActivateFromOtherInstance();

    // Shows the window where it was last (checked against today's screens), maximised if it
    // was, or the first time centred and no larger than the screen's available area.
    void ShowPlaced();
    // Remembers size, position, the maximised state and the collapsed ribbon (on close).
    void StorePlacement();

    // The preferred size of a first start on a large screen.
    static constexpr QSize kFirstSize{1280, 800};

protected:
    void closeEvent(QCloseEvent* event) override;

    bool event(QEvent* event) override;

private:
    void BuildStatusBar();
    // The widget is in the frame or in a window opened from it.
    bool BelongsHere(QWidget* widget) const;
    void SetPaneColour(QLabel* pane, const QColor& colour);
    // The least width that shows the ribbon and the status bar uncut (it depends on the
    // language); the height follows from the layouts.
    void UpdateMinimumWidth();
    // Once the window manager's frame is known, keeps the framed window on the screen.
    void FitFrameOnScreen();

    AppSettings& settings_;
    std::unique_ptr<QtUiPort> ui_;
    std::unique_ptr<FileMessageBoxes> fileBoxes_; // file warnings as boxes
    std::unique_ptr<QtLinkUi> linkUi_;
    std::unique_ptr<DeviceSession> session_;
    CRibbonBar* ribbon_ = nullptr;
    CKW4620v13View* view_ = nullptr;
    std::unique_ptr<ShortcutFilter> filter_;
    std::unique_ptr<HistoryRecorder> recorder_;
    QLabel* pane120_ = nullptr;
    QLabel* pane121_ = nullptr;
    QLabel* changedPane_ = nullptr;
    QCheckBox* box1121_ = nullptr;
    QPushButton* button1122_ = nullptr;
    QTimer idleTimer_;
    bool fitPending_ = false; // the real frame has not been seen since ShowPlaced
    bool closing_ = false;    // the link closes in the background
    bool closeReady_ = false; // and has closed: the next close goes through
};
