// The main frame around the pages: status bar, information pop-up, page host, categories,
// language switch, keyboard commands, tool windows and the About box.
#include "AppFixture.h"
#include "app/AppStyle.h"
#include "app/AppText.h"
#include "app/CAboutDlg.h"
#include "app/CInfoDlg.h"
#include "app/CKW4620v13View.h"
#include "app/CNoticeStack.h"
#include "app/CPageHost.h"
#include "app/CPlaceholderPage.h"
#include "app/CRibbonBar.h"
#include "app/CSynDlg.h"
#include "app/QtLinkUi.h"
#include "app/QtTranslations.h"
#include "app/QtUiPort.h"
#include "link/LinkUi.h"
#include "model/ParamStore.h"
#include "support/FileDialogProbe.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <future>
#include <thread>

// Adds nothing to AppFixture. The tests use its frame_, session_, settings_ and dir_, and its
// View, Ribbon and SetLanguage helpers.
class MainFrame : public AppFixture
{
};

// The mode file dialogs speak the program's language, not the system's.
TEST_F(MainFrame, ModeFileDialogsFollowTheLanguage)
{
    // The subfolder gives FolderTypeShownBy a folder whose type text it can report: 文件夹 in
    // language 0, Folder after SetLanguage(1).
    ASSERT_TRUE(QDir(dir_.path()).mkdir("sub"));
    EXPECT_EQ(FolderTypeShownBy([&] { frame_->Ui().AskOpenModeFile(); }, dir_.path()), "文件夹");
    SetLanguage(1);
    EXPECT_EQ(FolderTypeShownBy([&] { frame_->Ui().AskSaveModeFile("a.W6v9"); }, dir_.path()),
              "Folder");
}

TEST_F(MainFrame, TitleFirstPageAndLookAtStart)
{
    // The state at start. The Categories test relies on output group 5 as its starting value.
    EXPECT_EQ(frame_->windowTitle(), QString("DSP-4620-v3.3"));
    ASSERT_NE(View().CurrentPage(), nullptr);
    EXPECT_EQ(View().CurrentPage()->Kind(), PageKind::Music);
    EXPECT_EQ(settings_->ApplicationLook(), 215);
    EXPECT_EQ(View().OutputGroup(), 5);
}

TEST_F(MainFrame, StatusPanes_TextsAndColoursConnectedAndNot)
{
    struct Case
    {
        bool connected;
        int language;
        const char* pane120;
        QColor colour;
        const char* pane121;
    };
    // Each row sets the language and the link state, then checks pane 120's text and colour and
    // pane 121's mode text. Session mode 2 shows as 模式三/Mode3, so the shown mode is the stored one
    // plus one.
    const std::vector<Case> cases = {
        {false, 0, "USB：未连接", QColor(220, 0, 0), "当前模式:模式三[Mode3]"},
        {true, 0, "USB：已连接", QColor(0, 150, 0), "当前模式:模式三[Mode3]"},
        {false, 1, "USB:Disconnected", QColor(220, 0, 0), "Current Mode:Mode3[Mode3]"},
        {true, 1, "USB:Connected", QColor(0, 150, 0), "Current Mode:Mode3[Mode3]"},
    };
    // Before the first update the pane is bright red.
    EXPECT_EQ(frame_->Pane120()->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    session_->mode = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pane120);
        SetLanguage(c.language);
        session_->connected = c.connected;
        // UpdateStatus is called by hand after each change, and the texts are read right after it.
        frame_->UpdateStatus();
        EXPECT_EQ(frame_->Pane120()->text(), QString(c.pane120));
        EXPECT_EQ(frame_->Pane120()->palette().color(QPalette::WindowText), c.colour);
        EXPECT_EQ(frame_->Pane121()->text(), QString(c.pane121));
        // The bypass box and the reset button are relabelled too. PairText supplies the expected
        // text for the current language.
        EXPECT_EQ(frame_->Box1121()->text(), PairText("均衡旁路", "Bypass"));
        EXPECT_EQ(frame_->Button1122()->text(), PairText("重置均衡", "Reset EQ"));
    }
}

TEST_F(MainFrame, BypassBoxAndP_FollowTheEqPagesOnly)
{
    frame_->UpdateStatus();
    EXPECT_TRUE(frame_->Box1121()->isEnabled());
    // P switches bypass on the current page's EQ; the Music page is current at start. The box
    // shows it after the next UpdateStatus. On the Delay page, UpdateStatus disables both the box
    // and the reset button.
    QTest::keyClick(frame_.get(), Qt::Key_P);
    frame_->UpdateStatus();
    EXPECT_TRUE(View().CurrentPage()->Eq()->EqBypass());
    EXPECT_TRUE(frame_->Box1121()->isChecked());
    View().ShowPage(PageKind::Delay);
    frame_->UpdateStatus();
    EXPECT_FALSE(frame_->Box1121()->isEnabled());
    EXPECT_FALSE(frame_->Button1122()->isEnabled());
}

TEST_F(MainFrame, ShowInfoTwice_ReplacesTextAndRestartsTheTime)
{
    // The second ShowInfo comes 200 ms into a 300 ms pop-up. Afterwards more than 200 ms remain,
    // and at 380 ms the pop-up is still shown, though the first time would have run out at 300. It
    // then hides within one more second.
    CInfoDlg* info = View().InfoDlg();
    View().ShowInfo("first", 300);
    QTest::qWait(200);
    View().ShowInfo("second", 300);
    EXPECT_EQ(info->Text(), QString("second"));
    EXPECT_GT(info->RemainingMs(), 200);
    // The first time would have run out by now.
    QTest::qWait(180);
    EXPECT_TRUE(info->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([info] { return !info->isVisible(); }, 1000));
}

TEST_F(MainFrame, PageHost_NeverShrinksThePageBelowMinimum)
{
    // 700x420 is smaller than the minimum page size, so the page must keep kMinPageWidth by
    // kMinPageHeight instead of shrinking with the window. At 1600x1000 it must grow with the
    // window.
    frame_->resize(700, 420);
    QApplication::processEvents();
    QWidget* page = View().Host()->Page();
    EXPECT_GE(page->width(), kMinPageWidth);
    EXPECT_GE(page->height(), kMinPageHeight);
    frame_->resize(1600, 1000);
    QApplication::processEvents();
    EXPECT_GT(page->width(), 1500);
    EXPECT_GT(page->height(), 600);
}

namespace {
// What of a ribbon control is cut at its present size (empty when nothing is).
std::string Clipped(const QWidget* w)
{
    // The result is "name 'text'" for a cut control and empty otherwise, so a failure names the
    // control.
    QString name = w->objectName() + " '";
    // A label counts as cut when its text is wider than its contents rectangle. A label with empty
    // text never counts as cut.
    if (const auto* label = qobject_cast<const QLabel*>(w)) {
        name += label->text() + "'";
        if (!label->text().isEmpty() &&
            label->contentsRect().width() < label->fontMetrics().horizontalAdvance(label->text())) {
            return name.toStdString();
        }
        return {};
    }
    // A button counts as cut when it is narrower than its size hint or lower than its minimum size
    // hint. A widget that is neither label nor button is never reported.
    if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
        name += button->text() + "'";
        if (w->width() < w->sizeHint().width() || w->height() < w->minimumSizeHint().height()) {
            return name.toStdString();
        }
    }
    return {};
}
} // namespace

TEST_F(MainFrame, AtItsMinimumSize_TheWindowFitsASmallScreenAndEveryPartIsReachable)
{
    // The program's style sheet is applied so that sizes are measured as the program draws them.
    // It is cleared at the end so later tests start without it.
    ApplyAppStyle(*qApp);
    // Every mix of 2 languages, 2 ribbon states and 2 categories is checked, 8 in all, each with
    // the window at its minimum.
    for (int language : {0, 1}) {
        SetLanguage(language);
        for (bool collapsed : {false, true}) {
            Ribbon().SetCollapsed(collapsed);
            for (int category : {CRibbonBar::INPUT, CRibbonBar::OUTPUT}) {
                Ribbon().SelectCategory(category);
                QApplication::processEvents();
                // The minimum is, in each dimension, the larger of the layout's minimum size hint
                // and any minimum size set on the window.
                const QSize minimum = frame_->minimumSizeHint().expandedTo(frame_->minimumSize());
                frame_->resize(minimum);
                QApplication::processEvents();
                SCOPED_TRACE(QString("language %1 collapsed %2 category %3 window %4x%5")
                                 .arg(language)
                                 .arg(collapsed)
                                 .arg(category)
                                 .arg(frame_->width())
                                 .arg(frame_->height())
                                 .toStdString());
                // A 1024 x 600 screen less a title bar and a panel.
                EXPECT_LE(minimum.width(), 1024);
                EXPECT_LE(minimum.height(), 560);
                EXPECT_EQ(frame_->size(), minimum);

                // The page keeps its size and scrolls: the scroll bars reach all of it.
                CPageHost* host = View().Host();
                QWidget* page = host->Page();
                EXPECT_GE(page->width(), kMinPageWidth);
                EXPECT_GE(page->height(), kMinPageHeight);
                // A viewport lower than the page means the page scrolls. The vertical maximum must
                // equal the overflow exactly, so the last row of the page can be reached. The
                // horizontal overflow can be zero, hence the max with 0.
                EXPECT_LT(host->viewport()->height(), page->height());
                EXPECT_EQ(host->verticalScrollBar()->maximum(),
                          page->height() - host->viewport()->height());
                EXPECT_EQ(host->horizontalScrollBar()->maximum(),
                          std::max(0, page->width() - host->viewport()->width()));

                // The status line is inside the window and nothing on it is cut.
                QStatusBar* status = frame_->statusBar();
                // bottom() is inclusive, so the last row inside the window is height - 1.
                EXPECT_LE(status->geometry().bottom(), frame_->height() - 1);
                for (QWidget* w : {static_cast<QWidget*>(frame_->Pane120()),
                                   static_cast<QWidget*>(frame_->Pane121()),
                                   static_cast<QWidget*>(frame_->Box1121()),
                                   static_cast<QWidget*>(frame_->Button1122())}) {
                    EXPECT_EQ(Clipped(w), "");
                    // The control's right edge, mapped into window coordinates, must not pass the
                    // window's width.
                    EXPECT_LE(w->mapTo(frame_.get(), QPoint(w->width(), 0)).x(), frame_->width());
                }

                // A collapsed ribbon hides its page. The child and panel checks below are skipped,
                // because hidden widgets have no size worth checking.
                if (collapsed) {
                    EXPECT_FALSE(Ribbon().Copy(category).page->isVisible());
                    continue;
                }
                QWidget* ribbonPage = Ribbon().Copy(category).page;
                // Only visible children are checked; hidden ones may keep any size.
                for (QWidget* w : ribbonPage->findChildren<QWidget*>()) {
                    if (w->isVisible()) {
                        EXPECT_EQ(Clipped(w), "") << w->width() << " px";
                    }
                }
                // Every panel inside the ribbon, none over another.
                const auto& panels = Ribbon().Copy(category).panels;
                // Panels go from left to right. Each must end inside the ribbon page and start to
                // the right of the previous panel's right edge, so no two overlap.
                for (size_t p = 0; p < panels.size(); ++p) {
                    const QRect r = panels[p]->geometry();
                    EXPECT_LE(r.right(), ribbonPage->width()) << "panel " << p + 1;
                    if (p > 0) {
                        EXPECT_GT(r.left(), panels[p - 1]->geometry().right()) << "panel " << p + 1;
                    }
                }
            }
        }
    }
    qApp->setStyleSheet(QString());
}

TEST_F(MainFrame, Ribbon_CollapsesWithCtrlShiftF1AndItsButtonAndATabBringsItBack)
{
    session_->connected = true;
    // The page host's height before the collapse; afterwards it must have grown by more than 40
    // pixels.
    const int pageHeight = View().Host()->height();
    // The link is connected so that the Ctrl+F1 below reaches the session. It must be recorded as
    // "store 0 key", one less than the mode number in the key name.
    QTest::keyClick(frame_.get(), Qt::Key_F1, Qt::ControlModifier | Qt::ShiftModifier);
    QApplication::processEvents();
    EXPECT_TRUE(Ribbon().IsCollapsed());
    // The page area takes the height of the panels.
    EXPECT_GT(View().Host()->height(), pageHeight + 40);
    // Ctrl+F1 alone still stores mode 1 and leaves the ribbon as it is.
    QTest::keyClick(frame_.get(), Qt::Key_F1, Qt::ControlModifier);
    EXPECT_TRUE(Ribbon().IsCollapsed());
    EXPECT_EQ(session_->calls, (std::vector<std::string>{"store 0 key"}));

    // A tab expands it and selects its category.
    QTest::mouseClick(Ribbon().findChild<QToolButton*>("tabOutput"), Qt::LeftButton);
    EXPECT_FALSE(Ribbon().IsCollapsed());
    EXPECT_EQ(Ribbon().ActiveCategory(), CRibbonBar::OUTPUT);
    Ribbon().CollapseButton()->click();
    EXPECT_TRUE(Ribbon().IsCollapsed());
    // The tooltip names the action the button will take next, in the current language: expand
    // while collapsed, collapse while expanded.
    EXPECT_EQ(Ribbon().CollapseButton()->toolTip(), QString("展开功能区 (Ctrl+Shift+F1)"));
    SetLanguage(1);
    EXPECT_EQ(Ribbon().CollapseButton()->toolTip(), QString("Expand the ribbon (Ctrl+Shift+F1)"));
    Ribbon().CollapseButton()->click();
    EXPECT_FALSE(Ribbon().IsCollapsed());
    EXPECT_EQ(Ribbon().CollapseButton()->toolTip(), QString("Collapse the ribbon (Ctrl+Shift+F1)"));
    // The ribbon toggles added no session calls; the only call is the Ctrl+F1 store.
    EXPECT_EQ(session_->calls.size(), 1u);
}

TEST_F(MainFrame, SizePositionMaximisedAndRibbon_AreRememberedAndCheckedAtTheNextStart)
{
    const QRect available = frame_->screen()->availableGeometry();
    frame_->setGeometry(QRect(available.topLeft() + QPoint(40, 50), QSize(1000, 540)));
    Ribbon().SetCollapsed(true);
    // StorePlacement writes geometry and ribbon state to settings_. Resetting frame_ then ensures
    // that each later frame reads them back from there.
    frame_->StorePlacement();
    frame_.reset();

    // Each start builds a new frame on the same settings and shows it placed. Events are processed
    // so the geometry is final before it is read.
    const auto start = [this] {
        auto frame = std::make_unique<CMainFrame>(*settings_);
        frame->ShowPlaced();
        QApplication::processEvents();
        return frame;
    };
    {
        auto again = start();
        EXPECT_EQ(again->geometry(), QRect(available.topLeft() + QPoint(40, 50), QSize(1000, 540)));
        EXPECT_TRUE(again->Ribbon()->IsCollapsed());
        EXPECT_FALSE(again->isMaximized());
        // A maximised window is stored with the maximised flag set, but its normal size stays
        // 1000x540, so it can be restored to that size.
        again->showMaximized();
        QApplication::processEvents();
        again->StorePlacement();
    }
    EXPECT_TRUE(settings_->Placement().maximised);
    EXPECT_EQ(settings_->Placement().normal.size(), QSize(1000, 540));
    {
        auto again = start();
        EXPECT_TRUE(again->windowState() & Qt::WindowMaximized);
    }

    // A place on a screen that is no longer there comes back onto this one, whole.
    StoredPlacement gone;
    // The stored rectangle lies 3000 and 2000 pixels beyond the available area's right and bottom
    // edges. The new frame must come back so that it, widened by kGuessedFrame, meets the
    // available area, with its outer top-left corner inside.
    gone.normal = QRect(available.right() + 3000, available.bottom() + 2000, 1100, 560);
    settings_->SetPlacement(gone);
    auto moved = start();
    const QRect framed = moved->geometry().marginsAdded(kGuessedFrame);
    EXPECT_TRUE(available.intersects(framed));
    EXPECT_GE(moved->geometry().top() - kGuessedFrame.top(), available.top());
    EXPECT_GE(moved->geometry().left() - kGuessedFrame.left(), available.left());
    // Only the rectangle of gone is set, and the ribbon comes up expanded.
    EXPECT_FALSE(moved->Ribbon()->IsCollapsed());
}

TEST_F(MainFrame, Categories_ShowTheirPagesAndKeepAnOutputPageShown)
{
    Ribbon().SelectCategory(CRibbonBar::OUTPUT);
    CPageBase* output = View().CurrentPage();
    ASSERT_EQ(output->Kind(), PageKind::Output);
    // The Output page starts with group 5. After SetOutputGroup(7), selecting Output again reuses
    // the same page object and changes its group instead of building a new page.
    EXPECT_EQ(static_cast<CPlaceholderPage*>(output)->Group(), 5);
    View().SetOutputGroup(7);
    Ribbon().SelectCategory(CRibbonBar::OUTPUT);
    EXPECT_EQ(View().CurrentPage(), output);
    EXPECT_EQ(static_cast<CPlaceholderPage*>(output)->Group(), 7);
    Ribbon().SelectCategory(CRibbonBar::INPUT);
    EXPECT_EQ(View().CurrentPage()->Kind(), PageKind::Music);
}

TEST_F(MainFrame, RibbonBoxes_FollowTheStoreInTheIdleUpdate)
{
    // A mute switched elsewhere (a page, a read-back) shows on both copies.
    ParamStore.SetInt(PRM_REVERB_MUTE, 1);
    ParamStore.SetInt(PRM_SPDIF_ON, 100);
    frame_->UpdateStatus();
    EXPECT_TRUE(qobject_cast<QCheckBox*>(Ribbon().FindCommand(32848))->isChecked());
    EXPECT_TRUE(qobject_cast<QCheckBox*>(Ribbon().FindCommand(32862))->isChecked());
    EXPECT_TRUE(qobject_cast<QCheckBox*>(Ribbon().FindCommand(32871))->isChecked());
    EXPECT_TRUE(TakeWrites().empty());
}

TEST_F(MainFrame, DoubleClickOnATab_IsSwallowed)
{
    auto* tab = Ribbon().findChild<QToolButton*>("tabOutput");
    ASSERT_NE(tab, nullptr);
    // A double click on the Output tab leaves Input active. The single click after it does switch,
    // so the tab itself works.
    QTest::mouseDClick(tab, Qt::LeftButton);
    EXPECT_EQ(Ribbon().ActiveCategory(), CRibbonBar::INPUT);
    QTest::mouseClick(tab, Qt::LeftButton);
    EXPECT_EQ(Ribbon().ActiveCategory(), CRibbonBar::OUTPUT);
}

TEST_F(MainFrame, MusicSourceCaption_ShowsDtsFromTheStatusBlock)
{
    // The caption of panel 4 on ribbon copy 1. status14 = 1 with RefreshMusicSource adds
    // ":DTS/AC3", and a language switch keeps it. Once status14 is 0 again, the category switch
    // drops it.
    const auto caption = [this] { return Ribbon().Copy(1).panels[4]->Caption()->text(); };
    EXPECT_EQ(caption(), QString("音乐音源"));
    session_->status14 = 1;
    View().RefreshMusicSource();
    EXPECT_EQ(caption(), QString("音乐音源:DTS/AC3"));
    SetLanguage(1);
    EXPECT_EQ(caption(), QString("Music Source:DTS/AC3"));
    session_->status14 = 0;
    Ribbon().SelectCategory(CRibbonBar::OUTPUT);
    EXPECT_EQ(caption(), QString("Music Source"));
}

TEST_F(MainFrame, LanguageSwitch_RelabelsRibbonStoresChoiceAndReturns)
{
    // Reverb volume 7 is written to the store, and RefreshAll puts it into the labels. The
    // expected texts keep their padding spaces, so they must match exactly.
    ParamStore.SetInt(PRM_REVERB_VOL, 7);
    View().RefreshAll();
    const auto label = [this](int id) {
        return qobject_cast<QLabel*>(Ribbon().FindCommand(id))->text();
    };
    auto* tab = Ribbon().findChild<QToolButton*>("tabInput");
    EXPECT_EQ(tab->text(), QString("输入控制"));
    EXPECT_EQ(label(32833), QString("混响音量:    7"));
    EXPECT_EQ(label(32854), QString("输入音量:  0"));
    // Command 32805 switches the language and stores the choice in the settings. A second click
    // switches back and relabels the ribbon in Chinese again.
    qobject_cast<QToolButton*>(Ribbon().FindCommand(32805))->click();
    EXPECT_EQ(AppLanguage(), 1);
    EXPECT_EQ(settings_->Language(), 1);
    EXPECT_EQ(tab->text(), QString("Input"));
    EXPECT_EQ(label(32860), QString("Reverb Vol:  7"));
    EXPECT_EQ(label(32832), QString("Mic    Vol:   0"));
    EXPECT_EQ(label(32869), QString("Input vol:  0"));
    EXPECT_EQ(label(32878), QString("Noisegate:     0"));
    EXPECT_EQ(qobject_cast<QToolButton*>(Ribbon().FindCommand(32827))->text(), QString("LoadFile"));
    qobject_cast<QToolButton*>(Ribbon().FindCommand(32805))->click();
    EXPECT_EQ(settings_->Language(), 0);
    EXPECT_EQ(tab->text(), QString("输入控制"));
    EXPECT_EQ(label(32833), QString("混响音量:    7"));
}

TEST_F(MainFrame, ToolkitTexts_FollowTheLanguageSwitch)
{
    // QFileDialog and QPlatformTheme are Qt's own translation contexts. They give Chinese only
    // while the Qt translations are installed, and language 1 removes them.
    const auto lookIn = [] { return QCoreApplication::translate("QFileDialog", "Look in:"); };
    const auto yes = [] { return QCoreApplication::translate("QPlatformTheme", "&Yes"); };
    // The frame came up in Chinese: the file dialogs and standard buttons speak Chinese.
    EXPECT_TRUE(QtTranslationsInstalled());
    EXPECT_EQ(lookIn(), QString("查找范围："));
    EXPECT_NE(yes(), QString("&Yes"));
    SetLanguage(1);
    EXPECT_FALSE(QtTranslationsInstalled());
    EXPECT_EQ(lookIn(), QString("Look in:"));
    EXPECT_EQ(yes(), QString("&Yes"));
    SetLanguage(0);
    EXPECT_TRUE(QtTranslationsInstalled());
    EXPECT_EQ(lookIn(), QString("查找范围："));
}

TEST_F(MainFrame, RecentFileHeading_ShowsItsTextInBothLanguages)
{
    settings_->AddRecentFile(dir_.filePath("party.W6v9"));
    auto* button = Ribbon().findChild<QToolButton*>("appButton");
    ASSERT_NE(button, nullptr);
    QMenu* menu = button->menu();
    frame_->show();
    for (int language : {0, 1}) {
        SetLanguage(language);
        menu->popup(frame_->mapToGlobal(QPoint(10, 10)));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
        auto* heading = menu->findChild<QLabel*>("recentHeading");
        ASSERT_NE(heading, nullptr);
        // The heading puts the current language's text first and the other in brackets. It must be
        // visible and wide and tall enough to show all of it.
        EXPECT_EQ(heading->text(), language == 0 ? QString("最近的文档(Last documents)")
                                                 : QString("Last documents(最近的文档)"));
        EXPECT_TRUE(heading->isVisible());
        EXPECT_GE(heading->contentsRect().width(),
                  heading->fontMetrics().horizontalAdvance(heading->text()));
        EXPECT_GE(heading->height(), heading->fontMetrics().height());
        menu->hide();
    }
}

TEST_F(MainFrame, ModeKeys_NeedTheLinkAndTellLeftCtrlFromRight)
{
    // Without the link, F2 makes no call. With it, F2 recalls mode index 1 and Ctrl+F3 stores
    // index 2.
    QTest::keyClick(frame_.get(), Qt::Key_F2);
    EXPECT_TRUE(session_->calls.empty());
    session_->connected = true;
    QTest::keyClick(frame_.get(), Qt::Key_F2);
    QTest::keyClick(frame_.get(), Qt::Key_F3, Qt::ControlModifier);

    // The right Ctrl key only: F2 recalls instead of storing.
    QKeyEvent rightDown(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier, 105, 0xffe4, 0);
    QApplication::sendEvent(frame_.get(), &rightDown);
    QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::ControlModifier);
    QApplication::sendEvent(frame_.get(), &f2);
    QKeyEvent rightUp(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier, 105, 0xffe4, 0);
    QApplication::sendEvent(frame_.get(), &rightUp);
    EXPECT_EQ(session_->calls, (std::vector<std::string>{"recall 1", "store 2 key", "recall 1"}));
}

TEST_F(MainFrame, FunctionKeysWithAltShiftOrMeta_AreLeftToTheWindow)
{
    session_->connected = true;
    const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {
        {Qt::Key_F4, Qt::AltModifier},  {Qt::Key_F1, Qt::ShiftModifier},
        {Qt::Key_F2, Qt::MetaModifier}, {Qt::Key_F3, Qt::ControlModifier | Qt::AltModifier},
        {Qt::Key_F7, Qt::AltModifier},
    };
    // Each key is sent with Alt, Shift, Meta or Ctrl+Alt and must make no session call and open no
    // machine-settings window. Alt+F7 is in the list because F7 alone opens that window.
    for (const auto& [key, modifiers] : keys) {
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        press.ignore();
        QApplication::sendEvent(frame_.get(), &press);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers);
        QApplication::sendEvent(frame_.get(), &release);
        EXPECT_TRUE(session_->calls.empty()) << key << " with " << modifiers;
        EXPECT_EQ(View().ToolWindow(ToolKind::MachineSettings), nullptr) << key;
    }
    // The plain key still recalls, so the keys above were refused for their modifiers.
    QTest::keyClick(frame_.get(), Qt::Key_F4);
    // A plain F4 gives "recall 3".
    EXPECT_EQ(session_->calls, (std::vector<std::string>{"recall 3"}));
}

TEST_F(MainFrame, RibbonCommands_ReachTheSession)
{
    const auto click = [this](int id) {
        qobject_cast<QToolButton*>(Ribbon().FindCommand(id))->click();
    };
    // Commands 32827, 32882 and 32811 give load, save and restart in that order, and Ctrl+O gives
    // a second load.
    click(32827);
    click(32882);
    click(32811);
    QTest::keyClick(frame_.get(), Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(session_->calls,
              (std::vector<std::string>{"load file", "save file", "restart", "load file"}));
}

TEST_F(MainFrame, ToolWindows_OneOfEachAndRemoteOnlyWhenConnected)
{
    // Without the link, command 32812 opens no remote window.
    qobject_cast<QToolButton*>(Ribbon().FindCommand(32812))->click();
    EXPECT_EQ(View().ToolWindow(ToolKind::Remote), nullptr);
    qobject_cast<QToolButton*>(Ribbon().FindCommand(32887))->click();
    CToolWindowBase* features = View().ToolWindow(ToolKind::Features);
    ASSERT_NE(features, nullptr);
    EXPECT_EQ(features->windowTitle(), QString("特色功能"));
    // A second Features command returns the same window instead of opening another.
    qobject_cast<QToolButton*>(Ribbon().FindCommand(32887))->click();
    EXPECT_EQ(View().ToolWindow(ToolKind::Features), features);
    session_->connected = true;
    qobject_cast<QToolButton*>(Ribbon().FindCommand(32812))->click();
    ASSERT_NE(View().ToolWindow(ToolKind::Remote), nullptr);
    SetLanguage(1);
    EXPECT_EQ(View().ToolWindow(ToolKind::Remote)->windowTitle(),
              QString("Learn remoter control "));
    // Machine Settings opens on the F7 release event; no press is sent.
    QKeyEvent f7(QEvent::KeyRelease, Qt::Key_F7, Qt::NoModifier);
    QApplication::sendEvent(frame_.get(), &f7);
    ASSERT_NE(View().ToolWindow(ToolKind::MachineSettings), nullptr);
    // Closing a tool window destroys it; the next command builds it again.
    features->close();
    // Closing only schedules the deletion. The deferred deletes are run by hand so that ToolWindow
    // can be checked as null right away.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(View().ToolWindow(ToolKind::Features), nullptr);
    qobject_cast<QToolButton*>(Ribbon().FindCommand(32887))->click();
    EXPECT_NE(View().ToolWindow(ToolKind::Features), nullptr);
    // CloseToolWindows removes every kind at once, including the machine-settings window opened by
    // F7.
    View().CloseToolWindows();
    EXPECT_EQ(View().ToolWindow(ToolKind::Features), nullptr);
    EXPECT_EQ(View().ToolWindow(ToolKind::MachineSettings), nullptr);
}

TEST_F(MainFrame, AboutBox_HidesVersionsWhileDisconnectedAndRevealsOnCtrlShiftF11)
{
    {
        // While disconnected, all three version texts are hidden. This dialog is destroyed before
        // the connected one is built.
        CAboutDlg about(*session_, frame_.get());
        about.show();
        EXPECT_FALSE(about.Text1006()->isVisible());
        EXPECT_FALSE(about.Text1007()->isVisible());
        EXPECT_FALSE(about.Text1005()->isVisible());
    }
    session_->connected = true;
    CAboutDlg about(*session_, frame_.get());
    about.show();
    EXPECT_EQ(about.Text1007()->text(), QString("MCU Ver:2013-01-01 CMD Ver:21"));
    EXPECT_EQ(about.Text1006()->text(), QString("DSP Ver:2013-02-02"));
    EXPECT_TRUE(about.Text1007()->isVisible());
    EXPECT_FALSE(about.Text1005()->isVisible());
    EXPECT_FALSE(about.Box1045()->isVisible());
    // The reveal happens on the key release, as with F7 in the frame. Only after it are the module
    // text and Box1045 shown.
    QTest::keyRelease(&about, Qt::Key_F11, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(about.Text1005()->isVisible());
    EXPECT_EQ(about.Text1005()->text(), QString("Module:KW4620M"));
    ASSERT_TRUE(about.Box1045()->isVisible());
    // After the click on Box1045, session_->peak must be false.
    about.Box1045()->click();
    EXPECT_FALSE(session_->peak);
}

TEST_F(MainFrame, SyncDialog_CyclesAndReportsItsTimeOut)
{
    int timeouts = 0;
    // The dialog is built with a time-out callback, 3000 and 10. The bar must reach 100 and then
    // fall back before the callback runs, and only one callback may run, after which the dialog
    // hides itself.
    CSynDlg dialog(
        frame_.get(), [&] { ++timeouts; }, 3000, 10);
    dialog.show();
    // The time-out is far beyond one cycle of the bar, so a busy machine still sees it cycle.
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.Progress() == 100; }, 2500));
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.Progress() < 100; }, 2500));
    EXPECT_EQ(timeouts, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return timeouts == 1; }, 6000));
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(MainFrame, BalloonsWithoutANotificationArea_StackInTheCornerEachForItsOwnTime)
{
    // The offscreen platform has no notification area. A long notice in the pop-up first,
    // as the restart makes it; the balloons that follow do not replace it.
    frame_->show();
    // The 20-second info text stands for the restart notice. Neither balloon nor HideBalloon may
    // replace it or hide it.
    View().ShowInfo("机器正在重启……", 20000);
    frame_->Ui().ShowBalloon("信息", "设备已连接，同步中……", 400);
    frame_->Ui().ShowBalloon("信息", "Device Disconnected!", 150);
    // HideBalloon leaves both notices standing; each keeps its own time.
    frame_->Ui().HideBalloon(); // the controller's time-out of the newest balloon
    EXPECT_TRUE(frame_->Ui().BalloonShown());
    EXPECT_EQ(InfoText(), QString("机器正在重启……"));
    EXPECT_TRUE(InfoVisible());
    CNoticeStack* notices = frame_->Ui().Notices();
    ASSERT_NE(notices, nullptr);
    EXPECT_EQ(notices->Texts(), (QStringList{"设备已连接，同步中……", "Device Disconnected!"}));

    // Both visible at once, inside the window, above the status bar and apart from each other.
    const QList<QFrame*> shown = notices->Notices();
    ASSERT_EQ(shown.size(), 2);
    // Notices()[0] is the older notice and is placed above the newer one. The newer one sits in
    // the right half of the window, on or above the status bar's top edge.
    const QRect older = shown[0]->geometry();
    const QRect newer = shown[1]->geometry();
    EXPECT_TRUE(shown[0]->isVisible());
    EXPECT_TRUE(shown[1]->isVisible());
    EXPECT_FALSE(older.intersects(newer));
    EXPECT_LT(older.bottom(), newer.top());
    EXPECT_TRUE(frame_->rect().contains(older));
    EXPECT_LE(newer.bottom(), frame_->statusBar()->geometry().top());
    EXPECT_GT(newer.left(), frame_->width() / 2);

    // The shorter one goes first, the longer one stays until its own time.
    ASSERT_TRUE(QTest::qWaitFor([&] { return notices->Count() == 1; }, 2000));
    EXPECT_EQ(notices->Texts(), QStringList{"设备已连接，同步中……"});
    EXPECT_EQ(InfoText(), QString("机器正在重启……"));
    EXPECT_TRUE(QTest::qWaitFor([this] { return !frame_->Ui().BalloonShown(); }, 2000));
    EXPECT_TRUE(InfoVisible());

    // A click takes a notice away at once.
    frame_->Ui().ShowBalloon("信息", "设备已连接", 20000);
    ASSERT_EQ(notices->Count(), 1);
    QTest::mouseClick(notices->Notices().front(), Qt::LeftButton);
    EXPECT_EQ(notices->Count(), 0);
}

TEST_F(MainFrame, LinkMessagesFromAnotherThread_ArriveOnTheWindowThread)
{
    std::vector<std::pair<int, uintptr_t>> seen;
    bool onWindowThread = true;
    // The handler records each message and whether every call came on the GUI thread.
    frame_->LinkHooks().SetMessageHandler([&](int message, uintptr_t wParam) {
        onWindowThread = onWindowThread && QThread::currentThread() == qApp->thread();
        seen.emplace_back(message, wParam);
    });
    // The reader thread sends and posts without running an event loop itself.
    auto reader = std::async(std::launch::async, [] {
        LinkSendViewMessage(MSG_REMOTE_KEY, 0x41);
        LinkPostViewMessage(MSG_SYNC_DONE, 1);
    });
    // The read thread never waits for the window: it is done before the window runs again.
    EXPECT_EQ(reader.wait_for(std::chrono::seconds(2)), std::future_status::ready);
    EXPECT_TRUE(seen.empty());
    EXPECT_TRUE(QTest::qWaitFor([&] { return seen.size() == 2; }, 2000));
    reader.get();
    EXPECT_TRUE(onWindowThread);
    EXPECT_EQ(seen,
              (std::vector<std::pair<int, uintptr_t>>{{MSG_REMOTE_KEY, 0x41}, {MSG_SYNC_DONE, 1}}));
}

// A parameter error read while the window is busy (or a box is open) does not hold the read
// thread: the box is shown once the window runs again, and answers keep being read meanwhile.
TEST_F(MainFrame, LinkBoxFromTheReadThread_DoesNotWaitForTheWindow)
{
    // The reader thread must return within 2 seconds while no event loop is running, so the box is
    // only queued, not shown, from that thread.
    auto reader = std::async(std::launch::async,
                             [] { LinkMessageBox("参数错误", "Error", LinkBoxIcon::None); });
    EXPECT_EQ(reader.wait_for(std::chrono::seconds(2)), std::future_status::ready);
    QString shown;
    QTimer closer;
    // Every 10 ms the timer looks for a modal box, records its text and accepts it. This needs the
    // event loop that qWaitFor runs.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shown = box->text();
            box->accept();
        }
    });
    closer.start(10);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !shown.isEmpty(); }, 2000));
    EXPECT_EQ(shown, QString("参数错误"));
    reader.get();
}

// Enter answers a warning with No (it asks before something that cannot be taken back) and
// a plain question with Yes.
TEST_F(MainFrame, MessageBoxes_EnterOnAWarningAnswersNo)
{
    struct Row
    {
        UiIcon icon;
        UiAnswer enter;
    };
    // Each row gives the answer that Enter must choose for that icon.
    for (const Row row :
         {Row{UiIcon::Warning, UiAnswer::No}, Row{UiIcon::Question, UiAnswer::Yes}}) {
        // Presses Enter once the box is up.
        QTimer press;
        // AskUser blocks until the box is answered, so a timer presses Enter. It stops itself
        // first so that only one Enter is sent.
        QObject::connect(&press, &QTimer::timeout, [&press] {
            if (QWidget* box = QApplication::activeModalWidget()) {
                press.stop();
                QTest::keyClick(box, Qt::Key_Return);
            }
        });
        press.start(10);
        EXPECT_EQ(frame_->Ui().AskUser("text", "caption", UiButtons::YesNo, row.icon), row.enter);
    }
}
