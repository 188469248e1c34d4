/*
 * Redirects wheel events over a page. The filter sits on the page and every widget beneath it,
 * including widgets added later. A wheel over the page first goes to the handler registered for
 * the focused widget, which gets only the step's sign. Otherwise, when the focused widget is a
 * target and not the widget under the pointer, a copy of the event is sent to it.
 */
#include "controls/CWheelToFocus.h"

#include <QApplication>
#include <QChildEvent>
#include <QWheelEvent>
#include <QWidget>

CWheelToFocus::CWheelToFocus(QWidget* page) : QObject(page), page_(page)
{
    Watch(page_);
}

void CWheelToFocus::Watch(QObject* object)
{
    if (!object->isWidgetType()) {
        return;
    }
    // Removing first keeps a single copy of this filter on a widget that is watched again.
    object->removeEventFilter(this);
    object->installEventFilter(this);
    for (QObject* child : object->children()) {
        Watch(child);
    }
}

void CWheelToFocus::AddTarget(QWidget* target)
{
    if (target) {
        targets_.push_back(target);
    }
}

void CWheelToFocus::AddHandler(QWidget* focus, Handler handler)
{
    if (focus && handler) {
        handlers_.push_back({focus, std::move(handler)});
    }
}

bool CWheelToFocus::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ChildAdded) {
        // A child added later is watched along with its own children; the event goes on unchanged.
        Watch(static_cast<QChildEvent*>(event)->child());
        return false;
    }
    if (event->type() != QEvent::Wheel || !watched->isWidgetType()) {
        return false;
    }
    auto* over = static_cast<QWidget*>(watched);
    if (over != page_ && !page_->isAncestorOf(over)) {
        return false;
    }
    QWidget* focus = QApplication::focusWidget();
    if (!focus) {
        return false;
    }
    const auto* w = static_cast<QWheelEvent*>(event);
    for (const auto& [widget, handler] : handlers_) {
        if (widget == focus) {
            // The vertical delta is used, or the horizontal one when that is zero; for example,
            // (0, -120) gives step -1.
            const int delta = w->angleDelta().y() != 0 ? w->angleDelta().y() : w->angleDelta().x();
            if (delta != 0) {
                handler(delta > 0 ? 1 : -1);
            }
            // The event is consumed even when the delta is zero or the handler returns false.
            return true;
        }
    }
    // A focused widget under the pointer gets the wheel the normal way.
    if (focus == over) {
        return false;
    }
    bool isTarget = false;
    for (const QPointer<QWidget>& t : targets_) {
        isTarget = isTarget || t == focus;
    }
    if (!isTarget) {
        return false;
    }
    // The position is remapped into the focused widget's coordinates because the pointer lies
    // outside it.
    const QPointF local = focus->mapFromGlobal(w->globalPosition());
    QWheelEvent copy(local, w->globalPosition(), w->pixelDelta(), w->angleDelta(), w->buttons(),
                     w->modifiers(), w->phase(), w->inverted(), w->source());
    QApplication::sendEvent(focus, &copy);
    return true;
}
