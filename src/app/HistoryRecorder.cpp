#include "app/HistoryRecorder.h"

#include "history/EditHistory.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QWidget>

HistoryRecorder::HistoryRecorder(EditHistory& history, std::function<bool(QWidget*)> ours,
                                 std::function<bool(QWidget*)> outside, QObject* parent)
    : QObject(parent), history_(history), ours_(std::move(ours)), outside_(std::move(outside))
{
    idle_.setInterval(kIdleMs);
    connect(&idle_, &QTimer::timeout, this, &HistoryRecorder::OnIdle);
    idle_.start();
}

bool HistoryRecorder::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick &&
        type != QEvent::MouseButtonRelease && type != QEvent::Wheel && type != QEvent::KeyPress) {
        return false;
    }
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || !ours_(widget)) {
        return false;
    }
    const StepKind outside = outside_(widget) ? StepKind::Outside : StepKind::Gesture;
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (!gesture_) {
            gesture_ = true;
            history_.BeginStep(outside);
        }
        break;
    case QEvent::MouseButtonRelease:
        // The step ends once the release has been handled (a button acts on it), and only
        // when no other button is still held.
        if (gesture_ && static_cast<QMouseEvent*>(event)->buttons() == Qt::NoButton) {
            QTimer::singleShot(0, this, &HistoryRecorder::EndGesture);
        }
        break;
    default: // a wheel turn or a key press: one step, ended once it has been handled
        if (!gesture_) {
            history_.BeginStep(outside == StepKind::Outside ? StepKind::Outside : StepKind::Repeat);
            ++pending_;
            EndLater();
        }
        break;
    }
    return false;
}

void HistoryRecorder::EndLater()
{
    QTimer::singleShot(0, this, [this] {
        if (pending_ > 0) {
            --pending_;
            history_.EndStep();
        }
    });
}

void HistoryRecorder::EndGesture()
{
    if (!gesture_ || QApplication::mouseButtons() != Qt::NoButton) {
        return;
    }
    gesture_ = false;
    history_.EndStep();
}

void HistoryRecorder::OnIdle()
{
    if (gesture_ && QApplication::mouseButtons() == Qt::NoButton) {
        EndGesture(); // the release went elsewhere (another window, a grab)
    }
    if (!history_.InStep()) {
        history_.Flush();
    }
}
