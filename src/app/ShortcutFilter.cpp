/*
 * Filters key events for the whole application and turns the listed keys into calls on a
 * ShortcutTarget. Each event is acted on only at its first delivery. The left and right Ctrl keys
 * are tracked from their own presses and releases. Nothing acts while a message box, file dialog
 * or popup is active. Most keys act on press, while F6 and F7 act on release. Returning true stops
 * the event; the volume and mute letters return false, so the focused widget still gets them.
 */
#include "app/ShortcutFilter.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>
#include <QWindow>

namespace {
// The X11 key symbol and evdev scan code of the right Ctrl key.
constexpr quint32 kXkControlR = 0xffe4;
constexpr quint32 kScanControlR = 105;

bool IsKeyEvent(const QEvent* event)
{
    return event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
}

// Typing into a text field must not turn volumes.
bool FocusTakesText()
{
    QWidget* focus = QApplication::focusWidget();
    if (!focus) {
        return false;
    }
    if (qobject_cast<QLineEdit*>(focus) || qobject_cast<QTextEdit*>(focus) ||
        qobject_cast<QPlainTextEdit*>(focus) || qobject_cast<QAbstractSpinBox*>(focus)) {
        return true;
    }
    auto* combo = qobject_cast<QComboBox*>(focus);
    return combo && combo->isEditable();
}

// Message boxes, file dialogs and open menus keep their keys, as system boxes do.
bool SystemBoxActive()
{
    if (QApplication::activePopupWidget()) {
        return true;
    }
    QWidget* modal = QApplication::activeModalWidget();
    return qobject_cast<QMessageBox*>(modal) || qobject_cast<QFileDialog*>(modal);
}

// F1..F4 are mode keys alone or with Ctrl only; with Alt, Shift or the system key they
// belong to the window manager and the window (Alt+F4 closes the window).
bool ModeKeyModifiers(const QKeyEvent& event)
{
    const Qt::KeyboardModifiers others =
        event.modifiers() & ~(Qt::ControlModifier | Qt::KeypadModifier);
    return others == Qt::NoModifier;
}

bool IsAncestorOf(const QObject* ancestor, const QObject* child)
{
    // The search starts at the child's parent, so an object is not its own ancestor; a null child
    // gives false.
    for (const QObject* o = child ? child->parent() : nullptr; o; o = o->parent()) {
        if (o == ancestor) {
            return true;
        }
    }
    return false;
}
} // namespace

ShortcutFilter::ShortcutFilter(ShortcutTarget& target, QObject* parent)
    : QObject(parent), target_(target)
{
}

bool ShortcutFilter::FirstDelivery(QObject* receiver, const QEvent* event)
{
    // One key event passes the filter several times: at the window, at the focus widget
    // and at each parent it propagates to. Act only on its first appearance.
    if (receiver->isWindowType()) {
        windowEvent_ = event;
        widgetEvent_ = nullptr;
        return true;
    }
    if (!receiver->isWidgetType()) {
        // Objects that are neither windows nor widgets are never acted on.
        return false;
    }
    if (event == windowEvent_) {
        return false;
    }
    // The same event reaching a parent of the last receiver is propagation; moving the record up
    // lets the next parent match too.
    if (event == widgetEvent_ && widgetReceiver_ && IsAncestorOf(receiver, widgetReceiver_)) {
        widgetReceiver_ = receiver;
        return false;
    }
    // Any other case is a new event, including a reused event address whose receiver is not a
    // parent of the last one.
    widgetEvent_ = event;
    widgetReceiver_ = receiver;
    return true;
}

void ShortcutFilter::TrackCtrl(const QKeyEvent& event)
{
    if (event.key() == Qt::Key_Control) {
        // The right key is known by its X11 key symbol or, when no symbol is given, by its scan
        // code; anything else counts as left.
        const bool right =
            event.nativeVirtualKey() == kXkControlR ||
            (event.nativeVirtualKey() == 0 && event.nativeScanCode() == kScanControlR);
        const bool down = event.type() == QEvent::KeyPress;
        if (right) {
            rightCtrlDown_ = down;
        } else {
            leftCtrlDown_ = down;
        }
        return;
    }
    // A key without the Ctrl modifier proves no Ctrl is held. This clears a state whose release
    // was never seen, for example a release in another application.
    if (!(event.modifiers() & Qt::ControlModifier)) {
        leftCtrlDown_ = false;
        rightCtrlDown_ = false;
    }
}

bool ShortcutFilter::LeftCtrlHeld(const QKeyEvent& event) const
{
    if (!(event.modifiers() & Qt::ControlModifier)) {
        return false;
    }
    // With Ctrl held and neither side recorded, left is assumed; only a recorded right press
    // without a left one gives false.
    return leftCtrlDown_ || !rightCtrlDown_;
}

bool ShortcutFilter::eventFilter(QObject* watched, QEvent* event)
{
    // Repeated deliveries return here, before TrackCtrl, so the Ctrl state moves once per event.
    if (!IsKeyEvent(event) || !FirstDelivery(watched, event)) {
        return false;
    }
    const auto& key = *static_cast<QKeyEvent*>(event);
    TrackCtrl(key);
    // Ctrl is still tracked while a box is open, so the state is right when the box closes.
    if (SystemBoxActive()) {
        return false;
    }
    return event->type() == QEvent::KeyPress ? HandlePress(key) : HandleRelease(key);
}

bool ShortcutFilter::HandlePress(const QKeyEvent& event)
{
    const int k = event.key();
    const bool leftCtrl = LeftCtrlHeld(event);
    // Exactly Ctrl+Shift, with the keypad flag ignored. Held-key repeats are swallowed, so one
    // press toggles the ribbon once.
    if (k == Qt::Key_F1 &&
        (event.modifiers() & ~Qt::KeypadModifier) == (Qt::ControlModifier | Qt::ShiftModifier)) {
        if (!event.isAutoRepeat()) {
            target_.OnRibbonKey();
        }
        return true;
    }
    if (k >= Qt::Key_F1 && k <= Qt::Key_F4 && ModeKeyModifiers(event)) {
        // F1..F4 give modes 0..3. Left Ctrl stores; no Ctrl or right Ctrl alone recalls.
        const int mode = k - Qt::Key_F1;
        if (leftCtrl) {
            target_.OnStoreModeKey(mode);
        } else {
            target_.OnRecallModeKey(mode);
        }
        return true;
    }
    if ((k == Qt::Key_F6 || k == Qt::Key_F7) && ModeKeyModifiers(event)) {
        return true; // acted on when released
    }
    // Left Ctrl with a digit picks a band: keys 1..9 give 0..8 and key 0 gives 9.
    if (leftCtrl && k >= Qt::Key_0 && k <= Qt::Key_9) {
        target_.OnPickBandKey(k == Qt::Key_0 ? 9 : k - Qt::Key_1);
        return true;
    }
    if (event.modifiers() & Qt::AltModifier) {
        // Alt combinations from here on go to the window and its menus.
        return false;
    }
    // Undo and redo of the setting; a text field keeps them for its own text. Ctrl+Z is not
    // also the music mute letter.
    if ((event.modifiers() & Qt::ControlModifier) && (k == Qt::Key_Z || k == Qt::Key_Y)) {
        if (FocusTakesText()) {
            return false;
        }
        // Ctrl+Y and Ctrl+Shift+Z redo; Ctrl+Z without Shift undoes.
        if (k == Qt::Key_Y || (event.modifiers() & Qt::ShiftModifier)) {
            target_.OnRedoKey();
        } else {
            target_.OnUndoKey();
        }
        return true;
    }
    if (!FocusTakesText()) {
        // The letters act with or without Ctrl, and leftCtrl selects the step size. Nothing is
        // returned here, so the event still goes on to the window.
        switch (k) {
        case Qt::Key_Q:
            target_.OnVolumeKey(MasterVolume::Music, true, leftCtrl);
            break;
        case Qt::Key_A:
            target_.OnVolumeKey(MasterVolume::Music, false, leftCtrl);
            break;
        case Qt::Key_W:
            target_.OnVolumeKey(MasterVolume::Mic, true, leftCtrl);
            break;
        case Qt::Key_S:
            target_.OnVolumeKey(MasterVolume::Mic, false, leftCtrl);
            break;
        case Qt::Key_E:
            target_.OnVolumeKey(MasterVolume::Echo, true, leftCtrl);
            break;
        case Qt::Key_D:
            target_.OnVolumeKey(MasterVolume::Echo, false, leftCtrl);
            break;
        case Qt::Key_R:
            target_.OnVolumeKey(MasterVolume::Reverb, true, leftCtrl);
            break;
        case Qt::Key_F:
            target_.OnVolumeKey(MasterVolume::Reverb, false, leftCtrl);
            break;
        case Qt::Key_X:
            target_.OnMuteKey(MasterVolume::Mic);
            break;
        case Qt::Key_Z:
            target_.OnMuteKey(MasterVolume::Music);
            break;
        case Qt::Key_C:
            target_.OnMuteKey(MasterVolume::Echo);
            break;
        case Qt::Key_V:
            target_.OnMuteKey(MasterVolume::Reverb);
            break;
        case Qt::Key_P:
            target_.OnBypassKey();
            break;
        default:
            break;
        }
    }
    // The file accelerators (after the letter: Ctrl+S also lowers the mic volume).
    if (event.modifiers() & Qt::ControlModifier) {
        // These two return true, so the window does not also get Ctrl+O or Ctrl+S.
        if (k == Qt::Key_O) {
            target_.OnOpenKey();
            return true;
        }
        if (k == Qt::Key_S) {
            target_.OnSaveKey();
            return true;
        }
    }
    return false;
}

bool ShortcutFilter::HandleRelease(const QKeyEvent& event)
{
    if (!ModeKeyModifiers(event)) {
        // Releases with Alt, Shift or the system key pass on untouched.
        return false;
    }
    if (event.isAutoRepeat()) {
        // Repeated releases of F6 and F7 are swallowed, so holding the key acts once, on the real
        // release.
        return event.key() == Qt::Key_F6 || event.key() == Qt::Key_F7;
    }
    if (event.key() == Qt::Key_F6) {
        target_.OnNoiseGateKey();
        return true;
    }
    if (event.key() == Qt::Key_F7) {
        target_.OnMachineSettingsKey();
        return true;
    }
    return false;
}
