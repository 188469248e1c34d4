// Launch to window, as a user meets it: a fresh process of the program (libraries loaded,
// fresh settings, the emulated processor) on a real X server with a session bus, timed from
// the fork until the main window's first paint, which the program reports with
// DSP4620_TRACE=startup. The benchmark starts its own Xvfb and dbus-daemon; where either is
// missing it says so in its label and runs without it (offscreen without an X server).
// Goal: 300 ms.
#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <initializer_list>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {
// A helper process started for the benchmark: its first line on a pipe is what the caller
// needs (the display number, the bus address); it is ended when this goes.
class Helper
{
public:
    // argv with "{fd}" where the helper takes the number of the pipe to write its line to.
    Helper(std::initializer_list<const char*> args)
    {
        int fds[2];
        if (pipe(fds) != 0) {
            return;
        }
        const std::string fd = std::to_string(fds[1]);
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            std::vector<std::string> owned;
            for (const char* a : args) {
                std::string arg(a);
                if (const size_t at = arg.find("{fd}"); at != std::string::npos) {
                    arg.replace(at, 4, fd);
                }
                owned.push_back(arg);
            }
            std::vector<char*> argv;
            for (std::string& a : owned) {
                argv.push_back(a.data());
            }
            argv.push_back(nullptr);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, STDERR_FILENO);
            execvp(argv[0], argv.data());
            _exit(127);
        }
        close(fds[1]);
        FILE* in = fdopen(fds[0], "r");
        char line[512];
        if (in && std::fgets(line, sizeof line, in)) {
            line_ = line;
            while (!line_.empty() && (line_.back() == '\n' || line_.back() == '\r')) {
                line_.pop_back();
            }
        }
        if (in) {
            std::fclose(in);
        }
    }
    ~Helper()
    {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    Helper(const Helper&) = delete;
    Helper& operator=(const Helper&) = delete;
    const std::string& Line() const { return line_; }

private:
    pid_t pid_ = -1;
    std::string line_;
};

// Starts the program and returns the wall time until it reports its window shown (negative
// when it ended or stayed silent).
double LaunchToWindowSeconds(const std::string& settings, const std::string& display,
                             const std::string& bus)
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
        if (display.empty()) {
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
        } else {
            setenv("QT_QPA_PLATFORM", "xcb", 1);
            setenv("DISPLAY", display.c_str(), 1);
        }
        if (bus.empty()) {
            unsetenv("DBUS_SESSION_BUS_ADDRESS");
        } else {
            setenv("DBUS_SESSION_BUS_ADDRESS", bus.c_str(), 1);
        }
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
    const Helper x(
        {"Xvfb", "-displayfd", "{fd}", "-screen", "0", "1280x800x24", "-nolisten", "tcp"});
    const std::string display = x.Line().empty() ? std::string() : ":" + x.Line();
    const Helper dbus({"dbus-daemon", "--session", "--nofork", "--print-address={fd}"});
    state.SetLabel((display.empty() ? "offscreen (no Xvfb)" : "Xvfb") +
                   std::string(dbus.Line().empty() ? ", no session bus" : ", session bus"));
    for (auto _ : state) {
        std::remove(settings.c_str());
        const double seconds = LaunchToWindowSeconds(settings, display, dbus.Line());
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
