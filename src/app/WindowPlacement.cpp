#include "app/WindowPlacement.h"

#include <algorithm>

namespace {
// Fits one dimension: start and length of the client, the frame before and after it, and the
// available span [lo, lo + span).
void FitSpan(int& start, int& length, int before, int after, int lo, int span, int minimum)
{
    const int room = span - before - after;
    length = std::max(std::min(length, room), minimum);
    // Keep the far side inside first, then the near side wins (the title bar stays reachable).
    start = std::min(start, lo + span - after - length);
    start = std::max(start, lo + before);
}
} // namespace

QRect FitWindow(QRect client, QMargins frame, QRect available, QSize minimum)
{
    if (available.isEmpty()) {
        return client;
    }
    int x = client.x();
    int y = client.y();
    int w = client.width();
    int h = client.height();
    FitSpan(x, w, frame.left(), frame.right(), available.x(), available.width(), minimum.width());
    FitSpan(y, h, frame.top(), frame.bottom(), available.y(), available.height(), minimum.height());
    return {x, y, w, h};
}

QRect CentredWindow(QSize preferred, QMargins frame, QRect available, QSize minimum)
{
    if (available.isEmpty()) {
        return {QPoint(0, 0), preferred.expandedTo(minimum)};
    }
    const QSize room(available.width() - frame.left() - frame.right(),
                     available.height() - frame.top() - frame.bottom());
    const QSize size = preferred.boundedTo(room).expandedTo(minimum);
    const QPoint centred(available.x() + frame.left() + (room.width() - size.width()) / 2,
                         available.y() + frame.top() + (room.height() - size.height()) / 2);
    return FitWindow(QRect(centred, size), frame, available, minimum);
}
