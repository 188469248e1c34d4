/*
 * Paints the program's icons with QPainter, using coordinates on a fixed 64-unit square. GlyphIcon
 * draws one glyph twice on transparent pixmaps: in the caller's colour for the normal state and in
 * a fixed grey-blue for the disabled state. DrawGlyph does the drawing for both, using a
 * round-capped pen that each case may pair with its own fill. AppIcon draws the logo at five pixel
 * sizes by scaling the same 64-unit drawing.
 */
#include "app/AppIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>
#include <numbers>

namespace {
// Every glyph coordinate below assumes this square.
constexpr int kSize = 64;

QPixmap Blank()
{
    QPixmap pm(kSize, kSize);
    // A new QPixmap's pixels are undefined, so it is cleared to transparent before anything is
    // drawn.
    pm.fill(Qt::transparent);
    return pm;
}

void DrawGlyph(QPainter& p, Glyph glyph, const QColor& c)
{
    QPen pen(c, 4.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    // Shapes start hollow. Cases that want a fill set a brush and clear it again before drawing
    // open paths, since drawPath fills an open path as if it were closed.
    p.setBrush(Qt::NoBrush);
    switch (glyph) {
    case Glyph::Open: {
        QPainterPath folder;
        folder.moveTo(8, 50);
        folder.lineTo(8, 14);
        folder.lineTo(24, 14);
        folder.lineTo(29, 20);
        folder.lineTo(50, 20);
        folder.lineTo(50, 28);
        p.drawPath(folder);
        QPainterPath front;
        front.moveTo(8, 50);
        front.lineTo(16, 30);
        front.lineTo(58, 30);
        front.lineTo(50, 50);
        front.closeSubpath();
        QColor fill = c;
        // Alpha 60 of 255 gives a faint fill under the solid outline.
        fill.setAlpha(60);
        p.setBrush(fill);
        p.drawPath(front);
        break;
    }
    case Glyph::Save: {
        p.drawRoundedRect(QRectF(10, 10, 44, 44), 5, 5);
        p.drawRect(QRectF(20, 10, 22, 14));
        QColor fill = c;
        fill.setAlpha(60);
        p.setBrush(fill);
        p.drawRoundedRect(QRectF(18, 34, 28, 20), 2, 2);
        break;
    }
    case Glyph::LoadMode:
    case Glyph::SaveMode: {
        // A processor front with a mode digit and an arrow in or out.
        QColor fill = c;
        fill.setAlpha(45);
        p.setBrush(fill);
        p.drawRoundedRect(QRectF(6, 18, 52, 30), 5, 5);
        // The two dots are solid, then the brush is cleared so the arrow head below stays an open
        // stroke.
        p.setBrush(c);
        p.drawEllipse(QPointF(18, 33), 4, 4);
        p.drawEllipse(QPointF(32, 33), 4, 4);
        p.setBrush(Qt::NoBrush);
        const bool load = glyph == Glyph::LoadMode;
        // Loading draws the shaft from y 4 down to 14 with the head at 14 pointing down; saving
        // draws it from 14 up to 4 with the head at 4 pointing up.
        p.drawLine(QPointF(47, load ? 4 : 14), QPointF(47, load ? 14 : 4));
        QPainterPath head;
        if (load) {
            head.moveTo(42, 9);
            head.lineTo(47, 14);
            head.lineTo(52, 9);
        } else {
            head.moveTo(42, 9);
            head.lineTo(47, 4);
            head.lineTo(52, 9);
        }
        p.drawPath(head);
        p.drawLine(QPointF(44, 33), QPointF(52, 33));
        break;
    }
    case Glyph::Features: {
        QPainterPath star;
        // Ten points alternate between radius 26 and 11, 36 degrees apart, starting straight up (y
        // grows downwards). For example, i = 0 gives (32, 7) and i = 1, at -54 degrees, gives
        // about (38.5, 24.1).
        for (int i = 0; i < 10; ++i) {
            const double r = (i % 2 == 0) ? 26.0 : 11.0;
            const double a = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
            const QPointF pt(32 + r * std::cos(a), 33 + r * std::sin(a));
            if (i == 0) {
                star.moveTo(pt);
            } else {
                star.lineTo(pt);
            }
        }
        star.closeSubpath();
        QColor fill = c;
        fill.setAlpha(70);
        p.setBrush(fill);
        p.drawPath(star);
        break;
    }
    case Glyph::Reset: {
        // Arc angles are in sixteenths of a degree: the arc starts at 100 and runs 290 degrees
        // round to 30. That leaves a gap over the top, which the vertical line at x 32 runs
        // through.
        p.drawArc(QRectF(10, 10, 44, 44), 100 * 16, 290 * 16);
        p.drawLine(QPointF(32, 4), QPointF(32, 26));
        break;
    }
    case Glyph::Remote: {
        QColor fill = c;
        fill.setAlpha(45);
        p.setBrush(fill);
        p.drawRoundedRect(QRectF(20, 14, 24, 46), 7, 7);
        p.setBrush(c);
        p.drawEllipse(QPointF(32, 26), 4, 4);
        p.setBrush(Qt::NoBrush);
        // A 120-degree arc from 30 to 150 degrees, above the body.
        p.drawArc(QRectF(20, 0, 24, 16), 30 * 16, 120 * 16);
        p.drawLine(QPointF(27, 40), QPointF(37, 40));
        p.drawLine(QPointF(27, 49), QPointF(37, 49));
        break;
    }
    case Glyph::PhoneRemote: {
        // A phone with waves: the room remote.
        QColor fill = c;
        fill.setAlpha(45);
        p.setBrush(fill);
        p.drawRoundedRect(QRectF(10, 8, 26, 48), 5, 5);
        p.setBrush(Qt::NoBrush);
        p.drawLine(QPointF(19, 49), QPointF(27, 49));
        // Two arcs opening to the right, each spanning -60 to +60 degrees.
        p.drawArc(QRectF(34, 20, 12, 24), -60 * 16, 120 * 16);
        p.drawArc(QRectF(34, 12, 22, 40), -60 * 16, 120 * 16);
        break;
    }
    case Glyph::Language: {
        p.drawEllipse(QRectF(8, 8, 48, 48));
        p.drawEllipse(QRectF(21, 8, 22, 48));
        p.drawLine(QPointF(8, 32), QPointF(56, 32));
        p.drawLine(QPointF(12, 20), QPointF(52, 20));
        p.drawLine(QPointF(12, 44), QPointF(52, 44));
        break;
    }
    case Glyph::About: {
        p.drawEllipse(QRectF(8, 8, 48, 48));
        p.setBrush(c);
        p.drawEllipse(QPointF(32, 20), 3.5, 3.5);
        p.setBrush(Qt::NoBrush);
        p.drawLine(QPointF(32, 30), QPointF(32, 46));
        break;
    }
    case Glyph::Exit: {
        p.drawLine(QPointF(16, 16), QPointF(48, 48));
        p.drawLine(QPointF(48, 16), QPointF(16, 48));
        break;
    }
    case Glyph::Undo:
    case Glyph::Redo: {
        // A hooked arrow pointing back (undo) or on (redo).
        const bool back = glyph == Glyph::Undo;
        p.save();
        if (!back) {
            // Mirrors x to 64 - x for redo, so the same path points the other way; the hook's
            // start at (14, 26) lands at (50, 26). save and restore keep the flip from reaching
            // later drawing.
            p.translate(64, 0);
            p.scale(-1, 1);
        }
        QPainterPath hook;
        hook.moveTo(14, 26);
        hook.lineTo(40, 26);
        // Bends from (40, 26) round to (40, 52), bulging out to x 58.
        hook.cubicTo(58, 26, 58, 52, 40, 52);
        hook.lineTo(26, 52);
        p.drawPath(hook);
        QPainterPath head;
        head.moveTo(24, 14);
        head.lineTo(12, 26);
        head.lineTo(24, 38);
        p.drawPath(head);
        p.restore();
        break;
    }
    }
}
} // namespace

QIcon GlyphIcon(Glyph glyph, const QColor& color)
{
    QPixmap pm = Blank();
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    DrawGlyph(p, glyph, color);
    // The painter must end before the pixmap is handed to QIcon.
    p.end();
    QIcon icon(pm);
    QPixmap disabled = Blank();
    QPainter pd(&disabled);
    pd.setRenderHint(QPainter::Antialiasing);
    // The disabled image uses a fixed colour whatever colour the caller passed. It is added for
    // QIcon::Disabled, so it replaces the look Qt would otherwise derive.
    DrawGlyph(pd, glyph, QColor(160, 170, 185));
    pd.end();
    icon.addPixmap(disabled, QIcon::Disabled);
    return icon;
}

QIcon AppIcon()
{
    QIcon icon;
    // Several sizes let QIcon pick the closest one for each use. The scale maps the 64-unit
    // drawing onto the pixmap, so at 16 pixels the 60-unit square comes out 15 pixels wide.
    for (int size : {16, 32, 48, 64, 128}) {
        QPixmap pm(size, size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(size / 64.0, size / 64.0);
        QLinearGradient g(0, 0, 0, 64);
        g.setColorAt(0, QColor(0x2f, 0x86, 0xeb));
        g.setColorAt(1, QColor(0x15, 0x4c, 0xa8));
        // No pen, so the background and bars have no outline.
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawRoundedRect(QRectF(2, 2, 60, 60), 14, 14);
        // Three equaliser bars.
        p.setBrush(QColor(255, 255, 255, 235));
        const double heights[] = {22, 36, 28};
        for (int i = 0; i < 3; ++i) {
            // Bars sit at x 14, 28 and 42, eight wide, all ending at y 50; the 36-unit bar spans y
            // 14 to 50.
            const double x = 14 + i * 14;
            p.drawRoundedRect(QRectF(x, 50 - heights[i], 8, heights[i]), 3, 3);
        }
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}
