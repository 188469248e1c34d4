#pragma once
// The room remote inside the program: the core's server with the window thread as the owner of
// the setting. Requests arrive as queued calls on the window thread, run through the same
// setters as the pages, and the views redraw; a 100 ms look at the setting feeds the phones'
// live stream with every change, from a phone, the PC or the processor.

#include "remote/RemoteApi.h"
#include "remote/RemoteServer.h"
#include "remote/SettingsWatcher.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

class DeviceSession;

class PhoneRemote : public QObject
{
    Q_OBJECT
public:
    // refreshViews: redraws the ribbon, the page and the tool windows from the stores.
    PhoneRemote(DeviceSession& session, std::function<void()> refreshViews,
                QObject* parent = nullptr);
    ~PhoneRemote() override;

    // Listens on all addresses (phones on the network) or on 127.0.0.1 only. False with a
    // message (in the current language) when the token file or the address cannot be used.
    bool SwitchOn(bool network, QString* error);
    void SwitchOff();
    bool IsOn() const;
    bool OnNetwork() const { return network_; }

    // The page's address for a phone: this computer's network address when on the network.
    QString PageAddress() const;
    // The address with the present one-time pairing code; a new code when the last one was
    // used or has expired.
    QString PairingAddress();
    // A new code now (the previous one retires).
    QString NewPairingAddress();
    std::vector<RemoteClientInfo> Clients() const;
    QString TokenFilePath() const;

    // Tests: the port to listen on (0 for any free port) and the token file.
    void SetPort(uint16_t port) { port_ = port; }
    void SetTokenFile(const QString& path) { tokenFile_ = path; }
    uint16_t Port() const;
    std::string Token() const { return token_; }

signals:
    void StateChanged();
    void ClientsChanged();

private:
    class Host;
    void Look();

    DeviceSession& session_;
    std::unique_ptr<Host> host_;
    RemoteApi api_;
    SettingsWatcher watcher_;
    std::unique_ptr<RemoteServer> server_;
    QTimer look_;
    std::string token_;
    QString tokenFile_;
    QString pairingAddress_;
    uint16_t port_ = kRemoteDefaultPort;
    bool network_ = false;
};
