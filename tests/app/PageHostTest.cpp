// Pages plug into the registry; the view routes the status bar, P and Ctrl + digit to them.
#include "AppFixture.h"
#include "app/CInfoDlg.h"
#include "app/CKW4620v13App.h"
#include "app/CKW4620v13View.h"
#include "app/CPageHost.h"
#include "app/CRibbonBar.h"
#include "app/QtUiPort.h"

#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {
// The record a FakeMusicPage writes to: calls holds each Refresh, Relabel, ResetEq and PickEqBand
// in order, and bypass is the state EqBypass reports and SetEqBypass changes.
struct PageLog
{
    std::vector<std::string> calls;
    bool bypass = false;
};

// Stands in for the Music page and returns itself from Eq(), so the view's EQ keys and status-bar
// commands end up in these overrides and are logged.
class FakeMusicPage : public CPageBase, public PageEq
{
public:
    FakeMusicPage(PageLog& log, QWidget* parent) : CPageBase(parent), log_(log) {}
    PageKind Kind() const override { return PageKind::Music; }
    void Refresh() override { log_.calls.push_back("refresh"); }
    void Relabel() override { log_.calls.push_back("relabel"); }
    PageEq* Eq() override { return this; }
    bool EqBypass() const override { return log_.bypass; }
    void SetEqBypass(bool on) override { log_.bypass = on; }
    void ResetEq() override { log_.calls.push_back("reset"); }
    void PickEqBand(int band) override { log_.calls.push_back("band " + std::to_string(band)); }

private:
    PageLog& log_;
};

// The factory registered in SetUp captures nothing, so each fake page reaches the log through this
// global.
PageLog g_log;

class PluggedPage : public AppFixture
{
protected:
    void SetUp() override
    {
        // Replacing the whole log also puts bypass back to false for each test.
        g_log = PageLog{};
        // Registered before AppFixture::SetUp builds the window, so the window's Music page is
        // this fake, which the first test asserts.
        PageRegistry::Instance().RegisterPage(PageKind::Music, [](PageShell&, QWidget* parent) {
            return new FakeMusicPage(g_log, parent);
        });
        AppFixture::SetUp();
        // Drops the calls made while the window starts, so each test sees only the calls its own
        // actions cause.
        g_log.calls.clear();
    }
    void TearDown() override
    {
        AppFixture::TearDown();
        // An empty factory for Music, registered after the window is gone, keeps the fake out of
        // later tests.
        PageRegistry::Instance().RegisterPage(PageKind::Music, {});
    }
};
} // namespace

TEST_F(PluggedPage, RegisteredPage_IsShownAndGetsTheKeysAndStatusBarCommands)
{
    ASSERT_NE(dynamic_cast<FakeMusicPage*>(View().CurrentPage()), nullptr);
    // Ctrl+3 picks band 2 and Ctrl+0 picks band 9, as the log checked below expects.
    QTest::keyClick(frame_.get(), Qt::Key_3, Qt::ControlModifier);
    QTest::keyClick(frame_.get(), Qt::Key_0, Qt::ControlModifier);
    // Without Ctrl a digit picks nothing.
    QTest::keyClick(frame_.get(), Qt::Key_5);
    // P flips bypass from false to true.
    QTest::keyClick(frame_.get(), Qt::Key_P);
    EXPECT_TRUE(g_log.bypass);
    // UpdateStatus copies the page's bypass onto box 1121, and clicking that box sets bypass back
    // to false.
    frame_->UpdateStatus();
    EXPECT_TRUE(frame_->Box1121()->isChecked());
    frame_->Box1121()->click();
    EXPECT_FALSE(g_log.bypass);

    std::vector<QString> asked;
    // The first box is answered No and every later one Yes, so of two clicks on 1122 only the
    // second resets, which leaves a single "reset" in the log.
    frame_->Ui().SetBoxHook([&](const QString& text, const QString& caption) {
        asked.push_back(caption + "|" + text);
        return asked.size() == 1 ? UiAnswer::No : UiAnswer::Yes;
    });
    frame_->Button1122()->click();
    frame_->Button1122()->click();
    EXPECT_EQ(asked,
              (std::vector<QString>{"提示|您确定重置当前均衡吗?", "提示|您确定重置当前均衡吗?"}));
    EXPECT_EQ(g_log.calls, (std::vector<std::string>{"band 2", "band 9", "reset"}));

    // In English the box speaks English, its caption too.
    SetLanguage(1);
    // The hook is still installed, so the English click is recorded like the earlier ones.
    asked.clear();
    frame_->Button1122()->click();
    EXPECT_EQ(asked, (std::vector<QString>{"Information|Are you sure reset the EQ?"}));
}

TEST_F(PluggedPage, LanguageSwitchAndRefreshAll_ReachThePage)
{
    // Expected log: SwitchLanguage gives "relabel", RefreshAll gives "refresh", and showing the
    // current page gives a second "refresh".
    View().SwitchLanguage();
    View().RefreshAll();
    // Showing the page that is already shown only refreshes it.
    CPageBase* page = View().CurrentPage();
    View().ShowPage(PageKind::Music);
    EXPECT_EQ(View().CurrentPage(), page);
    EXPECT_EQ(g_log.calls, (std::vector<std::string>{"relabel", "refresh", "refresh"}));
}

TEST_F(PluggedPage, RecentFileMenu_OpensTheChosenDocument)
{
    settings_->AddRecentFile(dir_.filePath("party.W6v9"));
    auto* button = Ribbon().findChild<QToolButton*>("appButton");
    ASSERT_NE(button, nullptr);
    QMenu* menu = button->menu();
    // The menu's recent-file entries are filled in when it is about to show, so the signal is
    // emitted before its actions are searched.
    emit menu->aboutToShow();
    QAction* recent = nullptr;
    // If several actions match, the last one is kept.
    for (QAction* a : menu->actions()) {
        if (a->text().endsWith("party.W6v9")) {
            recent = a;
        }
    }
    ASSERT_NE(recent, nullptr);
    recent->trigger();
    // The fixture's session records each call, so opening the chosen entry must give exactly one
    // "open <full path>".
    ASSERT_EQ(session_->calls.size(), 1u);
    EXPECT_EQ(session_->calls[0], "open " + dir_.filePath("party.W6v9").toStdString());
}

TEST(NoProcessorSession, FileCommandsAskToConnectAndAMissingFileIsReported)
{
    QTemporaryDir dir;
    AppSettings settings(dir.filePath("settings.ini"));
    // Built without a session factory or an emulated device, so the session is never connected.
    CMainFrame frame(settings);
    std::vector<QString> boxes;
    frame.Ui().SetBoxHook([&](const QString& text, const QString& caption) {
        boxes.push_back(caption + "|" + text);
        return UiAnswer::Ok;
    });
    frame.Session().OpenDocument(dir.filePath("missing.W6v9").toStdString());
    EXPECT_EQ(boxes, (std::vector<QString>{"文件打开错误|文件不存在！"}));
    // Command 32881 is pressed with no device connected; the prompt to connect appears in the info
    // dialog's text.
    qobject_cast<QToolButton*>(frame.Ribbon()->FindCommand(32881))->click();
    EXPECT_EQ(frame.View()->InfoDlg()->Text(), QString("请先连接设备!"));
    EXPECT_FALSE(frame.Session().IsConnected());
}

TEST(CommandLine, OptionsAreReadOrRefused)
{
    // Parse takes the full argument list, the program name first.
    const AppOptions shot = AppOptions::Parse(
        {"dsp4620", "--emulate", "--lang", "1", "--page", "comp", "--screenshot", "/tmp/x.png"});
    EXPECT_TRUE(shot.error.isEmpty());
    EXPECT_TRUE(shot.emulate);
    EXPECT_EQ(shot.language, 1);
    EXPECT_EQ(shot.page, PageKind::Comp);
    EXPECT_EQ(shot.screenshot, QString("/tmp/x.png"));

    // The "--emulate=<path>" form fills emulateState, and an argument without a leading dash
    // becomes a file to open.
    const AppOptions state = AppOptions::Parse({"dsp4620", "--emulate=/tmp/s.state", "a.W6v9"});
    EXPECT_EQ(state.emulateState, QString("/tmp/s.state"));
    EXPECT_EQ(state.files, QStringList{"a.W6v9"});

    const AppOptions help = AppOptions::Parse({"dsp4620", "--help"});
    EXPECT_TRUE(help.help);
    EXPECT_TRUE(help.error.isEmpty());
    EXPECT_TRUE(AppOptions::Parse({"dsp4620", "-h"}).help);
    const AppOptions version = AppOptions::Parse({"dsp4620", "--version"});
    EXPECT_TRUE(version.version);
    EXPECT_FALSE(version.help);
    EXPECT_FALSE(shot.help || shot.version);

    // The fault list is comma-separated name:value pairs, so latency:4 gives a latency of 4 and
    // drop:3 gives dropEvery 3.
    const AppOptions faulty =
        AppOptions::Parse({"dsp4620", "--emulate", "--emulate-fault=latency:4,drop:3"});
    EXPECT_TRUE(faulty.error.isEmpty()) << faulty.error.toStdString();
    ASSERT_TRUE(faulty.faults.latency.has_value());
    EXPECT_EQ(faulty.faults.latency->count(), 4);
    EXPECT_EQ(faulty.faults.dropEvery, 3u);
    EXPECT_FALSE(faulty.faults.silent);
    EXPECT_TRUE(AppOptions::Parse({"dsp4620", "--emulate-fault=silent", "--emulate"}).faults.silent)
        << "the order of the two options does not matter";

    // Refused: language 2, an unknown page, --screenshot without a value, an unknown option,
    // faults without --emulate, drop:0, --emulate-fault without a value, and an unknown fault
    // name.
    for (const QStringList& bad :
         {QStringList{"dsp4620", "--lang", "2"}, QStringList{"dsp4620", "--page", "nowhere"},
          QStringList{"dsp4620", "--screenshot"}, QStringList{"dsp4620", "--bogus"},
          QStringList{"dsp4620", "--emulate-fault=silent"},
          QStringList{"dsp4620", "--emulate", "--emulate-fault=drop:0"},
          QStringList{"dsp4620", "--emulate", "--emulate-fault"},
          QStringList{"dsp4620", "--emulate", "--emulate-fault=slow"}}) {
        SCOPED_TRACE(bad.join(' ').toStdString());
        EXPECT_FALSE(AppOptions::Parse(bad).error.isEmpty());
    }
}

TEST(CommandLine, AMissingFileIsReportedOnceTheWindowIsUp)
{
    QTemporaryDir dir;
    // A key built from this process's id and a temporary folder keeps this instance apart from any
    // other; it is set back to kInstanceName at the end.
    CKW4620v13App::SetInstanceKey(
        QString("dsp4620-cmdline-test-%1").arg(QCoreApplication::applicationPid()), dir.path());
    const QString missing = dir.filePath("missing.W6v9");
    CKW4620v13App app(
        AppOptions::Parse({"dsp4620", "--settings", dir.filePath("settings.ini"), missing}));

    // Answers the box whenever it comes, noting whether the main window was up by then.
    QStringList boxes;
    bool windowUp = false;
    // Every 10 ms the timer looks for a modal message box, records its caption, its text and
    // whether the main window was visible, then closes it with Ok.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            boxes << box->windowTitle() + "|" + box->text();
            windowUp = app.Frame() && app.Frame()->isVisible();
            box->done(QMessageBox::Ok);
        }
    });
    answer.start(10);
    ASSERT_TRUE(app.InitInstance());
    // Waits up to 3 s for the box while events keep running.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.isEmpty(); }, 3000));
    EXPECT_EQ(boxes, QStringList{"文件打开错误|文件不存在！"});
    EXPECT_TRUE(windowUp);
    // Waits another 50 ms so that a second report of the same missing file would be caught.
    QTest::qWait(50);
    EXPECT_EQ(boxes.size(), 1);
    answer.stop();
    app.ExitInstance();
    CKW4620v13App::SetInstanceKey(kInstanceName);
}

TEST(CommandLine, OutputPageNamesChooseTheOutput)
{
    // "output-sub" picks the Output page with group 2, while plain "output" leaves group at -1.
    const AppOptions sub = AppOptions::Parse(QStringList{"dsp4620", "--page", "output-sub"});
    EXPECT_TRUE(sub.error.isEmpty());
    EXPECT_EQ(sub.page, PageKind::Output);
    EXPECT_EQ(sub.group, 2);
    const AppOptions plain = AppOptions::Parse(QStringList{"dsp4620", "--page", "output"});
    EXPECT_EQ(plain.page, PageKind::Output);
    EXPECT_EQ(plain.group, -1);
    const auto names = AllPageNames();
    EXPECT_NE(std::find(names.begin(), names.end(), "output-top"), names.end());
    EXPECT_FALSE(
        AppOptions::Parse(QStringList{"dsp4620", "--page", "output-front"}).error.isEmpty());
}

namespace {
// Asks for 1100 × 700 at least, more than fits in the 800 × 400 host.
class TallPage : public QWidget
{
public:
    QSize minimumSizeHint() const override { return {1100, 700}; }
};
} // namespace

TEST(PageHost, APageNeedingMoreThanTheLeast_KeepsWhatItNeedsAndScrolls)
{
    // A page asking for less than the least gets kMinPageWidth × kMinPageHeight, and a larger one
    // keeps its own size. Each scroll range is page size minus viewport size, e.g. 1100 minus the
    // viewport width.
    CPageHost host;
    host.resize(800, 400);
    auto* small = new QWidget;
    host.SetPage(small);
    host.show();
    QApplication::processEvents();
    EXPECT_EQ(small->size(), QSize(kMinPageWidth, kMinPageHeight));

    auto* tall = new TallPage;
    host.SetPage(tall);
    QApplication::processEvents();
    EXPECT_EQ(tall->size(), QSize(1100, 700));
    EXPECT_EQ(host.verticalScrollBar()->maximum(), 700 - host.viewport()->height());
    EXPECT_EQ(host.horizontalScrollBar()->maximum(), 1100 - host.viewport()->width());
}
