/*
 * Runs the phone remote on the window thread. A private Host connects the remote API to the device
 * session. The RemoteServer built in SwitchOn hands each request back to this object as a queued
 * call. SwitchOn loads or creates the token, starts the server on the loopback address or on every
 * address, takes a first look at the setting, then starts the timer that repeats the look. The
 * watcher publishes through the server only while one exists. The pairing address stays cached
 * until the server has no pairing pending.
 */
#include "app/PhoneRemote.h"

#include "app/AppText.h"
#include "history/EditHistory.h"
#include "pageapi/DeviceSession.h"
#include "remote/TokenFile.h"

#include <QHostAddress>
#include <QMetaObject>
#include <QNetworkInterface>

#include <chrono>

// Mode recall and store go to the session's phone entry points and return an empty string. Each
// edit is wrapped in one history step. Changed redraws the views through the callback given to
// PhoneRemote.
class PhoneRemote::Host : public RemoteHost
{
public:
    Host(DeviceSession& session, std::function<void()> refresh)
        : session_(session), refresh_(std::move(refresh))
    {
    }
    bool Connected() const override { return session_.IsConnected(); }
    // The recall reads the processor again under the wait dialog, as the ribbon's does; the
    // phones see the new values through the live stream.
    std::string RecallMode(int mode) override
    {
        session_.RecallModeFromPhone(mode);
        return {};
    }
    std::string StoreMode(int mode) override
    {
        session_.StoreModeFromPhone(mode);
        return {};
    }
    // A phone's request is one step of the window's edit history: Ctrl+Z on the PC takes it
    // back.
    void ApplyEdit(const std::function<void()>& apply) override
    {
        // Without an edit history the edit still applies, just not as an undoable step; the same
        // pointer guards both BeginStep and EndStep.
        EditHistory* history = session_.History();
        if (history) {
            history->BeginStep(StepKind::Gesture);
        }
        apply();
        if (history) {
            history->EndStep();
        }
    }
    void Changed() override
    {
        if (refresh_) {
            refresh_();
        }
    }

private:
    DeviceSession& session_;
    std::function<void()> refresh_;
};

// api_ is bound to *host_, so host_ must be built before api_, which the member order in the
// header gives. The watcher's callback drops its messages while no server runs.
PhoneRemote::PhoneRemote(DeviceSession& session, std::function<void()> refreshViews,
                         QObject* parent)
    : QObject(parent), session_(session),
      host_(std::make_unique<Host>(session, std::move(refreshViews))), api_(*host_),
      watcher_([this](std::string message) {
          if (server_) {
              server_->Publish(std::move(message));
          }
      })
{
    // The period comes from the watcher's own constant; the timer only starts in SwitchOn.
    look_.setInterval(static_cast<int>(SettingsWatcher::kSettingsPeriod.count()));
    connect(&look_, &QTimer::timeout, this, &PhoneRemote::Look);
}

PhoneRemote::~PhoneRemote()
{
    SwitchOff();
}

bool PhoneRemote::SwitchOn(bool network, QString* error)
{
    // A second call with the same network choice changes nothing; a different choice stops the
    // running server and starts one on the new address.
    if (server_ && network == network_) {
        return true;
    }
    SwitchOff();
    // An empty tokenFile_ (no path set by SetTokenFile) falls back to the default token file.
    const QString path =
        tokenFile_.isEmpty() ? QString::fromStdString(DefaultTokenFilePath()) : tokenFile_;
    const TokenFileResult token = LoadOrCreateTokenFile(path.toStdString());
    // By this point any earlier server has already been stopped, so a failure leaves the remote
    // off; error must point to a string that receives the message.
    if (!token.ok) {
        *error = QString::fromStdString(token.error);
        return false;
    }
    token_ = token.token;
    RemoteServerOptions options;
    options.host = network ? "0.0.0.0" : "127.0.0.1";
    options.port = port_;
    options.token = token_;
    // Requests run on the window thread, in order, between other events.
    auto post = [this](std::function<void()> work) {
        QMetaObject::invokeMethod(this, std::move(work), Qt::QueuedConnection);
    };
    auto server = std::make_unique<RemoteServer>(
        options, post, [this](const RemoteRequest& r) { return api_.Handle(r); });
    // The server may report from its own thread, so the signal is emitted from a queued call on
    // this object's thread.
    server->SetClientsChanged([this] {
        QMetaObject::invokeMethod(
            this, [this] { emit ClientsChanged(); }, Qt::QueuedConnection);
    });
    std::string why;
    // On failure the local server is destroyed when the function returns, and server_ stays null,
    // so IsOn reports off.
    if (!server->Start(&why)) {
        *error = PairText("无法开启手机遥控: ", "The phone remote cannot start: ") +
                 QString::fromStdString(why);
        return false;
    }
    server_ = std::move(server);
    network_ = network;
    // A pairing code from an earlier server is dropped so PairingAddress makes a new one.
    pairingAddress_.clear();
    // The first look is the baseline the live stream's changes are told against.
    Look();
    look_.start();
    emit StateChanged();
    return true;
}

void PhoneRemote::SwitchOff()
{
    if (!server_) {
        return;
    }
    // The timer stops before the server goes. Both signals fire so the views update the on/off
    // state and the client list.
    look_.stop();
    server_->Stop();
    server_.reset();
    pairingAddress_.clear();
    emit StateChanged();
    emit ClientsChanged();
}

bool PhoneRemote::IsOn() const
{
    return server_ != nullptr;
}

uint16_t PhoneRemote::Port() const
{
    // 0 while off. While on it is the server's actual port, which can differ from port_ when port_
    // is 0.
    return server_ ? server_->Port() : 0;
}

QString PhoneRemote::PageAddress() const
{
    if (!server_) {
        return {};
    }
    QString host = "127.0.0.1";
    // With no non-loopback IPv4 address the loopback address stays.
    if (network_) {
        // The first address a phone on the same network can reach.
        for (const QHostAddress& a : QNetworkInterface::allAddresses()) {
            if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback()) {
                host = a.toString();
                break;
            }
        }
    }
    return QString("http://%1:%2/").arg(host).arg(server_->Port());
}

QString PhoneRemote::PairingAddress()
{
    if (!server_) {
        return {};
    }
    // The cached address is reused only while the server still has a pairing pending. Before the
    // first call, or once the code was used or expired, a new one is made.
    if (pairingAddress_.isEmpty() || !server_->PairingPending()) {
        return NewPairingAddress();
    }
    return pairingAddress_;
}

QString PhoneRemote::NewPairingAddress()
{
    if (!server_) {
        return {};
    }
    // The page's address for phones, with the code in the fragment (never sent to a server).
    pairingAddress_ = PageAddress() + "#pair=" + QString::fromStdString(server_->NewPairingCode());
    return pairingAddress_;
}

std::vector<RemoteClientInfo> PhoneRemote::Clients() const
{
    return server_ ? server_->Clients() : std::vector<RemoteClientInfo>{};
}

QString PhoneRemote::TokenFilePath() const
{
    return tokenFile_.isEmpty() ? QString::fromStdString(DefaultTokenFilePath()) : tokenFile_;
}

void PhoneRemote::Look()
{
    // Each look passes the current time and connection state; the watcher finds what changed since
    // the last look and publishes through the constructor's callback.
    watcher_.Tick(std::chrono::steady_clock::now(), session_.IsConnected());
}
