/*
 * Decides, before Qt starts, whether the chosen platform needs an X11 or Wayland display that the
 * environment does not name. It also finds -platform and builds the error text.
 */
#include "app/DisplayCheck.h"

namespace {
bool NeedsDisplay(const QString& platform)
{
    // Only the name before the first ':' counts, so "xcb:foo" is xcb; an empty name is Qt's
    // default and needs a display.
    const QString name = platform.section(':', 0, 0).trimmed();
    return name.isEmpty() || name == "xcb" || name.startsWith("wayland");
}
} // namespace

bool DisplayMissing(const QString& platformArgument, const QString& qpaPlatform,
                    const QString& display, const QString& waylandDisplay)
{
    if (!display.isEmpty() || !waylandDisplay.isEmpty()) {
        return false;
    }
    const QString chosen = !platformArgument.isEmpty() ? platformArgument : qpaPlatform;
    // One platform without a display server is enough: "wayland;offscreen" gives false. An empty
    // list skips the loop and gives true.
    for (const QString& platform : chosen.split(';', Qt::SkipEmptyParts)) {
        if (!NeedsDisplay(platform)) {
            return false; // offscreen, minimal, linuxfb, eglfs, vnc: no display server
        }
    }
    return true;
}

QString PlatformArgument(const QStringList& arguments)
{
    // Index 0 is the program; a trailing -platform with no value is ignored.
    for (qsizetype i = 1; i + 1 < arguments.size(); ++i) {
        if (arguments[i] == "-platform" || arguments[i] == "--platform") {
            return arguments[i + 1];
        }
    }
    return {};
}

QString NoDisplayMessage(const QString& display, const QString& waylandDisplay)
{
    QStringList named;
    // Wayland is named first: both set gives "WAYLAND_DISPLAY=w or DISPLAY=d".
    if (!waylandDisplay.isEmpty()) {
        named << "WAYLAND_DISPLAY=" + waylandDisplay;
    }
    if (!display.isEmpty()) {
        named << "DISPLAY=" + display;
    }
    const QString text = "dsp4620: no display found: the window needs an X11 or Wayland display";
    if (named.isEmpty()) {
        return text + " (set DISPLAY or WAYLAND_DISPLAY)\n";
    }
    return text + ", and " + named.join(" or ") + " could not be opened\n";
}
