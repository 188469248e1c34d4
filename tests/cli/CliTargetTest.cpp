// dsp4620-cli's targets: options anywhere, mode files edited without a processor, scripts on
// one connection, the modes and the status of the processor.
#include "cli/CliFixture.h"
#include "dsp/EqBands.h"
#include "model/ParamIds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

using CliTargetTest = CliFixture;

// Byte offset of a cell in a version 4 mode file.
size_t CellOffset(int cell)
{
    // The cells start right after the file's first four bytes and take four bytes each, with cell
    // 26 first: cell 26 lands at byte 4 and cell 30 at 4 + 4 * 4 = 20. Callers pass cell numbers
    // from 26 up.
    return 4 + 4 * static_cast<size_t>(cell - 26);
}
// Byte offset of a band record of a page kind in a version 4 mode file.
size_t BandOffset(int kind, int band)
{
    // The band region follows the four-byte start and 159 four-byte cells. EqRegionStart gives
    // where a page kind's records begin within it, and each record takes 7 bytes. band counts from
    // zero, so eq.main.3 is band 2, 14 bytes past its kind's start.
    return 4 + 4 * 159 + static_cast<size_t>(EqRegionStart(kind) + 7 * band);
}

// Collects every offset where the two strings hold different bytes, comparing only the length they
// share. Extra bytes at the end of the longer string are never reported, so a caller that cares
// about length checks the sizes itself, as the edit test does.
std::set<size_t> Differences(const std::string& a, const std::string& b)
{
    std::set<size_t> out;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        if (a[i] != b[i]) {
            out.insert(i);
        }
    }
    return out;
}

// The same target options must give the same result whether they are written before or after the
// command. A missing file is a failure (status 1) whose message names the file.
TEST_F(CliTargetTest, TargetOptionsMayStandBeforeOrAfterTheCommand)
{
    ASSERT_EQ(Cli("info --emulate"), 0) << Err();
    const std::string after = Out();
    ASSERT_EQ(Cli("--emulate info"), 0) << Err();
    EXPECT_EQ(Out(), after);
    ASSERT_EQ(Cli("--trace " + Path("t.txt") + " get music.volume --emulate"), 0) << Err();
    EXPECT_EQ(Out(), "music.volume=70\n");
    // The trace shows sent reports as lines starting with "> ". Finding "> 0280" proves that
    // --trace took effect, even though it came first and --emulate came last.
    EXPECT_NE(Read("t.txt").find("> 0280"), std::string::npos) << "the trace was not written";
    ASSERT_EQ(Cli("--file " + Path("none.W6v9") + " get music.volume"), 1);
    EXPECT_NE(Err().find("none.W6v9"), std::string::npos) << Err();
}

// Each malformed fault option is a usage error (status 2) whose message names the option: a drop
// count of 0, an unknown fault kind, no value at all, and a negative latency.
TEST_F(CliTargetTest, EmulatorFaultsAreCheckedAndASlowProcessorSendsTheSameWire)
{
    for (const std::string bad : {"--emulate-fault=drop:0", "--emulate-fault=loud",
                                  "--emulate-fault", "--emulate-fault=latency:-3"}) {
        EXPECT_EQ(Cli("info --emulate " + bad), 2) << bad;
        EXPECT_NE(Err().find("--emulate-fault"), std::string::npos) << bad << ": " << Err();
    }
    // A fault without --emulate is refused with status 1 and a hint to add it.
    EXPECT_EQ(Cli("info --emulate-fault=latency:5"), 1) << "faults need the emulated processor";
    EXPECT_NE(Err().find("add --emulate"), std::string::npos) << Err();

    ASSERT_EQ(Cli("info --emulate --trace " + Path("fast.txt")), 0) << Err();
    const std::string fast = Out();
    ASSERT_EQ(Cli("info --emulate --emulate-fault=latency:25 --trace " + Path("slow.txt")), 0)
        << Err();
    EXPECT_EQ(Out(), fast);
    // Delaying every answer by 25 ms must not change what the command prints or which reports it
    // sends once the read is done.
    EXPECT_EQ(SentAfterRead("slow.txt"), SentAfterRead("fast.txt"));
    // Both traces are cut at their first "> 028a" line and compared. If a trace had no such line,
    // find would return npos and substr would keep the whole trace.
    EXPECT_EQ(Read("slow.txt").substr(0, Read("slow.txt").find("> 028a")),
              Read("fast.txt").substr(0, Read("fast.txt").find("> 028a")))
        << "an answer that comes after 25 ms (longer than the emulator's usual pacing) still comes "
           "before the next command";
}

// Starting from a fresh file, one set with four assignments may change only the bytes of those
// cells, the compressor's other three cells and the one band record, and it must change the volume
// cell.
TEST_F(CliTargetTest, FileEditChangesOnlyTheBytesOfTheAssignedSettings)
{
    ASSERT_EQ(Cli("new " + Path("a.W6v9")), 0) << Err();
    const std::string before = Read("a.W6v9");
    ASSERT_EQ(Cli("set --file " + Path("a.W6v9") +
                  " music.volume=33 eq.main.3.gain=6 eq.main.3.freq=250 comp.rear.ratio=4.5"),
              0)
        << Err();
    const std::string after = Read("a.W6v9");
    // Differences ignores bytes past the shorter string, so the sizes are checked first.
    ASSERT_EQ(after.size(), before.size());
    std::set<size_t> allowed;
    for (size_t i = 0; i < 4; ++i) {
        allowed.insert(CellOffset(PRM_MUSIC_VOL) + i);
        allowed.insert(CellOffset(PRM_REAR_COMP_RATIO) + i);
        // The compressor write stores its four cells (as the page does).
        allowed.insert(CellOffset(PRM_REAR_COMP_THRESHOLD) + i);
        allowed.insert(CellOffset(PRM_REAR_COMP_ATTACK) + i);
        allowed.insert(CellOffset(PRM_REAR_COMP_RELEASE) + i);
    }
    // eq.main.3 is band index 2. Its whole 7-byte record may change, because the gain and the
    // frequency both live in it.
    for (size_t i = 0; i < 7; ++i) {
        allowed.insert(BandOffset(EQ_KIND_MAIN, 2) + i);
    }
    const std::set<size_t> changed = Differences(before, after);
    for (size_t at : changed) {
        EXPECT_TRUE(allowed.count(at)) << "byte " << at << " changed";
    }
    EXPECT_TRUE(changed.count(CellOffset(PRM_MUSIC_VOL)));
    // After the edit, the first byte of the volume cell holds 33.
    EXPECT_EQ(static_cast<uint8_t>(after[CellOffset(PRM_MUSIC_VOL)]), 33);
    // Gain +6 dB: (6 + 0.05 + 15) * 10 = 210 = 0x00D2, big-endian in the record.
    EXPECT_EQ(static_cast<uint8_t>(after[BandOffset(EQ_KIND_MAIN, 2) + 1]), 0xD2);

    ASSERT_EQ(Cli("get --file " + Path("a.W6v9") +
                  " music.volume eq.main.3.gain eq.main.3.freq comp.rear.ratio"),
              0)
        << Err();
    // The values read back in the form they were given, with the gain shown to one decimal place.
    EXPECT_EQ(Out(),
              "music.volume=33\neq.main.3.gain=6.0\neq.main.3.freq=250\ncomp.rear.ratio=4.5\n");
    // Reading alone leaves the file as it was, byte for byte.
    EXPECT_EQ(Read("a.W6v9"), after);
}

// With --output the edited copy goes to b.W6v9, and a.W6v9 keeps every byte. The copy differs from
// the original at exactly one offset: the first byte of the echo volume cell.
TEST_F(CliTargetTest, OutputSavesElsewhereAndLeavesTheFile)
{
    ASSERT_EQ(Cli("new " + Path("a.W6v9")), 0) << Err();
    const std::string before = Read("a.W6v9");
    ASSERT_EQ(Cli("set echo.volume=12 --file " + Path("a.W6v9") + " --output " + Path("b.W6v9")), 0)
        << Err();
    EXPECT_EQ(Read("a.W6v9"), before);
    EXPECT_EQ(Differences(before, Read("b.W6v9")), (std::set<size_t>{CellOffset(PRM_ECHO_VOL)}));
    // --output needs a file to edit, so with --emulate it is refused as a usage error (status 2)
    // before anything is written, and c.W6v9 never appears.
    EXPECT_EQ(Cli("set echo.volume=12 --output " + Path("c.W6v9") + " --emulate"), 2);
    EXPECT_FALSE(fs::exists(Path("c.W6v9")));
}

// Each case carries a bad assignment, several of them behind a valid music.volume=50. Passing
// therefore means the whole command line is checked before anything is stored or sent.
TEST_F(CliTargetTest, RefusedAssignmentsLeaveFileAndProcessorUntouched)
{
    ASSERT_EQ(Cli("new " + Path("a.W6v9")), 0) << Err();
    const std::string before = Read("a.W6v9");
    struct Case
    {
        const char* assignments;
        const char* message; // part of the one-line error
    };
    const Case cases[] = {
        {"music.volume=50 nosuch.setting=1", "nosuch.setting: no such setting"},
        {"music.volume=50 echo.volume=abc", "echo.volume=abc: malformed value (0..99%)"},
        {"music.volume=50 echo.volume=100", "echo.volume=100: out of range (0..99%)"},
        {"music.volume=50 echo.volume=5.5", "echo.volume=5.5: not a whole number"},
        {"eq.main.3.type=bandpass",
         "eq.main.3.type=bandpass: not one of the choices (off, peq, lp, hp, ls, hs)"},
        {"eq.main.11.gain=1", "eq.main.11.gain: no such setting"},
        {"comp.main.ratio=0.5", "comp.main.ratio=0.5: out of range (1..30:1)"},
        {"delay.main-l.split=550", "not a step"},
        {"delay.main-l.mode=channel delay.main-l.split=1000",
         "the split is not used while delay.main-l.mode is channel"},
        {"mic.mute=maybe", "mic.mute=maybe: not on or off"},
        {"main.srs=60", "main.srs=60: out of range (0..50%)"},
        {"center.srs=10", "center.srs: no such setting"},
        {"sub.mix.music=101", "sub.mix.music=101: out of range (0..100%)"},
        {"music.volume", "'music.volume' is not NAME=VALUE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.assignments);
        EXPECT_EQ(Cli(std::string("set ") + c.assignments + " --file " + Path("a.W6v9")), 2);
        EXPECT_NE(Err().find(c.message), std::string::npos) << Err();
        const std::string err = Err();
        // Exactly one newline in the error output means the refusal is a single line, with nothing
        // more printed for the valid assignment that came before it.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        // The file keeps every byte, including the spot for the valid volume that came before the
        // bad assignment.
        EXPECT_EQ(Read("a.W6v9"), before);
        EXPECT_EQ(Cli(std::string("set ") + c.assignments + " --emulate --trace " + Path("t.txt")),
                  2);
        // Against the emulator the read still happens, but no report may follow it.
        EXPECT_TRUE(SentAfterRead("t.txt").empty()) << "something was sent";
    }
}

// The number of answers the read takes is measured first, so the link can be cut just after them.
// Cutting there must fail the set with a reason, while cutting five answers later lets the set
// succeed.
TEST_F(CliTargetTest, LinkLostAfterTheReadIsAFailure)
{
    // How many reports the read synchronisation reads, from a trace.
    ASSERT_EQ(Cli("get music.volume --emulate --trace " + Path("t.txt")), 0) << Err();
    std::istringstream trace(Read("t.txt"));
    std::string line;
    long received = 0;
    bool farewell = false;
    while (std::getline(trace, line)) {
        // farewell turns true at the first "> 028a" line and stays true, so only the "< " lines
        // before it are counted.
        farewell = farewell || line.rfind("> 028a", 0) == 0;
        received += !farewell && line.rfind("< ", 0) == 0 ? 1 : 0;
    }
    // More than 100 answers shows the count came from a full read, not from an empty or cut-off
    // trace.
    ASSERT_GT(received, 100);
    EXPECT_EQ(
        Cli("set music.volume=50 --emulate --emulate-unplug-after=" + std::to_string(received)), 1);
    // Lost after the read (or, should the read have needed a report more, during it): either
    // way a failure with its reason, never success.
    const std::string err = Err();
    EXPECT_TRUE(err.find("the link to the processor was lost") != std::string::npos ||
                err.find("the read from the processor did not finish") != std::string::npos)
        << err;
    EXPECT_EQ(
        Cli("set music.volume=50 --emulate --emulate-unplug-after=" + std::to_string(received + 5)),
        0)
        << Err();
}

// The file is made readable by everyone and writable by no one. The CLI then runs under setpriv as
// user and group 65534 with no extra groups, so the write must fail: the status must be 1, the
// message must name the file, and its bytes must not change.
TEST_F(CliTargetTest, ReadOnlyFileIsRefusedForAnOrdinaryUserAndStaysAsItWas)
{
    ASSERT_EQ(Cli("new " + Path("a.W6v9")), 0) << Err();
    const std::string before = Read("a.W6v9");
    // The folder is opened to all users, so the unprivileged run can reach the file and create
    // out.txt and err.txt there.
    fs::permissions(dir_, fs::perms::all);
    fs::permissions(Path("a.W6v9"),
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const std::string command = "setpriv --reuid=65534 --regid=65534 --clear-groups " +
                                std::string(DSP4620_CLI) + " set music.volume=10 --file " +
                                Path("a.W6v9") + " >" + Path("out.txt") + " 2>" + Path("err.txt");
    // std::system runs the line through the shell, which carries out the redirections.
    const int status = std::system(command.c_str());
    // WIFEXITED is false if the child ended by a signal, and then WEXITSTATUS would mean nothing.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1) << Err();
    EXPECT_NE(Err().find("a.W6v9"), std::string::npos) << Err();
    EXPECT_EQ(Read("a.W6v9"), before);
}

TEST_F(CliTargetTest, ScriptRunsOnOneConnectionAndStopsAtTheFirstFailingLine)
{
    Write("script.txt", "# volumes first\n"
                        "set music.volume=40   # quiet\n"
                        "\n"
                        "mode name 2 \"Late night\"\n"
                        "set echo.volume=400\n"
                        "set reverb.volume=5\n");
    // --emulate with a path keeps the emulated processor in p.emu, so the later get and info see
    // what the script left behind.
    EXPECT_EQ(Cli("run " + Path("script.txt") + " --emulate=" + Path("p.emu") + " --trace " +
                  Path("t.txt")),
              2);
    EXPECT_NE(Err().find("line 5"), std::string::npos) << Err();
    // One identification for the whole script.
    const std::string trace = Read("t.txt");
    size_t identifications = 0;
    // Counts every "> 0280" line, searching again one byte past the last hit.
    for (size_t at = trace.find("> 0280"); at != std::string::npos;
         at = trace.find("> 0280", at + 1)) {
        ++identifications;
    }
    EXPECT_EQ(identifications, 2u); // the two identification passes of one synchronisation
    ASSERT_EQ(Cli("get music.volume reverb.volume --emulate=" + Path("p.emu")), 0) << Err();
    EXPECT_EQ(Out(), "music.volume=40\nreverb.volume=60\n");
    ASSERT_EQ(Cli("info --emulate=" + Path("p.emu")), 0) << Err();
    EXPECT_NE(Out().find("M2: Late night\n"), std::string::npos) << Out();

    // From standard input, on a mode file: saved only when every line succeeded.
    ASSERT_EQ(Cli("new " + Path("a.W6v9")), 0);
    const std::string before = Read("a.W6v9");
    EXPECT_EQ(Cli("run - --file " + Path("a.W6v9") + " <" + Path("script.txt")), 2);
    EXPECT_NE(Err().find("mode"), std::string::npos) << Err(); // modes need a processor
    EXPECT_NE(Err().find("line 4"), std::string::npos) << Err();
    EXPECT_EQ(Read("a.W6v9"), before);
    Write("ok.txt", "set music.volume=41\nget music.volume\n");
    // When every line succeeds, the get prints the new value and the file is saved with 41 in the
    // volume cell.
    EXPECT_EQ(Cli("run - --file " + Path("a.W6v9") + " <" + Path("ok.txt")), 0) << Err();
    EXPECT_EQ(Out(), "music.volume=41\n");
    EXPECT_EQ(static_cast<uint8_t>(Read("a.W6v9")[CellOffset(PRM_MUSIC_VOL)]), 41);
    // A nested run and a line carrying its own target option are both refused with status 2.
    Write("nested.txt", "run other.txt\n");
    EXPECT_EQ(Cli("run " + Path("nested.txt") + " --emulate"), 2);
    Write("targets.txt", "get music.volume --emulate\n");
    EXPECT_EQ(Cli("run " + Path("targets.txt") + " --emulate"), 2);
}

// Recall sends its command and then reads the whole processor again, store sends exactly one
// report after the read, and reset sends its own report. Mode 5 and an unknown subcommand are
// usage errors, and a mode command on a file is refused as needing a processor.
TEST_F(CliTargetTest, ModeCommandsSendTheModeCommands)
{
    ASSERT_EQ(Cli("mode recall 3 --emulate --trace " + Path("t.txt")), 0) << Err();
    // 05 02, then a whole read synchronisation again.
    const std::string trace = Read("t.txt");
    const size_t recall = trace.find("> 020502");
    ASSERT_NE(recall, std::string::npos);
    // Searching from the recall's position proves that an identification comes after the recall,
    // not only in the first read.
    EXPECT_NE(trace.find("> 0280", recall), std::string::npos) << "not read again";
    ASSERT_EQ(Cli("mode store 4 --emulate --trace " + Path("t.txt")), 0) << Err();
    std::vector<Report> sent = SentAfterRead("t.txt");
    ASSERT_EQ(sent.size(), 1u);
    // Hex with 4 renders the first four bytes of the only report.
    EXPECT_EQ(Hex(sent[0], 4), "02040300");
    ASSERT_EQ(Cli("mode reset 1 --emulate --trace " + Path("t.txt")), 0) << Err();
    EXPECT_NE(Read("t.txt").find("> 020600"), std::string::npos);
    EXPECT_EQ(Cli("mode recall 5 --emulate"), 2);
    EXPECT_EQ(Cli("mode jump 1 --emulate"), 2);
    ASSERT_EQ(Cli("new " + Path("a.W6v9")), 0);
    EXPECT_EQ(Cli("mode store 1 --file " + Path("a.W6v9")), 2);
    EXPECT_NE(Err().find("needs a processor"), std::string::npos) << Err();
}

// Plain status prints the model, the current mode and the levels. The JSON watch prints one object
// and then one more per count, each with a music level in range. A status on a file is a usage
// error.
TEST_F(CliTargetTest, StatusPrintsTheProcessorAndItsLevels)
{
    ASSERT_EQ(Cli("status --emulate"), 0) << Err();
    EXPECT_NE(Out().find("model: KW4620M\n"), std::string::npos) << Out();
    EXPECT_NE(Out().find("current mode: M1\n"), std::string::npos) << Out();
    EXPECT_NE(Out().find("levels: "), std::string::npos) << Out();
    // The emulated processor plays on the digital input: its level is a signed byte, -60..-1 dB.
    const auto musicLevel = [](const std::string& text, const std::string& key) {
        const size_t at = text.find(key);
        // atoi reads the signed integer right after the key. A missing key gives 999, which lies
        // outside -60..-1, so the range checks below fail instead of passing by accident.
        return at == std::string::npos ? 999 : std::atoi(text.c_str() + at + key.size());
    };
    const int shown = musicLevel(Out(), "music level: ");
    EXPECT_GE(shown, -60) << Out();
    EXPECT_LE(shown, -1) << Out();
    ASSERT_EQ(Cli("status --json --watch --period 1 --count 3 --emulate --trace " + Path("t.txt")),
              0)
        << Err();
    const std::string out = Out();
    // rfind at position 0 can only match at the very start, so this checks that the output begins
    // with the object's opening fields.
    EXPECT_EQ(out.rfind("{\"connected\": true, \"path\": ", 0), 0u) << out;
    EXPECT_NE(out.find("\"model\": \"KW4620M\""), std::string::npos) << out;
    EXPECT_NE(out.find("\"modeNames\": [\"User 1\", \"User 2\", \"User 3\", \"User 4\"]"),
              std::string::npos)
        << out;
    // --count 3 with --watch gives four lines: the first object and three watch lines.
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 4) << out;
    // Walks the output one line at a time, with line holding the start and next the newline that
    // ends it. Any text after the last newline is not checked.
    for (size_t line = 0, next = 0; (next = out.find('\n', line)) != std::string::npos;
         line = next + 1) {
        const int json = musicLevel(out.substr(line, next - line), "\"musicLevel\": ");
        EXPECT_GE(json, -60) << out;
        EXPECT_LE(json, -1) << out;
    }
    // One poll for the first object, then one per watch line.
    size_t polls = 0;
    for (const Report& r : SentAfterRead("t.txt")) {
        // Byte 1 of each report sent after the read picks out the poll reports. Four are expected,
        // matching the four lines.
        polls += r[1] == 0x0E ? 1 : 0;
    }
    EXPECT_EQ(polls, 4u);
    EXPECT_EQ(Cli("status --file x.W6v9"), 2);
}

} // namespace
