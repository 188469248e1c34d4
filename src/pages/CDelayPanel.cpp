/*
 * Draws the delay chart: one horizontal row per channel with a pin marker at that channel's delay,
 * and lets the user drag a marker with the left mouse button. Everything that does not depend on
 * the delays (plot, row bands, row names, time grid and labels) is painted once into layer_. That
 * layer is rebuilt only after a language, size, font or screen change. Each paint then copies the
 * layer and draws the markers and their value texts on top. SetValue updates a delay silently,
 * while a drag updates delays_ itself and emits DelayDragged only when the limited value changes.
 */
#include "pages/CDelayPanel.h"

#include "dsp/DelayControl.h"
#include "pages/DelayPageTexts.h"
#include "pages/PageLook.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {
const QColor kPlotColour(255, 255, 255);
const QColor kFrameColour(120, 150, 180);
const QColor kGridColour(205, 220, 235);
const QColor kRowColour(225, 235, 245);
const QColor kTextColour(40, 60, 90);
const QColor kMarkerColour(20, 150, 60);
const QColor kDragColour(230, 120, 20);
constexpr int kMarkerSize = 16;
} // namespace

CDelayPanel::CDelayPanel(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("delayPanel"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Until SetValue is called, every row shows the minimum delay.
    delays_.fill(kDelayMinMs);
    BuildMarker();
}

void CDelayPanel::SetValue(int channel, double ms)
{
    if (channel < 0 || channel >= kDelayChartRows) {
        return;
    }
    // The stored value is always limited. Repainting happens only when the limited value actually
    // differs, so repeated loads of the same delay cost nothing.
    const float v = LimitDelayMs(ms);
    if (delays_[static_cast<size_t>(channel)] != v) {
        delays_[static_cast<size_t>(channel)] = v;
        update();
    }
}

float CDelayPanel::Value(int channel) const
{
    // An out-of-range channel reads as 0 instead of indexing past delays_.
    return channel >= 0 && channel < kDelayChartRows ? delays_[static_cast<size_t>(channel)] : 0.0f;
}

void CDelayPanel::SetLanguage(int language)
{
    if (language != language_) {
        language_ = language;
        // The row names are baked into the cached layer, so a language change must force
        // BuildLayer on the next paint.
        layerValid_ = false;
        update();
    }
}

QPointF CDelayPanel::MarkerCentre(int channel) const
{
    const DelayChartArea a = Area();
    return {DelayChartX(a, Value(channel)), DelayChartRowY(a, channel)};
}

void CDelayPanel::BuildMarker()
{
    // A pin: a filled circle with a short stem, on a transparent ground.
    const qreal ratio = devicePixelRatioF();
    // The image is allocated in device pixels and tagged with the ratio, so the pin stays sharp on
    // high-density screens. This is why a screen change rebuilds it.
    marker_ = QImage(QSize(kMarkerSize, kMarkerSize) * ratio, QImage::Format_ARGB32_Premultiplied);
    marker_.setDevicePixelRatio(ratio);
    marker_.fill(Qt::transparent);
    QPainter p(&marker_);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kMarkerColour.darker(140), 1.2));
    p.setBrush(kMarkerColour);
    const QRectF r(1.5, 1.5, kMarkerSize - 3.0, kMarkerSize - 3.0);
    p.drawEllipse(r);
    p.setPen(QPen(Qt::white, 1.6));
    p.drawLine(QPointF(kMarkerSize / 2.0, 4.5), QPointF(kMarkerSize / 2.0, kMarkerSize - 4.5));
}

void CDelayPanel::BuildLayer()
{
    const qreal ratio = devicePixelRatioF();
    // The same device-pixel sizing as the marker. paintEvent compares this physical size to detect
    // a stale layer.
    layer_ = QPixmap(size() * ratio);
    layer_.setDevicePixelRatio(ratio);
    layer_.fill(kPageBackground);
    QPainter p(&layer_);
    p.setFont(font());
    const DelayChartArea a = Area();
    const QRectF plot(a.left, a.top, a.width, a.height);
    p.fillRect(plot, kPlotColour);

    // Row bands and names.
    const double rowHeight = a.height / kDelayChartRows;
    for (int row = 0; row < kDelayChartRows; ++row) {
        const double y = DelayChartRowY(a, row);
        // Every odd row gets a shaded band, giving alternating stripes.
        if (row % 2 == 1) {
            p.fillRect(QRectF(a.left, y - rowHeight / 2.0, a.width, rowHeight), kRowColour);
        }
        p.setPen(kTextColour);
        const QRectF name(2, y - rowHeight / 2.0, a.left - 8, rowHeight);
        p.drawText(name, Qt::AlignRight | Qt::AlignVCenter,
                   QString::fromUtf8(DelayChartRowName(row)[language_]));
    }

    // Time axis: a grid line and a label every 20 ms, with the axis's end at 106 ms.
    const QFontMetricsF fm(p.font());
    // The division truncates, so the last grid line is the largest tick multiple not past the axis
    // end.
    const int ticks = static_cast<int>(kDelayChartMaxMs / kDelayChartTickMs);
    for (int tick = 0; tick <= ticks; ++tick) {
        const double ms = tick * kDelayChartTickMs;
        const double x = DelayChartX(a, ms);
        p.setPen(QPen(kGridColour, 1.0, tick == 0 ? Qt::SolidLine : Qt::DashLine));
        p.drawLine(QPointF(x, a.top), QPointF(x, a.top + a.height));
        p.setPen(kTextColour);
        const QString label = QString::fromStdString(DelayText(static_cast<float>(ms)));
        const double w = fm.horizontalAdvance(label);
        p.drawText(QPointF(x - w / 2.0, a.top + a.height + fm.ascent() + 3.0), label);
    }
    p.setPen(kFrameColour);
    p.setBrush(Qt::NoBrush);
    p.drawRect(plot.adjusted(0, 0, -1, -1));
    layerValid_ = true;
    // Counts layer rebuilds; nothing in this file reads it.
    ++layerBuilds_;
}

void CDelayPanel::paintEvent(QPaintEvent*)
{
    // The size check also catches a device pixel ratio change that no event flagged.
    if (!layerValid_ || layer_.size() != size() * devicePixelRatioF()) {
        BuildLayer();
    }
    QPainter p(this);
    p.drawPixmap(0, 0, layer_);
    p.setRenderHint(QPainter::Antialiasing);
    const DelayChartArea a = Area();
    const QFontMetricsF fm(font());
    for (int row = 0; row < kDelayChartRows; ++row) {
        const QPointF c = MarkerCentre(row);
        // The ring is drawn before the marker image, so only its outer part shows around the
        // dragged pin.
        if (row == dragRow_) {
            p.setPen(QPen(kDragColour, 2.0));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(c, kMarkerSize / 2.0 + 2.0, kMarkerSize / 2.0 + 2.0);
        }
        p.drawImage(QPointF(c.x() - kMarkerSize / 2.0, c.y() - kMarkerSize / 2.0), marker_);
        // The value beside the marker, on whichever side has room.
        const QString text = QString::fromStdString(DelayText(Value(row)));
        const double w = fm.horizontalAdvance(text);
        double x = c.x() + kMarkerSize / 2.0 + 4.0;
        // If the text would run past the plot's right edge minus 2 pixels, it moves to the
        // marker's left side instead.
        if (x + w > a.left + a.width - 2.0) {
            x = c.x() - kMarkerSize / 2.0 - 4.0 - w;
        }
        p.setPen(kTextColour);
        p.drawText(QPointF(x, c.y() + fm.ascent() / 2.0 - 1.0), text);
    }
}

void CDelayPanel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const QPointF pos = event->position();
    const int row = DelayChartHit(Area(), delays_, pos.x(), pos.y());
    if (row < 0) {
        // A left press that hits no marker is dropped without reaching the base class.
        return;
    }
    dragRow_ = row;
    // The grab offset keeps the marker from jumping under the cursor. Pressing at x = 205 on a
    // marker centred at 200 stores 5, so a later move to x = 255 places the centre at 250.
    grabOffset_ = pos.x() - MarkerCentre(row).x();
    update();
}

void CDelayPanel::mouseMoveEvent(QMouseEvent* event)
{
    if (dragRow_ < 0 || !(event->buttons() & Qt::LeftButton)) {
        return;
    }
    // The pointer position minus the grab offset is converted back to milliseconds and limited
    // like SetValue does.
    const float ms = LimitDelayMs(DelayChartMs(Area(), event->position().x() - grabOffset_));
    if (ms != delays_[static_cast<size_t>(dragRow_)]) {
        delays_[static_cast<size_t>(dragRow_)] = ms;
        update();
        // Only real changes are emitted, so the dialog's ChangeDelay runs once per distinct value,
        // and its SetValue call back into this panel then finds nothing new.
        emit DelayDragged(dragRow_, ms);
    }
}

void CDelayPanel::mouseReleaseEvent(QMouseEvent* event)
{
    // A release only clears the drag highlight. The delay was already emitted during the moves.
    if (event->button() == Qt::LeftButton && dragRow_ >= 0) {
        dragRow_ = -1;
        update();
    }
}

void CDelayPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The layer is only marked stale here. paintEvent rebuilds it at the new size.
    layerValid_ = false;
}

void CDelayPanel::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Both a font change and a screen change alter text metrics or pixel ratio, so the layer is
    // invalidated and the marker image is redrawn.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::ScreenChangeInternal) {
        layerValid_ = false;
        BuildMarker();
        update();
    }
}
