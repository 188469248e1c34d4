/*
 * Builds the phone remote dialog and keeps it in step with a PhoneRemote. The check boxes switch
 * the remote and its network choice, and the remote's StateChanged and ClientsChanged signals
 * redraw the labels, the QR code and the client list. Refresh reads the whole state back from the
 * remote and the settings, so the widgets show what the remote reports, not what was clicked. A
 * one-second timer calls ShowCode, which re-encodes the QR image only when the pairing address
 * differs from shownPairing_. QrCodeImage turns a text into a grayscale QR image with libqrencode.
 */
#include "app/CPhoneRemoteDlg.h"

#include "app/AppSettings.h"
#include "app/AppText.h"
#include "app/PhoneRemote.h"
#include "i18n/DialogIds.h"
#include "pageapi/ApplyWindowLanguage.h"

#include <QCheckBox>
#include <QDateTime>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>
#include <qrencode.h>

namespace {

constexpr int kModuleSize = 5; // pixels a module: about 200 px for the pairing address

// Only the widgets passed here carry a controlId; address_, code_, error_ and token_ get none.
void Bind(QWidget* w, int id)
{
    w->setProperty("controlId", id);
}

} // namespace

QImage QrCodeImage(const QString& text, int scale)
{
    const QByteArray utf8 = text.toUtf8();
    // The UTF-8 bytes are encoded in 8-bit mode at error-correction level M, with version 0 so
    // libqrencode picks the smallest code that fits, case-sensitive; a failed encode returns a
    // null QImage.
    QRcode* code = QRcode_encodeString(utf8.constData(), 0, QR_ECLEVEL_M, QR_MODE_8, 1);
    if (!code) {
        return {};
    }
    // Four blank modules on every side form the quiet zone that scanners need around a code.
    constexpr int kQuiet = 4;
    const int width = code->width;
    // Worked example: a 29-module code at scale 5 gives an image (29 + 2 * 4) * 5 = 185 pixels
    // square.
    const int side = (width + 2 * kQuiet) * scale;
    QImage image(side, side, QImage::Format_Grayscale8);
    image.fill(255);
    for (int y = 0; y < width; ++y) {
        for (int x = 0; x < width; ++x) {
            // Only the lowest bit of each libqrencode byte marks a dark module; the other bits
            // carry libqrencode's own flags.
            if ((code->data[y * width + x] & 1) == 0) {
                continue;
            }
            // Each dark module becomes a scale by scale block of black pixels, shifted right and
            // down by the quiet zone.
            for (int dy = 0; dy < scale; ++dy) {
                uchar* line = image.scanLine((y + kQuiet) * scale + dy);
                for (int dx = 0; dx < scale; ++dx) {
                    line[(x + kQuiet) * scale + dx] = 0;
                }
            }
        }
    }
    // The code is freed only on the success path; the early return above has nothing to free.
    QRcode_free(code);
    return image;
}

CPhoneRemoteDlg::CPhoneRemoteDlg(PhoneRemote& remote, AppSettings& settings, QWidget* parent)
    : QDialog(parent), remote_(remote), settings_(settings)
{
    setObjectName("phoneRemote");
    on_ = new QCheckBox(this);
    network_ = new QCheckBox(this);
    addressCaption_ = new QLabel(this);
    address_ = new QLabel(this);
    address_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    address_->setObjectName("phoneAddress");
    code_ = new QLabel(this);
    code_->setAlignment(Qt::AlignCenter);
    code_->setMinimumSize(220, 220);
    scan_ = new QLabel(this);
    scan_->setWordWrap(true);
    scan_->setAlignment(Qt::AlignCenter);
    error_ = new QLabel(this);
    error_->setWordWrap(true);
    error_->setStyleSheet("color: rgb(200, 0, 0);");
    clientsCaption_ = new QLabel(this);
    clients_ = new QListWidget(this);
    clients_->setMinimumHeight(90);
    newCode_ = new QPushButton(this);
    token_ = new QLabel(this);
    token_->setWordWrap(true);
    token_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Bind(on_, IDC_PHONE_ON);
    Bind(network_, IDC_PHONE_NETWORK);
    Bind(addressCaption_, IDC_PHONE_ADDRESS);
    Bind(scan_, IDC_PHONE_SCAN);
    Bind(clientsCaption_, IDC_PHONE_CLIENTS);
    Bind(newCode_, IDC_PHONE_NEW_CODE);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(on_);
    layout->addWidget(network_);
    auto* addressRow = new QHBoxLayout;
    addressRow->addWidget(addressCaption_);
    addressRow->addWidget(address_, 1);
    layout->addLayout(addressRow);
    layout->addWidget(error_);
    layout->addWidget(code_, 0, Qt::AlignHCenter);
    layout->addWidget(scan_);
    layout->addWidget(newCode_, 0, Qt::AlignHCenter);
    layout->addWidget(clientsCaption_);
    layout->addWidget(clients_);
    layout->addWidget(token_);
    setMinimumWidth(340);

    connect(on_, &QCheckBox::clicked, this, &CPhoneRemoteDlg::OnSwitch);
    // The new choice is saved first. If the remote is running, on_ is still checked, so OnSwitch
    // calls SwitchOn again with the new choice.
    connect(network_, &QCheckBox::clicked, this, [this] {
        settings_.SetRemoteOnNetwork(network_->isChecked());
        if (remote_.IsOn()) {
            OnSwitch();
        }
    });
    // The new pairing address is drawn at once instead of on the next tick of renew_.
    connect(newCode_, &QPushButton::clicked, this, [this] {
        remote_.NewPairingAddress();
        ShowCode();
    });
    connect(&remote_, &PhoneRemote::StateChanged, this, &CPhoneRemoteDlg::Refresh);
    connect(&remote_, &PhoneRemote::ClientsChanged, this, &CPhoneRemoteDlg::ShowClients);
    // A used or expired code is replaced by a new one within a second.
    renew_.setInterval(1000);
    connect(&renew_, &QTimer::timeout, this, &CPhoneRemoteDlg::ShowCode);
    renew_.start();
    Relabel();
    Refresh();
}

// Runs after on_ was clicked (its new state is already set) or after the network box changed. When
// SwitchOn fails, the box is unticked and the message left in lastError_ is shown by Refresh in
// the red label; the next switch clears it.
void CPhoneRemoteDlg::OnSwitch()
{
    lastError_.clear();
    if (on_->isChecked()) {
        if (!remote_.SwitchOn(network_->isChecked(), &lastError_)) {
            on_->setChecked(false);
        }
    } else {
        remote_.SwitchOff();
    }
    Refresh();
}

void CPhoneRemoteDlg::Refresh()
{
    const bool on = remote_.IsOn();
    on_->setChecked(on);
    // While the remote is off, the box shows the stored setting; while it is on, it shows what the
    // running remote reports.
    network_->setChecked(on ? remote_.OnNetwork() : settings_.RemoteOnNetwork());
    address_->setText(on ? remote_.PageAddress() : PairText("(未开启)", "(off)"));
    error_->setText(lastError_);
    error_->setVisible(!lastError_.isEmpty());
    newCode_->setEnabled(on);
    token_->setText(PairText("访问令牌保存在 %1", "The access token is kept in %1")
                        .arg(remote_.TokenFilePath()));
    ShowCode();
    ShowClients();
}

void CPhoneRemoteDlg::ShowCode()
{
    if (!remote_.IsOn()) {
        // Forgetting the shown address makes the code be drawn again when the remote comes back
        // on, even with the same address.
        shownPairing_.clear();
        code_->setPixmap({});
        code_->setText(PairText("手机遥控未开启", "The phone remote is off"));
        return;
    }
    const QString pairing = remote_.PairingAddress();
    // The timer calls this every second; the comparison stops the image being re-encoded while the
    // address stays the same.
    if (pairing == shownPairing_) {
        return;
    }
    shownPairing_ = pairing;
    // A failed encode gives a null image and so an empty pixmap; the tooltip still carries the
    // address text.
    code_->setPixmap(QPixmap::fromImage(QrCodeImage(pairing, kModuleSize)));
    code_->setToolTip(pairing);
}

void CPhoneRemoteDlg::ShowClients()
{
    clients_->clear();
    const auto clients = remote_.Clients();
    if (clients.empty()) {
        clients_->addItem(PairText("(没有手机连接)", "(no phone connected)"));
        return;
    }
    for (const RemoteClientInfo& c : clients) {
        // The client's time point is cut to whole seconds and shown in local time as hours and
        // minutes.
        const QDateTime since = QDateTime::fromSecsSinceEpoch(
            std::chrono::duration_cast<std::chrono::seconds>(c.since.time_since_epoch()).count());
        QString agent = QString::fromStdString(c.userAgent);
        // User agents over 60 characters are cut to 57 plus three dots, so the shown text is at
        // most 60 long.
        if (agent.size() > 60) {
            agent = agent.left(57) + "...";
        }
        clients_->addItem(
            QString("%1  %2  %3")
                .arg(QString::fromStdString(c.address), since.toString("HH:mm"), agent));
    }
}

void CPhoneRemoteDlg::Relabel()
{
    // Built-in captions, then the language table's.
    setWindowTitle(PairText("手机遥控", "Phone remote"));
    on_->setText(PairText("开启手机遥控", "Serve the phone page"));
    network_->setText(PairText("允许局域网内的手机连接", "Let phones on the network connect"));
    addressCaption_->setText(PairText("地址:", "Address:"));
    scan_->setText(PairText("用手机扫描二维码配对(2分钟内有效,仅限一次)",
                            "Scan the code with a phone to pair it (valid 2 minutes, once)"));
    clientsCaption_->setText(PairText("已连接的手机:", "Connected phones:"));
    newCode_->setText(PairText("新配对码", "New pairing code"));
    ApplyWindowLanguage(this, IDD_PHONE_REMOTE);
    Refresh();
}

QImage CPhoneRemoteDlg::CodeImage() const
{
    // Gives a null image while the label shows the "off" text instead of a pixmap.
    return code_->pixmap().toImage();
}
