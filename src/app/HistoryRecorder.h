#pragma once
// Marks the steps of the edit history from what the user does in the program's windows, so
// that no page has to: a mouse press to its release is one step (a drag, a click, a dialog
// it opens), each wheel turn and key press a step that merges with the one before on the same
// settings. What changes without such a mark (after a question box, from a timer) becomes a
// step of its own when the window is next idle. Edits in the machine-settings and
// remote-control windows stay outside the history.

#include <QObject>
#include <QTimer>

#include <functional>

class EditHistory;
class QWidget;

class HistoryRecorder : public QObject
{
public:
    // ours: the widget belongs to this program's windows. outside: its edits are not steps.
    HistoryRecorder(EditHistory& history, std::function<bool(QWidget*)> ours,
                    std::function<bool(QWidget*)> outside, QObject* parent = nullptr);

    bool eventFilter(QObject* watched, QEvent* event) override;

    // The idle check: a press whose release never came ends, then unmarked changes become a
    // step. Runs every kIdleMs; tests call it directly.
    void OnIdle();
    bool GestureOpen() const { return gesture_; }

    static constexpr int kIdleMs = 200;

private:
    void EndLater();
    void EndGesture();

    EditHistory& history_;
    std::function<bool(QWidget*)> ours_;
    std::function<bool(QWidget*)> outside_;
    QTimer idle_;
    bool gesture_ = false;
    int pending_ = 0; // steps begun for single events whose end is queued
};
