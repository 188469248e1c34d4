/*
 * Routes the link layer's message boxes and view messages to the window thread. The object
 * registers itself as the link UI when constructed and unregisters when destroyed. Calls made on
 * the window thread act at once; calls from other threads are queued on this object and run later,
 * so the caller never blocks.
 */
#include "app/QtLinkUi.h"

#include "app/CMainFrame.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QThread>
#include <QWidget>

namespace {
bool OnWindowThread()
{
    // Compares the calling thread with the application object's thread, where the windows live.
    return QThread::currentThread() == QCoreApplication::instance()->thread();
}
} // namespace

QtLinkUi::QtLinkUi(QWidget* owner) : owner_(owner)
{
    SetLinkUi(this);
}

QtLinkUi::~QtLinkUi()
{
    SetLinkUi(nullptr);
}

void QtLinkUi::Box(const QString& text, const QString& caption, LinkBoxIcon icon)
{
    // Error and Warning map to Qt icons, and any other value shows no icon. An empty caption uses
    // the window title.
    const QMessageBox::Icon boxIcon = icon == LinkBoxIcon::Error     ? QMessageBox::Critical
                                      : icon == LinkBoxIcon::Warning ? QMessageBox::Warning
                                                                     : QMessageBox::NoIcon;
    QMessageBox box(boxIcon, caption.isEmpty() ? QString(kWindowTitle) : caption, text,
                    QMessageBox::Ok, owner_);
    box.exec();
}

void QtLinkUi::ShowMessageBox(const std::string& text, const std::string& caption, LinkBoxIcon icon)
{
    const QString t = QString::fromStdString(text);
    const QString c = QString::fromStdString(caption);
    if (OnWindowThread()) {
        Box(t, c, icon);
        return;
    }
    // The read thread never waits for the window: an open box would hold every answer back.
    QMetaObject::invokeMethod(
        this, [this, t, c, icon] { Box(t, c, icon); }, Qt::QueuedConnection);
}

void QtLinkUi::Deliver(int message, uintptr_t wParam)
{
    if (handler_) {
        // With no handler set, the message is dropped.
        handler_(message, wParam);
    }
}

void QtLinkUi::SendViewMessage(int message, uintptr_t wParam)
{
    if (OnWindowThread()) {
        Deliver(message, wParam);
        return;
    }
    PostViewMessage(message, wParam); // never waits for the window, as the box above
}

void QtLinkUi::PostViewMessage(int message, uintptr_t wParam)
{
    // Always queued, even from the window thread, so the handler runs after the current event.
    QMetaObject::invokeMethod(
        this, [this, message, wParam] { Deliver(message, wParam); }, Qt::QueuedConnection);
}
