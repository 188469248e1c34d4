// The three tool windows inside the main window, against an emulated processor on the virtual
// bus through the real transport: what reaches the processor from "Apply", the mode reset,
// learning a key, and remote data files.
#include "app/AppText.h"
#include "app/CKW4620v13View.h"
#include "app/CMainFrame.h"
#include "app/CRibbonBar.h"
#include "app/ControllerSession.h"
#include "app/HistoryRecorder.h"
#include "app/QtUiPort.h"
#include "app/ShellOnProcessor.h"
#include "controls/CGdipButton.h"
#include "controls/CXBmpSlider.h"
#include "files/RemoteFile.h"
#include "history/EditHistory.h"
#include "i18n/Language.h"
#include "link/LinkState.h"
#include "link/MachineSettings.h"
#include "link/Protocol.h"
#include "model/ParamStore.h"
#include "model/Writer.h"
#include "pages/CRemoteDlg.h"
#include "pages/CSetDlg.h"
#include "pages/CloudnessDlg.h"
#include "pages/PagesFixture.h"
#include "pages/RemoteLayout.h"
#include "support/FileDialogProbe.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

using namespace std::chrono_literals;

namespace {
constexpr std::array<uint8_t, kMachineSettingsSize> kReported = {
    0, 70, 60, 99, 99, 1, 0x10, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 1};

// The remote layout index of function k's key.
int KeyOf(int function)
{
    for (int i = 0; i < remote_layout::kKeyCount; ++i) {
        if (remote_layout::kKeys[static_cast<size_t>(i)].function == function) {
            return i;
        }
    }
    return -1;
}

class ToolWindowsOnProcessor : public ShellOnProcessor
{
protected:
    ToolWindowsOnProcessor() { start_.atSetUp = false; }

    // Starts the program with a processor whose learning answers after `learnDelay`.
    void Start(std::chrono::milliseconds learnDelay = 5ms)
    {
        start_.processor.machineSettings = kReported;
        start_.emulator.learnDelay = learnDelay;
        ASSERT_NO_FATAL_FAILURE(StartShell());
        // The answers of identification may land after the synchronisation ended.
        ASSERT_TRUE(
            QTest::qWaitFor([] { return g_MachineSettings.Snapshot() == kReported; }, 10000));
        ASSERT_TRUE(QTest::qWaitFor([] { return g_RemoteTable.Get(0) == 0x80; }, 10000));
    }

    template <class T> T* Open(ToolKind kind)
    {
        frame_->View()->OpenToolWindow(kind);
        return dynamic_cast<T*>(frame_->View()->ToolWindow(kind));
    }
    // Clicks a key of the remote; a learning dialog still open after 10 s is cancelled, so a
    // broken learning path fails the test instead of hanging it.
    static void Learn(CRemoteDlg* remote, int function)
    {
        QPointer<CRemoteDlg> guard(remote);
        QTimer::singleShot(10000, remote, [guard] {
            if (guard && guard->StudyDialog()) {
                guard->StudyDialog()->reject();
            }
        });
        remote->ClickKey(KeyOf(function));
    }
    // Takes the processor away and brings it back 50 ms later, as a replug or a restart does;
    // returns once the program has read it again. Called from inside a nested dialog, the
    // arrival is handled in that dialog's event loop, as it is for a user.
    bool Replug()
    {
        const int syncs = session_->Controller().SyncsHandled();
        return bus_.Restart(kProcessorPath, 50ms) && WaitSettled(syncs + 1);
    }
    static std::vector<uint8_t> ReadBytes(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }
    static Report Expected(uint8_t command, std::span<const uint8_t> bytes)
    {
        Report r = MakeReport(command);
        std::copy(bytes.begin(), bytes.end(), r.begin() + 2);
        return r;
    }
    std::vector<Report> Without(const std::vector<Report>& reports, uint8_t command)
    {
        std::vector<Report> out;
        for (const Report& r : reports) {
            if (r[1] != command) {
                out.push_back(r);
            }
        }
        return out;
    }
};

TEST_F(ToolWindowsOnProcessor, F7OpensTheSettingsOnceAndApplySendsTheRecordAsReported)
{
    Start();
    QTest::keyClick(frame_.get(), Qt::Key_F7);
    auto* dialog = dynamic_cast<CSetDlg*>(frame_->View()->ToolWindow(ToolKind::MachineSettings));
    ASSERT_NE(dialog, nullptr);
    QTest::keyClick(frame_.get(), Qt::Key_F7);
    EXPECT_EQ(frame_->View()->ToolWindow(ToolKind::MachineSettings), dialog) << "one at a time";
    EXPECT_EQ(dialog->Slider(0)->GetPos(), 70);

    const size_t mark = Mark();
    QTest::mouseClick(dialog->ApplyButton(), Qt::LeftButton);
    EXPECT_EQ(Without(SentSince(mark), kCmdStatus),
              (std::vector<Report>{Expected(kCmdWriteMachineSettings, kReported)}));
    EXPECT_EQ(Info(), "机器设置已生效!");

    // An edit, cancelled, then applied from a fresh window: the committed record again.
    QTest::mouseClick(dialog->LockVolumeBox(), Qt::LeftButton, {}, QPoint(6, 8));
    QTest::mouseClick(dialog->CancelButton(), Qt::LeftButton);
    QTest::qWait(0);
    EXPECT_EQ(frame_->View()->ToolWindow(ToolKind::MachineSettings), nullptr);
    auto* again = Open<CSetDlg>(ToolKind::MachineSettings);
    ASSERT_NE(again, nullptr);
    const size_t mark2 = Mark();
    QTest::mouseClick(again->ApplyButton(), Qt::LeftButton);
    EXPECT_EQ(Without(SentSince(mark2), kCmdStatus),
              (std::vector<Report>{Expected(kCmdWriteMachineSettings, kReported)}));

    // An applied edit reaches the processor's record.
    QTest::mouseClick(again->LockVolumeBox(), Qt::LeftButton, {}, QPoint(6, 8));
    QTest::mouseClick(again->ApplyButton(), Qt::LeftButton);
    std::array<uint8_t, kMachineSettingsSize> locked = kReported;
    locked[MS_LOCK_FLAGS] = 0x93;
    EXPECT_TRUE(QTest::qWaitFor([&] { return processor_->State().machineSettings == locked; }));
}

// A lower mic maximum pulls the start volume down and writes the mic volume at once: the
// ribbon's mic slider shows the new volume.
TEST_F(ToolWindowsOnProcessor, LoweringTheMicMaximumMovesTheRibbonsMicSlider)
{
    Start();
    constexpr int kRibbonMicSlider = 32829;
    QSlider* mic = RibbonSlider(kRibbonMicSlider);
    ASSERT_NE(mic, nullptr);
    auto* dialog = Open<CSetDlg>(ToolKind::MachineSettings);
    ASSERT_NE(dialog, nullptr);
    dialog->show();
    MoveSliderTo(dialog->Slider(2), 50);
    EXPECT_EQ(dialog->Slider(0)->GetPos(), 50);
    EXPECT_EQ(mic->value(), 50);
}

TEST_F(ToolWindowsOnProcessor, ModeButtonResetsThatModeAndReadsTheProcessorAgain)
{
    Start();
    auto* dialog = Open<CSetDlg>(ToolKind::MachineSettings);
    ASSERT_NE(dialog, nullptr);
    const int syncs = session_->Controller().SyncsHandled();
    const uint64_t models = processor_->RequestCount(kCmdModel);
    // A No leaves the mode alone.
    answer_ = UiAnswer::No;
    size_t mark = Mark();
    QTest::mouseClick(dialog->ModeButton(2), Qt::LeftButton);
    EXPECT_EQ(boxes_,
              (std::vector<ShownBox>{{"信息", "确定要将机器模式三[User 3]恢复为出厂设置吗?"}}));
    EXPECT_TRUE(CommandsSince(mark).empty());
    EXPECT_EQ(session_->Controller().SyncsHandled(), syncs);

    answer_ = UiAnswer::Yes;
    mark = Mark();
    QTest::mouseClick(dialog->ModeButton(2), Qt::LeftButton);
    ASSERT_TRUE(WaitSettled(syncs + 1));
    const std::vector<Report> sent = Without(SentSince(mark), kCmdStatus);
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.front()[1], kCmdResetMode);
    EXPECT_EQ(sent.front()[2], 2);
    EXPECT_GT(processor_->RequestCount(kCmdModel), models) << "read again";
    EXPECT_EQ(g_nCurMode.load(), 2);
    // The shell's refresh after the synchronisation shows the new mode in the window.
    ASSERT_EQ(frame_->View()->ToolWindow(ToolKind::MachineSettings), dialog);
    EXPECT_TRUE(dialog->ModeButton(2)->IsChecked());
    EXPECT_FALSE(dialog->ModeButton(0)->IsChecked());
}

TEST_F(ToolWindowsOnProcessor, FeaturesWindowIsRefreshedByRefreshAllAndRefreshWritesNothing)
{
    Start();
    frame_->View()->OpenToolWindow(ToolKind::Features);
    auto* dialog = dynamic_cast<CloudnessDlg*>(frame_->View()->ToolWindow(ToolKind::Features));
    ASSERT_NE(dialog, nullptr);
    ParamStore.SetInt(PRM_AUTOSUB_LEVEL, 64);
    const size_t mark = Mark();
    frame_->View()->RefreshAll();
    EXPECT_EQ(dialog->SliderAt(CloudnessDlg::SUB_LEVEL)->GetPos(), 64);
    EXPECT_EQ(dialog->Value(CloudnessDlg::SUB_LEVEL)->text(), "64%");
    EXPECT_TRUE(Without(SentSince(mark), kCmdStatus).empty());
}

TEST_F(ToolWindowsOnProcessor, RemoteWindowTurnsPollingOffWhileOpenAndRestoresIt)
{
    Start();
    ASSERT_TRUE(session_->PeakPolling());
    auto* remote = Open<CRemoteDlg>(ToolKind::Remote);
    ASSERT_NE(remote, nullptr);
    EXPECT_FALSE(session_->PeakPolling());
    remote->close();
    QTest::qWait(0);
    EXPECT_EQ(frame_->View()->ToolWindow(ToolKind::Remote), nullptr);
    EXPECT_TRUE(session_->PeakPolling());

    // Polling that was off stays off.
    session_->SetPeakPolling(false);
    Open<CRemoteDlg>(ToolKind::Remote)->close();
    QTest::qWait(0);
    EXPECT_FALSE(session_->PeakPolling());
}

TEST_F(ToolWindowsOnProcessor, LearnedKeyFromAReportIsShownAndTheDialogClosesAfterTheDelay)
{
    Start(60s); // the emulated remote stays silent: the test sends the answer itself
    auto* remote = Open<CRemoteDlg>(ToolKind::Remote);
    ASSERT_NE(remote, nullptr);
    remote->SetStudyCloseDelay(50);
    const size_t mark = Mark();
    bool checked = false;
    QTimer::singleShot(0, [&] {
        CRemoteStudyDlg* study = remote->StudyDialog();
        ASSERT_NE(study, nullptr);
        EXPECT_EQ(study->LearningText()->text(), "您正在学习的键：升调");
        EXPECT_TRUE(study->CancelButton()->isVisible());
        // Input report 0x60 as the processor sends it, on a thread as the read thread would.
        Report report = MakeReport(kCmdLearnKey);
        report[2] = 0x5A;
        report[3] = 0x0A;
        report[4] = 0x1C;
        std::thread reader([report] { ParseInputReport(report); });
        const bool learned = QTest::qWaitFor([&] { return study->KeyLearned(); });
        reader.join();
        if (!learned) {
            study->reject(); // end the modal loop so the test can fail cleanly
        }
        ASSERT_TRUE(learned);
        EXPECT_EQ(study->CodeBox()->text(), "1C");
        EXPECT_FALSE(study->CancelButton()->isVisible());
        EXPECT_TRUE(study->CloseButton()->isVisible());
        EXPECT_EQ(study->MessageLine()->text(), "窗口将自动关闭");
        checked = true;
    });
    Learn(remote, 10); // returns when the learning dialog has closed itself
    EXPECT_TRUE(checked);
    EXPECT_EQ(remote->StudyDialog(), nullptr);
    EXPECT_EQ(g_RemoteTable.Get(0), 0x5A);
    EXPECT_EQ(g_RemoteTable.Get(10), 0x1C);
    ASSERT_EQ(CommandsSince(mark), (std::vector<int>{kCmdLearnKey}));
    EXPECT_EQ(SentSince(mark).front()[2], 10);
    CRemoteStudyDlg fresh(1);
    EXPECT_EQ(fresh.CloseDelay(), 1000);
}

TEST_F(ToolWindowsOnProcessor, LearningAgainstTheEmulatedRemoteThenApplyStoresTheTable)
{
    Start(5ms);
    auto* remote = Open<CRemoteDlg>(ToolKind::Remote);
    ASSERT_NE(remote, nullptr);
    remote->SetStudyCloseDelay(20);
    frame_->View()->SwitchLanguage(); // Chinese to English, as the ribbon button does
    ASSERT_EQ(AppLanguage(), 1);
    QString shown;
    int result = -1;
    QTimer::singleShot(0, [&] {
        if (CRemoteStudyDlg* study = remote->StudyDialog()) {
            shown = study->LearningText()->text();
            QObject::connect(study, &QDialog::finished, [&](int r) { result = r; });
        }
    });
    Learn(remote, 3);
    EXPECT_EQ(shown, "Learning key: load user mode 3");
    EXPECT_EQ(result, QDialog::Accepted) << "closed by itself once the key arrived";
    EXPECT_EQ(g_RemoteTable.Get(3), 0x43);
    EXPECT_NE(processor_->State().keyTable[3], 0x43) << "stored only by Apply";
    const size_t mark = Mark();
    QTest::mouseClick(remote->Button(2), Qt::LeftButton);
    const RemoteTableBytes table = g_RemoteTable.Snapshot();
    EXPECT_EQ(Without(SentSince(mark), kCmdStatus),
              (std::vector<Report>{Expected(kCmdWriteRemoteTable, table)}));
    EXPECT_EQ(Info(), "Save successed !");
    EXPECT_TRUE(QTest::qWaitFor([&] { return processor_->State().keyTable[3] == 0x43; }));
    EXPECT_EQ(remote->HelpPictureNumber(), remote_layout::kHelpPictureEnglish);
}

TEST_F(ToolWindowsOnProcessor, CancelLearningSendsStopAndUnsupportedKeysSendNothing)
{
    Start(60s);
    auto* remote = Open<CRemoteDlg>(ToolKind::Remote);
    ASSERT_NE(remote, nullptr);
    const RemoteTableBytes before = g_RemoteTable.Snapshot();
    size_t mark = Mark();
    QTimer::singleShot(0, [&] {
        ASSERT_NE(remote->StudyDialog(), nullptr);
        QTest::mouseClick(remote->StudyDialog()->CancelButton(), Qt::LeftButton);
    });
    Learn(remote, 7);
    EXPECT_EQ(CommandsSince(mark), (std::vector<int>{kCmdLearnKey, kCmdStopLearning}));
    EXPECT_EQ(g_RemoteTable.Snapshot(), before);

    mark = Mark();
    int unsupported = 0;
    for (int i = 0; i < remote_layout::kKeyCount; ++i) {
        if (remote_layout::kKeys[static_cast<size_t>(i)].function == 0) {
            QTest::mouseClick(remote->Picture(), Qt::LeftButton, {},
                              remote->Picture()->KeyCentre(i));
            ++unsupported;
        }
    }
    EXPECT_EQ(unsupported, 3);
    EXPECT_TRUE(CommandsSince(mark).empty());
    ASSERT_EQ(boxes_.size(), 3u);
    EXPECT_EQ(boxes_[0], (ShownBox{"提示", "不支持该功能"}));
}

// The close box of the learning dialog tells the processor to stop learning, also while the
// dialog waits to close by itself after a key was learned.
TEST_F(ToolWindowsOnProcessor, ClosingTheLearningDialogAfterTheKeySendsStop)
{
    Start(5ms);
    auto* remote = Open<CRemoteDlg>(ToolKind::Remote);
    ASSERT_NE(remote, nullptr);
    remote->SetStudyCloseDelay(10000);
    const size_t mark = Mark();
    bool learned = false;
    QTimer::singleShot(0, [&] {
        CRemoteStudyDlg* study = remote->StudyDialog();
        ASSERT_NE(study, nullptr);
        learned = QTest::qWaitFor([&] { return study->KeyLearned(); });
        study->close(); // the close box
    });
    Learn(remote, 6);
    EXPECT_TRUE(learned);
    EXPECT_TRUE(QTest::qWaitFor([&] { return CommandsSince(mark).size() == 2; }));
    EXPECT_EQ(CommandsSince(mark), (std::vector<int>{kCmdLearnKey, kCmdStopLearning}));
}

TEST_F(ToolWindowsOnProcessor, RemoteFilesSaveWithTheirExtensionLoadShortFilesAndReportFailures)
{
    Start();
    auto* remote = Open<CRemoteDlg>(ToolKind::Remote);
    ASSERT_NE(remote, nullptr);
    QString chosen;
    remote->SetFileChooser([&](QWidget*, bool) { return chosen; });
    const RemoteTableBytes table = {0x5A, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    g_RemoteTable.Write(0, table);

    chosen = dir_.filePath("keys.txt");
    QTest::mouseClick(remote->Button(1), Qt::LeftButton);
    EXPECT_EQ(Info(), "保存遥控文件成功");
    const std::string saved = dir_.filePath("keys.remo").toStdString();
    EXPECT_EQ(ReadBytes(saved), std::vector<uint8_t>(table.begin(), table.end()));
    EXPECT_FALSE(std::filesystem::exists(dir_.filePath("keys.txt").toStdString()));

    g_RemoteTable.Fill(0xEE);
    chosen = QString::fromStdString(saved);
    size_t mark = Mark();
    QTest::mouseClick(remote->Button(0), Qt::LeftButton);
    EXPECT_EQ(g_RemoteTable.Snapshot(), table);
    EXPECT_EQ(Without(SentSince(mark), kCmdStatus),
              (std::vector<Report>{Expected(kCmdWriteRemoteTable, table)}));
    EXPECT_EQ(Info(), "载入遥控文件成功");

    {
        std::ofstream out(dir_.filePath("short.remo").toStdString(), std::ios::binary);
        const char ten[10] = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0};
        out.write(ten, 10);
    }
    chosen = dir_.filePath("short.remo");
    mark = Mark();
    QTest::mouseClick(remote->Button(0), Qt::LeftButton);
    const RemoteTableBytes mixed = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 10, 11, 12, 13, 14, 15};
    EXPECT_EQ(g_RemoteTable.Snapshot(), mixed);
    EXPECT_EQ(Without(SentSince(mark), kCmdStatus),
              (std::vector<Report>{Expected(kCmdWriteRemoteTable, mixed)}));

    // Failures: a box with the reason, then the notice; nothing is sent.
    chosen = dir_.filePath("missing.remo");
    mark = Mark();
    QTest::mouseClick(remote->Button(0), Qt::LeftButton);
    EXPECT_EQ(Info(), "载入遥控文件失败");
    EXPECT_TRUE(Without(SentSince(mark), kCmdStatus).empty());
    ASSERT_EQ(boxes_.size(), 1u);
    chosen = dir_.filePath("no-folder/k.remo");
    QTest::mouseClick(remote->Button(1), Qt::LeftButton);
    EXPECT_EQ(Info(), "保存遥控文件失败");
    ASSERT_EQ(boxes_.size(), 2u);
    EXPECT_EQ(boxes_[1].caption, "Can't write to file");
    EXPECT_EQ(boxes_[1].text.rfind("Errcode=2,Can't write to file:", 0), 0u) << boxes_[1].text;

    // In English the notices are English.
    frame_->View()->SwitchLanguage();
    chosen = QString::fromStdString(saved);
    QTest::mouseClick(remote->Button(1), Qt::LeftButton);
    EXPECT_EQ(Info(), "Remote file saved!");
    QTest::mouseClick(remote->Button(0), Qt::LeftButton);
    EXPECT_EQ(Info(), "Remote file loaded!");
    chosen = dir_.filePath("missing.remo");
    QTest::mouseClick(remote->Button(0), Qt::LeftButton);
    EXPECT_EQ(Info(), "Loading the remote file failed!");
    chosen = dir_.filePath("no-folder/k.remo");
    QTest::mouseClick(remote->Button(1), Qt::LeftButton);
    EXPECT_EQ(Info(), "Saving the remote file failed!");
    frame_->View()->SwitchLanguage();
    boxes_.resize(2);

    // A cancelled file dialog does nothing more.
    chosen.clear();
    mark = Mark();
    QTest::mouseClick(remote->Button(0), Qt::LeftButton);
    QTest::mouseClick(remote->Button(1), Qt::LeftButton);
    EXPECT_TRUE(Without(SentSince(mark), kCmdStatus).empty());
    EXPECT_EQ(boxes_.size(), 2u);
}

// The remote data file dialogs speak the window's language, not the system's.
TEST_F(ToolWindowsOnProcessor, RemoteFileDialogsFollowTheLanguage)
{
    Start();
    auto* remote = Open<CRemoteDlg>(ToolKind::Remote);
    ASSERT_NE(remote, nullptr);
    ASSERT_TRUE(QDir(dir_.path()).mkdir("sub"));
    EXPECT_EQ(FolderTypeShownBy([&] { remote->LoadFile(); }, dir_.path()), "文件夹");
    frame_->View()->SwitchLanguage();
    EXPECT_EQ(FolderTypeShownBy([&] { remote->SaveFile(); }, dir_.path()), "Folder");
    frame_->View()->SwitchLanguage();
}

TEST_F(ToolWindowsOnProcessor, WithoutALinkTheFileCommandsRefuseWithTheNotice)
{
    Start();
    auto* remote = Open<CRemoteDlg>(ToolKind::Remote);
    ASSERT_NE(remote, nullptr);
    bool asked = false;
    remote->SetFileChooser([&](QWidget*, bool) {
        asked = true;
        return QString();
    });
    CloseUsbDevice(false);
    ASSERT_FALSE(session_->IsConnected());
    for (int b = 0; b < 3; ++b) {
        QTest::mouseClick(remote->Button(b), Qt::LeftButton);
        EXPECT_EQ(Info(), "请先连接机器再进行此操作!") << b;
    }
    EXPECT_FALSE(asked);
}

// A processor arriving closes the tool windows, whatever dialog of theirs is open at the time:
// the dialog ends, the window goes once it has returned, and the program works on with the
// processor that arrived.
struct ReplugCase
{
    const char* name;
    ToolKind kind;
    bool nested; // the replug runs inside a handler of the window's own
    // Opens what is open during the replug; `replug` runs inside its event loop.
    std::function<void(CToolWindowBase* window, std::function<void()> replug, QtUiPort& ui)> open;
};

void PrintTo(const ReplugCase& c, std::ostream* os)
{
    *os << c.name;
}

class ReplugWithToolWindows : public ToolWindowsOnProcessor,
                              public ::testing::WithParamInterface<ReplugCase>
{
};

// Runs `replug` from inside the modal dialog the next call opens; the dialog is closed after
// 10 s if the replug did not close it, so a broken path fails instead of hanging.
void InsideNextDialog(std::function<void()> replug, bool* closedByReplug)
{
    QTimer::singleShot(0, [replug, closedByReplug] {
        QPointer<QWidget> dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        replug();
        *closedByReplug = dialog.isNull() || !dialog->isVisible();
        if (dialog && dialog->isVisible()) {
            QTimer::singleShot(10000, dialog, [dialog] { dialog->close(); });
        }
    });
}

TEST_P(ReplugWithToolWindows, TheWindowClosesSafelyAndTheProgramWorksOn)
{
    const ReplugCase& c = GetParam();
    Start(60s); // no key is ever learned by itself
    frame_->View()->OpenToolWindow(c.kind);
    QPointer<CToolWindowBase> window = frame_->View()->ToolWindow(c.kind);
    ASSERT_NE(window, nullptr);
    bool replugged = false;
    bool aliveInHandler = false;
    bool shownAfterReplug = true;
    const size_t mark = Mark();
    c.open(
        window,
        [&] {
            replugged = Replug();
            aliveInHandler = !window.isNull();
            shownAfterReplug = window && window->isVisible();
        },
        frame_->Ui());
    frame_->Ui().SetBoxHook([](const QString&, const QString&) { return UiAnswer::Ok; });
    ASSERT_TRUE(replugged);
    EXPECT_FALSE(shownAfterReplug) << "the window hides as the processor arrives";
    if (c.nested) {
        EXPECT_TRUE(aliveInHandler) << "deleted while its own handler still runs";
    }
    EXPECT_EQ(frame_->View()->ToolWindow(c.kind), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    // A dialog ended by the arrival says nothing to the processor that arrived.
    const std::vector<int> commands = CommandsSince(mark);
    EXPECT_EQ(std::count(commands.begin(), commands.end(), int{kCmdStopLearning}), 0);

    // The program goes on with the processor that arrived: a window opened afresh writes to it.
    EXPECT_TRUE(session_->IsConnected());
    EXPECT_TRUE(session_->PeakPolling());
    auto* remote = Open<CRemoteDlg>(ToolKind::Remote);
    ASSERT_NE(remote, nullptr);
    EXPECT_FALSE(session_->PeakPolling());
    g_RemoteTable.Set(4, 0x44);
    QTest::mouseClick(remote->Button(2), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return processor_->State().keyTable[4] == 0x44; }));
    remote->close();
    QTest::qWait(0);
    EXPECT_TRUE(session_->PeakPolling());
}

const ReplugCase kReplugCases[] = {
    {"Features", ToolKind::Features, false,
     [](CToolWindowBase*, std::function<void()> replug, QtUiPort&) { replug(); }},
    {"MachineSettings", ToolKind::MachineSettings, false,
     [](CToolWindowBase*, std::function<void()> replug, QtUiPort&) { replug(); }},
    {"Remote", ToolKind::Remote, false,
     [](CToolWindowBase*, std::function<void()> replug, QtUiPort&) { replug(); }},
    {"RemoteLearning", ToolKind::Remote, true,
     [](CToolWindowBase* window, std::function<void()> replug, QtUiPort&) {
         bool closed = false;
         InsideNextDialog(replug, &closed);
         dynamic_cast<CRemoteDlg*>(window)->ClickKey(KeyOf(5));
         EXPECT_TRUE(closed);
     }},
    {"RemoteLoadFileDialog", ToolKind::Remote, true,
     [](CToolWindowBase* window, std::function<void()> replug, QtUiPort&) {
         bool closed = false;
         InsideNextDialog(replug, &closed);
         dynamic_cast<CRemoteDlg*>(window)->LoadFile();
         EXPECT_TRUE(closed);
     }},
    {"RemoteSaveFileDialog", ToolKind::Remote, true,
     [](CToolWindowBase* window, std::function<void()> replug, QtUiPort&) {
         bool closed = false;
         InsideNextDialog(replug, &closed);
         dynamic_cast<CRemoteDlg*>(window)->SaveFile();
         EXPECT_TRUE(closed);
     }},
    {"RemoteUnsupportedKeyBox", ToolKind::Remote, true,
     [](CToolWindowBase* window, std::function<void()> replug, QtUiPort& ui) {
         // The box hook stands where the box's own event loop would run.
         ui.SetBoxHook([replug](const QString&, const QString&) {
             replug();
             return UiAnswer::Ok;
         });
         for (int i = 0; i < remote_layout::kKeyCount; ++i) {
             if (remote_layout::kKeys[static_cast<size_t>(i)].function == 0) {
                 dynamic_cast<CRemoteDlg*>(window)->ClickKey(i);
                 break;
             }
         }
     }},
    {"RemoteLoadWarningBox", ToolKind::Remote, true,
     [](CToolWindowBase* window, std::function<void()> replug, QtUiPort& ui) {
         ui.SetBoxHook([replug](const QString&, const QString&) {
             replug();
             return UiAnswer::Ok;
         });
         auto* remote = dynamic_cast<CRemoteDlg*>(window);
         remote->SetFileChooser([](QWidget*, bool) { return QString("/nonexistent/k.remo"); });
         remote->LoadFile();
     }},
};

INSTANTIATE_TEST_SUITE_P(EachWindowAndDialog, ReplugWithToolWindows,
                         ::testing::ValuesIn(kReplugCases),
                         [](const ::testing::TestParamInfo<ReplugCase>& param) {
                             return std::string(param.param.name);
                         });
} // namespace

// The machine settings window applies its own edits: its mic phase box is no step of the
// edit history, and an undo of an earlier step leaves it.
TEST_F(ToolWindowsOnProcessor, MachineSettingsEditsAreOutsideTheHistory)
{
    Start();
    EditHistory& history = *frame_->Session().History();
    QTest::keyClick(frame_.get(), Qt::Key_E); // the echo volume up: a step
    QTest::qWait(10);
    auto* dialog = Open<CSetDlg>(ToolKind::MachineSettings);
    ASSERT_NE(dialog, nullptr);
    dialog->show();
    const int phase = ParamStore.GetInt(PRM_MICA_PHASE);
    QTest::mouseClick(dialog->PhaseBox(0), Qt::LeftButton, {},
                      QPoint(6, dialog->PhaseBox(0)->height() / 2));
    QTest::qWait(10);
    frame_->Recorder()->OnIdle();
    ASSERT_NE(ParamStore.GetInt(PRM_MICA_PHASE), phase);
    EXPECT_EQ(history.UndoCount(), 1u);
    EXPECT_EQ(history.UndoTitle().en, "Echo volume");
    frame_->View()->Undo();
    EXPECT_NE(ParamStore.GetInt(PRM_MICA_PHASE), phase);
}
