// The single-instance check as two ordinary users on one machine: each runs the program's own
// check (tests/app/InstanceProbe.cpp) in a child process under its own user id (setpriv), with
// its own runtime folder, home and display, beside a shared temporary folder like /tmp.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {
constexpr uid_t kUserA = 61001;
constexpr uid_t kUserB = 61002;

struct Login
{
    uid_t user = kUserA;
    bool runtimeFolder = true; // XDG_RUNTIME_DIR set to the user's own folder
    QString runtimeOverride;   // XDG_RUNTIME_DIR set to this instead
    QString display = ":0";
    QString home; // empty: the user's own home

    Login WithoutRuntimeFolder() const
    {
        Login l = *this;
        l.runtimeFolder = false;
        return l;
    }
    Login WithRuntimeFolder(const QString& path) const
    {
        Login l = *this;
        l.runtimeOverride = path;
        return l;
    }
    Login OnDisplay(const QString& name) const
    {
        Login l = *this;
        l.display = name;
        return l;
    }
    Login WithHome(const QString& path) const
    {
        Login l = *this;
        l.home = path;
        return l;
    }
};

Login As(uid_t user)
{
    Login l;
    l.user = user;
    return l;
}

class InstanceUsers : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (::geteuid() != 0) {
            GTEST_SKIP() << "running children as other users needs root";
        }
        ASSERT_TRUE(root_.isValid());
        ASSERT_EQ(::chmod(QFile::encodeName(root_.path()).constData(), 0755), 0);
        // A shared temporary folder like /tmp: everybody writes, only owners delete.
        ASSERT_TRUE(QDir(root_.path()).mkdir("tmp"));
        ASSERT_EQ(::chmod(QFile::encodeName(Shared()).constData(), 01777), 0);
        for (uid_t user : {kUserA, kUserB}) {
            Private(Home(user), user);
            Private(Runtime(user), user);
        }
    }
    void TearDown() override
    {
        for (auto& p : holders_) {
            p->kill();
            p->waitForFinished(5000);
        }
    }

    QString Shared() const { return root_.filePath("tmp"); }
    QString Home(uid_t user) const { return root_.filePath(QString("home-%1").arg(user)); }
    QString Runtime(uid_t user) const { return root_.filePath(QString("run-%1").arg(user)); }

    // A folder owned by `user`, open to nobody else.
    static void Private(const QString& path, uid_t user)
    {
        ASSERT_TRUE(QDir().mkpath(path));
        ASSERT_EQ(::chown(QFile::encodeName(path).constData(), user, user), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0700), 0);
    }

    std::unique_ptr<QProcess> Launch(const Login& login, const char* mode)
    {
        QProcessEnvironment env;
        env.insert("PATH", "/usr/bin:/bin");
        env.insert("HOME", login.home.isEmpty() ? Home(login.user) : login.home);
        env.insert("TMPDIR", Shared());
        if (!login.runtimeOverride.isEmpty()) {
            env.insert("XDG_RUNTIME_DIR", login.runtimeOverride);
        } else if (login.runtimeFolder) {
            env.insert("XDG_RUNTIME_DIR", Runtime(login.user));
        }
        if (!login.display.isEmpty()) {
            env.insert("DISPLAY", login.display);
        }
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start("setpriv",
                 {QString("--reuid=%1").arg(login.user), QString("--regid=%1").arg(login.user),
                  "--clear-groups", "--", INSTANCE_PROBE, mode});
        return p;
    }

    static QString ReadLine(QProcess& p)
    {
        while (!p.canReadLine()) {
            if (!p.waitForReadyRead(10000)) {
                return "(no answer) " + QString::fromLocal8Bit(p.readAll());
            }
        }
        return QString::fromLocal8Bit(p.readLine()).trimmed();
    }

    // Starts the first instance of `login` and waits until it answers later starts; returns
    // what it said first ("first PATH").
    QString Hold(const Login& login)
    {
        holders_.push_back(Launch(login, "hold"));
        QProcess& p = *holders_.back();
        const QString first = ReadLine(p);
        const QString listening = ReadLine(p);
        EXPECT_EQ(listening, "listening") << first.toStdString();
        return first;
    }

    // A later start of `login`: what its check found.
    QString Start(const Login& login)
    {
        auto p = Launch(login, "start");
        const QString said = ReadLine(*p);
        p->waitForFinished(10000);
        return said;
    }

    // What holder n said since it started listening.
    QString HolderOutput(size_t n)
    {
        holders_[n]->waitForReadyRead(200);
        return QString::fromLocal8Bit(holders_[n]->readAll()).trimmed();
    }

    static uid_t OwnerOf(const QString& path)
    {
        struct stat st
        {
        };
        return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_uid : uid_t(-1);
    }
    static unsigned ModeOf(const QString& path)
    {
        struct stat st
        {
        };
        return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
    }

    QTemporaryDir root_;
    std::vector<std::unique_ptr<QProcess>> holders_;
};

TEST_F(InstanceUsers, TwoUsersOnOneDisplay_EachRunsTheirOwn)
{
    const QString a = Hold(As(kUserA));
    ASSERT_TRUE(a.startsWith("first " + Runtime(kUserA) + "/")) << a.toStdString();
    const QString b = Start(As(kUserB));
    EXPECT_TRUE(b.startsWith("first " + Runtime(kUserB) + "/")) << b.toStdString();
    EXPECT_EQ(HolderOutput(0), "") << "the other user's start reached the first window";
    // The same user's second start brings the first window to the front.
    EXPECT_EQ(Start(As(kUserA)), "activated-other");
    EXPECT_EQ(HolderOutput(0), "activated");
}

TEST_F(InstanceUsers, OneUserOnTwoDisplays_RunsOnEach)
{
    Hold(As(kUserA).OnDisplay(":0"));
    EXPECT_TRUE(Start(As(kUserA).OnDisplay(":1")).startsWith("first "));
    EXPECT_EQ(Start(As(kUserA).OnDisplay(":0")), "activated-other");
    EXPECT_EQ(HolderOutput(0), "activated");
}

TEST_F(InstanceUsers, WithoutRuntimeFolder_OwnFolderInTheTemporaryFolderIsPrivate)
{
    const QString a = Hold(As(kUserA).WithoutRuntimeFolder());
    const QString own = Shared() + QString("/dsp4620-%1").arg(kUserA);
    ASSERT_TRUE(a.startsWith("first " + own + "/")) << a.toStdString();
    EXPECT_EQ(OwnerOf(own), kUserA);
    EXPECT_EQ(ModeOf(own), 0700u);
    EXPECT_TRUE(Start(As(kUserB).WithoutRuntimeFolder()).startsWith("first "));
    EXPECT_EQ(Start(As(kUserA).WithoutRuntimeFolder()), "activated-other");
}

// What another user leaves where ours would go, or a runtime folder open to others, is not
// used: the start goes on in a private folder of our own.
TEST_F(InstanceUsers, FoldersOtherUsersCanReach_AreNotUsed)
{
    struct Case
    {
        const char* what;
        Login login;
        QString expectedFolder;
    };
    // User B leaves a folder named as user A's own one in the shared temporary folder.
    const QString squatted = Shared() + QString("/dsp4620-%1").arg(kUserA);
    ASSERT_TRUE(QDir().mkdir(squatted));
    ASSERT_EQ(::chown(QFile::encodeName(squatted).constData(), kUserB, kUserB), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(squatted).constData(), 0777), 0);
    const QString homeCache = Home(kUserA) + QString("/.cache/dsp4620-%1").arg(kUserA);
    // User A's own runtime folder, opened to everybody.
    const QString open = root_.filePath("run-open");
    Private(open, kUserA);
    ASSERT_EQ(::chmod(QFile::encodeName(open).constData(), 0777), 0);
    const Case cases[] = {
        {"no runtime folder, own folder taken", As(kUserA).WithoutRuntimeFolder(), homeCache},
        {"runtime folder open to all", As(kUserA).WithRuntimeFolder(Shared()), homeCache},
        {"own runtime folder open to others", As(kUserA).WithRuntimeFolder(open), homeCache},
        {"runtime folder of another user", As(kUserA).WithRuntimeFolder(Runtime(kUserB)),
         homeCache},
        {"relative runtime folder", As(kUserA).WithRuntimeFolder("run"), homeCache},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString said = Start(c.login);
        EXPECT_TRUE(said.startsWith("first " + c.expectedFolder + "/")) << said.toStdString();
    }
    EXPECT_EQ(OwnerOf(homeCache), kUserA);
    EXPECT_EQ(ModeOf(homeCache), 0700u);
    // Nothing was written into the folder user B left.
    EXPECT_TRUE(QDir(squatted).isEmpty());
}

TEST_F(InstanceUsers, NoPrivateFolderAnywhere_FailsSayingWhy)
{
    const QString squatted = Shared() + QString("/dsp4620-%1").arg(kUserA);
    ASSERT_TRUE(QDir().mkdir(squatted));
    ASSERT_EQ(::chown(QFile::encodeName(squatted).constData(), kUserB, kUserB), 0);
    const QString said = Start(As(kUserA).WithoutRuntimeFolder().WithHome("/nonexistent-home"));
    EXPECT_TRUE(said.startsWith("lock-failed: ")) << said.toStdString();
    EXPECT_TRUE(said.contains("belongs to another user")) << said.toStdString();
    EXPECT_TRUE(said.contains("XDG_RUNTIME_DIR is not set")) << said.toStdString();
}
} // namespace
