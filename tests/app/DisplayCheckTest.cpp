// Without a display the program says so and ends as a failed start, instead of aborting in Qt.
#include "app/DisplayCheck.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// One table row: the four inputs of DisplayMissing, in its argument order, and whether it must
// report a missing display.
struct DisplayCase
{
    const char* platformArgument;
    const char* qpaPlatform;
    const char* display;
    const char* waylandDisplay;
    bool missing;
};

TEST(DisplayCheck, APlatformThatNeedsADisplayWithNoneNamedIsMissingOne)
{
    // A row counts as missing only when its platform needs a display and neither display variable
    // names one. A -platform argument beats QT_QPA_PLATFORM both ways. In a semicolon list, one
    // entry that needs no display is enough. Text after a colon does not change the platform, so
    // "xcb:x=1" still counts as xcb.
    const DisplayCase cases[] = {
        {"", "", "", "", true}, // Qt's default platform
        {"", "xcb", "", "", true},
        {"", "wayland", "", "", true},
        {"", "wayland-egl", "", "", true},
        {"", "wayland;xcb", "", "", true},
        {"", "", ":0", "", false},
        {"", "", "", "wayland-0", false},
        {"", "xcb", ":1", "", false},
        {"", "offscreen", "", "", false},
        {"", "minimal", "", "", false},
        {"", "wayland;offscreen", "", "", false}, // one of the list needs none
        {"offscreen", "xcb", "", "", false},      // -platform wins over the variable
        {"xcb", "offscreen", "", "", true},
        {"", "vnc:size=800x600", "", "", false},
        {"", "xcb:x=1", "", "", true},
    };
    for (const DisplayCase& c : cases) {
        // A failing row is named by its four inputs joined with bars, because the loop alone would
        // not say which row failed.
        SCOPED_TRACE(std::string(c.platformArgument) + "|" + c.qpaPlatform + "|" + c.display + "|" +
                     c.waylandDisplay);
        EXPECT_EQ(DisplayMissing(c.platformArgument, c.qpaPlatform, c.display, c.waylandDisplay),
                  c.missing);
    }
}

TEST(DisplayCheck, PlatformArgumentIsFoundWithOneOrTwoDashes)
{
    // The value after -platform or --platform is returned; a flag with nothing after it, or no
    // flag, gives an empty string.
    EXPECT_EQ(PlatformArgument({"dsp4620", "--emulate", "-platform", "offscreen"}), "offscreen");
    EXPECT_EQ(PlatformArgument({"dsp4620", "--platform", "xcb", "x.W6v9"}), "xcb");
    EXPECT_EQ(PlatformArgument({"dsp4620", "-platform"}), "");
    EXPECT_EQ(PlatformArgument({"dsp4620", "--emulate"}), "");
}

// The program itself, started with no display and with one that cannot be reached.
TEST(DisplayCheck, TheProgramWithoutADisplaySaysSoAndExitsWithOne)
{
    QTemporaryDir dir;
    struct Run
    {
        const char* display;
        const char* expected;
    };
    const Run runs[] = {
        {nullptr, "no display found"},
        {":9871", "DISPLAY=:9871 could not be opened"},
    };
    for (const Run& r : runs) {
        SCOPED_TRACE(r.display ? r.display : "(none)");
        // Both display variables are removed and xcb is forced, so the result does not depend on
        // the machine's own display. Only the second run then names one, which the program must
        // fail to open.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("XDG_RUNTIME_DIR", dir.path());
        if (r.display) {
            env.insert("DISPLAY", r.display);
        }
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(DSP4620_PROGRAM, {"--emulate", "--settings", dir.filePath("settings.ini")});
        // A NormalExit with code 1 tells the program's own refusal apart from an abort inside Qt,
        // which would show as a crash.
        ASSERT_TRUE(p.waitForFinished(20000));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << "a crash, not an orderly end";
        EXPECT_EQ(p.exitCode(), 1);
        const QString err = QString::fromLocal8Bit(p.readAllStandardError());
        EXPECT_TRUE(err.contains(r.expected)) << err.toStdString();
    }
}
} // namespace
