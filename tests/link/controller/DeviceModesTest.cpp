// Device modes against the emulated processor: recall, store, reset, mode files with their
// pending mode, the close prompt.
#include "ControllerFixture.h"
#include "dsp/FullPush.h"
#include "files/ModeFile.h"
#include "i18n/Language.h"
#include "link/LinkTestSupport.h"
#include "link/controller/ModeFileNames.h"
#include "model/ParamIds.h"
#include "model/Setters.h"
#include "support/ScratchDir.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

class DeviceModesTest : public ControllerTest
{
protected:
    // The fixture's own set-up runs first, so the link state, the parameter store and the device
    // memory are back at their defaults before the scratch folder is made.
    void SetUp() override
    {
        ControllerTest::SetUp();
        dir_ = MakeScratchDir("dsp4620-modes-");
    }
    // The base tear-down runs first, so the controller is shut down and the device closed before
    // the folder is removed; the error_code overload keeps a failed removal from throwing during
    // tear-down.
    void TearDown() override
    {
        ControllerTest::TearDown();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // A mode file of a setting that differs from the processor's: the PC's copy with a few
    // cells, a band byte and a speaker level changed.
    std::string MakeModeFile(const std::string& name)
    {
        // The edits below stay in the globals after the file is written; tests that need the push
        // to change something call ParamStore.ResetToDefaults afterwards.
        const std::string path = (dir_ / name).string();
        ParamStore.SetInt(40, 7);
        ParamStore.SetInt(60, 33);
        // Byte 3 of the device image is what later checks read back as working.memory[3] == 0x42
        // on the processor.
        DeviceImage.Set(3, 0x42);
        Block965.Set(0, 0x3F);
        // The file is written from the globals as they now stand, so it holds the four changes
        // made just above.
        EXPECT_TRUE(WriteModeFile(path, {}).Ok());
        return path;
    }

    // What the write synchronisation pushes for the file's setting, without sending it.
    std::vector<Report> ExpectedPush(const std::string& path)
    {
        // Reading the file back first means the recorded push starts from the file's setting,
        // whatever the globals held before.
        ModeFileDeviceInfo info{};
        EXPECT_TRUE(ReadModeFile(path, info).Ok());
        RecordingSink sink;
        {
            // While the scoped sink is installed the reports are collected in the sink instead of
            // going to the processor; the inner block ends the redirection before the list is
            // copied.
            ScopedReportSink scoped(&sink);
            // The first argument is 1 only when machine setting 0 equals 1, and 0 for any other
            // value.
            PushWholeSetting(g_MachineSettings.Get(0) == 1 ? 1 : 0, EncodeGeometryIntoBlock945);
        }
        std::vector<Report> out = sink.Reports();
        // Three fixed commands follow the whole-setting push; the tests call them the read-backs,
        // and a load without a pending mode sends nothing after them.
        out.push_back(Command({0x0A, 0x00, 1, 0x14, 1}));
        out.push_back(Command({0x0A, 0x00, 1, 0x21, 1}));
        out.push_back(Command({0x0A, 0x00, 4, 0x0B, 6}));
        return out;
    }

    // An edit of the user's: the setting no longer equals what the mode holds.
    static void EditSomething() { SetMicVolume(ParamStore.GetInt(PRM_MIC_VOL) == 20 ? 21 : 20); }

    // Scratch folder made in SetUp and removed with everything in it in TearDown.
    fs::path dir_;
};

// The name goes to the mode that receives the setting: M3, once the setting is stored there.
TEST_F(DeviceModesTest, LoadingM3KaraokeWhileM1IsCurrentPushesStoresAndNamesM3)
{
    auto processor = AddProcessor();
    ConnectAtStartup();
    ASSERT_EQ(g_nCurMode.load(), 0);
    // The M3 prefix in the file name makes index 2 the pending mode, as PendingMode checks right
    // after the load starts.
    const std::string path = MakeModeFile("M3-Karaoke.W6v9");
    std::vector<Report> expected = ExpectedPush(path);
    // After the push, the two commands carrying the pending mode's index 2 and then the name
    // report for that same index close the expected sequence.
    expected.push_back(Command({0x03, 2}));
    expected.push_back(Command({0x04, 2}));
    expected.push_back(BuildModeNameReport(2, u"M3-Karaoke"));

    // The queued path is the answer the next open dialog returns.
    ui.files = {path};
    // Reports written from here on belong to the load alone; the connection's read synchronisation
    // is already in the log.
    const size_t mark = wire.Mark();
    controller->Modes().LoadModeFile();
    EXPECT_EQ(controller->Modes().PendingMode(), 2);
    // Before the synchronisation ends the name is not yet written anywhere, so mode 0 still shows
    // its own name.
    EXPECT_EQ(g_szModeName[0].Utf8(), "User 1") << "the current mode keeps its name";
    ASSERT_TRUE(FinishSync());
    const std::vector<Report> sent = wire.SentSince(mark);
    ASSERT_EQ(sent.size(), expected.size()) << ::testing::PrintToString(CommandBytes(sent));
    EXPECT_EQ(sent, expected);
    EXPECT_EQ(controller->Modes().PendingMode(), kNoPendingMode);
    EXPECT_EQ(g_nCurMode.load(), 2);
    EXPECT_EQ(g_szModeName[2].Utf8(), "M3-Karaoke");
    EXPECT_EQ(g_szModeName[0].Utf8(), "User 1");
    EXPECT_EQ(g_bParamChanged.load(), 0);
    EXPECT_FALSE(controller->Modes().HasUnsavedChanges());
    EXPECT_TRUE(ui.Logged("recent " + path));
    // The pause hook logs its length, so this line shows a pause of 20 ms was asked for during the
    // load.
    EXPECT_TRUE(ui.Logged("pause 20"));

    // The processor now holds the file's setting and its name in M3; M1 is as it was.
    ASSERT_TRUE(WaitUntil([&] {
        // The processor's state is polled until it shows the stored mode, rather than read once.
        const ProcessorState s = processor->State();
        return s.currentMode == 2 && s.modes[2] == s.working && s.ModeName(2) == "M3-Karaoke";
    }));
    const ProcessorState state = processor->State();
    EXPECT_EQ(state.ModeName(0), "User 1");
    EXPECT_EQ(state.ModeName(2), "M3-Karaoke");
    EXPECT_EQ(state.currentMode, 2);
    EXPECT_EQ(state.modes[2], state.working);
    EXPECT_EQ(state.working.memory[3], 0x42);
}

// One parametrised case: the file name to load, the mode name expected from it, and the zero-based
// mode index taken from the name, or kNoPendingMode.
struct FileNameCase
{
    const char* file;
    const char* modeName;
    int pendingMode;
};

// The file-name cases run on the DeviceModesTest fixture, each with its own scratch folder and
// processor.
class ModeFileNameLoadTest : public DeviceModesTest,
                             public ::testing::WithParamInterface<FileNameCase>
{
};

// Without a mode in the name, the name goes to the current mode before the push; with one,
// to that mode after the setting has been stored there.
TEST_P(ModeFileNameLoadTest, NameWrittenToTheModeThatReceivesTheSetting)
{
    AddProcessor();
    ConnectAtStartup();
    // M2 is made current by setting index 1 directly, so a name without a mode goes to index 1.
    g_nCurMode = 1; // M2 current
    const std::string path = MakeModeFile(GetParam().file);
    ui.files = {path};
    const size_t mark = wire.Mark();
    controller->Modes().LoadModeFile();
    ASSERT_TRUE(FinishSync());
    const std::vector<Report> sent = wire.SentSince(mark);
    ASSERT_GE(sent.size(), 4u);
    const int pending = GetParam().pendingMode;
    // Without a pending mode the name goes to the current mode, index 1; with one it goes to that
    // index.
    const int named = pending == kNoPendingMode ? 1 : pending;
    const Report nameReport = BuildModeNameReport(named, Utf8ToUtf16(GetParam().modeName));
    EXPECT_EQ(g_szModeName[static_cast<size_t>(named)].Utf8(), GetParam().modeName);
    if (pending == kNoPendingMode) {
        EXPECT_EQ(sent.front(), nameReport);
        EXPECT_EQ(sent.back(), Command({0x0A, 0x00, 4, 0x0B, 6})) << "nothing after the read-backs";
        EXPECT_EQ(g_nCurMode.load(), 1);
    } else {
        // Byte 1 of a report is compared, the byte that differs between the name report and the
        // first push report.
        EXPECT_NE(sent.front()[1], nameReport[1]) << "the push comes first";
        // Only the last three reports are checked: the two mode commands and the name report.
        const std::vector<Report> tail(sent.end() - 3, sent.end());
        EXPECT_EQ(tail[0], Command({0x03, pending}));
        EXPECT_EQ(tail[1], Command({0x04, pending}));
        EXPECT_EQ(tail[2], nameReport);
        EXPECT_EQ(g_nCurMode.load(), pending);
        // When the pending mode is 1 the current mode is the one renamed, so the old name is
        // checked only for other modes.
        if (pending != 1) {
            EXPECT_EQ(g_szModeName[1].Utf8(), "User 2") << "the mode left keeps its name";
        }
    }
}

// The 25-letter name is cut to 20 characters; a mode named by a prefix and a digit 1 to 4 becomes
// index digit minus one ("M2" gives 1, "默认1" gives 0, "velmora4" gives 3), while "my m2" and
// "party night" pick none.
INSTANTIATE_TEST_SUITE_P(
    Names, ModeFileNameLoadTest,
    ::testing::Values(FileNameCase{"ABCDEFGHIJKLMNOPQRSTUVWXY.W6v9", "ABCDEFGHIJKLMNOPQRST",
                                   kNoPendingMode},
                      FileNameCase{"velmora4.W6v8", "velmora4", 3},
                      FileNameCase{"party night.W6v9", "party night", kNoPendingMode},
                      FileNameCase{"my m2.W6v9", "my m2", kNoPendingMode},
                      FileNameCase{"M2 party.W6v9", "M2 party", 1},
                      FileNameCase{"默认1 家庭影院.W6v9", "默认1 家庭影院", 0}));

// Checks the name helpers on their own, without a processor or controller.
TEST(ModeFileNames, BaseNameModeNameAndPendingMode)
{
    struct Row
    {
        const char* path;
        const char* base;
        int pending;
        bool openable;
    };
    // Only the last extension is stripped ("m1.backup"), a dot in a folder name is not an
    // extension, "m5" picks no mode, a lowercase or space-trailed extension cannot be opened, and
    // a name that is only an extension leaves an empty base.
    const Row rows[] = {
        {"/home/u/M3-Karaoke.W6v9", "M3-Karaoke", 2, true},
        {"/a.b/noext", "noext", kNoPendingMode, false},
        {"/x/m1.backup.W6v8", "m1.backup", 0, true},
        {"/x/VELMORA2.w6v9", "VELMORA2", 1, false},
        {"/x/m4", "m4", 3, false},
        {"/x/m5.W6v9", "m5", kNoPendingMode, true},
        {"/x/默认3.W6v9", "默认3", 2, true},
        {"/x/.W6v9", "", kNoPendingMode, true},
        {"/x/file.W6v9 ", "file", kNoPendingMode, false},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(ModeFileBaseName(r.path), r.base) << r.path;
        EXPECT_EQ(PendingModeFromBaseName(ModeFileBaseName(r.path)), r.pending) << r.path;
        EXPECT_EQ(HasModeFileExtension(r.path), r.openable) << r.path;
    }
    // 20 characters, counted as characters, not bytes; case kept.
    EXPECT_EQ(ModeNameFromFileName("/x/一二三四五六七八九十一二三四五六七八九十一二.W6v9"),
              u"一二三四五六七八九十一二三四五六七八九十");
    EXPECT_EQ(ModeNameFromFileName("/x/AbC.W6v9"), u"AbC");
    // A character outside the basic plane is never split at the limit.
    EXPECT_EQ(ModeNameFromFileName("/x/0123456789012345678\xF0\x9F\x8E\xA4.W6v9"),
              u"0123456789012345678");
    // The literal is split in two because "\xFFb" would be read as a single hex escape; the
    // invalid byte becomes U+FFFD.
    EXPECT_EQ(Utf8ToUtf16("a\xFF"
                          "b"),
              u"a\uFFFDb");
}

TEST_F(DeviceModesTest, UnreadableFileSendsNothingAndKeepsThePendingMode)
{
    AddProcessor();
    ConnectAtStartup();
    const std::string path = (dir_ / "M2-short.W6v9").string();
    // Four bytes of text are too short to be a mode file, so the read fails before anything is
    // sent.
    std::ofstream(path) << "tiny";
    ui.files = {path};
    const size_t mark = wire.Mark();
    controller->Modes().LoadModeFile();
    EXPECT_EQ(wire.Mark(), mark);
    // The M2 in the name sets no pending mode when the file cannot be read.
    EXPECT_EQ(controller->Modes().PendingMode(), kNoPendingMode);
    EXPECT_EQ(g_szModeName[0].Utf8(), "User 1");
}

TEST_F(DeviceModesTest, FileCommandsWhileDisconnectedShowTheNotice)
{
    // No processor is added and Start is never called, so the controller stays disconnected.
    MakeController();
    controller->Modes().LoadModeFile();
    controller->Modes().SaveModeFile();
    // Each of the two file commands shows the connect-first notice for 1100 ms, and neither opens
    // a file dialog.
    EXPECT_EQ(ui.CountStartingWith("info 请先连接设备! | 1100"), 2);
    EXPECT_FALSE(ui.Logged("open dialog"));
    controller->Modes().RecallMode(1);
    controller->Modes().StoreMode(1, false);
    controller->Modes().ResetMode(1);
    controller->Modes().RestartProcessor();
    // Only the two notices are in the log: recall, store, reset and restart log nothing and ask
    // nothing.
    EXPECT_EQ(ui.log.size(), 2u) << "the mode commands do nothing while disconnected";
}

TEST_F(DeviceModesTest, StoreTimingsDifferBetweenMenuAndKey)
{
    AddProcessor();
    ConnectAtStartup();
    ui.log.clear();
    // The answers are taken in order: Yes for the menu store, Yes for the key store, No for the
    // third.
    ui.answers = {UiAnswer::Yes, UiAnswer::Yes, UiAnswer::No};
    g_bParamChanged = 1;
    controller->Modes().StoreMode(2, false);
    EXPECT_EQ(g_bParamChanged.load(), 0);
    // The key path logs its notice before a 1500 ms pause, while the menu path pauses 500 ms
    // before its 2500 ms notice, as the expected log shows.
    controller->OnModeKey(3, true);
    const size_t mark = wire.Mark();
    // Answered No, so the wire mark does not move.
    controller->Modes().StoreMode(0, false); // answered No
    EXPECT_EQ(wire.Mark(), mark);
    EXPECT_EQ(ui.log, (std::vector<std::string>{
                          "ask 确定要保存至机器模式三? | 信息",
                          "pause 500",
                          "info 正在储存模式三,请稍等 | 2500",
                          "ask 确定要保存至机器模式四? | 信息",
                          "info 正在储存模式四,请稍等 | 2500",
                          "pause 1500",
                          "ask 确定要保存至机器模式一? | 信息",
                      }));
    const std::vector<Report> sent = wire.Sent();
    // The last two reports are the stores into indexes 2 and 3, one from the menu and one from the
    // key.
    EXPECT_EQ(sent[sent.size() - 2], Command({0x04, 2}));
    EXPECT_EQ(sent.back(), Command({0x04, 3}));
    EXPECT_EQ(g_nCurMode.load(), 3);
}

TEST_F(DeviceModesTest, RecallAsksOnlyWhenChangedThenLoadsAndReads)
{
    AddProcessor();
    ConnectAtStartup();
    // An edit makes the recall ask first; answered No it sends nothing.
    EditSomething();
    ui.answers = {UiAnswer::No};
    size_t mark = wire.Mark();
    controller->OnModeKey(1, false); // F2
    EXPECT_TRUE(ui.Logged("ask 参数已更改，确定要直接载入模式二? | 信息"));
    EXPECT_EQ(wire.Mark(), mark);

    ui.answers = {UiAnswer::Yes};
    controller->OnModeKey(1, false);
    // Right after the recall starts, mode keys are refused.
    EXPECT_FALSE(controller->AcceptsModeKeys()) << "no keys while the wait dialog is shown";
    ASSERT_TRUE(FinishSync());
    // The recall command for index 1 comes first, followed by exactly the reports of an accepted
    // read synchronisation.
    std::vector<Report> expected{Command({0x05, 1})};
    const std::vector<Report> read = ExpectedReadSync();
    expected.insert(expected.end(), read.begin(), read.end());
    EXPECT_EQ(wire.SentSince(mark), expected);
    EXPECT_EQ(g_nCurMode.load(), 1) << "the processor's answer to 0x07";
    EXPECT_EQ(g_bParamChanged.load(), 0);

    // Unchanged: no question.
    const int asked = ui.CountStartingWith("ask ");
    mark = wire.Mark();
    // Index 7 is limited to 3, and with no edit since the read no question is asked.
    controller->Modes().RecallMode(7); // limited to M4
    ASSERT_TRUE(FinishSync());
    EXPECT_EQ(ui.CountStartingWith("ask "), asked);
    EXPECT_EQ(wire.SentSince(mark).front(), Command({0x05, 3}));
}

TEST_F(DeviceModesTest, ResetSendsResetThenReads)
{
    AddProcessor();
    ConnectAtStartup();
    ui.answers = {UiAnswer::Yes};
    const size_t mark = wire.Mark();
    controller->Modes().ResetMode(2);
    ASSERT_TRUE(FinishSync());
    const std::vector<Report> sent = wire.SentSince(mark);
    // The reset command plus the reports of the read that follows make 192; the second report is
    // the read's first command.
    ASSERT_EQ(sent.size(), 192u);
    EXPECT_EQ(sent.front(), Command({0x06, 2}));
    EXPECT_EQ(sent[1], Command({0x80}));
}

TEST_F(DeviceModesTest, ClosePromptCancelKeepsTheLinkOpen)
{
    AddProcessor();
    ConnectAtStartup();
    EditSomething();
    // Cancel keeps the program open: ConfirmClose returns false, nothing is written and no save
    // dialog opens.
    ui.answers = {UiAnswer::Cancel};
    const size_t mark = wire.Mark();
    EXPECT_FALSE(controller->ConfirmClose());
    EXPECT_TRUE(ui.Logged(
        "ask 参数已改动，请问是否需要保存?\r\n提示：保存成电脑文件并同时保存至机器的当前模式 | "
        "保存?"));
    EXPECT_TRUE(controller->IsConnected());
    EXPECT_EQ(wire.Mark(), mark);
    EXPECT_FALSE(ui.Logged("save dialog preset"));
}

// Yes asks for a file; cancelling that dialog keeps the program open with nothing stored, so
// the changes are not lost on the way out.
TEST_F(DeviceModesTest, ClosePromptYesThenCancelledDialogKeepsTheProgramOpen)
{
    AddProcessor();
    ConnectAtStartup();
    EditSomething();
    // No file is queued, so the save dialog returns an empty path, which counts as cancelled.
    ui.answers = {UiAnswer::Yes};
    const size_t mark = wire.Mark();
    EXPECT_FALSE(controller->ConfirmClose());
    EXPECT_TRUE(ui.Logged("save dialog preset"));
    EXPECT_TRUE(controller->IsConnected());
    EXPECT_TRUE(wire.SentSince(mark).empty()) << "nothing stored";
    EXPECT_TRUE(controller->Modes().HasUnsavedChanges());
}

// A file that cannot be written keeps the program open too (the mode has been stored).
TEST_F(DeviceModesTest, ClosePromptYesWithAFileThatCannotBeWrittenKeepsTheProgramOpen)
{
    AddProcessor();
    ConnectAtStartup();
    EditSomething();
    ui.answers = {UiAnswer::Yes};
    // The folder does not exist, so writing the file fails.
    ui.files = {(dir_ / "no-such-folder" / "preset.W6v9").string()};
    EXPECT_FALSE(controller->ConfirmClose());
    EXPECT_TRUE(controller->IsConnected());
}

TEST_F(DeviceModesTest, EnglishClosePromptSaysYesAlsoStoresIntoTheCurrentMode)
{
    AddProcessor();
    ConnectAtStartup();
    EditSomething();
    // Language 1 gives the English texts; it is set back to 0 right after the call so later steps
    // see the default language.
    SetLanguage(1);
    ui.answers = {UiAnswer::Cancel};
    EXPECT_FALSE(controller->ConfirmClose());
    SetLanguage(0);
    EXPECT_TRUE(ui.Logged("ask parameter value is changed, do you want save it ?\r\nNote: it is "
                          "saved as a file on the computer and also into the current mode of the "
                          "machine | Save?"));
}

TEST_F(DeviceModesTest, ClosePromptYesWithAFileStoresAndWritesIt)
{
    AddProcessor();
    ConnectAtStartup();
    // Index 2 is made current so the store command carries 2.
    g_nCurMode = 2;
    EditSomething();
    const std::string path = (dir_ / "preset.W6v9").string();
    ui.answers = {UiAnswer::Yes};
    ui.files = {path};
    const size_t mark = wire.Mark();
    // Yes with a file stores into the current mode, sending only that one store report, and writes
    // a file of kModeFileSize bytes.
    ASSERT_TRUE(controller->ConfirmClose());
    EXPECT_EQ(wire.SentSince(mark), std::vector<Report>{Command({0x04, 2})});
    EXPECT_EQ(fs::file_size(path), kModeFileSize);
    // With the setting stored and saved, no question is asked and the close is allowed.
    EXPECT_TRUE(controller->ConfirmClose()) << "nothing changed any more: no prompt";
}

TEST_F(DeviceModesTest, SaveStoresIntoTheCurrentModeAndWritesTheFile)
{
    AddProcessor();
    ConnectAtStartup();
    const std::string path = (dir_ / "saved.W6v9").string();
    ui.files = {path};
    // The changed flag is set directly; the save stores into current mode 0 and clears it.
    g_bParamChanged = 1;
    const size_t mark = wire.Mark();
    controller->Modes().SaveModeFile();
    EXPECT_TRUE(ui.Logged("save dialog name"));
    EXPECT_EQ(wire.SentSince(mark), std::vector<Report>{Command({0x04, 0})});
    EXPECT_EQ(g_bParamChanged.load(), 0);
    EXPECT_TRUE(ui.Logged("recent " + path));
    ModeSetting setting;
    std::ifstream in(path, std::ios::binary);
    // The saved bytes are read back and must parse as a mode file.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    EXPECT_TRUE(ParseModeFile(bytes, setting).Ok());
}

TEST_F(DeviceModesTest, OpenDocumentPushesWithoutNameOrPendingMode)
{
    AddProcessor();
    ConnectAtStartup();
    const std::string path = MakeModeFile("M2-evening.W6v9");
    // The push is recorded first so the comparison below covers exactly what OpenDocument sends.
    const std::vector<Report> expected = ExpectedPush(path);
    const size_t mark = wire.Mark();
    controller->Modes().OpenDocument(path);
    ASSERT_TRUE(FinishSync());
    EXPECT_EQ(wire.SentSince(mark), expected);
    // Opening a document never picks a mode from the file's name, even with M2 in it.
    EXPECT_EQ(controller->Modes().PendingMode(), kNoPendingMode);

    // A missing file, and an extension in the wrong case.
    controller->Modes().OpenDocument((dir_ / "gone.W6v9").string());
    EXPECT_TRUE(ui.Logged("ask 文件不存在！ | 文件打开错误"));
    // The copy has a lowercase extension, so opening it sends nothing.
    const std::string lower = (dir_ / "M1.w6v9").string();
    fs::copy_file(path, lower);
    const size_t before = wire.Mark();
    controller->Modes().OpenDocument(lower);
    EXPECT_EQ(wire.Mark(), before);
}

// A stored mode is reset only after a question naming it; unsaved changes are named too.
TEST_F(DeviceModesTest, ResetAsksFirstNamingTheModeAndTheUnsavedChanges)
{
    auto processor = AddProcessor();
    ConnectAtStartup();
    struct Row
    {
        int language;
        bool edited;
        const char* question;
    };
    // Unedited rows come first because an edit stays in place for the rows after it; each row is
    // answered No.
    const Row rows[] = {
        {0, false, "ask 确定要将机器模式三[User 3]恢复为出厂设置吗? | 信息"},
        {1, false, "ask Reset machine mode 3 [User 3] to its factory setting? | Information"},
        {0, true,
         "ask 确定要将机器模式三[User 3]恢复为出厂设置吗?\n当前未保存的改动也将丢失。 | 信息"},
        {1, true,
         "ask Reset machine mode 3 [User 3] to its factory setting?\nThe changes not yet saved "
         "are lost too. | Information"},
    };
    for (const Row& row : rows) {
        if (row.edited) {
            EditSomething();
        }
        SetLanguage(row.language);
        ui.log.clear();
        // No leaves the setting as it is, so the unsaved state still equals the row's edited flag.
        ui.answers = {UiAnswer::No};
        const size_t mark = wire.Mark();
        controller->Modes().ResetMode(2);
        SetLanguage(0);
        EXPECT_EQ(ui.log, std::vector<std::string>{row.question});
        EXPECT_TRUE(wire.SentSince(mark).empty()) << "No resets nothing";
        EXPECT_EQ(controller->Modes().HasUnsavedChanges(), row.edited);
    }
    // Yes sends the reset for index 2 and reads the mode back, which clears the unsaved state.
    ui.answers = {UiAnswer::Yes};
    const size_t mark = wire.Mark();
    controller->Modes().ResetMode(2);
    ASSERT_TRUE(FinishSync());
    EXPECT_EQ(wire.SentSince(mark).front(), Command({0x06, 2}));
    EXPECT_FALSE(controller->Modes().HasUnsavedChanges()) << "read back";
}

TEST_F(DeviceModesTest, RestartQuestionSaysUnsavedChangesWillBeLost)
{
    AddProcessor();
    ConnectAtStartup();
    // Without an edit the question has no line about unsaved changes; each restart here is
    // answered No.
    ui.answers = {UiAnswer::No};
    controller->Modes().RestartProcessor();
    EXPECT_TRUE(ui.Logged("ask 您确定要将机器复位吗? \n机器复位后将自动重新启动并连接. | 提示"));
    EditSomething();
    // Two answers are queued, one for the Chinese question and one for the English one.
    ui.answers = {UiAnswer::No, UiAnswer::No};
    controller->Modes().RestartProcessor();
    SetLanguage(1);
    controller->Modes().RestartProcessor();
    SetLanguage(0);
    EXPECT_TRUE(ui.Logged(
        "ask 您确定要将机器复位吗? \n机器复位后将自动重新启动并连接.\n未保存的改动将会丢失。 | "
        "提示"));
    EXPECT_TRUE(
        ui.Logged("ask Are you sure reset machine? \nThe changes not yet saved will be lost. | "
                  "Information"));
}

// The marker follows the setting itself: an edit sets it, taking the edit back clears it, and
// storing, saving or reading back clears it; a change reported by the processor sets it.
TEST_F(DeviceModesTest, UnsavedChangesFollowTheSettingAgainstWhatWasLastStored)
{
    AddProcessor();
    MakeController();
    DeviceModes& modes = controller->Modes();
    EditSomething();
    // No mode has been read or stored yet, so there is nothing to compare against and the edit
    // does not count.
    EXPECT_FALSE(modes.HasUnsavedChanges()) << "nothing read or stored yet";
    controller->Start();
    loop.Advance(kConnectDelay);
    ASSERT_TRUE(FinishSync());
    EXPECT_FALSE(modes.HasUnsavedChanges());
    const int volume = ParamStore.GetInt(PRM_MIC_VOL);
    EditSomething();
    EXPECT_TRUE(modes.HasUnsavedChanges());
    // Setting the volume back to the value read from the processor clears the state without
    // storing.
    SetMicVolume(volume);
    EXPECT_FALSE(modes.HasUnsavedChanges()) << "back to what the mode holds";

    // XOR with 1 always changes the byte, whatever it held.
    DeviceImage.Set(100, static_cast<uint8_t>(DeviceImage.Get(100) ^ 1));
    EXPECT_TRUE(modes.HasUnsavedChanges()) << "a band byte";
    ui.answers = {UiAnswer::Yes};
    modes.StoreMode(1, false);
    EXPECT_FALSE(modes.HasUnsavedChanges()) << "stored";

    SoundFieldGeometry g = CurrentSoundFieldGeometry();
    // A shift of 0.01 moves the second speaker point enough to count as a change.
    g.points[1].x += 0.01f;
    SetSoundFieldGeometry(g);
    EXPECT_TRUE(modes.HasUnsavedChanges()) << "a dragged speaker";
    const std::string path = (dir_ / "kept.W6v9").string();
    ui.files = {path};
    modes.SaveModeFile();
    EXPECT_FALSE(modes.HasUnsavedChanges()) << "saved";

    // A change made on the processor's own panel.
    Report change = MakeReport(0x14);
    ParseInputReport(change);
    EXPECT_TRUE(modes.HasUnsavedChanges());
    ui.answers = {UiAnswer::Yes};
    // Answered Yes, the recall reads mode 0 back and clears the state.
    modes.RecallMode(0);
    ASSERT_TRUE(FinishSync());
    EXPECT_FALSE(modes.HasUnsavedChanges()) << "read back";
}

// The tail of what was sent is the file's push.
::testing::AssertionResult EndsWith(const std::vector<Report>& sent,
                                    const std::vector<Report>& tail)
{
    // The tail is compared against the last tail.size() reports; a list shorter than the tail
    // fails too.
    if (sent.size() < tail.size() ||
        !std::equal(tail.begin(), tail.end(),
                    sent.end() - static_cast<std::ptrdiff_t>(tail.size()))) {
        return ::testing::AssertionFailure() << "the push is not at the end";
    }
    return ::testing::AssertionSuccess();
}

// A file named on the command line is opened before the link is: it is kept and pushed once
// the first read has been accepted.
TEST_F(DeviceModesTest, FileOpenedBeforeTheFirstConnectionIsPushedAfterTheRead)
{
    auto processor = AddProcessor();
    MakeController();
    controller->Start();
    // The file is made after Start but before the first connection attempt.
    const std::string path = MakeModeFile("M2-evening.W6v9");
    // Resetting the globals makes them differ from the file, so the later push is the only source
    // of the byte 0x42.
    ParamStore.ResetToDefaults();
    const size_t mark = wire.Mark();
    controller->Modes().OpenDocument(path);
    // With no link yet the document is held and nothing is sent.
    EXPECT_TRUE(controller->Modes().HoldsDocument());
    EXPECT_EQ(wire.Mark(), mark);
    // No notice yet: the first connection attempt has not run.
    EXPECT_EQ(ui.CountStartingWith("info "), 0) << "a processor may still come: no notice yet";

    // Advancing the fake clock by the connect delay starts the first attempt; the held file is
    // pushed after the read it triggers.
    loop.Advance(kConnectDelay);
    ASSERT_TRUE(FinishSync());
    EXPECT_FALSE(controller->Modes().HoldsDocument());
    EXPECT_EQ(ui.CountStartingWith("info "), 0);
    EXPECT_TRUE(EndsWith(wire.SentSince(mark), ExpectedPush(path)));
    EXPECT_EQ(processor->State().working.memory[3], 0x42);
    EXPECT_EQ(controller->Modes().PendingMode(), kNoPendingMode) << "no mode picked by its name";
}

TEST_F(DeviceModesTest, FileOpenedWithNoProcessorWaitsWithANoticeAndGoesToTheNextOne)
{
    auto processor = AddProcessor();
    // The processor is on the bus but unplugged, so the first attempt finds nothing.
    bus.Unplug(kProcessorPath);
    MakeController();
    controller->Start();
    const std::string path = MakeModeFile("evening.W6v9");
    ParamStore.ResetToDefaults();
    controller->Modes().OpenDocument(path);
    loop.Advance(kConnectDelay); // the first attempt finds nothing
    // The waiting notice is shown once, for 5000 ms, after the first attempt fails.
    EXPECT_EQ(ui.CountStartingWith("info 未连接设备，文件将在设备连接后发送。 | 5000"), 1);
    ui.log.clear();
    SetLanguage(1);
    // Opening the same file again shows the notice again, here in English.
    controller->Modes().OpenDocument(path); // opened again: told again
    SetLanguage(0);
    EXPECT_TRUE(ui.Logged("info No processor is connected: the file will be sent when one is "
                          "connected. | 5000"));

    bus.Plug(kProcessorPath);
    // Plugging the processor back in lets the watcher report its arrival and the controller
    // connect.
    ASSERT_TRUE(loop.RunUntil([&] { return controller->IsConnected(); }, 10s));
    ASSERT_TRUE(FinishSync());
    EXPECT_FALSE(controller->Modes().HoldsDocument());
    EXPECT_TRUE(EndsWith(wire.Sent(), ExpectedPush(path)));
    EXPECT_EQ(processor->State().working.memory[3], 0x42);
}

TEST_F(DeviceModesTest, FileOpenedDuringASynchronisationIsPushedAfterIt)
{
    AddProcessor();
    ConnectAtStartup();
    const std::string path = MakeModeFile("late.W6v9");
    ui.answers = {UiAnswer::Yes};
    // Answered Yes, the recall starts a synchronisation, so the wait dialog is shown.
    controller->Modes().RecallMode(1);
    ASSERT_TRUE(controller->SyncDialogShown());
    // During a synchronisation the document is held and sent after it.
    controller->Modes().OpenDocument(path);
    EXPECT_TRUE(controller->Modes().HoldsDocument());
    EXPECT_EQ(ui.CountStartingWith("info "), 0) << "connected: nothing to wait for";
    ASSERT_TRUE(FinishSync());
    EXPECT_FALSE(controller->Modes().HoldsDocument());
    EXPECT_TRUE(EndsWith(wire.Sent(), ExpectedPush(path)));
}

// Closing while a mode file is being sent: the window stays until the whole file and its
// read-backs are out, then the farewell goes last; nothing is left half written.
TEST_F(DeviceModesTest, ClosingDuringAModeFileLoadFinishesTheLoadFirst)
{
    auto processor = AddProcessor();
    ConnectAtStartup();
    const std::string path = MakeModeFile("Load.W6v9");
    const std::vector<Report> push = ExpectedPush(path);
    const size_t mark = wire.Mark();
    // LoadModeFileNamed returns true once the load has started.
    ASSERT_TRUE(controller->Modes().LoadModeFileNamed(path));
    bool closed = false;
    // ShutdownInBackground returns true when it has to wait for the running load, and the callback
    // runs once the shutdown is done.
    ASSERT_TRUE(controller->ShutdownInBackground([&closed] { closed = true; }))
        << "a running load is waited for";
    ASSERT_TRUE(loop.RunUntil([&] { return closed; }, 20s));
    std::vector<Report> sent = wire.SentSince(mark);
    ASSERT_FALSE(sent.empty());
    // The farewell report is last; once it is removed, the file's push must be at the end.
    EXPECT_EQ(sent.back()[1], kCmdFarewell);
    sent.pop_back();
    EXPECT_TRUE(EndsWith(sent, push)) << ::testing::PrintToString(CommandBytes(sent));
    EXPECT_EQ(processor->State().working.memory[3], 0x42);
}

} // namespace
