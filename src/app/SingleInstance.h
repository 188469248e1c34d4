#pragma once
// One running program per user and display. The first instance holds a lock file and, once its
// main window exists, listens on a local socket beside it; a second start finds the lock taken,
// asks the first over the socket to come to the front and ends. Both live in a folder only this
// user can write ($XDG_RUNTIME_DIR, or a private folder of our own), so another user can
// neither take nor fake them.
//
// The socket speaks lines: the starting instance sends one request per line and reads one
// answer line for each. "activate" is answered "shown" once the window is in front; a request
// the running instance does not know is answered "unknown", so newer requests can be added
// without breaking older programs. "open PATH" (the absolute path, percent-encoded UTF-8) is
// answered "taken": the running window opens the file as its own open-document entry does. A
// second start sends its files first, then "activate".

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class SingleInstance : public QObject
{
    Q_OBJECT
public:
    enum class Result
    {
        First,          // this process is the only instance
        ActivatedOther, // another instance runs and was asked to come to the front
        NoWindow,       // another instance runs but has no main window to show yet
        LockFailed,     // the lock could not be created at all
    };

    // The lock file is folder/name.lock and the socket folder/name.socket.
    SingleInstance(const QString& name, const QString& folder, QObject* parent = nullptr);
    ~SingleInstance() override;

    // The folder for the lock and the socket: $XDG_RUNTIME_DIR when it is private to this
    // user; otherwise a folder of our own, made 0700 and checked to be ours, in the temporary
    // folder or else in the user's cache folder. Empty, with *error saying why, when none will
    // do.
    static QString PrivateFolder(QString* error);
    // base, the user's id and the display, as one file name: two users, or one user on two
    // displays, never meet.
    static QString InstanceName(const QString& base);

    // Takes the lock, or hands over to the instance that holds it, with the files to open
    // (made absolute here). replyTimeoutMs bounds the wait for each answer.
    Result Acquire(int replyTimeoutMs = 3000);
    Result Acquire(const QStringList& files, int replyTimeoutMs = 3000);
    // After a hand-over: how many of the files the running instance took.
    int FilesTaken() const { return filesTaken_; }

    // First instance only: starts answering later starts (call once the main window exists).
    bool Listen();

    QString ServerName() const { return serverName_; }
    QString LockPath() const { return lockPath_; }

    // The longest request line read; a longer one ends the connection.
    static constexpr qint64 kMaxLine = 4096;

signals:
    // A later start asked this instance to show its main window.
    void ActivateRequested();
    // A later start handed over a file to open (emitted after the answer has been sent, so a
    // message box over the file does not keep the other start waiting).
    void OpenRequested(const QString& path);

private:
    void OnNewConnection();

    QString serverName_;
    QString lockPath_;
    std::unique_ptr<QLockFile> lock_;
    std::unique_ptr<QLocalServer> server_;
    int filesTaken_ = 0;
};
