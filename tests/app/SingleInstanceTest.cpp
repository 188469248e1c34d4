// A second start hands over to the first and ends.
#include "app/SingleInstance.h"

#include "app/AppSettings.h"
#include "app/CKW4620v13App.h"
#include "app/CMainFrame.h"
#include "app/ControllerSession.h"
#include "files/ModeFile.h"
#include "link/UsbTransport.h"
#include "model/DeviceMemory.h"
#include "model/ParamStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUuid>

#include <gtest/gtest.h>

#include <atomic>
#include <future>

namespace {
QString UniqueKey()
{
    return "dsp4620-test-" + QUuid::createUuid().toString(QUuid::Id128).left(12);
}

// The second start runs on its own thread: it blocks on the socket while the first instance
// answers from the event loop. *taken: how many files the first took.
SingleInstance::Result SecondStart(const QString& key, const QString& folder, int timeoutMs,
                                   const QStringList& files = {}, int* taken = nullptr)
{
    auto result = std::async(std::launch::async, [&] {
        SingleInstance second(key, folder);
        const SingleInstance::Result r = second.Acquire(files, timeoutMs);
        if (taken) {
            *taken = second.FilesTaken();
        }
        return r;
    });
    while (result.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return result.get();
}
} // namespace

TEST(SingleInstance, SecondStart_ActivatesTheFirstWindowRestoringIt)
{
    QTemporaryDir dir;
    const QString key = UniqueKey();
    SingleInstance first(key, dir.path());
    ASSERT_EQ(first.Acquire(), SingleInstance::Result::First);

    AppSettings settings(dir.filePath("settings.ini"));
    CMainFrame frame(settings);
    frame.showMinimized();
    QObject::connect(&first, &SingleInstance::ActivateRequested, &frame,
                     &CMainFrame::ActivateFromOtherInstance);
    ASSERT_TRUE(first.Listen());

    EXPECT_EQ(SecondStart(key, dir.path(), 3000), SingleInstance::Result::ActivatedOther);
    EXPECT_FALSE(frame.isMinimized());
    EXPECT_TRUE(frame.isVisible());
}

TEST(SingleInstance, FirstWithoutItsWindowYet_LeavesTheSecondWithNoWindow)
{
    QTemporaryDir dir;
    const QString key = UniqueKey();
    SingleInstance first(key, dir.path());
    ASSERT_EQ(first.Acquire(), SingleInstance::Result::First);
    EXPECT_EQ(SecondStart(key, dir.path(), 300), SingleInstance::Result::NoWindow);
}

TEST(SingleInstance, LockReleasedAfterTheFirstEnds_NextStartIsFirstAgain)
{
    QTemporaryDir dir;
    const QString key = UniqueKey();
    {
        SingleInstance first(key, dir.path());
        ASSERT_EQ(first.Acquire(), SingleInstance::Result::First);
    }
    SingleInstance next(key, dir.path());
    EXPECT_EQ(next.Acquire(), SingleInstance::Result::First);
}

TEST(SingleInstance, UnwritableLockFolder_ReportsLockFailed)
{
    SingleInstance instance(UniqueKey(), "/proc/no-such-folder");
    EXPECT_EQ(instance.Acquire(), SingleInstance::Result::LockFailed);
}

TEST(SingleInstance, LockLeftByAProcessThatDied_IsTakenOver)
{
    QTemporaryDir dir;
    const QString key = UniqueKey();
    QString lockPath;
    {
        // Take the lock once to learn its path, then leave a copy that names a dead process.
        SingleInstance probe(key, dir.path());
        ASSERT_EQ(probe.Acquire(), SingleInstance::Result::First);
        lockPath = probe.LockPath();
    }
    QFile stale(lockPath);
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    // PID, application name, host name: the lock of a crashed run on this machine.
    stale.write(QByteArray("2147483000\ndsp4620\n") + QSysInfo::machineHostName().toUtf8() + "\n");
    stale.close();
    SingleInstance next(key, dir.path());
    EXPECT_EQ(next.Acquire(300), SingleInstance::Result::First);
}

// A second start with files hands them over: each as an absolute path, however it is spelt,
// before the window is activated.
TEST(SingleInstance, SecondStartWithFiles_HandsThemToTheFirst)
{
    QTemporaryDir dir;
    const QString key = UniqueKey();
    SingleInstance first(key, dir.path());
    ASSERT_EQ(first.Acquire(), SingleInstance::Result::First);
    QStringList opened;
    QStringList events;
    QObject::connect(&first, &SingleInstance::OpenRequested, [&](const QString& path) {
        opened << path;
        events << "open";
        // A box over the file (a nested loop) does not hold up the other start.
        QEventLoop box;
        QTimer::singleShot(1000, &box, &QEventLoop::quit);
        box.exec();
    });
    QObject::connect(&first, &SingleInstance::ActivateRequested, [&] { events << "activate"; });
    ASSERT_TRUE(first.Listen());

    const QStringList files = {
        dir.filePath("M3-party.W6v9"),
        dir.filePath("默认1 家庭影院 100%.W6v9"),
        dir.filePath("line\nbreak.W6v9"),
        "relative.W6v9",
    };
    int taken = 0;
    EXPECT_EQ(SecondStart(key, dir.path(), 500, files, &taken),
              SingleInstance::Result::ActivatedOther);
    EXPECT_EQ(taken, 4);
    ASSERT_TRUE(QTest::qWaitFor([&] { return opened.size() == 4; }, 10000));
    EXPECT_EQ(opened[0], files[0]);
    EXPECT_EQ(opened[1], files[1]);
    EXPECT_EQ(opened[2], files[2]);
    EXPECT_EQ(opened[3], QDir::current().absoluteFilePath("relative.W6v9"));
    // The window comes forward first; the files open after the answers have gone.
    EXPECT_EQ(events.front(), "activate");
}

// An older running program answers "unknown" to a file: the start still activates it and
// knows that the file was not taken.
TEST(SingleInstance, FilesTheFirstDoesNotKnow_AreNotCountedAsTaken)
{
    QTemporaryDir dir;
    const QString name = UniqueKey();
    QLocalServer old;
    const QString socketPath = QDir(dir.path()).filePath(name + ".socket");
    ASSERT_TRUE(old.listen(socketPath));
    QObject::connect(&old, &QLocalServer::newConnection, [&] {
        QLocalSocket* s = old.nextPendingConnection();
        QObject::connect(s, &QLocalSocket::readyRead, [s] {
            while (s->canReadLine()) {
                s->write(s->readLine() == "activate\n" ? "shown\n" : "unknown\n");
            }
        });
    });
    QLockFile lock(QDir(dir.path()).filePath(name + ".lock"));
    ASSERT_TRUE(lock.tryLock(0));
    int taken = -1;
    EXPECT_EQ(SecondStart(name, dir.path(), 3000, {dir.filePath("a.W6v9")}, &taken),
              SingleInstance::Result::ActivatedOther);
    EXPECT_EQ(taken, 0);
}

// The whole way: a second start of the program with a mode file hands it to the running
// program, whose window pushes it to its processor as the open-document entry does.
TEST(SingleInstance, SecondStartsFile_IsPushedByTheRunningProgram)
{
    QTemporaryDir dir;
    const QString key = UniqueKey();
    CKW4620v13App::SetInstanceKey(key, dir.path());
    // A file whose setting differs from the factory one in a band byte.
    ParamStore.ResetToDefaults();
    ResetDeviceMemoryToStartup();
    DeviceImage.Set(3, 0x42);
    const QString file = dir.filePath("handed.W6v9");
    ASSERT_TRUE(WriteModeFile(file.toStdString(), {}).Ok());

    CKW4620v13App app(
        AppOptions::Parse({"dsp4620", "--emulate", "--settings", dir.filePath("settings.ini")}));
    ASSERT_TRUE(app.InitInstance());
    auto* session = dynamic_cast<ControllerSession*>(&app.Frame()->Session());
    ASSERT_NE(session, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return session->Settled(); }, 10000));
    EXPECT_NE(DeviceImage.Get(3), 0x42) << "the processor's own setting was read";

    std::atomic<int> memoryWrites{0};
    SetUsbWireObserver([&](char direction, const Report& report) {
        if (direction == '>' && report[1] == 0x85) {
            ++memoryWrites;
        }
    });
    int taken = 0;
    EXPECT_EQ(SecondStart(SingleInstance::InstanceName(key), dir.path(), 3000, {file}, &taken),
              SingleInstance::Result::ActivatedOther);
    EXPECT_EQ(taken, 1);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return session->Controller().SyncsHandled() == 2 && session->Settled(); }, 10000));
    EXPECT_EQ(DeviceImage.Get(3), 0x42);
    EXPECT_GT(memoryWrites.load(), 0) << "pushed to the processor";
    SetUsbWireObserver({});
    app.ExitInstance();
    CKW4620v13App::SetInstanceKey(kInstanceName);
}
