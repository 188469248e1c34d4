// diff: settings compared by name between mode files and the processor, with diff(1)'s exit
// statuses.
#include "cli/CliFixture.h"
#include "cli/InRangeModeFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace {

using CliDiffTest = CliFixture;

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

TEST_F(CliDiffTest, DifferencesAreListedInCatalogueOrderWithUnits)
{
    ASSERT_EQ(Cli("new " + Path("a.bin")), 0) << Err();
    ASSERT_EQ(Cli("new " + Path("b.bin")), 0) << Err();
    EXPECT_EQ(Cli("diff " + Path("a.bin") + " " + Path("b.bin")), 0) << Err();
    EXPECT_EQ(Out(), "");
    EXPECT_EQ(Cli("diff --json " + Path("a.bin") + " " + Path("b.bin")), 0) << Err();
    EXPECT_EQ(Out(), "{}\n");

    // Given in another order than the catalogue's.
    ASSERT_EQ(Cli("set --file " + Path("b.bin") +
                  " eq.main.3.gain=2.5 delay.sub.ms=4.5 music.pitch=-3 mic.volume=20 mic.mute=on"),
              0)
        << Err();
    EXPECT_EQ(Cli("diff " + Path("a.bin") + " " + Path("b.bin")), 1) << Err();
    EXPECT_EQ(Out(), "mic.volume: 0% -> 20%\n"
                     "mic.mute: off -> on\n"
                     "music.pitch: 0 steps -> -3 steps\n"
                     "eq.main.3.gain: 0.0 dB -> 2.5 dB\n"
                     "delay.sub.ms: 0.0 ms -> 4.5 ms\n");
    EXPECT_EQ(Cli("diff " + Path("b.bin") + " " + Path("a.bin") + " --json"), 1) << Err();
    EXPECT_EQ(Out(), "{\n"
                     "  \"mic.volume\": [20, 0],\n"
                     "  \"mic.mute\": [true, false],\n"
                     "  \"music.pitch\": [-3, 0],\n"
                     "  \"eq.main.3.gain\": [2.5, 0.0],\n"
                     "  \"delay.sub.ms\": [4.5, 0.0]\n"
                     "}\n");
}

TEST_F(CliDiffTest, TroubleExitsWithTwo)
{
    ASSERT_EQ(Cli("new " + Path("a.bin")), 0) << Err();
    Write("text.bin", "not a mode file");
    const std::string a = " " + Path("a.bin");
    const std::vector<std::string> cases = {
        "diff" + a,                                    // one side only
        "diff" + a + a + a,                            // three
        "diff" + a + " " + Path("missing.bin"),        // a file that is not there
        "diff " + Path("missing.bin") + a,             // ... on either side
        "diff" + a + " " + Path("text.bin"),           // not a mode file
        "diff" + a + a + " --colour",                  // an unknown option
        "diff" + a + a + " --emulate",                 // processor options without device
        "diff device" + a + " --emulate-fault=silent", // the processor does not answer
    };
    for (const std::string& c : cases) {
        EXPECT_EQ(Cli(c), 2) << c;
        EXPECT_EQ(Out(), "") << c;
        EXPECT_NE(Err(), "") << c;
    }
}

TEST_F(CliDiffTest, AFilePushedToTheProcessorComparesEqualToIt)
{
    const std::string state = " --emulate=" + Path("p.emu");
    // The start-up setting holds values below the processor's minimums (predelays, the
    // frequency shift, the compressors' ratios and times); files of any in-range setting.
    ASSERT_EQ(Cli("new " + Path("start.bin")), 0) << Err();
    std::vector<std::string> files = {"start.bin"};
    for (uint32_t seed : {1u, 2u}) {
        files.push_back("random" + std::to_string(seed) + ".bin");
        WriteBytes(Path(files.back()), RandomInRangeModeFile(seed));
    }
    for (const std::string& name : files) {
        const std::string file = " " + Path(name);
        ASSERT_EQ(Cli("restore" + file + state), 0) << name << Err();
        EXPECT_EQ(Cli("diff device" + file + state), 0) << name << Out();
        EXPECT_EQ(Cli("diff" + file + " device" + state), 0) << name << Out();
    }

    // The processor changed: the difference is seen from either side.
    const std::string last = " " + Path(files.back());
    ASSERT_EQ(Cli("get comp.rear.threshold --file" + last), 0) << Err();
    const std::string fileValue =
        Out().substr(Out().find('=') + 1, Out().find('\n') - Out().find('=') - 1);
    const std::string deviceValue = fileValue == "-20" ? "-21" : "-20";
    ASSERT_EQ(Cli("set comp.rear.threshold=" + deviceValue + state), 0) << Err();
    EXPECT_EQ(Cli("diff device" + last + state), 1) << Err();
    EXPECT_EQ(Out(), "comp.rear.threshold: " + deviceValue + " dB -> " + fileValue + " dB\n");
    EXPECT_EQ(Cli("diff" + last + " device" + state + " --json"), 1) << Err();
    EXPECT_EQ(Out(), "{\n  \"comp.rear.threshold\": [" + fileValue + ", " + deviceValue + "]\n}\n");
    EXPECT_EQ(Cli("diff device device" + state), 0) << Out() << Err();
}

} // namespace
