/*
 * Draws the room from above and lets the left mouse button drag its points. Each point keeps a
 * position in metres and a cached pixel. Place converts one through PixelFromMetres with View(),
 * which combines the widget's size and the room size. PlaceAll runs this for every point when the
 * room or the widget size changes. A paint fills the room, draws the grid and its labels, the
 * speakers, the listener and then the speaker labels, recording each text's box in labelBoxes_ so
 * that later texts avoid earlier ones. A drag converts the mouse pixel back to metres and emits
 * PointMoved; the page pushes levels and positions back through the setters.
 */
#include "pages/CSSVolumePanel.h"

#include "controls/CGdiPlusBitmapResource.h"
#include "pages/PageLook.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {
// Resource numbers handed to CGdiPlusBitmapResource::Load.
constexpr int kListenerPicture = 4250;
constexpr int kSpeakerPicture = 4251;

const QColor kRoomFill(252, 254, 255);
const QColor kInnerLine(150, 178, 206);
const QColor kCentreLine(96, 134, 178);
const QColor kEdgeLine(206, 222, 238);
const QColor kGridText(84, 104, 128);
const QColor kLabelText(20, 30, 44);
const QColor kLevelText(24, 110, 200);

struct SpeakerText
{
    const char* zh;
    const char* en;
};
// Indexed by point - 1, with one Chinese and one English text for each of the eight speakers.
const SpeakerText kLabels[] = {
    {"前置左(ML)", "Main.L(ML)"}, {"中置(C)", "Center(C)"},    {"前置右(MR)", "Main.R(MR)"},
    {"后置左(RL)", "Rear.L(RL)"}, {"超低(S)", "Sub(S)"},       {"后置右(RR)", "Rear.R(RR)"},
    {"顶置左(TL)", "Top.L(TL)"},  {"顶置右(TR)", "Top.R(TR)"},
};
// Indexed by point - 1: the colour of each speaker's number.
const QColor kNumberColours[] = {
    QColor(255, 92, 92),   QColor(255, 214, 64), QColor(80, 220, 110),  QColor(64, 200, 255),
    QColor(210, 120, 255), QColor(255, 150, 60), QColor(120, 255, 220), QColor(255, 120, 200),
};

// Returns a null image when loading fails; the drawing code checks isNull and draws a fallback
// shape instead.
QImage LoadPicture(int number, qreal ratio)
{
    CGdiPlusBitmapResource picture;
    if (!picture.Load(number, ratio)) {
        return {};
    }
    return picture.Image();
}

// A copy of the widget's font at an exact pixel size, so the drawing's texts keep the dialog font
// family.
QFont PixelFont(const QFont& base, int pixels, bool bold)
{
    QFont f = base;
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}
} // namespace

// The pictures live in this static library, which nothing else references by name: register
// them by hand, or the linker may drop them.
static void InitSoundFieldResources()
{
    // The function-local static runs Q_INIT_RESOURCE only once, however many panels are created.
    static const bool done = [] {
        Q_INIT_RESOURCE(soundfield);
        return true;
    }();
    (void)done;
}

CSSVolumePanel::CSSVolumePanel(QWidget* parent) : QWidget(parent)
{
    InitSoundFieldResources();
    setObjectName(QStringLiteral("CSSVolumePanel"));
    ApplyPageBackground(this);
    ApplyDialogFont(this);
    // The pictures are loaded at the screen's pixel ratio; PictureBox divides by the image's own
    // ratio to get the logical size.
    const qreal ratio = devicePixelRatioF();
    listenerPicture_ = LoadPicture(kListenerPicture, ratio);
    speakerPicture_ = LoadPicture(kSpeakerPicture, ratio);
    // Each record's number is its index; positions start at 0,0 metres.
    for (int i = 0; i < kSoundFieldPointCount; ++i) {
        points_[static_cast<size_t>(i)].number = i;
    }
    // The minimum size is the margin on both sides plus 60 pixels, in each direction.
    setMinimumSize(2 * static_cast<int>(kSoundFieldMargin) + 60,
                   2 * static_cast<int>(kSoundFieldMargin) + 60);
    // Places the points for the default 4 by 4 metre room until the page sets a size.
    PlaceAll();
}

QString CSSVolumePanel::SpeakerLabel(int point, int language)
{
    if (point < 1 || point >= kSoundFieldPointCount) {
        return {};
    }
    const SpeakerText& t = kLabels[point - 1];
    // Language 1 gives English; any other value gives Chinese.
    return QString::fromUtf8(language == 1 ? t.en : t.zh);
}

QColor CSSVolumePanel::SpeakerColour(int point)
{
    if (point < 1 || point >= kSoundFieldPointCount) {
        // Numbers outside the speakers fall back to the label text colour.
        return kLabelText;
    }
    return kNumberColours[point - 1];
}

SoundFieldView CSSVolumePanel::View() const
{
    // The view spans the whole widget, so every pixel and metre conversion depends on the current
    // widget and room size.
    return {0.0f,       0.0f,       static_cast<float>(width()), static_cast<float>(height()),
            roomWidth_, roomLength_};
}

void CSSVolumePanel::Place(PointRecord& point) const
{
    const SoundFieldPixel p = PixelFromMetres(View(), {point.x, point.y});
    point.pixel = QPointF(p.x, p.y);
}

void CSSVolumePanel::PlaceAll()
{
    for (PointRecord& p : points_) {
        Place(p);
    }
}

void CSSVolumePanel::SetRoomSize(int width, int length)
{
    // The sizes are limited as on the page, and the points are placed again because the pixel
    // scale depends on the room.
    roomWidth_ = static_cast<float>(LimitRoomMetres(width));
    roomLength_ = static_cast<float>(LimitRoomMetres(length));
    PlaceAll();
    update();
}

void CSSVolumePanel::SetPointPosition(int point, float x, float y)
{
    if (point < 0 || point >= kSoundFieldPointCount) {
        return;
    }
    PointRecord& r = points_[static_cast<size_t>(point)];
    // A non-finite coordinate becomes 0, so NaN or infinity puts the point on the centre line
    // instead of nowhere.
    r.x = std::isfinite(x) ? x : 0.0f;
    r.y = std::isfinite(y) ? y : 0.0f;
    Place(r);
    update();
}

void CSSVolumePanel::SetSpeakerLevel(int point, float db)
{
    if (point < 1 || point >= kSoundFieldPointCount) {
        return;
    }
    // The listener's slot, levels_[0], is never written here.
    levels_[static_cast<size_t>(point)] = db;
    update();
}

void CSSVolumePanel::SetLanguage(int language)
{
    // Any value other than 1 becomes 0.
    language_ = language == 1 ? 1 : 0;
    update();
}

SoundFieldPosition CSSVolumePanel::PointPosition(int point) const
{
    if (point < 0 || point >= kSoundFieldPointCount) {
        return {};
    }
    const PointRecord& r = points_[static_cast<size_t>(point)];
    return {r.x, r.y};
}

QPointF CSSVolumePanel::PointPixel(int point) const
{
    if (point < 0 || point >= kSoundFieldPointCount) {
        return {};
    }
    return points_[static_cast<size_t>(point)].pixel;
}

void CSSVolumePanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A resize changes View(), so the cached pixels are recomputed.
    PlaceAll();
}

void CSSVolumePanel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // A press grabs the first point whose pixel lies within kGrabRadius on both axes. For example,
    // a press at (100,100) grabs a point at (110,90), since 10 and 10 are both within 16. Points
    // are checked in index order, so the listener wins where it overlaps a speaker. A press that
    // misses every point does nothing further.
    const QPointF at = event->position();
    for (const PointRecord& p : points_) {
        if (std::fabs(at.x() - p.pixel.x()) <= kGrabRadius &&
            std::fabs(at.y() - p.pixel.y()) <= kGrabRadius) {
            grabbed_ = p.number;
            emit PointGrabbed(p.number, p.x, p.y);
            return;
        }
    }
}

void CSSVolumePanel::mouseMoveEvent(QMouseEvent* event)
{
    // Moves without a grabbed point, or without the left button held, go to the base class.
    if (grabbed_ < 0 || !(event->buttons() & Qt::LeftButton)) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    const SoundFieldView view = View();
    const QPointF at = event->position();
    // The mouse pixel is clamped to the inner area before conversion, so a drag cannot carry a
    // point out of the room. The clamped pixel is stored directly rather than recomputed.
    const SoundFieldPixel held =
        ClampToInner(view, {static_cast<float>(at.x()), static_cast<float>(at.y())});
    const SoundFieldPosition m = MetresFromPixel(view, held);
    PointRecord& r = points_[static_cast<size_t>(grabbed_)];
    r.x = m.x;
    r.y = m.y;
    r.pixel = QPointF(held.x, held.y);
    update();
    emit PointMoved(r.number, r.x, r.y);
}

void CSSVolumePanel::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        // Releasing the left button ends the drag, whether or not a point was grabbed.
        grabbed_ = -1;
    }
    QWidget::mouseReleaseEvent(event);
}

void CSSVolumePanel::DrawGridLabel(QPainter& p, QRectF box, Qt::Alignment align,
                                   const QString& text)
{
    // The text's width and height place it within box: right, horizontal centre or left, and
    // vertical centre or top.
    const QFontMetricsF fm(p.font());
    const QSizeF size(fm.horizontalAdvance(text), fm.height());
    const double x = align & Qt::AlignRight     ? box.right() - size.width()
                     : align & Qt::AlignHCenter ? box.center().x() - size.width() / 2
                                                : box.left();
    const double y = align & Qt::AlignVCenter ? box.center().y() - size.height() / 2 : box.top();
    const QRectF ink(QPointF(x, y), size);
    // The ink box is shifted to lie inside the widget. For example, a 20-pixel label at x = -5
    // moves to x = 0. The max(0, ...) keeps the clamp range valid when the widget is smaller than
    // the text.
    const QRectF inside(QPointF(std::clamp(ink.left(), 0.0, std::max(0.0, width() - ink.width())),
                                std::clamp(ink.top(), 0.0, std::max(0.0, height() - ink.height()))),
                        ink.size());
    // Any overlap with an earlier text leaves this label out; the first one drawn keeps its place.
    for (const QRectF& other : labelBoxes_) {
        if (inside.intersects(other)) {
            return;
        }
    }
    p.drawText(inside, Qt::AlignCenter, text);
    labelBoxes_.push_back(inside);
}

void CSSVolumePanel::DrawGrid(QPainter& p)
{
    const SoundFieldView view = View();
    // Grid lines and labels use whole metres. The corner at (-w/2, +l/2) is taken as top-left and
    // (w/2, -l/2) as bottom-right, so, for example, a 4 by 4 room spans -2 to 2 metres each way.
    const int w = static_cast<int>(roomWidth_);
    const int l = static_cast<int>(roomLength_);
    const QPointF topLeft(PixelFromMetres(view, {-roomWidth_ / 2, roomLength_ / 2}).x,
                          PixelFromMetres(view, {-roomWidth_ / 2, roomLength_ / 2}).y);
    const SoundFieldPixel br = PixelFromMetres(view, {roomWidth_ / 2, -roomLength_ / 2});
    const QRectF room(topLeft, QPointF(br.x, br.y));
    p.fillRect(room, kRoomFill);

    p.setFont(PixelFont(font(), 10, false));
    const QFontMetrics fm(p.font());
    const qreal textH = fm.height();
    const Qt::Alignment under = Qt::AlignHCenter | Qt::AlignTop;
    const Qt::Alignment beside = Qt::AlignRight | Qt::AlignVCenter;

    // The edges' distances first, at the corners: the back edge's above its line, clear of the
    // left edge's under the corner.
    p.setPen(kGridText);
    // The edge labels are drawn before the line labels, so a line label that would collide with
    // one is the one left out.
    DrawGridLabel(p, QRectF(room.left() - 30, room.bottom() + 2, 60, textH), under,
                  QString::fromStdString(SoundFieldEdgeLabel(w, false)));
    DrawGridLabel(p, QRectF(room.right() - 30, room.bottom() + 2, 60, textH), under,
                  QString::fromStdString(SoundFieldEdgeLabel(w, true)));
    DrawGridLabel(p, QRectF(0, room.top() - textH / 2, room.left() - 3, textH), beside,
                  QString::fromStdString(SoundFieldEdgeLabel(l, true)));
    DrawGridLabel(p, QRectF(0, room.bottom() - textH, room.left() - 3, textH), beside,
                  QString::fromStdString(SoundFieldEdgeLabel(l, false)));

    // Lines across the width (x = k) and along it (y = k), the centre line darker.
    for (const int k : SoundFieldGridLines(w)) {
        // Each line at x = k metres gets a label centred under the room; k = 0 is solid in the
        // centre colour, and the others are dashed.
        const qreal x = PixelFromMetres(view, {static_cast<float>(k), 0}).x;
        p.setPen(
            QPen(k == 0 ? kCentreLine : kInnerLine, 1.0, k == 0 ? Qt::SolidLine : Qt::DashLine));
        p.drawLine(QPointF(x, room.top()), QPointF(x, room.bottom()));
        p.setPen(kGridText);
        DrawGridLabel(p, QRectF(x - 30, room.bottom() + 2, 60, textH), under,
                      QString::fromStdString(SoundFieldGridLabel(k)));
    }
    // Lines at y = k metres run across the room, with their labels right-aligned 3 pixels left of
    // the room.
    for (const int k : SoundFieldGridLines(l)) {
        const qreal y = PixelFromMetres(view, {0, static_cast<float>(k)}).y;
        p.setPen(
            QPen(k == 0 ? kCentreLine : kInnerLine, 1.0, k == 0 ? Qt::SolidLine : Qt::DashLine));
        p.drawLine(QPointF(room.left(), y), QPointF(room.right(), y));
        p.setPen(kGridText);
        DrawGridLabel(p, QRectF(0, y - textH / 2, room.left() - 3, textH), beside,
                      QString::fromStdString(SoundFieldGridLabel(k)));
    }

    // The edges, lighter than the inner lines.
    p.setPen(QPen(kEdgeLine, 2.0));
    // No brush, so the outline does not paint over the fill and grid drawn before it.
    p.setBrush(Qt::NoBrush);
    p.drawRect(room);
}

QRectF CSSVolumePanel::PictureBox(int point) const
{
    if (point < 0 || point >= kSoundFieldPointCount) {
        return {};
    }
    const QImage& picture = point == SF_LISTENER ? listenerPicture_ : speakerPicture_;
    // The picture's logical size, or fixed fallbacks when it failed to load: 34 by 34 for the
    // listener and 30 by 38 for a speaker. The box is centred on the point's pixel.
    const QSizeF size = !picture.isNull()      ? QSizeF(picture.size()) / picture.devicePixelRatio()
                        : point == SF_LISTENER ? QSizeF(34, 34)
                                               : QSizeF(30, 38);
    const QPointF c = points_[static_cast<size_t>(point)].pixel;
    return {c.x() - size.width() / 2, c.y() - size.height() / 2, size.width(), size.height()};
}

void CSSVolumePanel::DrawSpeaker(QPainter& p, const PointRecord& point) const
{
    const QPointF c = point.pixel;
    const QRectF box = PictureBox(point.number);
    if (!speakerPicture_.isNull()) {
        p.drawImage(box, speakerPicture_);
    } else {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(50, 58, 72));
        p.drawRoundedRect(box, 5, 5);
    }
    // The number on the woofer (which sits 24 of 38 pixels down), in the speaker's colour.
    const QPointF woofer(c.x(), box.top() + box.height() * 24.0 / 38.0);
    // The number sits in a 16 by 16 box centred on the woofer. For example, a box with top 100 and
    // height 38 puts the woofer at y 124.
    p.setFont(PixelFont(font(), 11, true));
    p.setPen(SpeakerColour(point.number));
    p.drawText(QRectF(woofer.x() - 8, woofer.y() - 8, 16, 16), Qt::AlignCenter,
               QString::number(point.number));
}

void CSSVolumePanel::DrawSpeakerLabel(QPainter& p, const PointRecord& point)
{
    // The label, the current level beside it.
    const QRectF picture = PictureBox(point.number);
    // The level is printed with a sign and one decimal, e.g. 1.5 gives "+1.5dB" and -3 gives
    // "-3.0dB".
    const QString label = SpeakerLabel(point.number, language_);
    const QString level = QString::asprintf(
        "%+.1fdB", static_cast<double>(levels_[static_cast<size_t>(point.number)]));
    const QFont labelFont = PixelFont(font(), 11, false);
    const QFont levelFont = PixelFont(font(), 10, true);
    const QFontMetrics lm(labelFont);
    const QFontMetrics vm(levelFont);
    const int gap = 4;
    // The label and level share one box, their widths plus a 4-pixel gap, so the placement tests
    // treat them as a single text.
    const qreal total = lm.horizontalAdvance(label) + gap + vm.horizontalAdvance(level);
    const qreal h = lm.height();
    const QPointF c = picture.center();
    // Beneath the picture; where that runs into the listener, another speaker or a label
    // already drawn, above it or beside it; kept inside the drawing.
    const QPointF tops[] = {
        {c.x() - total / 2, picture.bottom() + 1},
        {c.x() - total / 2, picture.top() - h - 1},
        {picture.right() + 2, c.y() - h / 2},
        {picture.left() - 2 - total, c.y() - h / 2},
    };
    // Each candidate is moved to stay 2 pixels inside the sides and within the height; the max
    // guards a widget smaller than the text.
    const auto inside = [&](QPointF at) {
        return QRectF(std::clamp(at.x(), 2.0, std::max(2.0, width() - total - 2)),
                      std::clamp(at.y(), 0.0, std::max(0.0, height() - h)), total, h);
    };
    // A spot must miss every picture, including the speaker's own, which the candidates sit clear
    // of by a pixel or two, and every text recorded so far.
    const auto clear = [&](const QRectF& box) {
        for (int i = 0; i < kSoundFieldPointCount; ++i) {
            if (PictureBox(i).intersects(box)) {
                return false;
            }
        }
        return std::none_of(labelBoxes_.begin(), labelBoxes_.end(),
                            [&](const QRectF& other) { return other.intersects(box); });
    };
    // When no candidate is clear, the label goes beneath the picture anyway, kept inside the
    // drawing.
    QRectF box = inside(tops[0]);
    for (const QPointF& at : tops) {
        if (clear(inside(at))) {
            box = inside(at);
            break;
        }
    }
    p.setFont(labelFont);
    p.setPen(kLabelText);
    p.drawText(QRectF(box.left(), box.top(), lm.horizontalAdvance(label), h),
               Qt::AlignLeft | Qt::AlignTop, label);
    p.setFont(levelFont);
    p.setPen(kLevelText);
    p.drawText(QRectF(box.left() + lm.horizontalAdvance(label) + gap, box.top(),
                      vm.horizontalAdvance(level) + 1, h),
               Qt::AlignLeft | Qt::AlignVCenter, level);
    // Recorded so that the labels of later speakers avoid this one.
    labelBoxes_.push_back(box);
}

void CSSVolumePanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // The boxes from the previous paint are cleared, so old positions block nothing.
    labelBoxes_.clear();
    DrawGrid(p);
    for (int i = 1; i < kSoundFieldPointCount; ++i) {
        DrawSpeaker(p, points_[static_cast<size_t>(i)]);
    }
    const QPointF c = points_[SF_LISTENER].pixel;
    if (!listenerPicture_.isNull()) {
        p.drawImage(PictureBox(SF_LISTENER), listenerPicture_);
    } else {
        p.setPen(QPen(QColor(38, 132, 226), 2.0));
        p.setBrush(QColor(38, 132, 226, 60));
        // Fallback when the listener picture is missing: a translucent circle of radius 16 around
        // the point.
        p.drawEllipse(c, 16, 16);
    }
    // The speakers' labels last: no picture is drawn over one.
    for (int i = 1; i < kSoundFieldPointCount; ++i) {
        DrawSpeakerLabel(p, points_[static_cast<size_t>(i)]);
    }
}
