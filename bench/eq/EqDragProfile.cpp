// A fixed number of EQ panel drag steps, for instruction counts that do not depend on the
// machine's load: under callgrind, (count at N steps - count at 0 steps) / N is the cost of a
// step. eq_drag_profile [main|sub] STEPS
#include "EqDragScenario.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc != 3 || (std::strcmp(argv[1], "main") != 0 && std::strcmp(argv[1], "sub") != 0)) {
        std::fputs("usage: eq_drag_profile main|sub STEPS\n", stderr);
        return 2;
    }
    const int steps = std::atoi(argv[2]);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    CEqPanel panel;
    panel.resize(1000, 480);
    if (std::strcmp(argv[1], "main") == 0) {
        eqbench::LoadMain(panel);
    } else {
        eqbench::LoadSub(panel);
    }
    eqbench::Drag drag(panel, 4);
    for (int i = 0; i < steps; ++i) {
        drag.Step();
    }
    std::printf("%d steps, %d notified\n", steps, drag.Notified());
    return 0;
}
