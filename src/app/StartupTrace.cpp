/*
 * Times the start: the constructor starts the clock, Watch (which needs the application object)
 * installs an application-wide event filter only when DSP4620_TRACE switches it on, and the filter
 * prints the elapsed milliseconds at CMainFrame's first paint, then removes itself.
 */
#include "app/StartupTrace.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <string_view>

StartupTrace::StartupTrace()
{
    clock_.start();
}

bool StartupTrace::SwitchedOn()
{
    const char* value = std::getenv("DSP4620_TRACE");
    if (value == nullptr) {
        return false;
    }
    std::string_view list(value);
    while (!list.empty()) {
        // Items are split at commas or spaces, so "io,startup" gives "io", then "startup", which
        // matches; an empty item between two separators matches nothing and is skipped.
        const size_t end = list.find_first_of(", ");
        const std::string_view item = list.substr(0, end);
        if (item == "startup" || item == "all") {
            return true;
        }
        if (end == std::string_view::npos) {
            break;
        }
        list.remove_prefix(end + 1);
    }
    return false;
}

void StartupTrace::Watch()
{
    if (SwitchedOn()) {
        qApp->installEventFilter(this);
    }
}

bool StartupTrace::eventFilter(QObject* watched, QEvent* event)
{
    if (!done_ && event->type() == QEvent::Paint && watched->objectName() == "CMainFrame") {
        done_ = true;
        std::fprintf(stderr, "startup: window shown after %lld ms\n",
                     static_cast<long long>(clock_.elapsed()));
        std::fflush(stderr);
        qApp->removeEventFilter(this);
    }
    // Returning false lets every event, the watched paint included, reach its object unchanged.
    return false;
}
