// The whole window on an emulated processor through the real transport, driven as a user's
// mouse drives it: 120 moves a second for 2 s.
//   max_event_ms     the longest the window thread spent handling one input event (goal 2 ms)
//   max_event_cpu_ms the same in the thread's own CPU time (leaves out time the machine gave
//                    to other processes)
//   max_stall_ms     the longest the window thread ran nothing else (a 1 ms heartbeat's worst
//                    gap less its period; goal 2 ms answering, 5 ms silent)
//   settle_ms        from the last move until the processor holds the final position (goal
//                    50 ms)
//   reports, events  reports the processor received for the drag (status polls left out)
//   told_ms          silent processor: from its last answer until the status line says
//                    "Processor not answering" (goal 2.5 s)
#include "app/AppSettings.h"
#include "app/AppText.h"
#include "app/CKW4620v13View.h"
#include "app/CMainFrame.h"
#include "app/ControllerSession.h"
#include "app/QtUiPort.h"
#include "eq/CEqPanel.h"
#include "link/LinkState.h"
#include "link/UsbTransport.h"
#include "link/controller/VirtualBusWatcher.h"
#include "link/emulator/EmulatedProcessor.h"
#include "link/emulator/VirtualHidBus.h"
#include "model/DeviceMemory.h"
#include "model/ParamStore.h"
#include "pages/CSSVCDlg.h"
#include "pages/CSSVolumePanel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <functional>
#include <memory>

using namespace std::chrono_literals;

namespace {

constexpr int kEventsPerSecond = 120;
constexpr int kEvents = 2 * kEventsPerSecond;
constexpr const char* kPath = "/dev/hidraw-dsp4620";

QApplication& App()
{
    static int argc = 1;
    static char name[] = "bench_window_link";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return *app;
}

// Runs the window's event loop for `span` (timers, posted events), not busy-waiting.
void RunFor(std::chrono::microseconds span)
{
    if (span.count() <= 0) {
        QCoreApplication::processEvents();
        return;
    }
    QEventLoop loop;
    QTimer::singleShot(std::chrono::duration_cast<std::chrono::milliseconds>(span),
                       Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the loop until `done` or `limit`; the time it took in ms, or -1 past the limit.
double RunUntil(const std::function<bool()>& done, std::chrono::milliseconds limit)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > limit.count()) {
            return -1;
        }
        RunFor(1ms);
    }
    return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

// The window thread's longest gap between two ticks of a 1 ms timer, less the period.
class Heartbeat
{
public:
    Heartbeat()
    {
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            const qint64 now = clock_.nsecsElapsed();
            worstNs_ = std::max(worstNs_, now - lastNs_ - 1'000'000);
            lastNs_ = now;
        });
        clock_.start();
        timer_.start(1);
    }
    double WorstMs() const { return static_cast<double>(std::max<qint64>(worstNs_, 0)) / 1e6; }

private:
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 lastNs_ = 0;
    qint64 worstNs_ = 0;
};

// The window on an emulated processor, connected and read.
class Rig
{
public:
    explicit Rig(std::chrono::milliseconds latency)
    {
        App();
        ResetLinkState();
        g_bConnected = 0;
        g_bReadThreadEnd = 0;
        SetUsbTimings({});
        EmulatorOptions options;
        options.latency = latency;
        processor_ = std::make_shared<EmulatedProcessor>(options, ProcessorState::Factory());
        bus_.AddInterface({kPath, 1, 0x2010, 0x1031, processor_, ""});
        SetUsbBackend(&bus_);
        settings_ = std::make_unique<AppSettings>(dir_.filePath("settings.ini"));
        SetAppLanguage(1);
        settings_->SetLanguage(1);
        ControllerOptions o;
        o.sync = SyncTimings::Zero();
        o.pauses = {0ms, 0ms, 0ms, 0ms};
        o.pause = [](std::chrono::milliseconds) {};
        frame_ = std::make_unique<CMainFrame>(*settings_, [this, o](UiPort& ui) {
            auto made = std::make_unique<ControllerSession>(
                ui,
                [this](DeviceChangeHandler handler) -> std::unique_ptr<DeviceWatcher> {
                    return std::make_unique<VirtualBusWatcher>(bus_, std::move(handler));
                },
                o);
            session_ = made.get();
            return made;
        });
        frame_->View()->SetPause([](int) {});
        frame_->Ui().SetBoxHook([](const QString&, const QString&) { return UiAnswer::No; });
        frame_->resize(1280, 800);
        frame_->show();
        ready_ = RunUntil(
                     [this] {
                         return session_->Controller().SyncsHandled() >= 1 && session_->Settled();
                     },
                     15s) >= 0;
        RunFor(300ms);
    }
    ~Rig()
    {
        frame_.reset();
        CloseUsbDevice(false);
        SetUsbBackend(nullptr);
        SetUsbTimings({});
        SetAppLanguage(0);
    }
    bool Ready() const { return ready_; }
    CMainFrame& Frame() { return *frame_; }
    EmulatedProcessor& Processor() { return *processor_; }
    // Requests the processor received, status polls left out.
    uint64_t Requests() const
    {
        return processor_->TotalRequests() - processor_->RequestCount(0x0E);
    }
    // The processor's memory holds what the window shows (the device image and the
    // sound-field blocks).
    bool ProcessorHoldsTheWindowsSetting() const
    {
        const ProcessorState s = processor_->State();
        const auto image = DeviceImage.Snapshot();
        const auto b945 = Block945.Snapshot();
        return std::equal(image.begin(), image.end(), s.working.memory.begin()) &&
               std::equal(b945.begin(), b945.end(),
                          s.working.memory.begin() + static_cast<long>(Block945.Address()));
    }

private:
    QTemporaryDir dir_;
    VirtualHidBus bus_;
    std::shared_ptr<EmulatedProcessor> processor_;
    std::unique_ptr<AppSettings> settings_;
    std::unique_ptr<CMainFrame> frame_;
    ControllerSession* session_ = nullptr;
    bool ready_ = false;
};

void Mouse(QWidget* target, QEvent::Type type, QPointF at, Qt::MouseButton button,
           Qt::MouseButtons buttons)
{
    QMouseEvent e(type, at, target->mapToGlobal(at), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &e);
}

double ThreadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

struct DragFigures
{
    double maxEventMs = 0;
    double maxEventCpuMs = 0;
    double maxStallMs = 0;
    double settleMs = -1;
    double reports = 0;
};

// A press at `start`, kEvents moves along `path` at kEventsPerSecond, a release; each event
// timed as the window thread handles it.
DragFigures Drag(Rig& rig, QWidget* target, QPointF start,
                 const std::function<QPointF(int step)>& path, bool waitForProcessor)
{
    DragFigures f;
    const uint64_t requestsBefore = rig.Requests();
    Heartbeat heartbeat;
    QElapsedTimer clock;
    clock.start();
    auto timed = [&](QEvent::Type type, QPointF at, Qt::MouseButton button,
                     Qt::MouseButtons buttons) {
        const qint64 t0 = clock.nsecsElapsed();
        const double cpu0 = ThreadCpuMs();
        Mouse(target, type, at, button, buttons);
        f.maxEventCpuMs = std::max(f.maxEventCpuMs, ThreadCpuMs() - cpu0);
        f.maxEventMs = std::max(f.maxEventMs, static_cast<double>(clock.nsecsElapsed() - t0) / 1e6);
    };
    timed(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    QPointF at = start;
    for (int i = 1; i <= kEvents; ++i) {
        const auto due = std::chrono::nanoseconds(i * 1'000'000'000LL / kEventsPerSecond);
        RunFor(std::chrono::duration_cast<std::chrono::microseconds>(
            due - std::chrono::nanoseconds(clock.nsecsElapsed())));
        at = path(i);
        timed(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
    }
    timed(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    if (waitForProcessor) {
        f.settleMs = RunUntil(
            [&rig] { return UsbWritesIdle() && rig.ProcessorHoldsTheWindowsSetting(); }, 10s);
    }
    f.maxStallMs = heartbeat.WorstMs();
    f.reports = static_cast<double>(rig.Requests() - requestsBefore);
    return f;
}

void ReportFigures(benchmark::State& state, const DragFigures& f)
{
    state.counters["max_event_ms"] = f.maxEventMs;
    state.counters["max_event_cpu_ms"] = f.maxEventCpuMs;
    state.counters["max_stall_ms"] = f.maxStallMs;
    state.counters["settle_ms"] = f.settleMs;
    state.counters["reports"] = f.reports;
    state.counters["events"] = kEvents + 2;
}

CEqPanel* VisibleEqPanel(CMainFrame& frame)
{
    for (CEqPanel* p : frame.findChildren<CEqPanel*>()) {
        if (p->isVisible()) {
            return p;
        }
    }
    return nullptr;
}

CSSVolumePanel* SoundFieldPanel(Rig& rig)
{
    rig.Frame().View()->ShowPage(PageKind::SoundField);
    RunFor(100ms);
    for (CSSVolumePanel* p : rig.Frame().findChildren<CSSVolumePanel*>()) {
        if (p->isVisible()) {
            return p;
        }
    }
    return nullptr;
}

// The listener on a circle of 60 px around its place.
std::function<QPointF(int)> Circle(QPointF centre)
{
    return [centre](int step) {
        const double a = step * 0.05;
        return centre + QPointF(60 * std::cos(a) - 60, 60 * std::sin(a));
    };
}

void BM_DragEqPoint(benchmark::State& state)
{
    for (auto _ : state) {
        Rig rig(4ms);
        rig.Frame().View()->ShowPage(PageKind::Output);
        RunFor(100ms);
        CEqPanel* panel = VisibleEqPanel(rig.Frame());
        if (!rig.Ready() || panel == nullptr) {
            state.SkipWithError("no window or no EQ panel");
            return;
        }
        const EqPlotRect r = panel->PlotRect();
        const int slot = 2;
        const QPointF start(r.left + static_cast<double>(panel->View(slot).posX),
                            r.top + static_cast<double>(panel->View(slot).posY));
        ReportFigures(state, Drag(
                                 rig, panel, start,
                                 [start](int step) {
                                     return start +
                                            QPointF((step % 40) - 20,
                                                    std::round(80.0 * std::sin(step * 0.05)));
                                 },
                                 true));
    }
}
BENCHMARK(BM_DragEqPoint)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_DragListener(benchmark::State& state)
{
    for (auto _ : state) {
        Rig rig(4ms);
        CSSVolumePanel* panel = SoundFieldPanel(rig);
        if (!rig.Ready() || panel == nullptr) {
            state.SkipWithError("no window or no sound field");
            return;
        }
        const QPointF start = panel->PointPixel(0);
        ReportFigures(state, Drag(rig, panel, start, Circle(start), true));
    }
}
BENCHMARK(BM_DragListener)->Iterations(1)->Unit(benchmark::kMillisecond);

// The processor stops answering as the drag begins: the window must not wait, and the status
// line must say so.
void BM_DragListenerSilent(benchmark::State& state)
{
    for (auto _ : state) {
        Rig rig(4ms);
        CSSVolumePanel* panel = SoundFieldPanel(rig);
        if (!rig.Ready() || panel == nullptr) {
            state.SkipWithError("no window or no sound field");
            return;
        }
        const QPointF start = panel->PointPixel(0);
        QElapsedTimer sinceSilent;
        double toldMs = -1;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (toldMs < 0 && rig.Frame().Pane120()->text() == "Processor not answering") {
                toldMs = static_cast<double>(sinceSilent.nsecsElapsed()) / 1e6;
            }
        });
        watch.start(1);
        rig.Processor().SetSilent(true);
        sinceSilent.start();
        DragFigures f = Drag(rig, panel, start, Circle(start), false);
        if (toldMs < 0) {
            RunUntil([&] { return toldMs >= 0; }, 5s);
        }
        ReportFigures(state, f);
        state.counters["told_ms"] = toldMs;
        rig.Processor().SetSilent(false);
    }
}
BENCHMARK(BM_DragListenerSilent)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
