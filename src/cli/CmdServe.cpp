// serve: the room remote without a window, for a small box beside the processor. One
// connection to the processor; this command's main loop owns the setting and answers the
// server's requests, polls the levels and feeds the live stream.
#include "cli/CliCommand.h"
#include "cli/CliTarget.h"
#include "link/Protocol.h"
#include "link/UsbTransport.h"
#include "remote/OwnerQueue.h"
#include "remote/RemoteServer.h"
#include "remote/SettingsWatcher.h"
#include "remote/TokenFile.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {

// Declared first so that kServe can name it as its runner.
int RunServe(const std::vector<std::string>& args);

// Registered with only the plain runner, unlike the commands that take an opened target, so
// RunServe parses the target options and opens the target itself, and a script line cannot run it
// because its onTarget is empty.
const CliCommand kServe{
    "serve", "serve the room remote (phone page and HTTP API) until interrupted",
    "usage: dsp4620-cli serve [--listen HOST:PORT] [--token-file FILE] [--print-pairing] "
    "[OPTIONS]\n"
    "  Serves the phone page and the HTTP API of the room remote (docs/remote-api.md) on one\n"
    "  connection to the processor, until SIGINT or SIGTERM; then the link is closed cleanly\n"
    "  (an emulated processor's state file is saved). Exit status 1 when the processor is\n"
    "  lost on the way.\n"
    "  --listen HOST:PORT  where to listen (default 127.0.0.1:8620; a network address is used\n"
    "                      only when given, e.g. 0.0.0.0:8620; port 0 takes any free port)\n"
    "  --token-file FILE   the access token, one line (default\n"
    "                      ~/.config/dsp4620/remote-token); created with a new random token\n"
    "                      and mode 0600 when missing\n"
    "  --print-pairing     print the one-time pairing address (valid 2 minutes) even when\n"
    "                      standard output is no terminal; it is never printed into a log\n"
    "                      otherwise. Without a pairing address, pair a phone by typing the\n"
    "                      token into the page.\n" CLI_DEVICE_OPTIONS,
    RunServe};
const CliRegistration registerServe(kServe);

// Set by the signal handler and read by the main loop; being atomic, the handler's store is seen
// by the loop's next check.
std::atomic<bool> g_serveInterrupted{false};

extern "C" void OnServeSignal(int)
{
    g_serveInterrupted = true;
}

// The link counts as alive only while the connected flag is exactly 1 and the read thread has not
// ended; either one failing makes the main loop stop and report the processor as lost.
bool LinkAlive()
{
    return g_bConnected.load() == 1 && g_bReadThreadEnd.load() == 0;
}

// The processor's modes through the `mode` command, as the command line does them.
class ServeHost : public RemoteHost
{
public:
    // Keeps a reference to the opened target, so the target must outlive this host; RunServe
    // declares the target first for that reason.
    explicit ServeHost(CliTarget& target) : target_(target) {}

    bool Connected() const override { return LinkAlive(); }
    std::string RecallMode(int mode) override { return Mode("recall", mode); }
    std::string StoreMode(int mode) override { return Mode("store", mode); }

private:
    // Runs the registered mode command on the already opened target, as a script line would. The
    // remote numbers modes from 0 and the command takes 1..4, so mode 2 becomes "3". An empty
    // string means success; any non-zero status becomes one fixed error text.
    std::string Mode(const char* action, int mode)
    {
        const CliCommand* command = FindCliCommand("mode");
        const int status = RunOnOpenTarget(*command, target_, {action, std::to_string(mode + 1)});
        return status == 0 ? std::string() : "the processor did not answer the mode command";
    }

    CliTarget& target_;
};

int RunServe(const std::vector<std::string>& args)
{
    if (CliWantsHelp(kServe, args)) {
        return 0;
    }
    TargetOptions options;
    std::string listen = "127.0.0.1:" + std::to_string(kRemoteDefaultPort);
    std::string tokenFile;
    bool printPairing = false;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string error;
        const TakeResult taken = TakeTargetOption(args, &i, &options, false, &error);
        if (taken == TakeResult::Error) {
            return CliUsageError(kServe, error);
        }
        if (taken == TakeResult::Taken) {
            continue;
        }
        const std::string& a = args[i];
        // The two-word form takes the next argument only when there is one; otherwise it falls
        // through to the "needs a value" branch below.
        if ((a == "--listen" || a == "--token-file") && i + 1 < args.size()) {
            (a == "--listen" ? listen : tokenFile) = args[++i];
        } else if (a.rfind("--listen=", 0) == 0) {
            listen = a.substr(9);
        } else if (a.rfind("--token-file=", 0) == 0) {
            // 13 is the length of "--token-file=".
            tokenFile = a.substr(13);
        } else if (a == "--print-pairing") {
            printPairing = true;
        } else if (a == "--listen" || a == "--token-file") {
            return CliUsageError(kServe, a + " needs a value");
        } else {
            return CliUsageError(kServe, "unknown argument '" + a + "'");
        }
    }
    RemoteServerOptions serverOptions;
    std::string error;
    if (!ParseListenAddress(listen, &serverOptions.host, &serverOptions.port, &error)) {
        return CliUsageError(kServe, "--listen: " + error);
    }
    if (tokenFile.empty()) {
        tokenFile = DefaultTokenFilePath();
    }
    // The token is loaded or created before the processor is opened, so a token problem ends the
    // command with status 1 without touching the link.
    const TokenFileResult token = LoadOrCreateTokenFile(tokenFile);
    if (!token.ok) {
        std::fprintf(stderr, "dsp4620-cli: %s\n", token.error.c_str());
        return 1;
    }
    serverOptions.token = token.token;

    // Before anything is said about the address: a stop asked for from then on is clean.
    g_serveInterrupted = false;
    // The previous handlers are kept and put back by restoreSignals on every return after this
    // point.
    const auto previousInt = std::signal(SIGINT, OnServeSignal);
    const auto previousTerm = std::signal(SIGTERM, OnServeSignal);
    const auto restoreSignals = [&] {
        std::signal(SIGINT, previousInt);
        std::signal(SIGTERM, previousTerm);
    };
    CliTarget target(options);
    if (!target.Open()) {
        restoreSignals();
        return 1;
    }
    // The server hands each piece of work to this queue, and only the loop below runs it, so
    // requests touch the setting on this thread alone.
    OwnerQueue queue;
    ServeHost host(target);
    RemoteApi api(host);
    RemoteServer server(
        serverOptions, [&queue](std::function<void()> work) { queue.Post(std::move(work)); },
        [&api](const RemoteRequest& request) { return api.Handle(request); });
    // The first look is the baseline that the live stream's changes are told against: taken
    // before any request can change something.
    SettingsWatcher watcher([&server](std::string message) { server.Publish(std::move(message)); });
    watcher.Tick(std::chrono::steady_clock::now(), LinkAlive());
    if (!server.Start(&error)) {
        std::fprintf(stderr, "dsp4620-cli: cannot listen on %s\n", error.c_str());
        // Even when listening fails, the target is finished with saving, so the link is closed
        // with a farewell and an emulated state file is kept.
        target.Finish(true);
        restoreSignals();
        return 1;
    }
    if (token.created) {
        std::printf("dsp4620-cli: a new access token is in %s\n", tokenFile.c_str());
    }
    std::printf("dsp4620-cli: the room remote is at %s\n", server.Address().c_str());
    // The pairing address is shown only when asked for or when standard output is a terminal.
    if (printPairing || isatty(STDOUT_FILENO)) {
        std::printf("dsp4620-cli: pairing address (valid 2 minutes, once): %s\n",
                    server.PairingAddress(server.NewPairingCode()).c_str());
    }
    // Flushed so that a pipe or log sees the address lines at once rather than when the buffer
    // fills.
    std::fflush(stdout);

    using Clock = std::chrono::steady_clock;
    constexpr auto kStatusPeriod = std::chrono::milliseconds(300);
    auto nextStatus = Clock::now();
    auto nextLook = Clock::now() + SettingsWatcher::kSettingsPeriod;
    bool lost = false;
    while (!g_serveInterrupted) {
        // Short turns, so a signal ends the loop at once.
        queue.RunUntil(std::min(nextLook, Clock::now() + std::chrono::milliseconds(20)));
        const auto now = Clock::now();
        if (!LinkAlive()) {
            lost = true;
            break;
        }
        if (now >= nextStatus) {
            nextStatus = now + kStatusPeriod;
            // Asks for the status block every 300 ms without waiting for its answer.
            SendCommand({kCmdStatus, -1});
        }
        if (now >= nextLook) {
            nextLook = now + SettingsWatcher::kSettingsPeriod;
            watcher.Tick(now, LinkAlive());
        }
    }
    restoreSignals();
    // The signals are restored and the server stopped before the target is finished.
    server.Stop();
    if (lost) {
        std::fprintf(stderr, "dsp4620-cli: the link to the processor was lost\n");
        // After a lost link nothing is saved and the exit status is 1.
        target.Finish(false);
        return 1;
    }
    // Finish reports false when saving failed, which also gives exit status 1.
    return target.Finish(true) ? 0 : 1;
}

} // namespace
