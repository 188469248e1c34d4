// Tokens, pairing codes, the slow-down of failed attempts and the token file.
#include "remote/RemoteAccess.h"

#include "remote/TokenFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// Each case gives two C strings and whether ConstantTimeEqual must call them equal: both empty, a
// difference in the last or first letter, either side a prefix of the other, and letter case.
TEST(ConstantTimeEqual, EqualOnlyForTheSameText)
{
    struct Case
    {
        const char* a;
        const char* b;
        bool equal;
    };
    const Case cases[] = {
        {"", "", true},        {"abc", "abc", true},   {"abc", "abd", false},
        {"abc", "ab", false},  {"ab", "abc", false},   {"", "a", false},
        {"xbc", "abc", false}, {"abc\0", "abc", true}, // C strings: the same three letters
        {"ABC", "abc", false},
    };
    for (const Case& c : cases) {
        // Both strings go into the failure message, so a failing case names itself.
        EXPECT_EQ(ConstantTimeEqual(c.a, c.b), c.equal) << c.a << " / " << c.b;
    }
}

TEST(AccessToken, Has256RandomBitsAsHex)
{
    // Two tokens are drawn so the test can also see that successive calls differ. 64 lower-case
    // hex characters hold 256 bits, four per character.
    const std::string a = NewAccessToken();
    const std::string b = NewAccessToken();
    EXPECT_EQ(a.size(), 64u);
    EXPECT_EQ(a.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_NE(a, b);
}

TEST(PairingCodes, ValidOnceWithinItsLifetime)
{
    // Worked numbers: with a 120 s lifetime and the code made at t0, a take at t0 + 119 s is still
    // inside it. The next test shows that exactly t0 + lifetime is already outside.
    PairingCodes codes(120s);
    const RemoteClock::time_point t0{};
    const std::string code = codes.Make(t0);
    EXPECT_EQ(code.size(), 32u);
    std::string wrong = code;
    // The last character is changed to a different hex digit, so the wrong code differs from the
    // real one in a single place, which is the closest possible near miss.
    wrong.back() = wrong.back() == '0' ? '1' : '0';
    EXPECT_FALSE(codes.Take(wrong, t0));
    // An empty code must not match, even while a real code is pending.
    EXPECT_FALSE(codes.Take("", t0));
    EXPECT_TRUE(codes.Pending(t0 + 119s));
    EXPECT_TRUE(codes.Take(code, t0 + 119s));
    // The successful take removes the code, so the same call at the same moment now fails and
    // Pending turns false.
    EXPECT_FALSE(codes.Take(code, t0 + 119s)) << "a code is used once";
    EXPECT_FALSE(codes.Pending(t0 + 119s));
}

TEST(PairingCodes, ExpiresAfterTwoMinutes)
{
    // A default-constructed PairingCodes has the two-minute lifetime, as Expiry shows.
    PairingCodes codes;
    const RemoteClock::time_point t0{};
    const std::string code = codes.Make(t0);
    EXPECT_EQ(codes.Expiry(), t0 + 2min);
    // The lifetime's end is exclusive: at exactly Expiry the code is refused.
    EXPECT_FALSE(codes.Take(code, t0 + 2min));
    EXPECT_FALSE(codes.Pending(t0 + 2min));
}

TEST(PairingCodes, ANewCodeRetiresTheOldOne)
{
    PairingCodes codes;
    const RemoteClock::time_point t0{};
    const std::string first = codes.Make(t0);
    // The second code is made while the first is still within its lifetime. Only the newest is
    // kept, so the first fails even at t0 + 2 s.
    const std::string second = codes.Make(t0 + 1s);
    EXPECT_NE(first, second);
    EXPECT_FALSE(codes.Take(first, t0 + 2s));
    EXPECT_TRUE(codes.Take(second, t0 + 2s));
}

TEST(AuthThrottle, EachFailureInARowWaitsTwiceAsLongUpToTheLongest)
{
    // As these tests use them, the four values are the first delay, the longest delay, how long a
    // quiet address is remembered, and how many addresses are remembered.
    AuthThrottle throttle({100ms, 1000ms, 60s, 16});
    const RemoteClock::time_point t0{};
    // Worked numbers: 100, 200, 400 and 800 ms double each time. The fifth would be 1600 ms but is
    // capped at the 1000 ms longest delay, and the sixth stays there.
    const std::chrono::milliseconds expected[] = {100ms, 200ms, 400ms, 800ms, 1000ms, 1000ms};
    for (size_t i = 0; i < std::size(expected); ++i) {
        // The failures are one second apart, well inside the 60 s memory, so each one counts as
        // another in a row.
        EXPECT_EQ(throttle.Failed("10.0.0.7", t0 + std::chrono::seconds(i)), expected[i]) << i;
    }
    // Another address is not slowed down by the first one's failures.
    EXPECT_EQ(throttle.Failed("10.0.0.8", t0), 100ms);
}

TEST(AuthThrottle, ASuccessOrAQuietMinuteForgets)
{
    AuthThrottle throttle({100ms, 1000ms, 60s, 16});
    const RemoteClock::time_point t0{};
    throttle.Failed("a", t0);
    throttle.Failed("a", t0);
    // Failures reports the present count without adding one, unlike Failed.
    EXPECT_EQ(throttle.Failures("a", t0), 2);
    throttle.Succeeded("a");
    // After Succeeded the count starts again, so the next failure waits only the first delay.
    EXPECT_EQ(throttle.Failed("a", t0), 100ms);
    // The last failure was at t0 and this one comes at t0 + 61 s, more than the 60 s memory, so
    // the count also starts again.
    EXPECT_EQ(throttle.Failed("a", t0 + 61s), 100ms) << "forgotten after a quiet minute";
}

TEST(AuthThrottle, RemembersABoundedNumberOfAddresses)
{
    // Only four addresses are remembered. The 100 distinct addresses below each fail once, 1 ms
    // apart, so the earliest are pushed out.
    AuthThrottle throttle({100ms, 1000ms, 60s, 4});
    const RemoteClock::time_point t0{};
    for (int i = 0; i < 100; ++i) {
        throttle.Failed("10.0.0." + std::to_string(i), t0 + std::chrono::milliseconds(i));
    }
    EXPECT_EQ(throttle.Failures("10.0.0.0", t0 + 1s), 0) << "the oldest was dropped";
    EXPECT_EQ(throttle.Failures("10.0.0.99", t0 + 1s), 1);
}

class TokenFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The folder name carries the process id and the test's name, so parallel runs and
        // separate tests never share a directory. remove_all clears what an earlier crashed run
        // left behind.
        dir_ = std::filesystem::temp_directory_path() /
               ("dsp4620-token-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        // Ordinary users may enter, not write.
        std::filesystem::permissions(dir_, std::filesystem::perms(0755));
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string Path(const char* name) const { return (dir_ / name).string(); }
    // The ofstream temporary is closed at the end of its statement, before chmod runs. The default
    // mode 0600 is the one a valid token file has in these tests.
    void Write(const char* name, const std::string& text, int mode = 0600) const
    {
        std::ofstream(Path(name)) << text;
        ::chmod(Path(name).c_str(), static_cast<mode_t>(mode));
    }

    // LoadOrCreateTokenFile in a child that runs as the ordinary user "nobody"; its error text
    // (empty when it succeeded).
    std::string AsOrdinaryUser(const std::string& path) const
    {
        // The pipe carries the child's error text back to the test process.
        int fds[2];
        EXPECT_EQ(::pipe(fds), 0);
        // Only the forked child gives up root, because setuid cannot be undone in the process that
        // goes on running the tests.
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(fds[0]);
            // The group is changed before the user, because once setuid leaves root setgid is no
            // longer permitted. The getuid check confirms the drop took effect, and exit code 3
            // makes the parent's status check fail.
            if (::setgid(65534) != 0 || ::setuid(65534) != 0 || ::getuid() == 0) {
                ::_exit(3);
            }
            const TokenFileResult r = LoadOrCreateTokenFile(path);
            const std::string out = r.ok ? "" : r.error;
            // The byte count is not checked; the parent simply reads whatever arrives.
            [[maybe_unused]] const ssize_t n = ::write(fds[1], out.data(), out.size());
            ::_exit(0);
        }
        ::close(fds[1]);
        std::string out;
        char buffer[512];
        ssize_t n = 0;
        // The parent has closed its own write end, so read returns 0 once the child exits. Without
        // that close this loop would never end.
        while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0) {
            out.append(buffer, static_cast<size_t>(n));
        }
        ::close(fds[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        // A nonzero exit, such as 3 from a failed privilege drop, fails the test instead of
        // passing silently on an empty message.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child could not drop "
                                                                      "its privileges";
        return out;
    }

    std::filesystem::path dir_;
};

TEST_F(TokenFileTest, AMissingFileIsCreatedPrivateWithANewToken)
{
    // The parent folders do not exist yet, so LoadOrCreateTokenFile must create them as well as
    // the file.
    const std::string path = Path("conf/dsp4620/remote-token");
    const TokenFileResult made = LoadOrCreateTokenFile(path);
    ASSERT_TRUE(made.ok) << made.error;
    EXPECT_TRUE(made.created);
    EXPECT_EQ(made.token.size(), 64u);
    struct stat st
    {
    };
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // Only the permission bits are compared, not the file-type bits.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // A second call finds the file it made, reports created as false and returns the same token.
    const TokenFileResult again = LoadOrCreateTokenFile(path);
    ASSERT_TRUE(again.ok) << again.error;
    EXPECT_FALSE(again.created);
    EXPECT_EQ(again.token, made.token);
}

TEST_F(TokenFileTest, UnusableFilesAreRefusedWithTheirReason)
{
    struct Case
    {
        const char* content;
        int mode;
        const char* reason;
    };
    // Each case gives a file content, a mode and a piece of the expected message. The 0644 and
    // 0640 cases hold a valid token, so only the mode makes them fail.
    const Case cases[] = {
        {"", 0600, "no usable token"},
        {"short\n", 0600, "no usable token"},
        {"a token with blanks in it\n", 0600, "no usable token"},
        {"0123456789abcdef\nsecond line\n", 0600, "more than one line"},
        {"0123456789abcdef\n", 0644, "chmod 600"},
        {"0123456789abcdef\n", 0640, "chmod 600"},
    };
    for (const Case& c : cases) {
        // Every case rewrites the same file and then sets that case's mode.
        Write("token", c.content, c.mode);
        const TokenFileResult r = LoadOrCreateTokenFile(Path("token"));
        EXPECT_FALSE(r.ok) << c.content;
        EXPECT_NE(r.error.find(c.reason), std::string::npos) << r.error;
        // rfind with position 0 succeeds only when the message begins with the file's path.
        EXPECT_EQ(r.error.rfind(Path("token"), 0), 0u) << "the message names the file";
    }
    // A trailing carriage return and newline are not part of the token, and 16 hex characters are
    // long enough to be accepted.
    Write("token", "0123456789abcdef\r\n");
    const TokenFileResult r = LoadOrCreateTokenFile(Path("token"));
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.token, "0123456789abcdef");
}

TEST_F(TokenFileTest, AnotherUsersFileOrFolderIsRefusedToAnOrdinaryUser)
{
    Write("token", "0123456789abcdef\n");
    // The test process wrote the file with mode 0600, so the child running as another user cannot
    // open it, and the error carries the system's reason text.
    const std::string unreadable = AsOrdinaryUser(Path("token"));
    EXPECT_NE(unreadable.find("cannot read the token file: Permission denied"), std::string::npos)
        << unreadable;
    const std::string uncreatable = AsOrdinaryUser(Path("new-token"));
    EXPECT_NE(uncreatable.find("cannot create the token file: Permission denied"),
              std::string::npos)
        << uncreatable;
    // The failed create leaves no file behind. dir_ is 0755, so the child can enter it but not
    // write to it.
    EXPECT_FALSE(std::filesystem::exists(Path("new-token")));
}

} // namespace
