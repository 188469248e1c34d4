#pragma once
// Holds the one page of the view. The page fills the host but never gets smaller than
// 1024 x 520 (or what the page itself needs, if more): when the host is smaller, it scrolls
// the page instead of squeezing it, so every control stays reachable on a small screen.

#include <QScrollArea>

inline constexpr int kMinPageWidth = 1000;
inline constexpr int kMinPageHeight = 520;
// The least the host itself takes, so the window's minimum fits a small screen.
inline constexpr int kMinHostWidth = 320;
inline constexpr int kMinHostHeight = 160;

class CPageHost : public QScrollArea
{
public:
    explicit CPageHost(QWidget* parent = nullptr);
    // Takes the page (the previous one is deleted when control returns to the event loop).
    void SetPage(QWidget* page);
    QWidget* Page() const { return widget(); }
    // The page's minimum again, after something changed what it needs (a language switch).
    void UpdatePageMinimum();
};
