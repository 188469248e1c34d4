#pragma once
// DSP4620_TRACE=startup (or "all"): the time from the start of main() to the main window's
// first paint goes to stderr as "startup: window shown after N ms". The start-up benchmark
// reads it; a user can see where a slow start comes from.

#include <QElapsedTimer>
#include <QObject>

class StartupTrace : public QObject
{
public:
    // The clock runs from construction (the top of main()).
    StartupTrace();
    // Watches the application for the main window's first paint (when switched on).
    void Watch();
    static bool SwitchedOn();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QElapsedTimer clock_;
    bool done_ = false;
};
