#pragma once
// The room remote's window: on/off, phones on the network or this computer only, the page's
// address, a QR code with a one-time pairing code (renewed when used or expired), and the
// phones whose page is open.

#include <QDialog>
#include <QTimer>

class PhoneRemote;
class AppSettings;
class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;

class CPhoneRemoteDlg : public QDialog
{
    Q_OBJECT
public:
    CPhoneRemoteDlg(PhoneRemote& remote, AppSettings& settings, QWidget* parent = nullptr);

    void Refresh();
    void Relabel();
    // The code image now shown (tests).
    QImage CodeImage() const;
    QString ShownPairingAddress() const { return shownPairing_; }

private:
    void OnSwitch();
    void ShowCode();
    void ShowClients();

    PhoneRemote& remote_;
    AppSettings& settings_;
    QCheckBox* on_;
    QCheckBox* network_;
    QLabel* addressCaption_;
    QLabel* address_;
    QLabel* code_;
    QLabel* scan_;
    QLabel* error_;
    QLabel* clientsCaption_;
    QListWidget* clients_;
    QPushButton* newCode_;
    QLabel* token_;
    QTimer renew_;
    QString shownPairing_;
    QString lastError_;
};

// The QR code of a text, `scale` pixels a module, with the quiet zone; null when the text
// does not fit a code.
QImage QrCodeImage(const QString& text, int scale);
