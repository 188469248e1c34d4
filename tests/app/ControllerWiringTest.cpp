// The shell wired to the connection controller, against an emulated processor on the virtual
// bus through the real transport: start-up, synchronisation, the status line, the poll, a
// ribbon write, an F-key recall and the close prompt.
#include "app/AppText.h"
#include "app/CCompareDlg.h"
#include "app/CInfoDlg.h"
#include "app/CKW4620v13View.h"
#include "app/CMainFrame.h"
#include "app/CRibbonBar.h"
#include "app/ControllerSession.h"
#include "app/HistoryRecorder.h"
#include "app/QtUiPort.h"
#include "app/ShellOnProcessor.h"
#include "app/WindowPause.h"
#include "files/FileMessages.h"
#include "files/ModeFile.h"
#include "history/EditHistory.h"
#include "link/LinkState.h"
#include "link/Protocol.h"
#include "link/emulator/EmulatedProcessor.h"
#include "model/ParamIds.h"
#include "model/ParamStore.h"
#include "pageapi/OutputGroup.h"
#include "settings/SettingAssignments.h"
#include "support/OrdinaryUser.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <bit>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <sys/stat.h>
#include <vector>

using namespace std::chrono_literals;

namespace {
constexpr int kMicSliderId = 32829;    // the ribbon's mic volume on the input category
constexpr int kReverbSliderId = 32830; // and its reverb volume

void PutModeName(ProcessorState& state, int mode, const std::string& name)
{
    const size_t base = kModeNameSlotSize * static_cast<size_t>(mode);
    for (size_t i = 0; i < kModeNameSlotSize; ++i) {
        state.names[base + i] = 0;
    }
    for (size_t i = 0; i < name.size(); ++i) {
        state.names[base + 2 * i + 1] = static_cast<uint8_t>(name[i]);
    }
}
} // namespace

class ControllerWiring : public ShellOnProcessor
{
protected:
    ControllerWiring()
    {
        start_.language = 1;
        // The tests see the start-up from its first moment.
        start_.waitForRead = false;
        // A processor whose setting differs from the program's defaults where it is checked.
        start_.processor.currentMode = 1;
        PutModeName(start_.processor, 1, "Party");
        const uint32_t mic = std::bit_cast<uint32_t>(0.55f);
        start_.processor.working.params.Write(1, 0x14, std::span<const uint32_t>(&mic, 1));
        start_.processor.working.params.Write(1, 0x21, std::span<const uint32_t>(&mic, 1));
    }
};

// The store pauses made as the program makes them, only shorter.
class ControllerWiringPaused : public ControllerWiring
{
protected:
    ControllerWiringPaused()
    {
        start_.controller.pauses = {0ms, 0ms, 120ms, 150ms};
        start_.controller.pause = PauseRepainting;
    }

    // What the window thread saw at a moment during a store.
    struct Probe
    {
        bool ran = false;
        uint64_t stores = 0;
        bool noticeShown = false;
        QString notice;
    };

    // Runs `probe` on a timer `after` from now: it only runs if the window thread keeps
    // taking events.
    void ProbeAt(std::chrono::milliseconds after, Probe& probe)
    {
        QTimer::singleShot(after, frame_.get(), [this, &probe] {
            probe.ran = true;
            probe.stores = Count(kCmdStoreMode);
            CInfoDlg* info = frame_->View()->InfoDlg();
            probe.noticeShown = info->isVisible();
            probe.notice = info->Text();
        });
    }
};

TEST_F(ControllerWiring, StartUp_ConnectsOnceSynchronisesShowsTheProcessorAndThenPolls)
{
    // Nothing is sent before the connect delay.
    EXPECT_EQ(processor_->TotalRequests(), 0u);
    ASSERT_TRUE(WaitSettled());
    // One connection: the two identification passes of one read synchronisation.
    EXPECT_EQ(Count(kCmdModel), 2u);
    EXPECT_EQ(session_->Controller().SyncsHandled(), 1);
    EXPECT_TRUE(session_->IsConnected());
    EXPECT_TRUE(boxes_.empty()) << boxes_.front().text;
    EXPECT_FALSE(frame_->Ui().SyncDialogOpen());

    // The status line and the ribbon show what the processor holds.
    frame_->UpdateStatus();
    EXPECT_EQ(frame_->Pane120()->text(), QString("USB:Connected"));
    EXPECT_EQ(frame_->Pane121()->text(), QString("Current Mode:Mode2[Party]"));
    auto* mic = RibbonSlider(kMicSliderId);
    ASSERT_NE(mic, nullptr);
    EXPECT_EQ(mic->value(), 55);

    // No poll went out during the synchronisation; afterwards one every 300 ms.
    EXPECT_EQ(Count(kCmdStatus), 0u);
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Count(kCmdStatus) >= 3; }, 5000));
    EXPECT_GE(clock.elapsed(), 3 * 300 - 50);
    // Still the one connection.
    EXPECT_EQ(Count(kCmdModel), 2u);
}

TEST_F(ControllerWiring, RibbonSliderMove_ReachesTheEmulatedProcessor)
{
    ASSERT_TRUE(WaitSettled());
    auto* mic = RibbonSlider(kMicSliderId);
    ASSERT_NE(mic, nullptr);
    mic->setSliderDown(true);
    mic->setSliderPosition(37);
    mic->setSliderDown(false);
    const uint32_t expected = std::bit_cast<uint32_t>(0.37f);
    EXPECT_TRUE(ProcessorHas(1, 0x14, 0, expected));
    EXPECT_TRUE(ProcessorHas(1, 0x21, 0, expected));
}

// The title and the status line say when the setting differs from what the mode holds.
TEST_F(ControllerWiring, UnsavedMarker_FollowsEditsAndClearsWhenStored)
{
    ASSERT_TRUE(WaitSettled());
    auto* mic = RibbonSlider(kMicSliderId);
    ASSERT_NE(mic, nullptr);
    const auto moveTo = [mic](int value) {
        mic->setSliderDown(true);
        mic->setSliderPosition(value);
        mic->setSliderDown(false);
    };
    frame_->UpdateStatus();
    EXPECT_EQ(frame_->windowTitle(), QString("DSP-4620-v3.3"));
    EXPECT_EQ(frame_->ChangedPane()->text(), QString());

    moveTo(37);
    frame_->UpdateStatus();
    EXPECT_EQ(frame_->windowTitle(), QString("DSP-4620-v3.3 *"));
    EXPECT_EQ(frame_->ChangedPane()->text(), QString("changed"));
    SetAppLanguage(0);
    frame_->UpdateStatus();
    EXPECT_EQ(frame_->ChangedPane()->text(), QString("已修改"));

    // A read that left values unread marks the setting as not in step, in both languages.
    g_nUnreadValues = 4;
    frame_->UpdateStatus();
    EXPECT_EQ(frame_->ChangedPane()->text(), QString("与机器不一致"));
    SetAppLanguage(1);
    frame_->UpdateStatus();
    EXPECT_EQ(frame_->ChangedPane()->text(), QString("not in step"));
    SetAppLanguage(0);
    g_nUnreadValues = 0;

    moveTo(55);
    frame_->UpdateStatus();
    EXPECT_EQ(frame_->windowTitle(), QString("DSP-4620-v3.3")) << "back to what the mode holds";

    moveTo(40);
    answer_ = UiAnswer::Yes;
    session_->StoreMode(1, false);
    frame_->UpdateStatus();
    EXPECT_EQ(frame_->windowTitle(), QString("DSP-4620-v3.3"));
    EXPECT_EQ(frame_->ChangedPane()->text(), QString());
}

TEST_F(ControllerWiring, F1_RecallsTheModeWithAReadSynchronisation)
{
    ASSERT_TRUE(WaitSettled());
    QTest::keyClick(frame_.get(), Qt::Key_F1);
    // The wait dialog is shown until the end of the read is handled on the window thread;
    // meanwhile no other F-key is taken.
    EXPECT_TRUE(session_->SyncDialogShown());
    EXPECT_TRUE(frame_->Ui().SyncDialogOpen());
    QTest::keyClick(frame_.get(), Qt::Key_F3);
    ASSERT_TRUE(WaitSettled(2));
    EXPECT_FALSE(frame_->Ui().SyncDialogOpen());
    EXPECT_EQ(Count(kCmdLoadMode), 1u);
    EXPECT_EQ(Count(kCmdModel), 4u);
    EXPECT_EQ(processor_->State().currentMode, 0);
    frame_->UpdateStatus();
    EXPECT_EQ(frame_->Pane121()->text(), QString("Current Mode:Mode1[User 1]"));
    EXPECT_TRUE(session_->AcceptsModeKeys());
}

TEST_F(ControllerWiring, ClosePromptCancel_KeepsTheLinkOpen)
{
    ASSERT_TRUE(WaitSettled());
    // A change on the processor's front panel marks the setting as changed.
    processor_->PanelChange(1, 0x14);
    ASSERT_TRUE(QTest::qWaitFor([] { return g_bParamChanged.load() != 0; }, 3000));

    answer_ = UiAnswer::Cancel;
    EXPECT_FALSE(frame_->close());
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_TRUE(frame_->isVisible());
    EXPECT_TRUE(session_->IsConnected());
    EXPECT_EQ(Count(kCmdFarewell), 0u);
    // The poll goes on.
    const uint64_t polls = Count(kCmdStatus);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Count(kCmdStatus) > polls; }, 3000));

    // No: the program closes with the farewell.
    answer_ = UiAnswer::No;
    EXPECT_TRUE(frame_->close());
    EXPECT_FALSE(session_->IsConnected());
    EXPECT_TRUE(QTest::qWaitFor([&] { return Count(kCmdFarewell) == 1u; }, 3000));
}

TEST_F(ControllerWiring, OpenedModeFile_IsPushedToTheProcessorUnderTheWaitDialog)
{
    ASSERT_TRUE(WaitSettled());
    ParamStore.SetInt(PRM_REVERB_VOL, 42);
    ParamStore.SetInt(PRM_MIC_VOL, 42);
    const QString file = dir_.filePath("party.W6v9");
    ASSERT_TRUE(WriteModeFile(file.toStdString(), ModeFileDeviceInfo{}).Ok());
    ParamStore.SetInt(PRM_REVERB_VOL, 60);
    ParamStore.SetInt(PRM_MIC_VOL, 55);

    frame_->Session().OpenDocument(file.toStdString());
    EXPECT_TRUE(session_->SyncDialogShown());
    ASSERT_TRUE(WaitSettled(2));
    EXPECT_TRUE(boxes_.empty()) << boxes_.front().text;
    // The push carries the reverb volume (both words) ...
    const uint32_t reverb = std::bit_cast<uint32_t>(0.42f);
    EXPECT_EQ(Word(3, 0x1A, 0), reverb);
    EXPECT_EQ(Word(3, 0x1A, 1), reverb);
    auto* reverbSlider = RibbonSlider(kReverbSliderId);
    ASSERT_NE(reverbSlider, nullptr);
    EXPECT_EQ(reverbSlider->value(), 42);
    // ... but not the mic volume: it is read back, so the processor's stays.
    EXPECT_EQ(ParamStore.GetInt(PRM_MIC_VOL), 55);
    auto* mic = RibbonSlider(kMicSliderId);
    ASSERT_NE(mic, nullptr);
    EXPECT_EQ(mic->value(), 55);
}

TEST_F(ControllerWiring, PulledOutAndPluggedIn_TheStatusLineFollowsAndTheProcessorIsReadAgain)
{
    ASSERT_TRUE(WaitSettled());
    ASSERT_NE(session_->Watcher(), nullptr);
    EXPECT_STREQ(session_->Watcher()->Kind(), "virtual bus");

    ASSERT_TRUE(bus_.Unplug(kProcessorPath));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !session_->IsConnected(); }, 3000));
    frame_->UpdateStatus();
    EXPECT_EQ(frame_->Pane120()->text(), QString("USB:Disconnected"));

    ASSERT_TRUE(bus_.Plug(kProcessorPath));
    ASSERT_TRUE(WaitSettled(2));
    EXPECT_TRUE(session_->IsConnected());
    EXPECT_EQ(Count(kCmdModel), 4u);
    frame_->UpdateStatus();
    EXPECT_EQ(frame_->Pane120()->text(), QString("USB:Connected"));
    EXPECT_TRUE(boxes_.empty()) << boxes_.front().text;
}

namespace {
// Answers the next file dialog with `path`, as a user typing the name and pressing Open or
// Save (an overwrite is confirmed).
void AnswerFileDialog(const QString& path)
{
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, path] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            return;
        }
        // The dialog lists its folder in the background and may put its default name back:
        // accept only once the selection is the file asked for.
        // The dialog lists its folder in the background and may put its default name back:
        // the name is typed into its name box until the selection is the file asked for.
        if (dialog->selectedFiles().value(0) != path) {
            dialog->setDirectory(QFileInfo(path).path());
            if (auto* name = dialog->findChild<QLineEdit*>("fileNameEdit")) {
                name->setText(QFileInfo(path).fileName());
            }
            return;
        }
        timer->stop();
        timer->deleteLater();
        dialog->setOption(QFileDialog::DontConfirmOverwrite);
        QMetaObject::invokeMethod(dialog, "accept");
    });
    timer->start(10);
}
} // namespace

class ShellFileBoxes : public ControllerWiring
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ControllerWiring::SetUp());
        // The ordinary user may look into the test's folder.
        ASSERT_EQ(::chmod(QFile::encodeName(dir_.path()).constData(), 0755), 0);
    }

    // A ribbon command clicked by a user who is not the superuser.
    void ClickAsOrdinaryUser(int command, const QString& answer)
    {
        auto* button = qobject_cast<QToolButton*>(frame_->Ribbon()->FindCommand(command));
        ASSERT_NE(button, nullptr);
        AsOrdinaryUser user;
        ASSERT_NE(AsOrdinaryUser::CurrentFsUser(), 0u);
        AnswerFileDialog(answer);
        button->click();
    }

    static std::vector<uint8_t> Bytes(const QString& path)
    {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        const QByteArray b = f.readAll();
        return std::vector<uint8_t>(b.begin(), b.end());
    }
    static void Put(const QString& path, const std::vector<uint8_t>& bytes, int mode)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
        f.close();
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), static_cast<mode_t>(mode)), 0);
    }
    static std::vector<uint32_t> Cells()
    {
        std::vector<uint32_t> cells;
        for (int c = kFirstCell; c <= kLastCell; ++c) {
            cells.push_back(ParamStore.GetBits(c));
        }
        return cells;
    }
};

constexpr int kLoadCommand = 32827;
constexpr int kSaveCommand = 32828;

TEST_F(ShellFileBoxes, SavingIntoAWriteProtectedFolderOrFile_ShowsTheWriteBox)
{
    ASSERT_TRUE(WaitSettled());
    const QString locked = dir_.filePath("locked");
    ASSERT_TRUE(QDir().mkdir(locked));
    ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0555), 0);
    const QString open = dir_.filePath("open");
    ASSERT_TRUE(QDir().mkdir(open));
    ASSERT_EQ(::chmod(QFile::encodeName(open).constData(), 0777), 0);
    const std::vector<uint8_t> old(kModeFileSize, 0x42);
    const QString protectedFile = open + "/protected.W6v9";
    Put(protectedFile, old, 0444);

    for (const QString& target : {locked + "/party.W6v9", protectedFile}) {
        boxes_.clear();
        ClickAsOrdinaryUser(kSaveCommand, target);
        ASSERT_EQ(boxes_.size(), 1u) << target.toStdString();
        EXPECT_EQ(boxes_[0].caption, "Can't write to file");
        EXPECT_EQ(boxes_[0].text, "Errcode=13,Can't write to file:\n" + target.toStdString() +
                                      "\nProbaby it is write protected.");
        EXPECT_FALSE(settings_->RecentFiles().contains(target));
    }
    EXPECT_FALSE(QFile::exists(locked + "/party.W6v9"));
    EXPECT_EQ(Bytes(protectedFile), old);

    // Where the user may write, the same click saves without a word.
    boxes_.clear();
    ClickAsOrdinaryUser(kSaveCommand, open + "/fine.W6v9");
    EXPECT_TRUE(boxes_.empty()) << boxes_.front().text;
    EXPECT_EQ(Bytes(open + "/fine.W6v9").size(), kModeFileSize);
}

TEST_F(ShellFileBoxes, LoadingAFileTheUserMayNotRead_ShowsTheReadBoxAndChangesNothing)
{
    ASSERT_TRUE(WaitSettled());
    ParamStore.SetInt(PRM_REVERB_VOL, 42);
    const QString secret = dir_.filePath("secret.W6v9");
    ASSERT_TRUE(WriteModeFile(secret.toStdString(), ModeFileDeviceInfo{}).Ok());
    ASSERT_EQ(::chmod(QFile::encodeName(secret).constData(), 0600), 0);
    ParamStore.SetInt(PRM_REVERB_VOL, 60);
    const std::vector<uint32_t> before = Cells();
    const uint64_t writes = Count(0x09);

    ClickAsOrdinaryUser(kLoadCommand, secret);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].caption, "Can't read file");
    EXPECT_NE(boxes_[0].text.find(secret.toStdString()), std::string::npos) << boxes_[0].text;
    EXPECT_NE(boxes_[0].text.find("Permission denied"), std::string::npos) << boxes_[0].text;
    // Nothing loaded, nothing pushed.
    EXPECT_EQ(Cells(), before);
    EXPECT_FALSE(session_->SyncDialogShown());
    EXPECT_EQ(Count(0x09), writes);
    EXPECT_EQ(session_->Controller().SyncsHandled(), 1);
}

TEST_F(ShellFileBoxes, LoadingAFileThatIsNoModeFile_SaysWhichAndWhyAndChangesNothing)
{
    ASSERT_TRUE(WaitSettled());
    const std::vector<uint32_t> before = Cells();
    std::vector<uint8_t> version3 = BuildModeFile(ModeFileDeviceInfo{});
    version3[0] = 3;
    std::vector<uint8_t> shortFile(version3.begin(), version3.begin() + 9);
    shortFile[0] = 4;
    const struct
    {
        QString path;
        std::vector<uint8_t> bytes;
        std::string why;
    } cases[] = {
        {dir_.filePath("v3.W6v9"), version3, "unknown version 3"},
        {dir_.filePath("empty.W6v9"), {}, "The file is empty"},
        {dir_.filePath("short.W6v9"), shortFile, "incomplete"},
    };
    for (const auto& c : cases) {
        Put(c.path, c.bytes, 0644);
        boxes_.clear();
        ClickAsOrdinaryUser(kLoadCommand, c.path);
        ASSERT_EQ(boxes_.size(), 1u) << c.why;
        EXPECT_EQ(boxes_[0].caption, "Can't read file");
        EXPECT_NE(boxes_[0].text.find(c.path.toStdString()), std::string::npos) << boxes_[0].text;
        EXPECT_NE(boxes_[0].text.find(c.why), std::string::npos) << boxes_[0].text;
        EXPECT_NE(boxes_[0].text.find("Nothing was loaded."), std::string::npos);
    }
    EXPECT_EQ(Cells(), before);
    EXPECT_EQ(session_->Controller().SyncsHandled(), 1);
}

TEST_F(ShellFileBoxes, ADamagedFile_IsShownAndPushedLimitedAfterOneBox)
{
    ASSERT_TRUE(WaitSettled());
    std::vector<uint8_t> file = BuildModeFile(ModeFileDeviceInfo{});
    const auto putCell = [&file](int cell, int32_t v) {
        const auto u = static_cast<uint32_t>(v);
        for (size_t b = 0; b < 4; ++b) {
            file[4 + 4 * static_cast<size_t>(cell - kFirstCell) + b] =
                static_cast<uint8_t>(u >> (8 * b));
        }
    };
    putCell(PRM_REVERB_VOL, -1225543);
    putCell(PRM_MUSIC_PITCH, 1429353428);
    putCell(PRM_SPDIF_GAIN, 193662649);
    const QString damaged = dir_.filePath("damaged.W6v9");
    Put(damaged, file, 0644);

    ClickAsOrdinaryUser(kLoadCommand, damaged);
    ASSERT_TRUE(WaitSettled(2));
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].caption, OutOfRangeCaption());
    EXPECT_EQ(boxes_[0].text, OutOfRangeText(3, damaged.toStdString()));
    EXPECT_EQ(boxes_[0].text.rfind("3 values in the file were out of range", 0), 0u);

    // The ribbon and the processor have the limited values.
    auto* reverb = RibbonSlider(kReverbSliderId);
    ASSERT_NE(reverb, nullptr);
    EXPECT_EQ(reverb->value(), 0);
    EXPECT_EQ(ParamStore.GetInt(PRM_MUSIC_PITCH), 5);
    EXPECT_EQ(ParamStore.GetInt(PRM_SPDIF_GAIN), 100);
    EXPECT_EQ(Word(3, 0x1A, 0), std::bit_cast<uint32_t>(0.0f));
    EXPECT_EQ(Word(4, 19), 10u);
    EXPECT_EQ(Word(4, 12), std::bit_cast<uint32_t>(1.0f));
}

TEST_F(ControllerWiringPaused, CtrlF2_StoresShowsTheNoticeAndKeepsTheWindowAliveDuringThePause)
{
    ASSERT_TRUE(WaitSettled());
    answer_ = UiAnswer::Yes;
    Probe early;
    Probe late;
    ProbeAt(20ms, early);
    ProbeAt(110ms, late);
    QElapsedTimer clock;
    clock.start();
    QTest::keyClick(frame_.get(), Qt::Key_F2, Qt::ControlModifier);
    const qint64 took = clock.elapsed();

    // The store went out first, then the notice, then the pause: the window took its timers
    // meanwhile, and the notice stayed up for the whole pause.
    ASSERT_TRUE(early.ran);
    ASSERT_TRUE(late.ran);
    EXPECT_EQ(early.stores, 1u);
    EXPECT_TRUE(early.noticeShown);
    EXPECT_EQ(early.notice, QString("Saving Mode 2 ……"));
    EXPECT_TRUE(late.noticeShown);
    EXPECT_GE(took, 150);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Save to machine mode 2?"}));
    EXPECT_EQ(processor_->State().currentMode, 1);
}

TEST_F(ControllerWiringPaused, MenuStore_WaitsWithTheWindowAliveBeforeTheNotice)
{
    ASSERT_TRUE(WaitSettled());
    answer_ = UiAnswer::Yes;
    Probe during;
    ProbeAt(40ms, during);
    emit frame_->Ribbon()->CommandTriggered(ribbon_id::kSaveModeFirst + 2);

    // The store went out, then the pause (the window alive, no notice yet), then the notice.
    ASSERT_TRUE(during.ran);
    EXPECT_EQ(during.stores, 1u);
    EXPECT_FALSE(during.noticeShown && during.notice.startsWith("Saving"));
    EXPECT_TRUE(frame_->View()->InfoDlg()->isVisible());
    EXPECT_EQ(frame_->View()->InfoDlg()->Text(), QString("Saving Mode 3 ……"));
}

// ---- The edit history in the window --------------------------------------------------------

class HistoryInShell : public ControllerWiring
{
protected:
    EditHistory& History() { return *frame_->Session().History(); }
    // Lets the queued end of a step run.
    static void Settle() { QTest::qWait(10); }
    // Drags a slider's handle from its position by `dx` pixels in three moves.
    static void Drag(QSlider* slider, int dx)
    {
        QStyleOptionSlider option;
        option.initFrom(slider);
        option.orientation = slider->orientation();
        option.minimum = slider->minimum();
        option.maximum = slider->maximum();
        option.sliderPosition = slider->sliderPosition();
        option.sliderValue = slider->value();
        const QRect handle = slider->style()->subControlRect(QStyle::CC_Slider, &option,
                                                             QStyle::SC_SliderHandle, slider);
        const QPoint from = handle.center();
        QTest::mousePress(slider, Qt::LeftButton, {}, from);
        for (int step = 1; step <= 3; ++step) {
            QMouseEvent move(QEvent::MouseMove, QPointF(from + QPoint(dx * step / 3, 0)),
                             slider->mapToGlobal(QPointF(from + QPoint(dx * step / 3, 0))),
                             Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(slider, &move);
        }
        QTest::mouseRelease(slider, Qt::LeftButton, {}, from + QPoint(dx, 0));
        Settle();
    }
};

// A slider drag is one step; Ctrl+Z writes the value before it to the processor and the
// slider shows it again, Ctrl+Y the value after it; the ribbon's buttons name the step.
TEST_F(HistoryInShell, SliderDragIsOneStepThatCtrlZAndCtrlYTakeBackAndRedo)
{
    ASSERT_TRUE(WaitSettled());
    QSlider* mic = RibbonSlider(kMicSliderId);
    ASSERT_NE(mic, nullptr);
    EXPECT_FALSE(History().CanUndo());
    frame_->UpdateStatus();
    EXPECT_FALSE(frame_->Ribbon()->UndoButton()->isEnabled());
    EXPECT_EQ(frame_->Ribbon()->UndoButton()->toolTip(), QString("Undo"));

    Drag(mic, 30);
    const int moved = mic->value();
    ASSERT_NE(moved, 55);
    EXPECT_EQ(History().UndoCount(), 1u) << "press to release";
    const uint32_t at = std::bit_cast<uint32_t>(static_cast<float>(moved / 100.0));
    ASSERT_TRUE(ProcessorHas(1, 0x14, 0, at));
    frame_->UpdateStatus();
    EXPECT_TRUE(frame_->Ribbon()->UndoButton()->isEnabled());
    EXPECT_EQ(frame_->Ribbon()->UndoButton()->toolTip(), QString("Undo Mic volume (Ctrl+Z)"));
    frame_->View()->SwitchLanguage();
    frame_->UpdateStatus();
    EXPECT_EQ(frame_->Ribbon()->UndoButton()->toolTip(), QString("撤销 话筒音量 (Ctrl+Z)"));
    frame_->View()->SwitchLanguage();
    EXPECT_EQ(frame_->Ribbon()->UndoButton()->toolTip(), QString("Undo Mic volume (Ctrl+Z)"));

    QTest::keyClick(frame_.get(), Qt::Key_Z, Qt::ControlModifier);
    const uint32_t before = std::bit_cast<uint32_t>(0.55f);
    EXPECT_TRUE(ProcessorHas(1, 0x14, 0, before));
    EXPECT_TRUE(ProcessorHas(1, 0x21, 0, before));
    EXPECT_EQ(mic->value(), 55) << "the ribbon redraws";
    EXPECT_FALSE(ParamStore.GetInt(PRM_MUSIC_MUTE)) << "Ctrl+Z is not the music mute letter";
    frame_->UpdateStatus();
    EXPECT_EQ(frame_->Ribbon()->RedoButton()->toolTip(), QString("Redo Mic volume (Ctrl+Y)"));

    QTest::keyClick(frame_.get(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_TRUE(ProcessorHas(1, 0x14, 0, at));
    EXPECT_EQ(mic->value(), moved);
    QTest::keyClick(frame_.get(), Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(frame_.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(mic->value(), moved) << "Ctrl+Shift+Z redoes too";
    // The ribbon's button does what the key does.
    QTest::mouseClick(frame_->Ribbon()->UndoButton(), Qt::LeftButton);
    Settle();
    EXPECT_EQ(mic->value(), 55);
}

// Key presses on one control within a second make one step: five presses of Q, one undo.
TEST_F(HistoryInShell, RepeatedKeysOnOneVolumeMakeOneStep)
{
    ASSERT_TRUE(WaitSettled());
    const int start = ParamStore.GetInt(PRM_MUSIC_VOL);
    for (int i = 0; i < 5; ++i) {
        QTest::keyClick(frame_.get(), Qt::Key_Q);
        Settle();
    }
    EXPECT_GT(ParamStore.GetInt(PRM_MUSIC_VOL), start);
    EXPECT_EQ(History().UndoCount(), 1u);
    EXPECT_EQ(History().UndoTitle().en, "Music volume");
    frame_->View()->Undo();
    EXPECT_EQ(ParamStore.GetInt(PRM_MUSIC_VOL), start);
}

// Loading a mode file is one step: undo writes the setting from before it, redo the file's.
TEST_F(HistoryInShell, LoadingAModeFileIsOneStep)
{
    ASSERT_TRUE(WaitSettled());
    const int reverb = ParamStore.GetInt(PRM_REVERB_VOL);
    ParamStore.SetInt(PRM_REVERB_VOL, 42);
    const QString file = dir_.filePath("party night.W6v9");
    ASSERT_TRUE(WriteModeFile(file.toStdString(), ModeFileDeviceInfo{}).Ok());
    ParamStore.SetInt(PRM_REVERB_VOL, reverb);
    History().Rebase();

    frame_->Session().OpenDocument(file.toStdString());
    ASSERT_TRUE(WaitSettled(2));
    const uint32_t fromFile = std::bit_cast<uint32_t>(0.42f);
    ASSERT_EQ(Word(3, 0x1A), fromFile);
    ASSERT_EQ(History().UndoCount(), 1u) << "the read-backs are not steps";
    EXPECT_EQ(History().UndoTitle().en, "Load file party night");

    ASSERT_TRUE(frame_->View()->Undo());
    const uint32_t was = std::bit_cast<uint32_t>(static_cast<float>(reverb / 100.0));
    EXPECT_TRUE(ProcessorHas(3, 0x1A, 1, was));
    EXPECT_EQ(RibbonSlider(kReverbSliderId)->value(), reverb);
    ASSERT_TRUE(frame_->View()->Redo());
    EXPECT_TRUE(ProcessorHas(3, 0x1A, 1, fromFile));
}

// A recall reads another setting: a new history.
TEST_F(HistoryInShell, ARecallStartsANewHistory)
{
    ASSERT_TRUE(WaitSettled());
    QTest::keyClick(frame_.get(), Qt::Key_Q);
    Settle();
    ASSERT_TRUE(History().CanUndo());
    answer_ = UiAnswer::Yes;
    QTest::keyClick(frame_.get(), Qt::Key_F1);
    ASSERT_TRUE(WaitSettled(2));
    frame_->Recorder()->OnIdle();
    EXPECT_FALSE(History().CanUndo());
    EXPECT_FALSE(History().CanRedo());
}

// ---- A/B listening and the comparison with a file ------------------------------------------

// The A/B button: the first click keeps the setting as B; what is tuned then is A; each click
// switches the processor to the other side and the ribbon shows it; ending keeps what is heard.
TEST_F(HistoryInShell, AbButtonSwitchesTheProcessorBetweenTheTuningAndB)
{
    ASSERT_TRUE(WaitSettled());
    QToolButton* ab = frame_->Ribbon()->AbButton();
    frame_->UpdateStatus();
    EXPECT_EQ(ab->text(), QString("A/B"));
    const int start = ParamStore.GetInt(PRM_MUSIC_VOL);
    const uint32_t startWord = std::bit_cast<uint32_t>(static_cast<float>(start / 100.0));

    QTest::mouseClick(ab, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ab->text() == "A"; }, 3000));
    EXPECT_EQ(ab->toolTip(), QString("Hearing A (the setting): click to hear B"));
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(frame_.get(), Qt::Key_Q);
        Settle();
    }
    const int tuned = ParamStore.GetInt(PRM_MUSIC_VOL);
    ASSERT_GT(tuned, start);
    const uint32_t tunedWord = std::bit_cast<uint32_t>(static_cast<float>(tuned / 100.0));
    ASSERT_TRUE(ProcessorHas(4, 11, 0, tunedWord));

    QTest::mouseClick(ab, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ab->text() == "B"; }, 3000));
    EXPECT_TRUE(ab->isChecked());
    EXPECT_TRUE(ProcessorHas(4, 11, 0, startWord));
    EXPECT_EQ(ParamStore.GetInt(PRM_MUSIC_VOL), start);
    EXPECT_FALSE(History().CanUndo()) << "B has no steps of its own yet";
    frame_->View()->SwitchLanguage();
    EXPECT_EQ(ab->toolTip(), QString("正在听 B，点击听 A"));
    frame_->View()->SwitchLanguage();

    QTest::mouseClick(ab, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ab->text() == "A"; }, 3000));
    EXPECT_TRUE(ProcessorHas(4, 11, 0, tunedWord));
    EXPECT_EQ(History().UndoTitle().en, "Music volume") << "A keeps its steps";

    frame_->View()->EndAb();
    EXPECT_EQ(ab->text(), QString("A/B"));
    EXPECT_EQ(ParamStore.GetInt(PRM_MUSIC_VOL), tuned) << "ending keeps the side heard";
}

// "Compare with file…": the differences by page, both values with units, in the window's
// language; a click on a row opens the page of its setting.
TEST_F(HistoryInShell, CompareWithFileListsTheDifferencesByPageAndOpensTheirPages)
{
    ASSERT_TRUE(WaitSettled());
    const int reverb = ParamStore.GetInt(PRM_REVERB_VOL);
    const int reverbInFile = reverb == 42 ? 43 : 42;
    const auto set = [](const std::string& text) {
        std::string error;
        const std::optional<Assignment> a = ParseAssignment(text, {}, &error);
        ASSERT_TRUE(a) << error;
        ApplyAssignments({*a});
    };
    set("reverb.volume=" + std::to_string(reverbInFile));
    set("comp.main.ratio=7.5");
    set("rear.mix.direct=33");
    const QString file = dir_.filePath("louder.W6v9");
    ASSERT_TRUE(WriteModeFile(file.toStdString(), ModeFileDeviceInfo{}).Ok());
    set("reverb.volume=" + std::to_string(reverb));
    set("comp.main.ratio=3");
    set("rear.mix.direct=66");

    CCompareDlg* dialog = frame_->View()->CompareWithFile(file.toStdString());
    ASSERT_NE(dialog, nullptr);
    QTreeWidget* tree = dialog->Tree();
    ASSERT_EQ(tree->topLevelItemCount(), 3);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), QString("Master volumes"));
    EXPECT_EQ(tree->topLevelItem(1)->text(0), QString("Outputs"));
    EXPECT_EQ(tree->topLevelItem(2)->text(0), QString("Compressor"));
    QTreeWidgetItem* reverbRow = tree->topLevelItem(0)->child(0);
    ASSERT_NE(reverbRow, nullptr);
    EXPECT_EQ(reverbRow->text(0), QString("Reverb volume  (reverb.volume)"));
    EXPECT_EQ(reverbRow->text(1), QString("%1%").arg(reverb));
    EXPECT_EQ(reverbRow->text(2), QString("%1%").arg(reverbInFile));
    EXPECT_EQ(tree->headerItem()->text(2), QString("File"));
    QTreeWidgetItem* ratioRow = tree->topLevelItem(2)->child(0);
    ASSERT_NE(ratioRow, nullptr);
    EXPECT_EQ(ratioRow->text(1), QString("3.0:1"));
    EXPECT_EQ(ratioRow->text(2), QString("7.5:1"));

    frame_->View()->SwitchLanguage();
    EXPECT_EQ(tree->topLevelItem(2)->text(0), QString("压限器"));
    EXPECT_EQ(tree->topLevelItem(0)->child(0)->text(0), QString("混响音量  (reverb.volume)"));
    EXPECT_EQ(tree->headerItem()->text(2), QString("文件"));
    EXPECT_EQ(dialog->windowTitle(), QString("与文件比较"));
    frame_->View()->SwitchLanguage();

    // The rows were made anew in each language.
    ratioRow = tree->topLevelItem(2)->child(0);
    ASSERT_NE(ratioRow, nullptr);
    tree->scrollToItem(ratioRow);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                      tree->visualItemRect(ratioRow).center());
    ASSERT_NE(frame_->View()->CurrentPage(), nullptr);
    EXPECT_EQ(frame_->View()->CurrentPage()->Kind(), PageKind::Comp);
    // An output's setting opens the output page on that output.
    QTreeWidgetItem* mixRow = tree->topLevelItem(1)->child(0);
    ASSERT_NE(mixRow, nullptr);
    EXPECT_EQ(mixRow->text(1), QString("66%"));
    tree->scrollToItem(mixRow);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(mixRow).center());
    EXPECT_EQ(frame_->View()->CurrentPage()->Kind(), PageKind::Output);
    EXPECT_EQ(g_nOutputKind.load(), EQ_KIND_REAR);

    // The same setting as the file: nothing listed, and the dialog says so.
    set("reverb.volume=" + std::to_string(reverbInFile));
    set("comp.main.ratio=7.5");
    set("rear.mix.direct=33");
    dialog = frame_->View()->CompareWithFile(file.toStdString());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->Tree()->topLevelItemCount(), 0);
}

// A recall reads another setting: neither side of A/B is what the processor holds, so A/B ends.
TEST_F(HistoryInShell, ARecallEndsAb)
{
    ASSERT_TRUE(WaitSettled());
    QToolButton* ab = frame_->Ribbon()->AbButton();
    QTest::mouseClick(ab, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ab->text() == "A"; }, 3000));
    answer_ = UiAnswer::Yes;
    QTest::keyClick(frame_.get(), Qt::Key_F1);
    ASSERT_TRUE(WaitSettled(2));
    frame_->UpdateStatus();
    EXPECT_FALSE(frame_->Session().Ab()->Active());
    EXPECT_EQ(ab->text(), QString("A/B"));
}
