/*
 * A gtest fixture that runs the command-line tool inside a scratch directory made fresh for each
 * test and removed afterwards, with its standard output and error sent to out.txt and err.txt
 * there. Helpers read and write files in that directory, pull the sent reports out of a wire
 * trace, and format reports and floats as the lowercase hex text the tests compare.
 */
#include "cli/CliFixture.h"

#include "link/WireTrace.h"
#include "support/ScratchDir.h"

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

void CliFixture::SetUp()
{
    dir_ = MakeScratchDir("dsp4620-clitest-");
}

void CliFixture::TearDown()
{
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of teardown.
    fs::remove_all(dir_, ec);
}

int CliFixture::Cli(const std::string& arguments) const
{
    const std::string command = std::string(DSP4620_CLI) + " " + arguments + " >" +
                                Path("out.txt") + " 2>" + Path("err.txt");
    const int status = std::system(command.c_str());
    // std::system returns a wait status: a normal exit yields the tool's own code (the tests
    // expect 0, 1 or 2), while a run killed by a signal gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string CliFixture::Read(const std::string& name) const
{
    std::ifstream in(Path(name), std::ios::binary);
    // A missing file leaves the stream failed, so the result is an empty string rather than an
    // error.
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

void CliFixture::Write(const std::string& name, const std::string& text) const
{
    std::ofstream(Path(name), std::ios::binary) << text;
}

std::vector<Report> CliFixture::SentAfterRead(const std::string& traceName) const
{
    std::istringstream in(Read(traceName));
    std::vector<Report> sent;
    std::string line;
    // Each read-synchronisation command clears what was gathered, so only reports sent after the
    // last one count; answers and unparsable lines are skipped, and without a 0x8A report the
    // whole rest of the trace is kept.
    while (std::getline(in, line)) {
        const auto entry = ParseWireTraceLine(line);
        if (!entry || entry->direction != '>') {
            continue;
        }
        if (entry->report[1] == 0x62) { // the read synchronisation's last command
            sent.clear();
            continue;
        }
        if (entry->report[1] == 0x8A) {
            break;
        }
        sent.push_back(entry->report);
    }
    return sent;
}

std::string Hex(const Report& report, size_t length)
{
    std::string out;
    char two[3];
    for (size_t i = 0; i < length && i < report.size(); ++i) {
        std::snprintf(two, sizeof two, "%02x", report[i]);
        out += two;
    }
    return out;
}

std::string FloatHex(float value)
{
    char text[9];
    // The float's bit pattern as eight hex digits, for example 1.0f gives 3f800000; nine chars
    // hold the digits and the terminator.
    std::snprintf(text, sizeof text, "%08x", std::bit_cast<uint32_t>(value));
    return text;
}
