#include "app/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QStringList>
#include <QUrl>

#include <cerrno>
#include <cstring>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {
const QByteArray kActivate = "activate";
const QByteArray kShown = "shown\n";
const QByteArray kUnknown = "unknown\n";
const QByteArray kOpen = "open ";
const QByteArray kTaken = "taken\n";

// One request, one answer line; an empty result when none came in time.
QByteArray Ask(QLocalSocket& socket, const QByteArray& request, int timeoutMs)
{
    socket.write(request + '\n');
    if (!socket.waitForBytesWritten(timeoutMs)) {
        return {};
    }
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(timeoutMs)) {
            return {};
        }
    }
    return socket.readLine(SingleInstance::kMaxLine);
}

// A real folder (not a link to one), owned by this user, that nobody else may enter or
// write. Says why not otherwise.
bool IsPrivateFolder(const QString& path, QString* why)
{
    struct stat st
    {
    };
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) {
        *why = QString("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        *why = QString("%1 is not a folder").arg(path);
        return false;
    }
    if (st.st_uid != ::geteuid()) {
        *why = QString("%1 belongs to another user").arg(path);
        return false;
    }
    if ((st.st_mode & 077) != 0) {
        *why = QString("%1 is open to other users (mode %2)")
                   .arg(path)
                   .arg(st.st_mode & 07777, 4, 8, QChar('0'));
        return false;
    }
    return true;
}

// parent/name, made 0700 when missing; usable only when it then is private to us.
QString OwnFolder(const QString& parent, const QString& name, QString* why)
{
    if (parent.isEmpty()) {
        *why = QString("no folder for %1").arg(name);
        return {};
    }
    const QString path = QDir(parent).filePath(name);
    if (::mkdir(QFile::encodeName(path).constData(), 0700) != 0 && errno != EEXIST) {
        *why = QString("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return {};
    }
    return IsPrivateFolder(path, why) ? path : QString();
}

// The display this session shows its windows on, as it appears in a file name.
QString DisplayName()
{
    QString display = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (display.isEmpty()) {
        display = qEnvironmentVariable("DISPLAY");
    }
    if (display.isEmpty()) {
        return "nodisplay";
    }
    QString safe;
    for (const QChar c : display.left(32)) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '.' || c == '-';
        safe += plain ? c : QChar('_');
    }
    return safe;
}
} // namespace

SingleInstance::SingleInstance(const QString& name, const QString& folder, QObject* parent)
    : QObject(parent), serverName_(QDir(folder).filePath(name + ".socket")),
      lockPath_(QDir(folder).filePath(name + ".lock"))
{
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::PrivateFolder(QString* error)
{
    QStringList reasons;
    QString why;
    QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.isEmpty()) {
        reasons << "XDG_RUNTIME_DIR is not set";
    } else if (!QDir::isAbsolutePath(runtime)) {
        reasons << QString("XDG_RUNTIME_DIR (%1) is not an absolute path").arg(runtime);
    } else if (IsPrivateFolder(runtime, &why)) {
        return runtime;
    } else {
        reasons << why;
    }
    const QString own = QString("dsp4620-%1").arg(::geteuid());
    for (const QString& parent : {QDir::tempPath(), QStandardPaths::writableLocation(
                                                        QStandardPaths::GenericCacheLocation)}) {
        if (!parent.isEmpty()) {
            QDir().mkpath(parent);
        }
        QString folder = OwnFolder(parent, own, &why);
        if (!folder.isEmpty()) {
            return folder;
        }
        reasons << why;
    }
    if (error) {
        *error = "no private folder for the single-instance lock: " + reasons.join("; ");
    }
    return {};
}

QString SingleInstance::InstanceName(const QString& base)
{
    return QString("%1-%2-%3").arg(base).arg(::geteuid()).arg(DisplayName());
}

SingleInstance::Result SingleInstance::Acquire(int replyTimeoutMs)
{
    return Acquire({}, replyTimeoutMs);
}

SingleInstance::Result SingleInstance::Acquire(const QStringList& files, int replyTimeoutMs)
{
    filesTaken_ = 0;
    lock_ = std::make_unique<QLockFile>(lockPath_);
    // A lock left behind by a process that no longer runs is taken over by tryLock.
    lock_->setStaleLockTime(0);
    if (lock_->tryLock(0)) {
        return Result::First;
    }
    const QLockFile::LockError error = lock_->error();
    lock_.reset();
    if (error != QLockFile::LockFailedError) {
        return Result::LockFailed;
    }

    QLocalSocket socket;
    socket.connectToServer(serverName_);
    if (!socket.waitForConnected(replyTimeoutMs)) {
        return Result::NoWindow;
    }
    for (const QString& file : files) {
        // Relative names are this start's; the running window has another working folder.
        const QByteArray path = QUrl::toPercentEncoding(QFileInfo(file).absoluteFilePath(), "/");
        const QByteArray answer = Ask(socket, kOpen + path, replyTimeoutMs);
        if (answer.isEmpty()) {
            return Result::NoWindow;
        }
        filesTaken_ += answer == kTaken ? 1 : 0;
    }
    return Ask(socket, kActivate, replyTimeoutMs) == kShown ? Result::ActivatedOther
                                                            : Result::NoWindow;
}

bool SingleInstance::Listen()
{
    if (!lock_ || server_) {
        return server_ != nullptr;
    }
    server_ = std::make_unique<QLocalServer>();
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    // We hold the lock, so a socket file still there belongs to an instance that died.
    QLocalServer::removeServer(serverName_);
    if (!server_->listen(serverName_)) {
        server_.reset();
        return false;
    }
    connect(server_.get(), &QLocalServer::newConnection, this, &SingleInstance::OnNewConnection);
    return true;
}

void SingleInstance::OnNewConnection()
{
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        // Files are opened once the window has come forward (or the other start has gone),
        // after their answers: a box over a file must not keep the other start waiting.
        auto files = std::make_shared<QStringList>();
        const auto openFiles = [this, files] {
            for (const QString& path : std::exchange(*files, {})) {
                QMetaObject::invokeMethod(
                    this, [this, path] { emit OpenRequested(path); }, Qt::QueuedConnection);
            }
        };
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::disconnected, this, openFiles);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket, files, openFiles] {
            while (socket->canReadLine()) {
                const QByteArray request = socket->readLine(kMaxLine).trimmed();
                if (request == kActivate) {
                    emit ActivateRequested();
                    socket->write(kShown);
                    openFiles();
                } else if (request.startsWith(kOpen) && request.size() > kOpen.size()) {
                    *files << QString::fromUtf8(
                        QByteArray::fromPercentEncoding(request.mid(kOpen.size())));
                    socket->write(kTaken);
                } else {
                    socket->write(kUnknown);
                }
                socket->flush();
            }
            // A line that never ends is not a request of ours.
            if (socket->bytesAvailable() > kMaxLine) {
                socket->abort();
            }
        });
    }
}
