// Remote-control learning and the key table against the emulated processor through the real
// transport: the learning and stop commands, the learned key landing in the table, the table
// sent with Apply and by loading a file, and remote data files.
#include "link/controller/RemoteControl.h"

#include "ControllerFixture.h"
#include "files/FileMessages.h"
#include "support/ScratchDir.h"

#include <filesystem>
#include <fstream>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {
namespace fs = std::filesystem;

// Sixteen bytes, the size of the key table: byte 0, then the slots of functions 1 to 15. Each
// holds a distinct value, so a shifted or partial copy shows up in a comparison.
constexpr RemoteTableBytes kTable = {0x5A, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

// Each test starts with a fresh scratch folder for the remote files and removes it afterwards. The
// processor is added inside each test because some tests change its options before connecting.
class RemoteControlTest : public ControllerTest
{
protected:
    void SetUp() override
    {
        ControllerTest::SetUp();
        dir_ = MakeScratchDir("dsp4620-remote-");
    }
    void TearDown() override
    {
        ControllerTest::TearDown();
        std::error_code ec;
        // The error-code form keeps a failed removal from throwing out of TearDown. A folder whose
        // owner or modes a test changed therefore cannot fail the run here.
        fs::remove_all(dir_, ec);
    }

    static void WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes)
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    static std::vector<uint8_t> ReadBytes(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        // Reads the whole file. A file that cannot be opened gives an empty vector, which differs
        // from any expected content.
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }
    // Builds the report that carries the table: the sixteen table bytes follow the command,
    // starting at offset 2. SendRemoteTable and LoadRemoteTable are both checked against this
    // layout.
    static Report TableReport(const RemoteTableBytes& table)
    {
        Report r = MakeReport(kCmdWriteRemoteTable);
        std::copy(table.begin(), table.end(), r.begin() + 2);
        return r;
    }
    // Polls once a millisecond for up to 10000 tries, about ten seconds. Answers arrive on the
    // transport's own thread, so the test cannot read them at once.
    static bool WaitFor(const std::function<bool()>& done)
    {
        for (int i = 0; i < 10000; ++i) {
            if (done()) {
                return true;
            }
            std::this_thread::sleep_for(1ms);
        }
        return false;
    }

    // Connects and waits for the table the processor reports at identification, whose
    // answer may land after the synchronisation has ended.
    void Connect()
    {
        ConnectAtStartup();
        ASSERT_TRUE(WaitFor([] { return g_RemoteTable.Get(0) == 0x80; }));
    }

    fs::path dir_;
};

TEST_F(RemoteControlTest, LearningSendsTheFunctionAndTheAnswerLandsInTheTable)
{
    EmulatorOptions options = ProcessorOptions();
    // A short learning delay lets the emulated remote answer soon after the learning command.
    options.learnDelay = 5ms;
    auto p = AddProcessor(options);
    Connect();
    // Kept so the test can show that learning changes only byte 0 and slot 10.
    const RemoteTableBytes before = g_RemoteTable.Snapshot();
    EXPECT_EQ(before[0], 0x80) << "read at identification";

    const size_t mark = wire.Mark();
    // Learning function 10 puts out the single command 0x60 with the function as its argument.
    EXPECT_EQ(StartLearningKey(10), 61);
    EXPECT_EQ(wire.SentSince(mark), (std::vector<Report>{Command({0x60, 10})}));
    // The emulated remote answers with its code 0x5A and key 0x40 + 10.
    ASSERT_TRUE(WaitFor([] { return g_RemoteTable.Get(10) == 0x4A; }));
    EXPECT_EQ(g_RemoteTable.Get(0), 0x5A);
    for (size_t i = 1; i < kRemoteTableSize; ++i) {
        if (i != 10) {
            EXPECT_EQ(g_RemoteTable.Get(i), before[i]) << i;
        }
    }
    // Learned keys reach the processor's table only with Apply.
    EXPECT_EQ(p->State().keyTable[10], before[10]);
    // Apply sends the whole local table, as it stands after learning, in one report.
    const size_t mark2 = wire.Mark();
    EXPECT_EQ(SendRemoteTable(), 61);
    EXPECT_EQ(wire.SentSince(mark2), (std::vector<Report>{TableReport(g_RemoteTable.Snapshot())}));
    ASSERT_TRUE(WaitFor([&] { return p->State().keyTable[10] == 0x4A; }));
}

TEST_F(RemoteControlTest, StopLearningSendsTheStopCommandAndNoKeyArrives)
{
    EmulatorOptions options = ProcessorOptions();
    options.learnDelay = 100ms;
    AddProcessor(options);
    Connect();
    const RemoteTableBytes before = g_RemoteTable.Snapshot();
    // The learning command has no answer: without the release the stop command would wait
    // for the whole pacing, made far longer here than the test may take.
    SetUsbTimings({std::chrono::milliseconds(30000), std::chrono::milliseconds(200)});
    const size_t mark = wire.Mark();
    StartLearningKey(3);
    const auto start = std::chrono::steady_clock::now();
    // StopLearningKey returns while the learning command is still unanswered. The 15 s bound is
    // half the 30 s pacing, so meeting it shows the wait was cut short.
    EXPECT_EQ(StopLearningKey(), 61);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 15s) << "the waiting writer was released";
    EXPECT_EQ(wire.SentSince(mark), (std::vector<Report>{Command({0x60, 3}), Command({0x61})}));
    // Longer than the 100 ms learning delay, so any key the emulator would have answered has had
    // time to arrive.
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(g_RemoteTable.Snapshot(), before) << "the stopped learning answered no key";
}

TEST_F(RemoteControlTest, FunctionsOutsideOneToFifteenSendNothing)
{
    AddProcessor();
    Connect();
    const size_t mark = wire.Mark();
    // Functions 0, 16 and -1 each return 0 and send nothing; the unchanged mark shows the wire
    // stayed quiet.
    EXPECT_EQ(StartLearningKey(0), 0);
    EXPECT_EQ(StartLearningKey(16), 0);
    EXPECT_EQ(StartLearningKey(-1), 0);
    EXPECT_EQ(wire.Mark(), mark);
    // The first argument is the function and the second the language: 0 gives the Chinese text and
    // 1 the English. A function outside the table gives an empty string.
    EXPECT_EQ(RemoteLearningText(16, 0), "");
    EXPECT_EQ(RemoteLearningText(10, 0), "您正在学习的键：升调");
    EXPECT_EQ(RemoteLearningText(10, 1), "Learning key: tone increment ");
    EXPECT_EQ(RemoteLearningText(1, 1), "Learning key: load user mode 1");
    EXPECT_EQ(RemoteLearningText(15, 0), "您正在学习的键：降低效果音量");
    // Key codes are shown as two upper-case hexadecimal digits, with a leading zero where needed.
    EXPECT_EQ(RemoteKeyCodeText(0x1C), "1C");
    EXPECT_EQ(RemoteKeyCodeText(0x05), "05");
}

TEST_F(RemoteControlTest, FilesRoundTripAndAShortFileChangesOnlyItsBytesButSendsSixteen)
{
    auto p = AddProcessor();
    Connect();
    g_RemoteTable.Write(0, kTable);
    // The save replaces the given extension with .remo and reports the path it actually used, so
    // no .txt file is created.
    const RemoteFileResult saved = SaveRemoteTable(dir_ / "keys.txt");
    ASSERT_TRUE(saved.ok) << saved.reason;
    EXPECT_EQ(saved.path, dir_ / "keys.remo");
    EXPECT_FALSE(fs::exists(dir_ / "keys.txt"));
    EXPECT_EQ(ReadBytes(dir_ / "keys.remo"), std::vector<uint8_t>(kTable.begin(), kTable.end()));

    // Filling with 0xEE first makes every byte the load sets visible.
    g_RemoteTable.Fill(0xEE);
    size_t mark = wire.Mark();
    ASSERT_TRUE(LoadRemoteTable(dir_ / "keys.remo").ok);
    EXPECT_EQ(g_RemoteTable.Snapshot(), kTable);
    EXPECT_EQ(wire.SentSince(mark), (std::vector<Report>{TableReport(kTable)}));
    ASSERT_TRUE(WaitFor([&] { return p->State().keyTable == kTable; }));

    g_RemoteTable.Fill(0xEE);
    // Ten bytes replace slots 0 to 9 only, and slots 10 to 15 keep the 0xEE fill. The report still
    // carries all sixteen bytes.
    WriteBytes(dir_ / "short.remo", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    mark = wire.Mark();
    const RemoteFileResult r = LoadRemoteTable(dir_ / "short.remo");
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.bytesRead, 10u);
    const RemoteTableBytes expected = {0, 1, 2,    3,    4,    5,    6,    7,
                                       8, 9, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
    EXPECT_EQ(g_RemoteTable.Snapshot(), expected);
    EXPECT_EQ(wire.SentSince(mark), (std::vector<Report>{TableReport(expected)}));
}

TEST_F(RemoteControlTest, AnUnreadableFileSendsNothingAndLeavesTheTable)
{
    AddProcessor();
    Connect();
    RecordingFileMessageSink messages;
    // The sink collects the messages the load shows. It is detached before the checks so no later
    // file message reaches a local that is about to go out of scope.
    AttachFileMessageSink(&messages);
    g_RemoteTable.Write(0, kTable);
    const size_t mark = wire.Mark();
    EXPECT_FALSE(LoadRemoteTable(dir_ / "missing.remo").ok);
    AttachFileMessageSink(nullptr);
    EXPECT_EQ(wire.Mark(), mark);
    EXPECT_EQ(g_RemoteTable.Snapshot(), kTable);
    // A missing file gives exactly one message and sends no report.
    EXPECT_EQ(messages.Messages().size(), 1u);
}

TEST_F(RemoteControlTest, SavingOverAWriteProtectedFileAsAnOrdinaryUserKeepsTheOldFile)
{
    // The superuser may write any file, so the save runs in a child that is an ordinary user.
    const fs::path folder = dir_ / "user";
    fs::create_directories(folder);
    const fs::path file = folder / "old.remo";
    const std::vector<uint8_t> old(16, 0x33);
    WriteBytes(file, old);
    // The folder and the file are handed to user 65534, the id the child switches to. The scratch
    // folder is opened with 0755 so that user can reach them, and the file is made read-only with
    // 0444.
    ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(dir_.c_str(), 0755), 0);
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    g_RemoteTable.Write(0, kTable);

    // The child switches user, saves, and reports its outcome only through its exit status, which
    // the parent collects with waitpid.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Supplementary groups and the group id are dropped before the user id, because an
        // ordinary user can no longer change them. The geteuid check confirms root was really
        // left.
        if (::setgroups(0, nullptr) != 0 || ::setresgid(65534, 65534, 65534) != 0 ||
            ::setresuid(65534, 65534, 65534) != 0 || ::geteuid() == 0) {
            ::_exit(10);
        }
        RecordingFileMessageSink messages;
        AttachFileMessageSink(&messages);
        const RemoteFileResult r = SaveRemoteTable(file);
        // The child passes only if the save is refused with EACCES and the user was told through
        // exactly one message with that caption. It ends by _exit, which skips exit handlers and
        // the flushing of buffers inherited from the test process.
        const bool told = messages.Messages().size() == 1 &&
                          messages.Messages()[0].caption == "Can't write to file";
        ::_exit(r.ok ? 11 : (told && r.systemError == EACCES ? 0 : 12));
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "10: could not drop privileges, 11: saved, 12: untold";
    // Whatever the child did, the file must still hold its old sixteen bytes.
    EXPECT_EQ(ReadBytes(file), old);
}
} // namespace
