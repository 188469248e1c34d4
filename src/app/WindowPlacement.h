#pragma once
// Where a top-level window goes: inside the screen's available area (the desktop less its
// panels) with its frame, never smaller than its minimum, and its remembered place checked
// against the screens of today.

#include <QMargins>
#include <QRect>
#include <QSize>

// The window frame a window manager adds when the real one is not known yet (before the
// window is first shown): a title bar and thin borders.
inline constexpr QMargins kGuessedFrame{4, 30, 4, 4};

// The client rectangle `client` with `frame` around it, moved and shrunk so that client and
// frame lie inside `available`. The size never drops below `minimum`; when even the minimum
// does not fit, the title bar and the left edge stay on the screen.
QRect FitWindow(QRect client, QMargins frame, QRect available, QSize minimum);

// The client rectangle a window opens with the first time: the preferred size (or the
// available area less the frame where that is smaller), centred in the area.
QRect CentredWindow(QSize preferred, QMargins frame, QRect available, QSize minimum);

// The main frame's remembered place (the normal, not maximised, client rectangle).
struct StoredPlacement
{
    QRect normal; // empty when nothing is stored or the stored values are not usable
    bool maximised = false;
    bool ribbonCollapsed = false;
};
