// Starts as the program does at its single-instance check and prints what it found, so tests
// can run it as other users (setpriv) with their own environments.
//   instance_probe start   prints first / activated-other / no-window / lock-failed: REASON
//   instance_probe hold    as start; the first instance then listens, prints "listening" and
//                          "activated" for every request, until it is killed
#include "app/CMainFrame.h"
#include "app/SingleInstance.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const bool hold = argc > 1 && QByteArray(argv[1]) == "hold";
    const auto say = [](const QString& line) {
        std::printf("%s\n", qPrintable(line));
        std::fflush(stdout);
    };
    QString error;
    const QString folder = SingleInstance::PrivateFolder(&error);
    if (folder.isEmpty()) {
        say("lock-failed: " + error);
        return 1;
    }
    SingleInstance instance(SingleInstance::InstanceName(kInstanceName), folder);
    switch (instance.Acquire(2000)) {
    case SingleInstance::Result::First:
        say("first " + instance.LockPath());
        break;
    case SingleInstance::Result::ActivatedOther:
        say("activated-other");
        return 0;
    case SingleInstance::Result::NoWindow:
        say("no-window");
        return 0;
    case SingleInstance::Result::LockFailed:
        say("lock-failed: " + instance.LockPath());
        return 1;
    }
    if (!hold) {
        return 0;
    }
    QObject::connect(&instance, &SingleInstance::ActivateRequested, [&] { say("activated"); });
    if (!instance.Listen()) {
        say("cannot listen on " + instance.ServerName());
        return 1;
    }
    say("listening");
    return QCoreApplication::exec();
}
