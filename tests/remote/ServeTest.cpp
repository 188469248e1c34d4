// `dsp4620-cli serve` end to end: the API against the emulated processor through the real
// transport, what reaches the wire (its --trace), refusals that send nothing, the live
// stream, many clients at once, and a clean stop that keeps the processor's state file.
#include "cli/CliFixture.h"
#include "link/Protocol.h"
#include "link/WireTrace.h"
#include "remote/HttpTestClient.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fcntl.h>
#include <fstream>
#include <nlohmann/json.hpp>
#include <poll.h>
#include <regex>
#include <set>
#include <signal.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using Json = nlohmann::json;

// A DSP parameter write: 02 09 00 block param count, then the (first) values.
std::string ParamWrite(int block, int param, const std::vector<std::string>& values,
                       size_t count = 0)
{
    // 16 bytes hold the 12 hex characters plus the terminator. Worked: ParamWrite(1, 0x14, {v})
    // gives "020900" "01" "14" "01" followed by v. A nonzero count replaces values.size() in the
    // head, and the values are appended as given.
    char head[16];
    std::snprintf(head, sizeof head, "020900%02x%02x%02zx", block, param,
                  count != 0 ? count : values.size());
    std::string out = head;
    for (const std::string& v : values) {
        out += v;
    }
    return out;
}

class ServeTest : public CliFixture
{
protected:
    void TearDown() override
    {
        // A test that left serve running kills it here, so the child never outlives its test.
        if (pid_ > 0) {
            Stop(SIGKILL);
        }
        CliFixture::TearDown();
    }

    // Starts serve on the emulated processor kept in state.bin; false when it did not say
    // where it listens.
    bool Serve(std::vector<std::string> extra = {})
    {
        // Port 0 lets the system pick the port. The token file and the trace live in the fixture's
        // folder, where the test can read them.
        std::vector<std::string> args = {
            DSP4620_CLI,   "serve",       "--emulate=" + Path("state.bin"),
            "--listen",    "127.0.0.1:0", "--token-file",
            Path("token"), "--trace",     Path("trace.txt")};
        args.insert(args.end(), extra.begin(), extra.end());
        int out[2];
        if (::pipe(out) != 0) {
            return false;
        }
        pid_ = ::fork();
        // In the child, stdout goes into the pipe and stderr into err.txt. Exit code 127 is used
        // when execv fails.
        if (pid_ == 0) {
            ::dup2(out[1], STDOUT_FILENO);
            ::close(out[0]);
            ::close(out[1]);
            const int err = ::open(Path("err.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(err, STDERR_FILENO);
            // argv points into the strings of args, which stay alive in the child until execv
            // replaces the process.
            std::vector<char*> argv;
            for (std::string& a : args) {
                argv.push_back(a.data());
            }
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(out[1]);
        out_ = out[0];
        // The capture group takes the port serve chose out of the address it prints.
        const std::regex at("room remote is at http://127\\.0\\.0\\.1:([0-9]+)/");
        const auto end = Clock::now() + 30s;
        while (Clock::now() < end) {
            // Line returns empty only at the end of the output or at the deadline, and either one
            // ends the search.
            const std::string line = Line(end);
            if (line.empty()) {
                break;
            }
            // Every line up to the address is kept, so the pairing test can check what was
            // printed.
            printed_ += line;
            std::smatch m;
            if (std::regex_search(line, m, at)) {
                port_ = static_cast<uint16_t>(std::stoi(m[1]));
                // The token file is read once the address has been printed. pop_back drops its
                // trailing newline: 65 bytes are 64 hex characters and the newline.
                token_ = Read("token");
                token_.pop_back();
                return true;
            }
        }
        return false;
    }

    // One line of serve's output (empty at its end or the deadline).
    std::string Line(Clock::time_point end)
    {
        // One byte is read at a time, so nothing after the newline is taken from the pipe; a later
        // Line call still finds the next line. The 50 ms poll keeps the deadline checked.
        std::string line;
        char ch = 0;
        while (Clock::now() < end) {
            pollfd p{out_, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) {
                continue;
            }
            // A read of 0 at end of output, or an error, returns whatever partial line there is.
            if (::read(out_, &ch, 1) != 1) {
                return line;
            }
            line += ch;
            if (ch == '\n') {
                return line;
            }
        }
        return line;
    }

    // Sends the signal and returns serve's exit status (-1 when it did not end in 20 s).
    int Stop(int signal = SIGTERM)
    {
        ::kill(pid_, signal);
        int status = 0;
        const auto end = Clock::now() + 20s;
        // WNOHANG is polled every 10 ms for up to 20 s. After that the child is killed and reaped,
        // and -1 is returned.
        while (::waitpid(pid_, &status, WNOHANG) == 0) {
            if (Clock::now() > end) {
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, &status, 0);
                pid_ = -1;
                return -1;
            }
            std::this_thread::sleep_for(10ms);
        }
        // Resetting pid_ keeps TearDown from signalling an already ended child.
        pid_ = -1;
        ::close(out_);
        // A child that a signal ended also gives -1.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    HttpReply Call(const std::string& method, const std::string& target,
                   const std::string& body = "")
    {
        return Http(port_, Authorised({method, target, body, {}, true}, token_));
    }
    Json CallJson(const std::string& method, const std::string& target,
                  const std::string& body = "")
    {
        const HttpReply r = Call(method, target, body);
        EXPECT_EQ(r.status, 200) << method << " " << target << " " << body << ": " << r.body;
        // With exceptions off, an unparsable body becomes a discarded value instead of throwing,
        // so a bad reply fails the comparison and does not abort the test.
        return Json::parse(r.body, nullptr, false);
    }

    // The reports sent after the first read synchronisation, without the status polls.
    std::vector<std::string> Sent()
    {
        // The trace is read afresh on every call, so the result always reflects everything sent so
        // far.
        std::istringstream in(Read("trace.txt"));
        std::vector<std::string> sent;
        std::string line;
        bool read = false;
        while (std::getline(in, line)) {
            // Only lines marked '>' are kept, the reports going to the processor.
            const auto entry = ParseWireTraceLine(line);
            if (!entry || entry->direction != '>') {
                continue;
            }
            if (!read && entry->report[1] == 0x62) { // the first read's last command
                sent.clear();
                read = true;
                continue;
            }
            // Status polls are left out, so the list changes only with what the API asks for.
            if (read && entry->report[1] != kCmdStatus) {
                // Each report is kept as the hex of its 61 bytes, and the tests compare leading
                // parts of it.
                sent.push_back(Hex(entry->report, 61));
            }
        }
        return sent;
    }

    pid_t pid_ = -1;
    int out_ = -1;
    uint16_t port_ = 0;
    std::string token_;
    std::string printed_;
};

bool StartsWith(const std::string& text, const std::string& head)
{
    // rfind at position 0 matches only at the start of text.
    return text.rfind(head, 0) == 0;
}

TEST_F(ServeTest, SettingsReadAsGetPrintsThemAndAStopKeepsTheState)
{
    ASSERT_TRUE(Serve()) << Err();
    // 65 bytes: a new 64-character token and its newline.
    EXPECT_EQ(Read("token").size(), 65u) << "a new token file";
    const Json changed = CallJson("PUT", "/api/v1/settings",
                                  R"({"mic.volume": 25, "music.mute": true, "echo-a.level": 12,
                                      "eq.main.3.type": "ls", "soundfield.listener": [1.5, 1]})");
    // The reply lists the changed settings with their keys in order, and the listener's second
    // number comes back as 1.0.
    EXPECT_EQ(changed.dump(), R"({"echo-a.level":12,"eq.main.3.type":"ls","mic.volume":25,)"
                              R"("music.mute":true,"soundfield.listener":[1.5,1.0]})");
    const HttpReply all = Call("GET", "/api/v1/settings");
    ASSERT_EQ(all.status, 200);
    EXPECT_EQ(CallJson("GET", "/api/v1/settings/mic.volume"), Json::parse(R"({"mic.volume":25})"));
    EXPECT_EQ(CallJson("GET", "/api/v1/settings/soundfield.listener"),
              Json::parse(R"({"soundfield.listener":[1.5,1]})"));

    EXPECT_EQ(Stop(SIGTERM), 0) << Err();
    // The emulated processor kept what the API set: read back from its state file, the same
    // text as the API's.
    ASSERT_EQ(Cli("get --json --emulate=" + Path("state.bin")), 0) << Err();
    // The state file reads back as exactly the text the API's GET returned.
    EXPECT_EQ(Out(), all.body);
}

TEST_F(ServeTest, SigintStopsCleanlyToo)
{
    ASSERT_TRUE(Serve()) << Err();
    ASSERT_EQ(Call("PUT", "/api/v1/settings", R"({"reverb.volume": 33})").status, 200);
    EXPECT_EQ(Stop(SIGINT), 0) << Err();
    ASSERT_EQ(Cli("get reverb.volume --emulate=" + Path("state.bin")), 0) << Err();
    EXPECT_EQ(Out(), "reverb.volume=33\n");
    // The farewell went out last.
    const std::vector<std::string> sent = Sent();
    ASSERT_FALSE(sent.empty());
    EXPECT_TRUE(StartsWith(sent.back(), "028a")) << sent.back();
}

TEST_F(ServeTest, APutSendsWhatTheSameSetSends)
{
    ASSERT_TRUE(Serve()) << Err();
    struct Case
    {
        const char* body;
        std::vector<std::string> reports;
    };
    // The hex of 1.0 is the value these cases expect for an unmuted switch.
    const std::string on = FloatHex(1.0f);
    // Worked numbers: "+5" after 25 gives 30, sent as 0.3, and "-500" stops at 0. The cases run in
    // order and depend on each other. mic.volume sends two writes, and music.volume sends one
    // write with six equal values.
    const Case cases[] = {
        {R"({"mic.volume": 25})",
         {ParamWrite(1, 0x14, {FloatHex(0.25f)}), ParamWrite(1, 0x21, {FloatHex(0.25f)})}},
        {R"({"mic.volume": "+5"})",
         {ParamWrite(1, 0x14, {FloatHex(0.3f)}), ParamWrite(1, 0x21, {FloatHex(0.3f)})}},
        {R"({"mic.volume": "-500"})",
         {ParamWrite(1, 0x14, {FloatHex(0.0f)}), ParamWrite(1, 0x21, {FloatHex(0.0f)})}},
        {R"({"music.volume": "50"})",
         {ParamWrite(4, 11, std::vector<std::string>(6, FloatHex(0.5f)))}},
        {R"({"echo.mute": true})", {ParamWrite(2, 29, {FloatHex(0.0f), FloatHex(0.0f)})}},
        {R"({"echo.mute": "off"})", {ParamWrite(2, 29, {on, on})}},
        {R"({"music.aux1": true})", {ParamWrite(4, 22, {on})}},
        {R"({"reverb.volume": 10, "echo.volume": 20})",
         {ParamWrite(3, 26, {FloatHex(0.1f), FloatHex(0.1f)}),
          ParamWrite(2, 28, {FloatHex(0.2f), FloatHex(0.2f)})}},
    };
    for (const Case& c : cases) {
        // before is taken again for each case, so only the reports from that PUT are compared.
        const size_t before = Sent().size();
        const HttpReply r = Call("PUT", "/api/v1/settings", c.body);
        ASSERT_EQ(r.status, 200) << c.body << ": " << r.body;
        const std::vector<std::string> sent = Sent();
        ASSERT_EQ(sent.size(), before + c.reports.size()) << c.body;
        for (size_t i = 0; i < c.reports.size(); ++i) {
            // The report is 61 bytes, longer than the parameter write, so only its leading part is
            // compared.
            EXPECT_EQ(sent[before + i].substr(0, c.reports[i].size()), c.reports[i])
                << c.body << " report " << i;
        }
    }
    // A relative change stops at the top of the range and says where it ended.
    EXPECT_EQ(CallJson("PUT", "/api/v1/settings", R"({"music.volume": "+500"})"),
              Json::parse(R"({"music.volume": 99})"));
}

TEST_F(ServeTest, RefusedRequestsSendNothing)
{
    ASSERT_TRUE(Serve()) << Err();
    struct Case
    {
        std::string method;
        std::string target;
        std::string body;
        int status;
        const char* message; // a part of the error text
    };
    // Each case must fail with its status, include its text in the body and send nothing. The
    // paths containing .. must get 404 and no file content.
    const Case cases[] = {
        {"PUT", "/api/v1/settings", R"({"mic.volume": 150})", 400, "mic.volume=150: out of range"},
        {"PUT", "/api/v1/settings", R"({"mic.volume": 12.5})", 400, "not a whole number"},
        {"PUT", "/api/v1/settings", R"({"mic.volume": true})", 400, "mic.volume"},
        {"PUT", "/api/v1/settings", R"({"mic.volume": [1, 2]})", 400,
         "mic.volume: a value of "
         "the wrong type"},
        {"PUT", "/api/v1/settings", R"({"mic.volume": "+x"})", 400, "mic.volume"},
        {"PUT", "/api/v1/settings", R"({"mic.mute": "maybe"})", 400, "mic.mute=maybe"},
        {"PUT", "/api/v1/settings", R"({"eq.main.3.type": 2})", 400, "eq.main.3.type"},
        {"PUT", "/api/v1/settings", R"({"no.such": 1})", 400, "no.such: no such setting"},
        // One bad value stops the whole request, the good ones before it too.
        {"PUT", "/api/v1/settings", R"({"music.volume": 10, "reverb.volume": 100})", 400,
         "reverb.volume=100"},
        {"PUT", "/api/v1/settings", R"({})", 400, "no setting given"},
        {"PUT", "/api/v1/settings", R"([1])", 400, "JSON object"},
        {"PUT", "/api/v1/settings", R"({"mic.volume": )", 400, "not JSON"},
        {"PUT", "/api/v1/settings/mic.volume", R"({"mic.volume": 1})", 405, "not allowed"},
        {"DELETE", "/api/v1/settings", "", 405, "not allowed"},
        {"GET", "/api/v1/settings/no.such", "", 404, "no.such: no such setting"},
        {"GET", "/api/v1/nothing", "", 404, "no such resource"},
        {"GET", "/api/v1/../../../etc/passwd", "", 404, ""},
        {"GET", "/api/v1/settings/../../../etc/passwd", "", 404, ""},
        {"GET", "/api/v1/%2e%2e/%2e%2e/etc/passwd", "", 404, ""},
        {"POST", "/api/v1/mode", R"({"action": "recall", "mode": 5})", 400, "mode: a whole number"},
        {"POST", "/api/v1/mode", R"({"action": "recall", "mode": 0})", 400, "1..4"},
        {"POST", "/api/v1/mode", R"({"action": "recall", "mode": 1.5})", 400, "1..4"},
        {"POST", "/api/v1/mode", R"({"action": "erase", "mode": 1})", 400, "action"},
        {"POST", "/api/v1/mode", R"("recall")", 400, "JSON object"},
        {"GET", "/api/v1/mode", "", 405, "not allowed"},
        {"POST", "/api/v1/status", "{}", 405, "not allowed"},
    };
    // before is taken once, and every case is compared against it.
    const std::vector<std::string> before = Sent();
    for (const Case& c : cases) {
        const HttpReply r = Call(c.method, c.target, c.body);
        EXPECT_EQ(r.status, c.status) << c.method << " " << c.target << " " << c.body;
        EXPECT_NE(r.body.find(c.message), std::string::npos) << r.body;
        EXPECT_EQ(r.body.find("root:"), std::string::npos);
        // Sent is compared after every case, so a case that does send something is named.
        EXPECT_EQ(Sent(), before) << c.method << " " << c.target << " " << c.body;
    }
    // Without a token, a too large body, the wrong content type: refused, nothing sent.
    EXPECT_EQ(Http(port_, {"PUT", "/api/v1/settings", R"({"mic.volume": 1})", {}, true}).status,
              401);
    // The body is over 70000 bytes, beyond 64 KiB, and gets 413.
    EXPECT_EQ(Call("PUT", "/api/v1/settings", "{\"mic.volume\": 1" + std::string(70000, ' ') + "}")
                  .status,
              413);
    // With json false the body goes out without the JSON content type, which gets 415.
    EXPECT_EQ(Http(port_, Authorised({"PUT", "/api/v1/settings", R"({"mic.volume": 1})", {}, false},
                                     token_))
                  .status,
              415);
    EXPECT_EQ(Sent(), before);
    // mic.volume still reads 80 after all the refused writes to it.
    EXPECT_EQ(CallJson("GET", "/api/v1/settings/mic.volume"), Json::parse(R"({"mic.volume":80})"));
}

TEST_F(ServeTest, ModesAndStatus)
{
    ASSERT_TRUE(Serve()) << Err();
    const Json status = CallJson("GET", "/api/v1/status");
    EXPECT_EQ(status["connected"], true);
    EXPECT_EQ(status["model"], "KW4620M");
    EXPECT_EQ(status["mode"], 1);
    EXPECT_EQ(status["modeNames"].size(), 4u);
    // The status reports ten levels and four mode names.
    EXPECT_EQ(status["levels"].size(), 10u);
    EXPECT_TRUE(status["musicLevel"].is_number_integer());

    // Store the present setting into mode 3 with a changed volume, change it again, recall 3:
    // the processor's mode brings the stored volume back.
    ASSERT_EQ(Call("PUT", "/api/v1/settings", R"({"music.volume": 41})").status, 200);
    size_t before = Sent().size();
    EXPECT_EQ(CallJson("POST", "/api/v1/mode", R"({"action": "store", "mode": 3})"),
              Json::parse(R"({"action": "store", "mode": 3})"));
    std::vector<std::string> sent = Sent();
    // A store sends exactly one report, starting with 020402.
    ASSERT_EQ(sent.size(), before + 1);
    EXPECT_TRUE(StartsWith(sent.back(), "020402")) << sent.back();
    ASSERT_EQ(Call("PUT", "/api/v1/settings", R"({"music.volume": 9})").status, 200);
    before = Sent().size();
    // A recall sends one or more reports, the first of them starting with 020502.
    EXPECT_EQ(CallJson("POST", "/api/v1/mode", R"({"action": "recall", "mode": 3})")["mode"], 3);
    sent = Sent();
    ASSERT_GT(sent.size(), before);
    EXPECT_TRUE(StartsWith(sent[before], "020502")) << sent[before];
    // The recall brings back the 41 that mode 3 stored, not the 9 set afterwards.
    EXPECT_EQ(CallJson("GET", "/api/v1/settings/music.volume"),
              Json::parse(R"({"music.volume": 41})"));
    EXPECT_EQ(CallJson("GET", "/api/v1/status")["mode"], 3);
}

TEST_F(ServeTest, TheLiveStreamCarriesChangesAndLevels)
{
    ASSERT_TRUE(Serve()) << Err();
    // The phone connects before the PUT, so it receives the change message.
    WsTestClient phone(port_, {{"Authorization", "Bearer " + token_}});
    ASSERT_TRUE(phone.Open());
    ASSERT_EQ(Call("PUT", "/api/v1/settings", R"({"music.volume": 44, "echo-b.level": 7})").status,
              200);
    bool sawChange = false;
    int levels = 0;
    const auto end = Clock::now() + 10s;
    // The loop stops once a change and two level messages have been seen, or after 10 s. A nullopt
    // from Next means the stream ended, and messages of other types are skipped.
    while (Clock::now() < end && !(sawChange && levels >= 2)) {
        const std::optional<std::string> m = phone.Next(5s);
        ASSERT_TRUE(m) << "the stream ended";
        const Json message = Json::parse(*m);
        if (message["type"] == "settings" && message["values"].contains("music.volume")) {
            EXPECT_EQ(message["values"]["music.volume"], 44);
            EXPECT_EQ(message["values"]["echo-b.level"], 7);
            sawChange = true;
        } else if (message["type"] == "levels") {
            EXPECT_EQ(message["levels"].size(), 10u);
            ++levels;
        }
    }
    EXPECT_TRUE(sawChange);
    EXPECT_GE(levels, 2);
}

TEST_F(ServeTest, ThirtyTwoClientsWritingAtOnce)
{
    ASSERT_TRUE(Serve()) << Err();
    constexpr int kClients = 32;
    constexpr int kWrites = 100;
    std::atomic<int> failures{0};
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c) {
        // Each thread uses its own keep-alive connection for 100 PUTs in a row.
        clients.emplace_back([this, c, &failures] {
            HttpTestConnection connection(port_);
            for (int i = 0; i < kWrites; ++i) {
                // Client c writes only its own value, 1 + c.
                const HttpReply r =
                    connection.Send(Authorised({"PUT",
                                                "/api/v1/settings",
                                                "{\"mic.volume\": " + std::to_string(1 + c) + "}",
                                                {},
                                                true},
                                               token_));
                failures += r.status != 200;
            }
        });
    }
    for (std::thread& t : clients) {
        t.join();
    }
    EXPECT_EQ(failures, 0);
    // The value left standing is one client's, somewhere from 1 to 32.
    const int final = CallJson("GET", "/api/v1/settings/mic.volume")["mic.volume"];
    EXPECT_GE(final, 1);
    EXPECT_LE(final, kClients);
    // The processor got the writes (a write of the value already set sends nothing), the
    // last one being the value that stands.
    const std::vector<std::string> sent = Sent();
    ASSERT_FALSE(sent.empty());
    // Each mic.volume write sends at most two reports, so at most 2 × 32 × 100 = 6400.
    ASSERT_LE(sent.size(), 2u * kClients * kWrites);
    // 20 hex characters cover the 6-byte head and the 4-byte float. The last report must be the
    // second mic.volume write, carrying final divided by 100.
    EXPECT_EQ(sent.back().substr(0, 20),
              ParamWrite(1, 0x21, {FloatHex(static_cast<float>(final) / 100.0f)}));
}

TEST_F(ServeTest, ThePairingAddressIsPrintedOnlyWhenAsked)
{
    ASSERT_TRUE(Serve()) << Err();
    // Without the flag nothing mentions pairing, and the token is never printed.
    EXPECT_EQ(printed_.find("pairing"), std::string::npos) << printed_;
    EXPECT_EQ(printed_.find(token_), std::string::npos);
    EXPECT_EQ(Stop(), 0);
    printed_.clear();
    ASSERT_TRUE(Serve({"--print-pairing"})) << Err();
    // The pairing address is expected on the line after the listening address.
    const std::string line = Line(Clock::now() + 10s);
    std::smatch m;
    // The code is 32 lower-case hex characters.
    ASSERT_TRUE(std::regex_search(line, m, std::regex("#pair=([0-9a-f]{32})"))) << line;
    const HttpReply paired =
        Http(port_, {"POST", "/api/v1/pair", "{\"code\":\"" + m[1].str() + "\"}", {}, true});
    EXPECT_EQ(paired.status, 200);
    EXPECT_EQ(Json::parse(paired.body)["token"], token_);
    // The pairing code never appears on stderr.
    EXPECT_EQ(Read("err.txt").find(m[1].str()), std::string::npos);
}

TEST_F(ServeTest, BadArgumentsAndTokenFilesStopItBeforeAnythingListens)
{
    // Bad arguments end serve with exit code 2, an unusable token file with 1, and --help with 0.
    EXPECT_EQ(Cli("serve --emulate --listen localhost:80"), 2);
    EXPECT_NE(Err().find("--listen: 'localhost' is not an IP address"), std::string::npos) << Err();
    EXPECT_EQ(Cli("serve --emulate --frobnicate"), 2);
    // The token is valid, so only the 0644 mode makes serve refuse the file.
    Write("open-token", "0123456789abcdef0123\n");
    std::filesystem::permissions(Path("open-token"), std::filesystem::perms(0644));
    EXPECT_EQ(Cli("serve --emulate --token-file " + Path("open-token")), 1);
    EXPECT_NE(Err().find(Path("open-token") + ": may be read by other users"), std::string::npos)
        << Err();
    EXPECT_EQ(Cli("serve --help"), 0);
    EXPECT_NE(Out().find("--listen HOST:PORT"), std::string::npos);
}

} // namespace
