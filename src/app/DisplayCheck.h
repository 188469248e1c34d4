#pragma once
// Whether the program can show its window at all, decided before Qt starts a platform (which
// would abort the process when it finds no display).

#include <QString>
#include <QStringList>

// True when the platform Qt will use needs a display and none is named: every platform in
// the -platform argument, or else in QT_QPA_PLATFORM (a list split by ';'), or else Qt's
// default, is an X11 or Wayland one, and both DISPLAY and WAYLAND_DISPLAY are empty.
bool DisplayMissing(const QString& platformArgument, const QString& qpaPlatform,
                    const QString& display, const QString& waylandDisplay);

// The value of -platform on the command line, empty when it is not given.
QString PlatformArgument(const QStringList& arguments);

// What the program says on standard error when it cannot show its window, naming the displays
// it was given (none: it says how to name one).
QString NoDisplayMessage(const QString& display, const QString& waylandDisplay);
