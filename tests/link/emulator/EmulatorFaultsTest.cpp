// The emulated processor's faults as the command lines give them: the fault list read into
// options, and the processor started with them losing answers or falling silent.
#include "LinkedProcessor.h"

#include <gtest/gtest.h>

#include <string>

using namespace std::chrono_literals;

namespace {

// One row of the parsing table: the fault list as typed, whether it is accepted, and the values
// the parsed faults must then hold.
struct FaultCase
{
    const char* faultList;
    bool ok;
    long latencyMs; // -1: not given
    bool silent;
    // Expected dropEvery, where 0 means no answer is dropped.
    unsigned drop;
    const char* error; // part of the message when refused
};

TEST(EmulatorFaults, ParsesTheFaultListOrNamesTheBadPart)
{
    // Items are separated by commas and matched case-sensitively, so an empty item (as in "" or a
    // trailing comma) is refused as an unknown fault. Latency takes whole milliseconds from 0 to
    // 60000 and drop a count from 1 to 1000000. A value too large for an integer is refused, not
    // wrapped.
    const FaultCase cases[] = {
        {"silent", true, -1, true, 0, ""},
        {"latency:4", true, 4, false, 0, ""},
        {"latency:0", true, 0, false, 0, ""},
        {"latency:60000", true, 60000, false, 0, ""},
        {"drop:3", true, -1, false, 3, ""},
        {"drop:1", true, -1, false, 1, ""},
        {"latency:40,drop:5", true, 40, false, 5, ""},
        {"drop:2,silent,latency:7", true, 7, true, 2, ""},
        {"", false, -1, false, 0, "unknown fault ''"},
        {"silent,", false, -1, false, 0, "unknown fault ''"},
        {"quiet", false, -1, false, 0, "unknown fault 'quiet'"},
        {"latency", false, -1, false, 0, "unknown fault 'latency'"},
        {"latency:", false, -1, false, 0, "latency takes whole milliseconds"},
        {"latency:-1", false, -1, false, 0, "latency takes whole milliseconds"},
        {"latency:60001", false, -1, false, 0, "latency takes whole milliseconds"},
        {"latency:4ms", false, -1, false, 0, "(not '4ms')"},
        {"drop:0", false, -1, false, 0, "drop takes a count 1..1000000"},
        {"drop:x", false, -1, false, 0, "(not 'x')"},
        {"drop:99999999999999999999", false, -1, false, 0, "drop takes a count"},
        {"silent:1", false, -1, false, 0, "unknown fault 'silent:1'"},
        {"SILENT", false, -1, false, 0, "unknown fault 'SILENT'"},
    };
    for (const FaultCase& c : cases) {
        EmulatorFaults faults;
        std::string error;
        EXPECT_EQ(ParseEmulatorFaults(c.faultList, &faults, &error), c.ok) << c.faultList;
        if (!c.ok) {
            EXPECT_NE(error.find(c.error), std::string::npos) << c.faultList << ": " << error;
            // Each case starts from empty faults, so a refused list must leave them empty. Parsing
            // does not stop halfway with some items already applied.
            EXPECT_FALSE(faults.latency || faults.silent || faults.dropEvery != 0)
                << c.faultList << ": a refused list changes nothing";
            continue;
        }
        // The latency is optional, and an absent one is compared as -1.
        EXPECT_EQ(faults.latency ? faults.latency->count() : -1, c.latencyMs) << c.faultList;
        EXPECT_EQ(faults.silent, c.silent) << c.faultList;
        EXPECT_EQ(faults.dropEvery, c.drop) << c.faultList;
    }
}

TEST(EmulatorFaults, SeveralListsAddUpAndApplyToTheOptions)
{
    EmulatorFaults faults;
    std::string error;
    ASSERT_TRUE(ParseEmulatorFaults("latency:9", &faults, &error));
    // A second list adds to the faults the first one set instead of replacing them.
    ASSERT_TRUE(ParseEmulatorFaults("drop:4", &faults, &error));
    EmulatorOptions options;
    options.latency = 0ms;
    // Only the faults that were given overwrite the options, so the preset 0 ms latency becomes 9
    // ms.
    ApplyEmulatorFaults(faults, &options);
    EXPECT_EQ(options.latency, 9ms);
    EXPECT_EQ(options.dropEvery, 4u);
    EXPECT_FALSE(options.silentAfterFirstRead);

    EmulatorOptions untouched;
    untouched.latency = 0ms;
    ApplyEmulatorFaults(EmulatorFaults{}, &untouched);
    EXPECT_EQ(untouched.latency, 0ms) << "no latency fault keeps the latency";
}

TEST(EmulatorFaults, DropFromTheStartLosesEveryNthAnswer)
{
    EmulatorOptions options = FastOptions();
    // With dropEvery 3, the third and sixth of the six requests get no answer.
    options.dropEvery = 3;
    LinkedProcessor p(options);
    for (int mode = 0; mode < 6; ++mode) {
        p.Send({0x0A, 0x00, 1, 20 + mode, 1});
    }
    std::vector<int> answered;
    // Collects answers until none arrives within 200 ms. Byte 4 echoes the 20 + mode that was
    // sent, so the list shows which requests were answered.
    while (const auto r = p.link->Next(200ms)) {
        answered.push_back((*r)[4]);
    }
    EXPECT_EQ(answered, (std::vector<int>{20, 21, 23, 24})) << "the 3rd and 6th are lost";
}

TEST(EmulatorFaults, SilentAnswersTheFirstReadUpToItsKeyTableThenNothing)
{
    EmulatorOptions options = FastOptions();
    options.silentAfterFirstRead = true;
    LinkedProcessor p(options);
    // The identification, a parameter read and the key table read 0x62 are all answered. The first
    // read ends with 0x62, and the processor stays silent from then on.
    EXPECT_EQ(p.Ask({0x80})[1], 0x80);
    EXPECT_EQ(p.Ask({0x0A, 0x00, 1, 20, 1})[1], 0x0A);
    EXPECT_EQ(p.Ask({0x62})[1], 0x62) << "the key table read closing the read is answered";
    p.Send({0x07});
    p.Send({0x0E});
    p.Send({0x09, 0x00, 1, 20, 1, 0x3F, 0x80, 0, 0});
    EXPECT_FALSE(p.link->Next(200ms)) << "nothing answers after the first read";
    // Silence drops only the answers: the processor still counts each request, here 0x0E once.
    EXPECT_EQ(p.processor->RequestCount(0x0E), 1u) << "commands are still counted";
}

} // namespace
