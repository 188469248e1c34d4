/*
 * Reads the command line into AppOptions. InitInstance then runs the start in order: report an
 * error or print the name lists and stop; claim the single instance (skipped for screenshots);
 * open the settings; attach the emulated or hidraw USB backend; build the main frame with a
 * session factory; open the named files and page. ExitInstance takes these down again and syncs
 * the settings. exitCode_ gathers the process's result: 1 for instance and write failures, 2 for a
 * bad command line and 3 for a screenshot whose synchronisation timed out.
 */
#include "app/CKW4620v13App.h"

#include "app/AppSettings.h"
#include "app/CKW4620v13View.h"
#include "app/CRibbonBar.h"
#include "app/ControllerSession.h"
#include "app/SingleInstance.h"
#include "link/HidrawBackend.h"
#include "link/UsbTransport.h"
#include "link/controller/VirtualBusWatcher.h"
#include "link/emulator/VirtualHidBus.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <QMessageBox>
#include <QPixmap>
#include <QTimer>

#include <cstdio>

namespace {
// The key and folder by which CheckSingleInstance names its lock and socket; SetInstanceKey
// replaces both.
QString g_instanceKey = kInstanceName;
QString g_instanceFolder; // empty: the user's private folder

// The pages shown under the ribbon's output category: output, delay, compressor and sound field.
// Every other page opens under the input category.
bool IsOutputSide(PageKind kind)
{
    return kind == PageKind::Output || kind == PageKind::Delay || kind == PageKind::Comp ||
           kind == PageKind::SoundField;
}
} // namespace

// Reads the arguments after the program name (index 0) in order and stops at the first error, so
// error holds only the first problem. For an option that takes a value, next consumes the
// following argument. At the end of the list, next records "needs a value" and returns an empty
// string, and the per-option checks below leave that error in place. Arguments not starting with
// "--" are mode files.
AppOptions AppOptions::Parse(const QStringList& arguments)
{
    AppOptions o;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        const auto next = [&](const char* name) -> QString {
            if (i + 1 >= arguments.size()) {
                o.error = QString("%1 needs a value").arg(name);
                return {};
            }
            return arguments[++i];
        };
        if (a == "--emulate") {
            o.emulate = true;
        } else if (a.startsWith("--emulate=")) {
            o.emulate = true;
            // "--emulate=" is 10 characters, so the rest of the argument is the state file; a bare
            // "--emulate=" leaves it empty.
            o.emulateState = a.mid(10);
        } else if (a.startsWith(QString::fromLatin1(kEmulateFaultOption.data(),
                                                    kEmulateFaultOption.size()))) {
            std::string why;
            const std::string faultList =
                a.mid(static_cast<qsizetype>(kEmulateFaultOption.size())).toStdString();
            if (!ParseEmulatorFaults(faultList, &o.faults, &why)) {
                o.error = QString("--emulate-fault: %1").arg(QString::fromStdString(why));
            }
            // Set even when the list fails to parse, so the check after the loop still knows a
            // fault option was given.
            o.faultGiven = true;
        } else if (a == "--emulate-fault") {
            o.error = "--emulate-fault needs faults: --emulate-fault=latency:MS,silent,drop:N";
        } else if (a == "--screenshot") {
            o.screenshot = next("--screenshot");
        } else if (a == "--size") {
            // "1024x560" splits into two parts that both parse. "1024" alone gives one part, so
            // both ok flags stay false and the value is refused. Any side of 0 or above 16384 is
            // refused too.
            const QString value = next("--size");
            const QStringList parts = value.split('x');
            bool okW = false;
            bool okH = false;
            const int w = parts.size() == 2 ? parts[0].toInt(&okW) : 0;
            const int h = parts.size() == 2 ? parts[1].toInt(&okH) : 0;
            if (okW && okH && w > 0 && h > 0 && w <= 16384 && h <= 16384) {
                o.windowSize = QSize(w, h);
            } else if (o.error.isEmpty()) {
                o.error = QString("--size takes WIDTHxHEIGHT, e.g. 1024x560, not '%1'").arg(value);
            }
        } else if (a == "--page") {
            const QString name = next("--page");
            o.page = PageKindFromName(name.toStdString());
            // An output group name overrides the page lookup: it forces the output page and
            // records the group, which ShowPage applies later.
            if (const auto group = OutputGroupFromName(name.toStdString())) {
                o.page = PageKind::Output;
                o.group = *group;
            }
            // An error is reported only when neither the page lookup nor the group lookup matched.
            if (!o.page && o.error.isEmpty()) {
                o.error = QString("unknown page '%1' (see --list-pages)").arg(name);
            }
        } else if (a == "--tool") {
            const QString name = next("--tool");
            o.tool = ToolKindFromName(name.toStdString());
            if (!o.tool && o.error.isEmpty()) {
                o.error = QString("unknown tool window '%1' (see --list-tools)").arg(name);
            }
        } else if (a == "--lang") {
            const QString value = next("--lang");
            if (value == "0" || value == "1") {
                o.language = value.toInt();
            } else if (o.error.isEmpty()) {
                o.error = "--lang takes 0 (Chinese) or 1 (English)";
            }
        } else if (a == "--list-pages") {
            o.listPages = true;
        } else if (a == "--list-tools") {
            o.listTools = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--settings") {
            o.settingsFile = next("--settings");
        } else if (a.startsWith("--")) {
            o.error = QString("unknown option %1").arg(a);
        } else {
            o.files << a;
        }
        if (!o.error.isEmpty()) {
            break;
        }
    }
    // Checked after the loop, so --emulate and --emulate-fault may come in either order.
    if (o.error.isEmpty() && o.faultGiven && !o.emulate) {
        o.error = "--emulate-fault works on the emulated processor: add --emulate";
    }
    return o;
}

QString AppOptions::HelpText()
{
    return "usage: dsp4620 [OPTIONS] [MODE_FILE...]\n"
           "The desktop control program of the DSP-4620 audio processor. Mode files named on\n"
           "the command line are loaded and pushed to the processor; when the program already\n"
           "runs, that window takes them.\n"
           "\n"
           "options:\n"
           "  --emulate[=STATE]  use the built-in emulated processor instead of USB; with STATE,\n"
           "                     keep its memory, modes and names in that file across runs\n"
           "  --emulate-fault=F  with --emulate, faults of the emulated processor, comma-\n"
           "                     separated: latency:MS (each answer after MS ms), silent\n"
           "                     (no answers after the first synchronisation), drop:N\n"
           "                     (every Nth answer lost)\n"
           "  --lang 0|1         language: 0 Chinese, 1 English (stored in the settings)\n"
           "  --page NAME        open on this page (names: --list-pages)\n"
           "  --list-pages       print the page names and exit\n"
           "  --tool NAME        with --screenshot: show that tool window (names: --list-tools)\n"
           "  --list-tools       print the tool window names and exit\n"
           "  --screenshot FILE  save a PNG of the window after the first synchronisation and\n"
           "                     exit (ignores a running instance and the user's settings)\n"
           "  --size WxH         with --screenshot: the window's size (default 1280x800; a\n"
           "                     smaller window scrolls the page)\n"
           "  --settings FILE    keep the settings in this INI file instead of the user's own\n"
           "  -h, --help         print this help and exit\n"
           "  --version          print the version and exit\n";
}

// Takes effect only if called before InitInstance, because CheckSingleInstance reads both values
// then.
void CKW4620v13App::SetInstanceKey(const QString& key, const QString& folder)
{
    g_instanceKey = key;
    g_instanceFolder = folder;
}

CKW4620v13App::CKW4620v13App(AppOptions options, QObject* parent)
    : QObject(parent), options_(std::move(options))
{
}

CKW4620v13App::~CKW4620v13App() = default;

// Uses the configured folder or, when none is set, the user's private folder. It then tries to
// take the lock, handing over the files to open. Only the first instance gets true. Every other
// result stops the start with exitCode_ 1, except a second start whose files the running program
// took: that one ends with 0.
bool CKW4620v13App::CheckSingleInstance()
{
    QString folder = g_instanceFolder;
    if (folder.isEmpty()) {
        QString error;
        folder = SingleInstance::PrivateFolder(&error);
        if (folder.isEmpty()) {
            std::fprintf(stderr, "dsp4620: %s\n", qPrintable(error));
            QMessageBox::critical(nullptr, kWindowTitle, "创建信标对象失败，程序退出！");
            exitCode_ = 1;
            return false;
        }
    }
    instance_ =
        std::make_unique<SingleInstance>(SingleInstance::InstanceName(g_instanceKey), folder);
    switch (instance_->Acquire(options_.files)) {
    case SingleInstance::Result::First:
        return true;
    case SingleInstance::Result::ActivatedOther:
        if (instance_->FilesTaken() < options_.files.size()) {
            std::fprintf(stderr, "dsp4620: the running program did not take the files; open them "
                                 "from its window\n");
            exitCode_ = 1;
        }
        return false;
    case SingleInstance::Result::NoWindow:
        QMessageBox::warning(nullptr, kWindowTitle, "已有一个实例在运行，但找不到它的主窗口！");
        exitCode_ = 1;
        return false;
    case SingleInstance::Result::LockFailed:
        std::fprintf(stderr, "dsp4620: cannot create the lock file %s\n",
                     qPrintable(instance_->LockPath()));
        QMessageBox::critical(nullptr, kWindowTitle, "创建信标对象失败，程序退出！");
        exitCode_ = 1;
        return false;
    }
    // Reached only if Acquire returns a value outside the cases above.
    return false;
}

// The order matters. A bad command line (exit 2) and the list options end the run before any lock,
// settings file or window is made. The backend is attached before the frame is built, because
// MakeSessionFactory picks its device watcher from bus_ or hidraw_. A false result leaves
// exitCode_ for main to return.
bool CKW4620v13App::InitInstance()
{
    if (!options_.error.isEmpty()) {
        std::fprintf(stderr, "dsp4620: %s\n", qPrintable(options_.error));
        exitCode_ = 2;
        return false;
    }
    // Both lists may be printed in one run, pages first. The run then ends with the exit code
    // still 0.
    if (options_.listPages || options_.listTools) {
        if (options_.listPages) {
            for (auto name : AllPageNames()) {
                std::printf("%.*s\n", static_cast<int>(name.size()), name.data());
            }
        }
        if (options_.listTools) {
            for (const auto& [name, kind] : kToolNames) {
                std::printf("%.*s\n", static_cast<int>(name.size()), name.data());
            }
        }
        std::fflush(stdout);
        return false;
    }
    const bool screenshot = !options_.screenshot.isEmpty();
    // A screenshot run is independent of a running program and of the user's settings.
    if (!screenshot && !CheckSingleInstance()) {
        return false;
    }
    // A screenshot without --settings keeps its settings in a temporary directory that lives as
    // long as scratch_, so the user's own settings file is not touched.
    QString settingsFile = options_.settingsFile;
    if (screenshot && settingsFile.isEmpty()) {
        scratch_ = std::make_unique<QTemporaryDir>();
        settingsFile = scratch_->filePath("settings.ini");
    }
    settings_ = std::make_unique<AppSettings>(settingsFile);
    // An explicit --lang is stored before the first-start language is offered.
    if (options_.language >= 0) {
        settings_->SetLanguage(options_.language);
    }
    // Until the user picks one, the program speaks the desktop's language.
    settings_->SetFirstStartLanguage(LanguageForLocales(QLocale::system().uiLanguages()));
    AttachBackend();

    frame_ = std::make_unique<CMainFrame>(*settings_, MakeSessionFactory());
    // instance_ stays null in a screenshot run, which skips CheckSingleInstance, so no later start
    // can reach that window.
    if (instance_) {
        connect(instance_.get(), &SingleInstance::ActivateRequested, frame_.get(),
                &CMainFrame::ActivateFromOtherInstance);
        // A later start's files are opened as the open-document entry opens them.
        connect(instance_.get(), &SingleInstance::OpenRequested, this,
                &CKW4620v13App::OpenDocument);
        instance_->Listen();
    }
    frame_->setWindowTitle(kWindowTitle);
    if (screenshot) {
        // A picture of the window, whatever the screen the run happens on.
        frame_->resize(options_.windowSize.isValid() ? options_.windowSize
                                                     : CMainFrame::kFirstSize);
        frame_->show();
    } else {
        frame_->ShowPlaced();
    }
    // Files named on the command line open once the window is up, so that their boxes
    // (a missing file) appear over it.
    if (!options_.files.isEmpty()) {
        // A zero-delay single shot runs once the event loop is running, that is, after the window
        // above has been shown.
        QTimer::singleShot(0, this, [this] {
            for (const QString& file : options_.files) {
                OpenDocument(file);
            }
        });
    }

    // The ribbon category is chosen before the page is shown. group is -1 unless an output group
    // name was given, and -1 keeps the output group already in use.
    if (options_.page) {
        CRibbonBar* ribbon = frame_->Ribbon();
        ribbon->SelectCategory(IsOutputSide(*options_.page) ? CRibbonBar::OUTPUT
                                                            : CRibbonBar::INPUT);
        frame_->View()->ShowPage(*options_.page, options_.group);
    }
    if (screenshot) {
        AwaitScreenshot();
    }
    return true;
}

// With --emulate, the backend stays emulated even when the bus cannot be made: a null bus_ goes to
// SetUsbBackend and the program runs without a processor. The hidraw backend is used only without
// --emulate.
void CKW4620v13App::AttachBackend()
{
    if (options_.emulate) {
        EmulatorOptions emulator;
        emulator.stateFile = options_.emulateState.toStdString();
        ApplyEmulatorFaults(options_.faults, &emulator);
        std::string error;
        bus_ = MakeEmulatedBus(emulator, &error);
        if (!bus_) {
            std::fprintf(stderr, "dsp4620: no emulated processor (%s); starting without one\n",
                         error.c_str());
        }
        SetUsbBackend(bus_.get());
        return;
    }
    hidraw_ = std::make_unique<HidrawBackend>();
    SetUsbBackend(hidraw_.get());
}

// Without either backend the factory is empty. Only the returned factory sets session_, so
// session_ then stays null. The factory records each session it makes in session_ so that
// AwaitScreenshot can poll it, while the caller takes ownership of the session.
CMainFrame::SessionFactory CKW4620v13App::MakeSessionFactory()
{
    ControllerSession::WatcherFactory watch;
    if (bus_) {
        // The watcher lambda holds its own shared_ptr to the bus.
        std::shared_ptr<VirtualHidBus> bus = bus_;
        watch = [bus](DeviceChangeHandler handler) -> std::unique_ptr<DeviceWatcher> {
            return std::make_unique<VirtualBusWatcher>(*bus, std::move(handler));
        };
    } else if (hidraw_) {
        HidrawBackend* hidraw = hidraw_.get();
        watch = [hidraw](DeviceChangeHandler handler) {
            std::unique_ptr<DeviceWatcher> watcher =
                StartHardwareWatcher(*hidraw, std::move(handler));
            // Arrival and removal are still learned where no udev monitor can be made.
            hidraw->SetPollingFallback(std::string(watcher->Kind()) == "polling");
            return watcher;
        };
    } else {
        return {};
    }
    return [this, watch](UiPort& ui) -> std::unique_ptr<DeviceSession> {
        auto session = std::make_unique<ControllerSession>(ui, watch);
        session_ = session.get();
        return session;
    };
}

// Without a session the shot is taken after 400 ms. Otherwise a 50 ms poll checks Settled(). Once
// settled, it waits 300 ms more before the shot. After kScreenshotTimeoutMs (30 s) it takes the
// shot anyway with exit code 3. The poll timer stops and schedules its own deletion in both cases.
void CKW4620v13App::AwaitScreenshot()
{
    if (session_ == nullptr) {
        // No processor to wait for: the window is final once it is shown and laid out.
        QTimer::singleShot(400, this, &CKW4620v13App::TakeScreenshot);
        return;
    }
    auto* poll = new QTimer(this);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    connect(poll, &QTimer::timeout, this, [this, poll, clock] {
        if (session_->Settled()) {
            poll->stop();
            poll->deleteLater();
            // Let the refresh after the synchronisation reach every widget.
            QTimer::singleShot(300, this, &CKW4620v13App::TakeScreenshot);
        } else if (clock->elapsed() > kScreenshotTimeoutMs) {
            poll->stop();
            poll->deleteLater();
            std::fprintf(stderr, "dsp4620: the first synchronisation did not finish within %d s\n",
                         kScreenshotTimeoutMs / 1000);
            exitCode_ = 3;
            TakeScreenshot();
        }
    });
    poll->start(50);
}

// Does nothing when no frame exists, for instance after ExitInstance has reset it.
void CKW4620v13App::OpenDocument(const QString& path)
{
    if (frame_) {
        frame_->Session().OpenDocument(path.toStdString());
    }
}

// With --tool, that tool window is opened and grabbed instead of the frame, and the frame is
// grabbed if no window comes back. processEvents lets the newly opened window lay out and paint
// before grab. A save failure sets exit code 1 only when no earlier code, such as 3, is already
// set.
void CKW4620v13App::TakeScreenshot()
{
    frame_->UpdateStatus();
    QWidget* target = frame_.get();
    if (options_.tool) {
        frame_->View()->OpenToolWindow(*options_.tool);
        if (CToolWindowBase* tool = frame_->View()->ToolWindow(*options_.tool)) {
            target = tool;
        }
    }
    QApplication::processEvents();
    const QPixmap shot = target->grab();
    if (!shot.save(options_.screenshot, "PNG")) {
        std::fprintf(stderr, "dsp4620: cannot write %s\n", qPrintable(options_.screenshot));
        if (exitCode_ == 0) {
            exitCode_ = 1;
        }
    }
    QApplication::exit(exitCode_);
}

// The frame goes first. The device is closed and the backend unset before bus_ and hidraw_ are
// freed, so the link holds no pointer to a freed backend. The settings are synced only if
// InitInstance got far enough to create them.
int CKW4620v13App::ExitInstance()
{
    frame_.reset();
    CloseUsbDevice(false);
    SetUsbBackend(nullptr);
    bus_.reset();
    hidraw_.reset();
    instance_.reset();
    if (settings_) {
        settings_->Sync();
    }
    return exitCode_;
}
