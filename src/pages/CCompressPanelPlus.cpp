/*
 * Draws one compressor's transfer curve from two cached pixmaps: an opaque grid layer and a
 * transparent curve layer drawn over it. The setters mark only the curve layer stale, and only
 * when their value differs; a resize marks both layers stale. paintEvent rebuilds whichever layer
 * is stale or no longer matches the widget's size in device pixels, then draws both. Both layers
 * derive the same plot square from the widget's size, so grid and curve line up.
 */
#include "pages/CCompressPanelPlus.h"

#include "pages/CompressPlotGeometry.h"
#include "pages/PageLook.h"

#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>

namespace {
const QColor kPlotColour(20, 34, 52);
const QColor kGridColour(62, 84, 110);
const QColor kLabelColour(40, 60, 90);
const QColor kUnityColour(110, 130, 150);
const QColor kCurveColour(90, 230, 120);
const QColor kBandColour(255, 190, 60, 60);
const QColor kDotColour(255, 200, 70);
const QColor kOffColour(235, 80, 80);
} // namespace

CCompressPanelPlus::CCompressPanelPlus(QWidget* parent) : QWidget(parent)
{
    // The grid layer fills every pixel with the page background, so Qt need not clear the widget
    // before each paint.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CCompressPanelPlus::CurveChanged()
{
    curveValid_ = false;
    update();
}

void CCompressPanelPlus::SetWorking(bool working)
{
    if (working != working_) {
        working_ = working;
        CurveChanged();
    }
}

void CCompressPanelPlus::SetThreshold(float thresholdDb)
{
    if (!(thresholdDb == threshold_)) {
        threshold_ = thresholdDb;
        CurveChanged();
    }
}

void CCompressPanelPlus::SetRatio(float ratio)
{
    // The ratio is kept as its slope, a ratio of 4 giving 0.25, and the change test compares
    // slopes.
    const float slope = 1.0f / ratio;
    if (!(slope == slope_)) {
        slope_ = slope;
        CurveChanged();
    }
}

void CCompressPanelPlus::BuildGrid()
{
    // The pixmap is sized in device pixels and carries the ratio, so drawing stays in logical
    // coordinates and paintEvent can compare sizes.
    const qreal ratio = devicePixelRatioF();
    grid_ = QPixmap(size() * ratio);
    grid_.setDevicePixelRatio(ratio);
    grid_.fill(kPageBackground);
    QPainter p(&grid_);
    QFont f = font();
    f.setPixelSize(kCompPlotLabelPixels);
    p.setFont(f);
    const QFontMetricsF fm(f);
    const CompPlotSquare s = CompPlotSquareOf(width(), height());
    const QRectF plot(s.left, s.top, s.side, s.side);
    p.fillRect(plot, kPlotColour);

    // Boxes restart on each build. X labels are placed before y labels, so a y label gives way to
    // any x label it would overlap.
    labelBoxes_.clear();
    // A label stays inside the panel; on a panel too small for all of them, one that would run
    // into a label already drawn is left out rather than drawn over it.
    const auto label = [&](const QString& text, double x, double baseline) {
        const double w = fm.horizontalAdvance(text);
        const double h = fm.ascent() + fm.descent();
        const QRectF box(std::clamp(x, 0.0, std::max(0.0, width() - w)),
                         std::clamp(baseline - fm.ascent(), 0.0, std::max(0.0, height() - h)), w,
                         h);
        for (const QRectF& other : labelBoxes_) {
            if (box.intersects(other)) {
                return;
            }
        }
        p.setPen(kLabelColour);
        p.drawText(QPointF(box.left(), box.top() + fm.ascent()), text);
        labelBoxes_.push_back(box);
    };
    // Along x: -90, -70, -50, -30, -10 and 6 dB; up y: +6, 0, -10 .. -90 dB.
    const double xs[] = {-90.0, -70.0, -50.0, -30.0, -10.0, 6.0};
    int line = 0;
    for (double db : xs) {
        const double x = CompPlotX(s, db);
        p.setPen(QPen(kGridColour, 1.0, Qt::DotLine));
        p.drawLine(QPointF(x, s.top), QPointF(x, s.top + s.side));
        const QString text = QStringLiteral("%1dB").arg(static_cast<int>(db));
        const double w = fm.horizontalAdvance(text);
        // The corner labels start and end at the square's edges, clear of the y labels.
        const double lx = db == xs[0] ? x : std::clamp(x - w / 2.0, 0.0, width() - w);
        // X labels alternate between two rows: -90, -50 and -10 on the first, -70, -30 and 6 on
        // the second, so neighbours sit a row apart.
        label(text, lx, s.top + s.side + fm.ascent() + 2.0 + line * fm.height());
        line = 1 - line;
    }
    // From 6 the step goes straight to 0, then down by 10 to -90, giving twelve lines; the loop
    // stops at -100.
    for (int db = 6; db >= -90; db = db == 6 ? 0 : db - 10) {
        const double y = CompPlotY(s, db);
        p.setPen(QPen(kGridColour, 1.0, Qt::DotLine));
        p.drawLine(QPointF(s.left, y), QPointF(s.left + s.side, y));
        const QString text =
            db > 0 ? QStringLiteral("+%1dB").arg(db) : QStringLiteral("%1dB").arg(db);
        const double w = fm.horizontalAdvance(text);
        // +6 dB sits above its line and 0 dB below it (the two are only 6 dB apart); -90 dB
        // above its line, clear of the x labels under the corner.
        const double centred = y + fm.ascent() / 2.0 - 1.0;
        const double ly = db == 6 || db == -90 ? y - fm.descent()
                          : db == 0            ? y + fm.ascent()
                                               : centred;
        label(text, s.left - w - 3.0, ly);
    }
    p.setPen(kGridColour);
    p.setBrush(Qt::NoBrush);
    // The frame is shrunk by a pixel so its right and bottom edges fall inside the square.
    p.drawRect(plot.adjusted(0, 0, -1, -1));
    gridValid_ = true;
    ++gridBuilds_;
}

void CCompressPanelPlus::BuildCurve()
{
    const qreal ratio = devicePixelRatioF();
    curve_ = QPixmap(size() * ratio);
    curve_.setDevicePixelRatio(ratio);
    // Transparent so the grid shows wherever this layer draws nothing.
    curve_.fill(Qt::transparent);
    QPainter p(&curve_);
    p.setRenderHint(QPainter::Antialiasing);
    const CompPlotSquare s = CompPlotSquareOf(width(), height());
    const QRectF plot(s.left, s.top, s.side, s.side);
    // Clipped to the square, so nothing on this layer reaches the labels around it.
    p.setClipRect(plot);
    const double t = CompPlotThreshold(threshold_);
    const double slope = CompPlotSlope(slope_);

    // The band above the threshold.
    const double tx = CompPlotX(s, t);
    p.fillRect(QRectF(QPointF(tx, s.top), QPointF(s.left + s.side, s.top + s.side)), kBandColour);

    // Unity line for reference, then the curve.
    p.setPen(QPen(kUnityColour, 1.0, Qt::DashLine));
    p.drawLine(QPointF(CompPlotX(s, kCompPlotMinDb), CompPlotY(s, kCompPlotMinDb)),
               QPointF(CompPlotX(s, kCompPlotMaxDb), CompPlotY(s, kCompPlotMaxDb)));
    // While off, the curve and its dot take the unity line's colour.
    const QColor curveColour = working_ ? kCurveColour : kUnityColour;
    // The curve runs along the unity line from the lowest level to the threshold point, then
    // straight to the highest input at the level CompCurveOutput gives for the threshold and
    // slope.
    QPainterPath path(QPointF(CompPlotX(s, kCompPlotMinDb), CompPlotY(s, kCompPlotMinDb)));
    path.lineTo(CompPlotX(s, t), CompPlotY(s, t));
    path.lineTo(CompPlotX(s, kCompPlotMaxDb),
                CompPlotY(s, CompCurveOutput(kCompPlotMaxDb, t, slope)));
    p.setPen(QPen(curveColour, 2.0));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    p.setPen(Qt::NoPen);
    p.setBrush(working_ ? kDotColour : kUnityColour);
    p.drawEllipse(QPointF(CompPlotX(s, t), CompPlotY(s, t)), 4.0, 4.0);

    if (!working_) {
        QFont f = font();
        // The text is a fifth of the square's side but at least 12 pixels: a 190-pixel square
        // gives 38.
        f.setPixelSize(std::max(12, static_cast<int>(s.side / 5.0)));
        f.setBold(true);
        p.setFont(f);
        p.setPen(kOffColour);
        p.drawText(plot, Qt::AlignCenter, QStringLiteral("OFF"));
    }
    curveValid_ = true;
    ++curveBuilds_;
}

void CCompressPanelPlus::paintEvent(QPaintEvent*)
{
    const QSize pixels = size() * devicePixelRatioF();
    // Comparing device-pixel sizes also catches a change of screen scale, which alters the pixel
    // count without a resize.
    if (!gridValid_ || grid_.size() != pixels) {
        BuildGrid();
    }
    if (!curveValid_ || curve_.size() != pixels) {
        BuildCurve();
    }
    QPainter p(this);
    p.drawPixmap(0, 0, grid_);
    p.drawPixmap(0, 0, curve_);
}

void CCompressPanelPlus::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Both layers depend on the size, so both stay stale until the next paint rebuilds them.
    gridValid_ = false;
    curveValid_ = false;
}
