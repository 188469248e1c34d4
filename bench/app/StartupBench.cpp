// Launch to window: the program is started as a user starts it (a fresh process on the
// emulated processor, fresh settings, offscreen) and the time runs until the main window's
// first paint, as the program reports it with DSP4620_TRACE=startup. Goal: 300 ms.
#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// Starts the program and returns the wall time until it reports its window shown (negative
// when it ended or stayed silent).
double LaunchToWindowSeconds(const std::string& settings)
{
    int out[2];
    if (pipe(out) != 0) {
        return -1;
    }
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], STDERR_FILENO);
        close(out[0]);
        close(out[1]);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("DSP4620_TRACE", "startup", 1);
        execl(DSP4620_PROGRAM, DSP4620_PROGRAM, "--emulate", "--settings", settings.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    double seconds = -1;
    FILE* err = fdopen(out[0], "r");
    char line[512];
    while (err && std::fgets(line, sizeof line, err)) {
        if (std::strstr(line, "startup: window shown")) {
            seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            break;
        }
    }
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    if (err) {
        std::fclose(err);
    }
    return seconds;
}

void BM_LaunchToWindowShown(benchmark::State& state)
{
    char dir[] = "/tmp/dsp4620-startup-XXXXXX";
    if (!mkdtemp(dir)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string settings = std::string(dir) + "/settings.ini";
    for (auto _ : state) {
        std::remove(settings.c_str());
        const double seconds = LaunchToWindowSeconds(settings);
        if (seconds < 0) {
            state.SkipWithError("the program did not report its window");
            break;
        }
        state.SetIterationTime(seconds);
    }
    std::remove(settings.c_str());
    rmdir(dir);
}
BENCHMARK(BM_LaunchToWindowShown)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
} // namespace
