/*
 * Draws the frequency response of an EQ edit model's bands over a cached grid and lets the mouse,
 * wheel and keys move them. Each band setter edits `model_` and then calls `UpdateBandCurve`,
 * which recomputes that band's curve in `views_` (and its SUB companions). `CurvesChanged` then
 * rebuilds the derived layers from those curves: the summed response, its outline strips, the
 * selected band's filled area and the marker positions. `paintEvent` only draws what these layers
 * hold: the grid pixmap, the fill, cached coverage pictures of the sum curve, marker sprites, the
 * value read-out and the bypass caption. Input handlers change `selected_` and `hover_`, edit
 * through `MoveBand` or `SetBandType`, and report through `BandChanged`, `BandPicked`, `BandNone`,
 * `CopyPaste` and `FilterFile`. A band's curve must be recomputed before `CurvesChanged` runs,
 * because the sum reads the stored curves.
 */
#include "eq/CEqPanel.h"

#include "dsp/Crossover.h"
#include "eq/ColumnCoverage.h"
#include "eq/CurveStrips.h"
#include "eq/EqNotify.h"
#include "eq/EqTexts.h"
#include "i18n/Language.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QStaticText>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {
// The sum curve is 2 pixels wide, painted in strips of this many samples; its mitres reach less
// than this far beside the curve.
constexpr int kSumStripSamples = 32;
constexpr double kSumStripReach = 4.0;
// The selected band's area is one outline (without anti-aliasing it needs no strips), filled
// in slabs of rows: Qt hands a fill of more rows than about a hundred to its thread pool in
// pieces, which costs more than the fill.
constexpr int kFillStripSamples = kEqCurvePoints;
// `paintEvent` clips each fill strip to bands of this many rows and draws the polygon once per
// band. For example, an area 150 rows tall is drawn in three passes of 64, 64 and 22 rows.
constexpr int kFillSlabRows = 64;
// A band marker's picture: its ring, square and number fit around this centre.
constexpr QSize kMarkerSprite(40, 24);
// The middle of the 40 by 24 sprite. A marker is painted at this point plus its sub-pixel
// fraction, and the sprite is drawn with this offset taken off the marker's whole-pixel position,
// so the two offsets cancel.
constexpr QPointF kMarkerSpriteCentre(20.0, 12.0);
// Horizontal grid lines every 3 dB from -15 to +15; each one also gets a caption left of the plot.
constexpr int kGridGains[] = {-15, -12, -9, -6, -3, 0, 3, 6, 9, 12, 15};
// Vertical grid lines at every 1 to 9 step of each decade, plus 18 Hz and 23000 Hz near the ends.
// Only the frequencies in `kFreqLabels` get a caption.
constexpr int kGridFreqs[] = {18,   20,   30,   40,   50,   60,   70,   80,    90,    100,
                              200,  300,  400,  500,  600,  700,  800,  900,   1000,  2000,
                              3000, 4000, 5000, 6000, 7000, 8000, 9000, 10000, 20000, 23000};
// A frequency on the axis and its caption, which is drawn centred under that frequency's x
// position.
struct FreqLabel
{
    int freq;
    const char* text;
};
constexpr FreqLabel kFreqLabels[] = {
    {20, "20Hz"},   {50, "50Hz"},   {100, "100Hz"}, {200, "200Hz"},   {500, "500Hz"},
    {1000, "1kHz"}, {2000, "2kHz"}, {5000, "5kHz"}, {10000, "10kHz"}, {20000, "20kHz"},
};

// Twenty-four colours, built once. `BandColour` takes the slot modulo the list size, so slot 24
// reuses the first colour.
const QVector<QColor>& DefaultBandColours()
{
    static const QVector<QColor> colours = {
        {250, 100, 180}, {255, 80, 255}, {80, 80, 255},   {80, 255, 100},  {255, 255, 100},
        {255, 100, 100}, {255, 180, 20}, {255, 100, 180}, {180, 100, 255}, {140, 180, 255},
        {20, 180, 255},  {80, 255, 255}, {40, 255, 160},  {20, 90, 250},   {80, 255, 255},
        {255, 255, 20},  {80, 100, 255}, {20, 255, 80},   {80, 255, 40},   {180, 255, 20},
        {255, 80, 255},  {80, 120, 250}, {250, 250, 250}, {250, 100, 123},
    };
    return colours;
}

// Takes the colour by value and returns the changed copy, so the caller's colour keeps its own
// alpha.
QColor WithAlpha(QColor c, int alpha)
{
    c.setAlpha(alpha);
    return c;
}

// A positive pixel size wins over the point size: the panel title passes point size 0 and 13
// pixels. The family list is tried in order as fallbacks.
QFont MakeFont(const QStringList& families, double pointSize, int pixelSize = 0)
{
    QFont f;
    f.setFamilies(families);
    if (pixelSize > 0) {
        f.setPixelSize(pixelSize);
    } else {
        f.setPointSizeF(pointSize);
    }
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

// Family lists shared by the fonts below, built once. The Chinese-capable families come first and
// common substitutes follow.
const QStringList& SongFamilies()
{
    static const QStringList f = {"宋体", "SimSun", "NSimSun", "WenQuanYi Micro Hei",
                                  "Noto Sans CJK SC"};
    return f;
}
const QStringList& HeiFamilies()
{
    static const QStringList f = {"黑体", "SimHei", "WenQuanYi Micro Hei", "Noto Sans CJK SC"};
    return f;
}
const QStringList& ArialFamilies()
{
    static const QStringList f = {"Arial", "Liberation Sans", "Helvetica", "DejaVu Sans"};
    return f;
}

} // namespace

// The widget paints every pixel itself, starting from the full-size grid pixmap, hence the
// opaque-paint and no-background attributes. Mouse tracking lets hover work with no button held,
// and tab focus lets it receive the keys handled in `keyPressEvent`.
CEqPanel::CEqPanel(QWidget* parent) : QWidget(parent), bandColours_(DefaultBandColours())
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
    setFocusPolicy(Qt::TabFocus);
    // Texts follow the program's language from the start; the owner may still set another.
    language_ = CurrentLanguage();
    panelFont_ = MakeFont(SongFamilies(), 0, 13);
    labelFont_ = MakeFont(ArialFamilies(), 8.4);
    numberFont_ = MakeFont(ArialFamilies(), 8.0);
    infoFont_ = MakeFont(SongFamilies(), 9.0);
    bypassFont_ = MakeFont(HeiFamilies(), 0, 72);
    // The plot rectangle must be set before any curve or marker is placed, since both map through
    // `axes_`.
    axes_.plot = EqPlotRectForClient(width(), height());
    CurvesChanged();
}

CEqPanel::~CEqPanel() = default;

// The index is clamped, so an out-of-range slot yields the first or the last slot's view instead
// of reading outside the array.
const EqPanelView& CEqPanel::View(int i) const
{
    return views_[static_cast<size_t>(std::clamp(i, 0, kSlots - 1))];
}

void CEqPanel::SetModel(EqEditModel* model)
{
    // A null model falls back to the panel's own, so `model_` is never null. The selection and
    // hover are dropped because their slot numbers belonged to the old model.
    model_ = model ? model : &ownModel_;
    selected_ = -1;
    hover_ = -1;
    // The grid pixmap carries the title picked by `Kind()`, which comes from the model.
    InvalidateGrid();
    ModelChanged();
}

void CEqPanel::ModelChanged()
{
    // Every slot is recomputed, not just the first `BandCount()`, so companions and hidden slots
    // match the new model as well.
    for (int i = 0; i < kSlots; ++i) {
        ComputeCurve(i);
    }
    CurvesChanged();
}

void CEqPanel::SetPanelKind(int kind)
{
    model_->SetKind(kind);
    // Kind 7 gets a green sum curve and every other kind a cyan one. This replaces any colour set
    // earlier by `SetSumColour`.
    sumColour_ = kind == 7 ? QColor(0, 220, 0, 255) : QColor(0, 200, 255, 255);
    InvalidateGrid();
    CurvesChanged();
}

void CEqPanel::SetBandCount(int n)
{
    model_->SetBandCount(n);
    // Only the first `BandCount()` slots are recomputed after the model has been resized.
    for (int i = 0; i < BandCount(); ++i) {
        ComputeCurve(i);
    }
    CurvesChanged();
}

// The per-value setters edit the model and redraw, but none of them emits `BandChanged`; the mouse
// and key handlers call `NotifyChanged` themselves after editing.
void CEqPanel::SetBandType(int i, int type)
{
    model_->SetType(i, type);
    UpdateBandCurve(i);
}

void CEqPanel::SetBandGain(int i, double gain)
{
    model_->SetGain(i, gain);
    UpdateBandCurve(i);
}

void CEqPanel::SetBandQ(int i, double q)
{
    model_->SetQ(i, q);
    UpdateBandCurve(i);
}

void CEqPanel::SetBandFreq(int i, double freq)
{
    model_->SetFreq(i, freq);
    UpdateBandCurve(i);
}

// Sets frequency, gain and Q in one model call. Drags, the wheel and the keys all edit through
// this.
void CEqPanel::MoveBand(int slot, double freq, double gain, double q)
{
    model_->Move(slot, freq, gain, q);
    UpdateBandCurve(slot);
}

void CEqPanel::UpdateBandCurve(int band)
{
    // An invalid slot is ignored, leaving the model edit above unshown.
    if (!ValidSlot(band)) {
        return;
    }
    ComputeCurveWithCompanions(band);
    CurvesChanged();
}

void CEqPanel::ComputeCurveWithCompanions(int i)
{
    // An off band (type 0) keeps whatever curve it last had. `RebuildSum` and `RebuildPaths` skip
    // off bands, so that stale curve is never drawn.
    if (Band(i).type == 0) {
        return;
    }
    // Slots 0..4 are the visible SUB bands (their index after SetBandCount); going by the
    // slot keeps a companion from ever being taken for a visible band.
    if (IsSubMode() && i < kSubVisible) {
        // Companions are recomputed before the band itself. The selected band's fill in
        // `RebuildPaths` adds their curves to its own.
        for (int c : SubCompanions(i)) {
            ComputeCurve(c);
        }
    }
    ComputeCurve(i);
}

void CEqPanel::ComputeCurve(int i)
{
    const EqEditBand& b = Band(i);
    EqPanelView& v = views_[static_cast<size_t>(i)];
    // Off bands leave their stored curve untouched, as in `ComputeCurveWithCompanions`.
    if (b.type == 0) {
        return;
    }
    ComputeBandCurve(b.type, static_cast<double>(b.gain), static_cast<double>(b.freq),
                     static_cast<double>(b.q), v.curve);
    // For a PEQ (type 1) the sample nearest the centre frequency is set to the gain itself, so the
    // drawn peak reaches the marker's height. A negative index means the centre has no sample on
    // the plot.
    if (b.type == 1) {
        const int idx = PeqPeakIndex(static_cast<double>(b.freq), axes_.plot.Width());
        if (idx >= 0) {
            v.curve[static_cast<size_t>(idx)] = b.gain;
        }
    }
}

// Both SUB operations go through the model and then redraw the band and its companions, like the
// other setters.
void CEqPanel::SetSubFilterType(int i, int type)
{
    model_->SetUserType(i, type);
    UpdateBandCurve(i);
}

void CEqPanel::SetSubCrossover(int i, int shape)
{
    model_->SetCrossover(i, shape);
    UpdateBandCurve(i);
}

void CEqPanel::OnMenuCommand(int id)
{
    // Type items carry the ids from `EQ_MENU_TYPE_FIRST` on, and the user type is the id minus
    // 2024. A dismissed menu gives 0 through `RunMenu`.
    if (id >= EQ_MENU_TYPE_FIRST && id <= EQ_MENU_TYPE_LAST) {
        if (selected_ >= 0) {
            SetSubFilterType(selected_, id - 2024);
            NotifyChanged(selected_);
        }
    } else if (id == EQ_MENU_COPY || id == EQ_MENU_PASTE) {
        // The first argument is the id's offset from the copy item, so copy sends 0.
        emit CopyPaste(id - EQ_MENU_COPY, Kind());
    } else if (id == EQ_MENU_IMPORT_FILTERS || id == EQ_MENU_EXPORT_FILTERS) {
        emit FilterFile(id - EQ_MENU_IMPORT_FILTERS, Kind());
    }
}

void CEqPanel::SetSelected(int slot)
{
    // Any slot outside `0..kSlots-1` clears the selection. The fill is rebuilt for the new
    // selection, but no signal is emitted.
    selected_ = (slot >= 0 && slot < kSlots) ? slot : -1;
    RebuildPaths();
    update();
}

void CEqPanel::SetBypass(bool on)
{
    bypass_ = on;
    update();
}

void CEqPanel::SetLanguage(int language)
{
    // The title baked into the grid pixmap depends on the language, so the grid is redrawn only on
    // a real change.
    if (language_ != language) {
        language_ = language;
        InvalidateGrid();
        update();
    }
}

// The marker's centre in widget coordinates, from the band's frequency and gain.
QPointF CEqPanel::MarkerPoint(int slot) const
{
    const EqEditBand& b = Band(slot);
    return {axes_.FreqToX(static_cast<double>(b.freq)), axes_.GainToY(static_cast<double>(b.gain))};
}

void CEqPanel::SetSumColour(const QColor& c)
{
    // Only a repaint is needed: `SumPictures` compares the premultiplied colour and repaints its
    // pictures when it differs.
    sumColour_ = c;
    update();
}

// Background, grid, label and title colours are baked into the grid pixmap, so each setter
// invalidates it.
void CEqPanel::SetBackgroundColour(const QColor& c)
{
    backgroundColour_ = c;
    InvalidateGrid();
}

void CEqPanel::SetGridColour(const QColor& c)
{
    gridColour_ = c;
    InvalidateGrid();
}

void CEqPanel::SetGridLabelColour(const QColor& c)
{
    gridLabelColour_ = c;
    InvalidateGrid();
}

void CEqPanel::SetTitleColour(const QColor& c)
{
    titleColour_ = c;
    InvalidateGrid();
}

void CEqPanel::SetBandColours(const QVector<QColor>& colours)
{
    // An empty list is ignored, which keeps the modulo in `BandColour` from dividing by zero.
    if (!colours.isEmpty()) {
        bandColours_ = colours;
        RebuildPaths();
        update();
    }
}

QColor CEqPanel::BandColour(int slot) const
{
    return bandColours_[static_cast<int>(static_cast<qsizetype>(slot) % bandColours_.size())];
}

// ---- derived layers -------------------------------------------------------------------------

void CEqPanel::CurvesChanged()
{
    // The order matters: `RebuildPaths` reads `sum_`, so the sum is rebuilt first, and the markers
    // are placed from the band values afterwards.
    RebuildSum();
    RebuildPaths();
    PlaceMarkers();
    update();
}

void CEqPanel::RebuildSum()
{
    // The sum is the sample-by-sample total of the dB curves of the first `BandCount()` bands that
    // are on.
    sum_.fill(0.0f);
    for (int i = 0; i < BandCount(); ++i) {
        if (Band(i).type == 0) {
            continue;
        }
        const EqPanelView& v = views_[static_cast<size_t>(i)];
        for (int k = 0; k < kEqCurvePoints; ++k) {
            sum_[static_cast<size_t>(k)] += v.curve[static_cast<size_t>(k)];
        }
    }
}

void CEqPanel::RebuildPaths()
{
    const EqPlotRect& r = axes_.plot;
    const int w = r.Width();
    // Deep stop bands map far below the plot; a point there would pull the spline's tangents
    // (and a closed fill's closing segment) back into view. Points are kept within 20 pixels
    // of the plot, which leaves the visible part of the curves as it is.
    const double yMin = r.top - 20.0;
    const double yMax = r.bottom + 20.0;
    // Every point of the sum and of the fill passes through this clamp.
    auto yOf = [&](float db) {
        return std::clamp(axes_.GainToY(static_cast<double>(db)), yMin, yMax);
    };
    std::array<QPointF, kEqCurvePoints> pts;
    for (int i = 0; i < kEqCurvePoints; ++i) {
        pts[static_cast<size_t>(i)] = QPointF(axes_.SampleX(i), yOf(sum_[static_cast<size_t>(i)]));
    }
    // The stored strips change, so the cached sum pictures are marked stale. `sumPixels_` keeps
    // the clamped points for the hit tests in `CoversCurveOrMarker`.
    sumStrips_ = CurveOutlineStrips(pts, 2.0, kSumStripSamples, kSumStripReach, r.left, r.right);
    sumPicturesValid_ = false;
    sumPixels_ = pts;

    hasFill_ = false;
    fillStrips_.clear();
    // With nothing selected, or an off band selected, no area is drawn; the flags above are
    // already cleared.
    if (selected_ < 0 || selected_ >= kSlots || Band(selected_).type == 0) {
        return;
    }
    const EqEditBand& sel = Band(selected_);
    // A copy of the selected band's curve. In SUB mode the curves of its companions that are on
    // are added, so the fill shows their combined response.
    std::array<float, kEqCurvePoints> area = views_[static_cast<size_t>(selected_)].curve;
    if (IsSubMode() && selected_ < kSubVisible) {
        for (int c : SubCompanions(selected_)) {
            if (Band(c).type == 0) {
                continue;
            }
            const EqPanelView& s = views_[static_cast<size_t>(c)];
            for (size_t k = 0; k < area.size(); ++k) {
                area[k] += s.curve[k];
            }
        }
    }
    // Entries 1..kEqCurvePoints hold the samples; entries 0 and kEqCurvePoints+1 are the two
    // closing points set below.
    std::array<QPointF, kEqCurvePoints + 2> fill;
    const double zeroY = axes_.GainToY(0.0);
    for (int i = 1; i <= kEqCurvePoints; ++i) {
        // Integer arithmetic places sample i-1 on a whole column. For example, with 300 points and
        // w = 600, the first sample sits at left + 2 and the last at left + 600.
        const int column = r.left + w * i / kEqCurvePoints; // on whole pixel columns
        fill[static_cast<size_t>(i)] = QPointF(column, yOf(area[static_cast<size_t>(i - 1)]));
    }
    // For pass types the area closes 20 pixels below the plot, so everything under the curve is
    // filled. For other types it closes on the 0 dB line, so the fill is the region between the
    // curve and 0 dB.
    if (IsPassType(sel.type)) {
        fill[0] = QPointF(fill[1].x(), r.bottom + 20);
        fill[kEqCurvePoints + 1] = QPointF(fill[kEqCurvePoints].x(), r.bottom + 20);
    } else {
        fill[0] = QPointF(r.left, zeroY);
        fill[kEqCurvePoints + 1] = QPointF(r.right, zeroY);
    }
    // Painted in strips, as the sum curve is; straight between the display samples, which
    // differs from a spline through them by less than a tenth of a pixel.
    fillStrips_ = AreaStrips(std::span<const QPointF>(fill).subspan(1, kEqCurvePoints), fill[0],
                             fill[kEqCurvePoints + 1], kFillStripSamples, r.left, r.right);
    // A faint tint of the band's own colour, at alpha 32.
    fillColour_ = WithAlpha(BandColour(selected_), 32);
    hasFill_ = true;
}

const std::vector<CoveragePicture>& CEqPanel::SumPictures(qreal dpr)
{
    // Pictures are rebuilt only after `RebuildPaths` marks them stale, or when the premultiplied
    // colour or the device pixel ratio changes.
    const QRgb colour = qPremultiply(sumColour_.rgba());
    if (sumPicturesValid_ && sumPicturesColour_ == colour && sumPicturesDpr_ == dpr) {
        return sumPictures_;
    }
    sumPictures_.clear();
    for (const CurveStrip& s : sumStrips_) {
        QPolygonF outline = s.outline;
        // Outlines are scaled to device pixels, so the coverage is computed at the resolution
        // actually painted.
        for (QPointF& pt : outline) {
            pt *= dpr;
        }
        for (CoveragePicture& pic :
             PaintOutlineColumns(outline, static_cast<int>(std::lround(s.left * dpr)),
                                 static_cast<int>(std::lround(s.right * dpr)), colour)) {
            // Tagging the image with the ratio makes it draw at logical size; its origin is
            // divided by the ratio in `paintEvent`.
            pic.image.setDevicePixelRatio(dpr);
            sumPictures_.push_back(std::move(pic));
        }
    }
    sumPicturesValid_ = true;
    sumPicturesColour_ = colour;
    sumPicturesDpr_ = dpr;
    return sumPictures_;
}

// Marker positions are kept relative to the plot's top-left corner, the same frame
// `mousePressEvent` and `mouseMoveEvent` compare pointer positions in.
void CEqPanel::StoreMarker(int slot)
{
    EqPanelView& b = views_[static_cast<size_t>(slot)];
    const QPointF p = MarkerPoint(slot);
    b.posX = static_cast<float>(p.x() - axes_.plot.left);
    b.posY = static_cast<float>(p.y() - axes_.plot.top);
}

void CEqPanel::PlaceMarkers()
{
    for (int i = 0; i < VisibleCount(); ++i) {
        if (Band(i).type != 0) {
            StoreMarker(i);
        }
    }
    // The hover scan in `mouseMoveEvent` covers `BandCount()`, which can reach past
    // `VisibleCount()`, so the hovered band's marker is stored here as well.
    if (hover_ >= 0 && Band(hover_).type != 0) {
        StoreMarker(hover_);
    }
}

void CEqPanel::InvalidateGrid()
{
    gridValid_ = false;
    update();
}

const QPixmap& CEqPanel::GridLayer()
{
    // The pixmap is sized in device pixels. A size or ratio change rebuilds it even when it has
    // not been invalidated.
    const qreal dpr = devicePixelRatioF();
    const QSize px = (QSizeF(size()) * dpr).toSize();
    if (gridValid_ && grid_.size() == px && qFuzzyCompare(grid_.devicePixelRatio(), dpr)) {
        return grid_;
    }
    grid_ = QPixmap(px);
    grid_.setDevicePixelRatio(dpr);
    grid_.fill(backgroundColour_);
    QPainter p(&grid_);
    const EqPlotRect& r = axes_.plot;
    p.setPen(QPen(gridColour_, 1));
    for (int g : kGridGains) {
        const int y = static_cast<int>(axes_.GainToY(g));
        p.drawLine(r.left, y, r.right, y);
    }
    for (int f : kGridFreqs) {
        const int x = static_cast<int>(axes_.FreqToX(f));
        p.drawLine(x, r.top + 1, x, r.bottom);
    }
    p.setFont(labelFont_);
    p.setPen(gridLabelColour_);
    const QFontMetrics fm(labelFont_);
    for (int g : kGridGains) {
        char buf[16];
        // The format always shows a sign and no decimals: 3 prints "+3dB", 0 prints "+0dB" and -15
        // prints "-15dB".
        std::snprintf(buf, sizeof buf, "%+-.0fdB", static_cast<double>(g));
        const int y = static_cast<int>(axes_.GainToY(g));
        // The caption box ends 3 pixels left of the plot and is two lines tall, centred on the
        // grid line.
        p.drawText(QRect(0, y - fm.height(), r.left - 3, 2 * fm.height()),
                   Qt::AlignRight | Qt::AlignVCenter, QString::fromLatin1(buf));
    }
    for (const FreqLabel& l : kFreqLabels) {
        const int x = static_cast<int>(axes_.FreqToX(l.freq));
        // An 80-pixel box centred on the frequency, just under the plot.
        p.drawText(QRect(x - 40, r.bottom + 4, 80, fm.height()), Qt::AlignHCenter | Qt::AlignTop,
                   QString::fromLatin1(l.text));
    }
    // Only kinds within the title table get a title; any other kind leaves the title area blank.
    if (Kind() >= 0 && Kind() < kEqPanelKinds) {
        p.setFont(panelFont_);
        p.setPen(titleColour_);
        const QFontMetrics tm(panelFont_);
        p.drawText(QRect(0, r.top - 1 - tm.height(), r.right - 2, tm.height()),
                   Qt::AlignRight | Qt::AlignBottom,
                   QString::fromUtf8(kEqKindTitles[Kind()][language_]));
    }
    gridValid_ = true;
    return grid_;
}

const QStaticText& CEqPanel::LaidOutText::Get(const QString& text, const QFont& font)
{
    // The text is laid out again only when the text or the font changes. The returned reference
    // stays valid until the next `Get` on the same object.
    if (text != laidOut.text() || font != laidOutFont) {
        laidOut.setText(text);
        laidOut.setTextFormat(Qt::PlainText);
        laidOut.setPerformanceHint(QStaticText::AggressiveCaching);
        laidOut.prepare(QTransform(), font);
        laidOutFont = font;
    }
    return laidOut;
}

// ---- painting -------------------------------------------------------------------------------

void CEqPanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The pixmap covers the whole widget, which is what the opaque-paint attribute relies on.
    p.drawPixmap(0, 0, GridLayer());
    const EqPlotRect& r = axes_.plot;
    // The save and the restore below keep the fill's clip and anti-aliasing setting from reaching
    // the markers.
    p.save();
    const QRect plot(r.left, r.top, r.Width(), r.Height());
    if (hasFill_) {
        // A faint area: its edge without anti-aliasing looks the same and costs a fraction.
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(Qt::NoPen);
        p.setBrush(fillColour_);
        for (const CurveStrip& s : fillStrips_) {
            // Each strip is limited to its own columns inside the plot, then to the outline's
            // bounding box, so the slabs cover only rows the polygon can reach.
            const QRect columns =
                plot.intersected(QRect(s.left, r.top, s.right - s.left, r.Height()));
            const QRect area = columns.intersected(s.outline.boundingRect().toAlignedRect());
            for (int y = area.top(); y <= area.bottom(); y += kFillSlabRows) {
                p.setClipRect(area.intersected(QRect(area.left(), y, area.width(), kFillSlabRows)));
                p.drawPolygon(s.outline, Qt::OddEvenFill);
            }
        }
    }
    // The sum curve is clipped to the plot, so its clamped parts outside it stay hidden.
    p.setClipRect(plot);
    // The pixels painted on: a render into an image of another ratio paints there, not here.
    const qreal dpr = p.paintEngine()->paintDevice()->devicePixelRatio();
    for (const CoveragePicture& pic : SumPictures(dpr)) {
        // Picture origins are in device pixels, hence the division back to logical coordinates.
        p.drawImage(QPointF(pic.origin) / dpr, pic.image);
    }
    p.restore();

    p.setRenderHint(QPainter::Antialiasing, true);
    DrawMarkers(p);
    // The read-out of the band under the pointer, else of the selected band; over the markers.
    valueLabelBox_ = QRectF();
    if (hover_ >= 0 && Band(hover_).type != 0) {
        DrawValueLabels(p, hover_);
    } else if (selected_ >= 0 && selected_ < VisibleCount() && Band(selected_).type != 0) {
        DrawValueLabels(p, selected_);
    }
    bypassBox_ = QRectF();
    if (bypass_) {
        DrawBypass(p);
    }
}

QRectF CEqPanel::MarkerBox(int slot) const
{
    const QPointF c = MarkerPoint(slot);
    // The box matches the 18-pixel ring drawn around a PEQ marker.
    return {c.x() - 9.0, c.y() - 9.0, 18.0, 18.0};
}

bool CEqPanel::CoversCurveOrMarker(const QRectF& box) const
{
    // Only the visible bands that are on count as obstacles.
    for (int i = 0; i < VisibleCount(); ++i) {
        if (Band(i).type != 0 && MarkerBox(i).intersects(box)) {
            return true;
        }
    }
    // The curve is drawn 2 pixels wide through its samples: a segment within a pixel of the
    // box touches it.
    const QRectF near = box.adjusted(-1.5, -1.5, 1.5, 1.5);
    // Each segment of the sum is cut to the box's x range and its y span over that range is
    // compared with the box. A vertical segment keeps its full y span.
    for (size_t i = 1; i < sumPixels_.size(); ++i) {
        const QPointF a = sumPixels_[i - 1];
        const QPointF b = sumPixels_[i];
        // For example, a segment from (10, 50) to (20, 70) against an x range of 14..30 gives x0 =
        // 14 and x1 = 20, so y runs from 58 to 70.
        const double x0 = std::max(std::min(a.x(), b.x()), near.left());
        const double x1 = std::min(std::max(a.x(), b.x()), near.right());
        if (x0 > x1) {
            continue;
        }
        double y0 = std::min(a.y(), b.y());
        double y1 = std::max(a.y(), b.y());
        if (b.x() != a.x()) {
            const double slope = (b.y() - a.y()) / (b.x() - a.x());
            const double ya = a.y() + slope * (x0 - a.x());
            const double yb = a.y() + slope * (x1 - a.x());
            y0 = std::min(ya, yb);
            y1 = std::max(ya, yb);
        }
        if (y1 >= near.top() && y0 <= near.bottom()) {
            return true;
        }
    }
    return false;
}

void CEqPanel::DrawBypass(QPainter& p)
{
    p.setFont(bypassFont_);
    p.setPen(bypassColour_);
    const QString text = QStringLiteral("BYPASS");
    const QFontMetrics fm(bypassFont_);
    const QRectF plot(axes_.plot.left, axes_.plot.top, axes_.plot.Width(), axes_.plot.Height());
    const QSizeF size(fm.horizontalAdvance(text), fm.height());
    // The centre is taken from the whole widget, not the plot.
    const QRectF centred(
        QPointF(width() / 2.0 - size.width() / 2, height() / 2.0 - size.height() / 2), size);
    // In the middle of the panel, or higher or lower where that leaves the band markers and the
    // read-out clear.
    QRectF box = centred;
    const double step = size.height() / 2;
    // Odd k move up by `rung` half-heights and even k move down: 0, -0.5h, +0.5h, -1h, and so on,
    // up to -4h at k = 15. Candidates outside the plot are skipped. If none is clear, the centred
    // box is used even where it overlaps.
    for (int k = 0; k < 16; ++k) {
        const int rung = (k + 1) / 2; // 0, 1, 1, 2, 2, ...: in turn below and above
        const double dy = (k % 2 == 1 ? -1 : 1) * step * rung;
        const QRectF c = centred.translated(0, dy);
        if (!plot.contains(c)) {
            continue;
        }
        // A null box means no read-out was drawn in this paint.
        bool clear = valueLabelBox_.isNull() || !c.intersects(valueLabelBox_);
        for (int i = 0; clear && i < VisibleCount(); ++i) {
            clear = Band(i).type == 0 || !MarkerBox(i).intersects(c);
        }
        if (clear) {
            box = c;
            break;
        }
    }
    p.drawText(box, Qt::AlignCenter, text);
    bypassBox_ = box;
}

void CEqPanel::PaintMarker(QPainter& p, const QPointF& c, int slot, bool sel) const
{
    const EqPlotRect& r = axes_.plot;
    const QColor colour = BandColour(slot);
    const QColor fill = WithAlpha(colour, sel ? 80 : 37);
    // A PEQ marker is a ring of two 150-degree arcs, leaving 30-degree gaps at the left and the
    // right, around a filled 14-pixel circle.
    if (Band(slot).type == 1) {
        p.setPen(QPen(WithAlpha(colour, 127), 2.0));
        p.setBrush(Qt::NoBrush);
        const QRectF ring(c.x() - 9, c.y() - 9, 18, 18);
        p.drawArc(ring, -15 * 16, -150 * 16);
        p.drawArc(ring, -195 * 16, -150 * 16);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawEllipse(QRectF(c.x() - 7, c.y() - 7, 14, 14));
    } else {
        const QRectF sq(c.x() - 7, c.y() - 7, 14, 14);
        p.fillRect(sq, fill);
        QPen dash(WithAlpha(colour, 127), 1.5, Qt::DashLine);
        p.setPen(dash);
        p.setBrush(Qt::NoBrush);
        p.drawRect(sq);
        if (sel) {
            p.setPen(QPen(cursorColour_, 1.5, Qt::DashLine));
            p.drawLine(QPointF(c.x(), r.top), QPointF(c.x(), r.bottom));
        }
    }
    p.setBrush(Qt::NoBrush);
    p.setFont(numberFont_);
    p.setPen(colour);
    // The band number (slot + 1) is centred on the marker in a 40 by 20 box.
    p.drawText(QRectF(c.x() - 20, c.y() - 10, 40, 20), Qt::AlignCenter, QString::number(slot + 1));
}

void CEqPanel::DrawMarkers(QPainter& p) const
{
    const EqPlotRect& r = axes_.plot;
    const qreal dpr = devicePixelRatioF();
    for (int i = 0; i < VisibleCount(); ++i) {
        const EqEditBand& b = Band(i);
        if (b.type == 0) {
            continue;
        }
        const EqPanelView& v = views_[static_cast<size_t>(i)];
        const QPointF c(r.left + static_cast<double>(v.posX), r.top + static_cast<double>(v.posY));
        const bool sel = i == selected_;
        // Only a selected non-PEQ marker is painted directly, since its cursor line reaches beyond
        // the sprite.
        if (sel && b.type != 1) {
            // Its cursor line runs through the plot between the marker and its number.
            PaintMarker(p, c, i, sel);
        } else {
            // A marker is drawn into a picture of its own, placed on whole device pixels with
            // the marker at the same fraction of a pixel as drawn directly, and drawn again only
            // when its look or that fraction changes: a drag redraws one marker, not all.
            MarkerSprite& sprite = sprites_[static_cast<size_t>(i)];
            const QRgb colour = BandColour(i).rgba();
            const int shape = b.type == 1 ? 1 : 2;
            // The marker's position is floored to a device pixel. For example, with a ratio of
            // 1.5, x = 10.5 gives 15.75 device pixels, floored to 15, so whole = 10.0 and the
            // fraction is 0.5.
            const QPointF whole(std::floor(c.x() * dpr) / dpr, std::floor(c.y() * dpr) / dpr);
            const QPointF fraction = c - whole;
            // These values make up the sprite's cache key; any difference repaints the picture.
            if (sprite.shape != shape || sprite.selected != sel || sprite.colour != colour ||
                sprite.dpr != dpr || sprite.fraction != fraction) {
                sprite.shape = shape;
                sprite.selected = sel;
                sprite.colour = colour;
                sprite.dpr = dpr;
                sprite.fraction = fraction;
                sprite.picture = QPixmap((QSizeF(kMarkerSprite) * dpr).toSize());
                sprite.picture.setDevicePixelRatio(dpr);
                sprite.picture.fill(Qt::transparent);
                QPainter sp(&sprite.picture);
                sp.setRenderHint(QPainter::Antialiasing, true);
                PaintMarker(sp, kMarkerSpriteCentre + fraction, i, sel);
            }
            p.drawPixmap(whole - kMarkerSpriteCentre, sprite.picture);
        }
        // The info line at the top is drawn for the selected band only, after its marker.
        if (sel) {
            DrawInfoLine(p, i);
        }
    }
}

void CEqPanel::DrawValueLabels(QPainter& p, int slot)
{
    const EqEditBand& b = Band(slot);
    const EqPanelView& view = views_[static_cast<size_t>(slot)];
    const double mx = axes_.plot.left + static_cast<double>(view.posX);
    const double my = axes_.plot.top + static_cast<double>(view.posY);
    const char* captions[3] = {"F:", "G:", "Q:"};
    const std::string values[3] = {FormatFreqHz(static_cast<double>(b.freq)),
                                   FormatGainDb(static_cast<double>(b.gain)),
                                   FormatQ(static_cast<double>(b.q))};
    p.setFont(labelFont_);
    const QFontMetrics fm(labelFont_);
    std::array<ValueLabelPos, 3> pos;
    std::array<int, 3> lefts{};
    std::array<int, 3> rights{};
    for (size_t line = 0; line < 3; ++line) {
        const std::string& v = values[line];
        // Each line's caption and value positions come from `ValueLabelPlacement`; the left and
        // right edges collected here feed the horizontal shift below.
        pos[line] = ValueLabelPlacement(mx, my, slot, b.gain, static_cast<int>(line),
                                        static_cast<int>(v.size()));
        lefts[line] = pos[line].captionX;
        rights[line] = pos[line].valueX + fm.horizontalAdvance(QString::fromStdString(v));
    }
    // Near the ends of the frequency scale the labels stay inside the plot.
    const int dx = ValueLabelShift(lefts, rights, axes_.plot);
    const QRectF plot(axes_.plot.left, axes_.plot.top, axes_.plot.Width(), axes_.plot.Height());
    const QRectF placed(QPointF(*std::min_element(lefts.begin(), lefts.end()) + dx, pos[0].y),
                        QPointF(*std::max_element(rights.begin(), rights.end()) + dx,
                                pos[2].y + fm.ascent() + fm.descent()));
    // Where the curve or another marker runs through that place, the read-out goes to the
    // other side of the marker, or beside it: the first place clear of both, kept in the plot.
    const double below = my + 14.0 - placed.top();
    const double above = my - 14.0 - placed.bottom();
    const bool isBelow = placed.top() > my;
    // The candidates, in order: stay in place, flip to the marker's other side, sit right of the
    // marker, sit left of it, each of the last two centred on the marker vertically.
    std::vector<QPointF> shifts = {
        {0.0, 0.0},
        {0.0, isBelow ? above : below},
        {mx + 14.0 - placed.left(), my - placed.center().y()},
        {mx - 14.0 - placed.right(), my - placed.center().y()},
    };
    // Under a broad curve the nearest clear place can be further away, on either side.
    for (int k = 1; k <= 12; ++k) {
        // Each k adds 12 pixels further below and 12 further above, up to 144 pixels, measured
        // from whichever side the block is not already on.
        shifts.emplace_back(0.0, (isBelow ? 0.0 : below) + 12.0 * k);
        shifts.emplace_back(0.0, (isBelow ? above : 0.0) - 12.0 * k);
    }
    QPointF shift(0.0, 0.0);
    for (const QPointF& s : shifts) {
        QRectF c = placed.translated(s);
        // The `std::max` keeps the upper bound from falling below the lower one when the block is
        // wider or taller than the plot; the clamp then pins it to the left or top edge.
        const double inX = std::clamp(c.left(), plot.left() + 2.0,
                                      std::max(plot.left() + 2.0, plot.right() - 2.0 - c.width()));
        const double inY = std::clamp(c.top(), plot.top() + 1.0,
                                      std::max(plot.top() + 1.0, plot.bottom() - 1.0 - c.height()));
        c.moveTopLeft(QPointF(inX, inY));
        // When no candidate is clear, `shift` stays zero and the read-out is drawn where it was
        // first placed.
        if (!CoversCurveOrMarker(c)) {
            shift = c.topLeft() - placed.topLeft();
            break;
        }
    }
    // `dx` comes from the edge fit above, while `placed` already includes it.
    const int sx = dx + static_cast<int>(std::lround(shift.x()));
    const int sy = static_cast<int>(std::lround(shift.y()));
    for (size_t line = 0; line < 3; ++line) {
        p.setPen(captionColour_);
        p.drawStaticText(QPoint(pos[line].captionX + sx, pos[line].y + sy),
                         captionTexts_[line].Get(QString::fromLatin1(captions[line]), labelFont_));
        p.setPen(valueColour_);
        p.drawStaticText(QPoint(pos[line].valueX + sx, pos[line].y + sy),
                         valueTexts_[line].Get(QString::fromStdString(values[line]), labelFont_));
    }
    // `placed` already holds `dx`, so only the rounded candidate shift is added. `DrawBypass` then
    // keeps clear of this box.
    valueLabelBox_ = placed.translated(sx - dx, sy);
}

void CEqPanel::DrawInfoLine(QPainter& p, int slot) const
{
    const EqEditBand& b = Band(slot);
    char buf[160];
    const double f = static_cast<double>(b.freq);
    const double q = static_cast<double>(b.q);
    // Language 0 gets the Chinese captions and every other language the English ones.
    if (language_ == 0) {
        std::snprintf(buf, sizeof buf, "EQ号=%d    频率=%.0fHz    Q值=%.2f     增益=", slot + 1, f,
                      q);
    } else {
        std::snprintf(buf, sizeof buf,
                      "Index=%d     Frequency=%.0fHz    Q=%.2f     Gain=", slot + 1, f, q);
    }
    const QString gain = QString::fromStdString(FormatGainDb(static_cast<double>(b.gain)) + " ");
    p.setFont(infoFont_);
    const int x = 36;
    const int y = 3;
    p.setPen(infoColour_);
    const QStaticText& head = infoHead_.Get(QString::fromUtf8(buf), infoFont_);
    p.drawStaticText(QPoint(x, y), head);
    // The gain is drawn in its own colour from `InfoGainLevel`: 0 plain, 1 warning, any other
    // value alarm.
    const int level = InfoGainLevel(b.gain);
    p.setPen(level == 0 ? infoColour_ : (level == 1 ? warnColour_ : alarmColour_));
    // The gain starts right where the laid-out head ends.
    p.drawStaticText(QPoint(x + qRound(head.size().width()), y), infoGain_.Get(gain, infoFont_));
}

// ---- input ----------------------------------------------------------------------------------

void CEqPanel::resizeEvent(QResizeEvent*)
{
    // The plot follows the widget size. Marker positions and strips are rebuilt through
    // `CurvesChanged`.
    axes_.plot = EqPlotRectForClient(width(), height());
    // The PEQ peak sample depends on the plot width.
    for (int i = 0; i < kSlots; ++i) {
        ComputeCurve(i);
    }
    InvalidateGrid();
    CurvesChanged();
}

void CEqPanel::NotifyChanged(int slot)
{
    // Emits the band record held by the model together with its slot.
    emit BandChanged(Band(slot), slot);
}

void CEqPanel::mousePressEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    // Pointer positions are made plot-relative, like the stored marker positions.
    const int px = pos.x() - axes_.plot.left;
    const int py = pos.y() - axes_.plot.top;
    if (event->button() == Qt::LeftButton) {
        // A left press is ignored while the right button is down, and the reverse below, so only
        // one drag runs at a time.
        if (rightDown_) {
            return;
        }
        setFocus(Qt::MouseFocusReason);
        pressX_ = px;
        pressY_ = py;
        leftDown_ = true;
        moved_ = false;
        // The selection is cleared first, so a press on empty space deselects and drops the fill.
        selected_ = -1;
        for (int i = 0; i < VisibleCount(); ++i) {
            const EqPanelView& b = views_[static_cast<size_t>(i)];
            // The first visible band that is on and lies within 10 pixels on both axes wins.
            if (Band(i).type != 0 && std::fabs(static_cast<float>(px) - b.posX) < 10.0f &&
                std::fabs(static_cast<float>(py) - b.posY) < 10.0f) {
                selected_ = i;
                // The grab offset keeps the marker at the same distance from the pointer during
                // the drag.
                grabX_ = static_cast<int>(static_cast<float>(px) - b.posX);
                grabY_ = static_cast<int>(static_cast<float>(py) - b.posY);
                break;
            }
        }
        RebuildPaths();
        if (selected_ >= 0) {
            NotifyChanged(selected_);
        }
        update();
    } else if (event->button() == Qt::RightButton) {
        if (leftDown_) {
            return;
        }
        pressX_ = px;
        pressY_ = py;
        rightDown_ = true;
        moved_ = false;
        selected_ = -1;
        for (int i = 0; i < VisibleCount(); ++i) {
            const EqPanelView& b = views_[static_cast<size_t>(i)];
            // The right button picks within 16 pixels. `grabX_` holds the last x position, so the
            // Q drag works in steps.
            if (std::fabs(static_cast<float>(px) - b.posX) < 16.0f &&
                std::fabs(static_cast<float>(py) - b.posY) < 16.0f) {
                selected_ = i;
                grabX_ = px;
                break;
            }
        }
        RebuildPaths();
        if (selected_ >= 0) {
            NotifyChanged(selected_);
        }
        update();
    }
}

void CEqPanel::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A double click is a second press like any other.
    mousePressEvent(event);
}

void CEqPanel::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    const int px = pos.x() - axes_.plot.left;
    const int py = pos.y() - axes_.plot.top;
    const int oldHover = hover_;
    hover_ = -1;
    if (!leftDown_ && !rightDown_) {
        // No `break`, so where markers overlap the highest slot within 16 pixels becomes the
        // hover.
        for (int i = 0; i < BandCount(); ++i) {
            const EqPanelView& b = views_[static_cast<size_t>(i)];
            if (Band(i).type != 0 && std::fabs(static_cast<float>(px) - b.posX) < 16.0f &&
                std::fabs(static_cast<float>(py) - b.posY) < 16.0f) {
                hover_ = i;
            }
        }
        if (hover_ >= 0) {
            StoreMarker(hover_);
        }
        // A repaint is asked for only when the hovered band changes.
        if (hover_ != oldHover) {
            update();
        }
        return;
    }
    if (selected_ < 0) {
        update();
        return;
    }
    // A drag starts once the pointer is more than 1 pixel from the press on either axis, and stays
    // started until the next press.
    if (std::abs(px - pressX_) > 1 || std::abs(py - pressY_) > 1) {
        moved_ = true;
    }
    if (!moved_) {
        return;
    }
    const EqEditBand& b = Band(selected_);
    if (leftDown_) {
        // The frequency follows the pointer; the gain too where the type has one.
        const double gain = HasUserGain(b.type) ? axes_.OffsetToGain(py - grabY_) : 0.0;
        MoveBand(selected_, static_cast<float>(axes_.OffsetToFreq(px)), static_cast<float>(gain),
                 static_cast<double>(b.q));
        NotifyChanged(selected_);
    } else if (rightDown_) {
        // Q changes by the pointer's travel since the last move: 80 pixels per unit of Q for types
        // 2..5, 12 for the others. For example, 24 pixels right on a PEQ adds 2.0.
        const bool narrow = b.type >= 2 && b.type <= 5;
        const double dq = (px - grabX_) / (narrow ? 80.0 : 12.0);
        grabX_ = px;
        MoveBand(selected_, static_cast<double>(b.freq), static_cast<double>(b.gain),
                 static_cast<double>(b.q) + dq);
        NotifyChanged(selected_);
    }
}

void CEqPanel::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        if (!leftDown_) {
            return;
        }
        leftDown_ = false;
        // A left click that hit no marker emits `BandNone`; a finished drag sends one final
        // `BandChanged`.
        if (selected_ < 0) {
            emit BandNone();
        } else if (moved_) {
            NotifyChanged(selected_);
        }
    } else if (event->button() == Qt::RightButton) {
        if (!rightDown_) {
            return;
        }
        rightDown_ = false;
        const QPoint global = event->globalPosition().toPoint();
        if (selected_ >= 0) {
            NotifyChanged(selected_);
            // A right click on a marker without a drag opens the five-item type menu; a right drag
            // only changes Q.
            if (!moved_) {
                QMenu menu(this);
                for (int t = 0; t < 5; ++t) {
                    QAction* a = menu.addAction(QString::fromUtf8(kEqTypeMenuItems[t][language_]));
                    a->setData(EQ_MENU_TYPE_FIRST + t);
                }
                OnMenuCommand(RunMenu(menu, global));
            }
        } else {
            // Copy and paste have no meaning for the Sub's slots; filter files do.
            QMenu menu(this);
            // In SUB mode the menu holds only the two filter-file items.
            if (!IsSubMode()) {
                menu.addAction(QString::fromUtf8(kEqCopyItem[language_]))->setData(EQ_MENU_COPY);
                menu.addAction(QString::fromUtf8(kEqPasteItem[language_]))->setData(EQ_MENU_PASTE);
                menu.addSeparator();
            }
            menu.addAction(QString::fromUtf8(kEqImportFiltersItem[language_]))
                ->setData(EQ_MENU_IMPORT_FILTERS);
            menu.addAction(QString::fromUtf8(kEqExportFiltersItem[language_]))
                ->setData(EQ_MENU_EXPORT_FILTERS);
            OnMenuCommand(RunMenu(menu, global));
        }
    }
    update();
}

int CEqPanel::RunMenu(QMenu& menu, const QPoint& globalPos)
{
    // `exec` blocks until the menu closes. A dismissed menu gives 0, which `OnMenuCommand`
    // ignores.
    const QAction* chosen = menu.exec(globalPos);
    return chosen ? chosen->data().toInt() : 0;
}

void CEqPanel::leaveEvent(QEvent*)
{
    // During a drag the hover is kept even when the pointer leaves the widget.
    if (hover_ >= 0 && !leftDown_ && !rightDown_) {
        hover_ = -1;
        update();
    }
}

void CEqPanel::wheelEvent(QWheelEvent* event)
{
    // The vertical wheel delta is used when present, else the horizontal one. Each event changes
    // the gain by 0.1 dB whatever its size.
    const int delta =
        event->angleDelta().y() != 0 ? event->angleDelta().y() : event->angleDelta().x();
    if (selected_ < 0 || delta == 0 || !HasUserGain(Band(selected_).type)) {
        // An ignored event passes on to the parent widget.
        event->ignore();
        return;
    }
    const EqEditBand& b = Band(selected_);
    MoveBand(selected_, static_cast<double>(b.freq),
             static_cast<double>(b.gain + (delta < 0 ? -0.1f : 0.1f)), static_cast<double>(b.q));
    NotifyChanged(selected_);
    event->accept();
}

void CEqPanel::PickDigit(int slot)
{
    // Slots past the visible bands are ignored. The pick emits `BandPicked`, not `BandChanged`.
    if (slot >= VisibleCount()) {
        return;
    }
    selected_ = slot;
    RebuildPaths();
    emit BandPicked(Band(slot), slot);
    update();
}

void CEqPanel::keyPressEvent(QKeyEvent* event)
{
    // The event is accepted before any check, so keys this panel does not use are not passed on
    // either.
    event->accept();
    const int key = event->key();
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        // Keys 1..9 pick slots 0..8 and key 0 picks slot 9.
        PickDigit(key == Qt::Key_0 ? 9 : key - Qt::Key_1);
        return;
    }
    if (selected_ < 0 || selected_ >= kSlots) {
        return;
    }
    const bool ctrl = event->modifiers().testFlag(Qt::ControlModifier);
    // In SUB mode only the visible SUB bands can be reached by the selection keys.
    const int last = IsSubMode() ? kSubVisible - 1 : BandCount() - 1;
    const EqEditBand& b = Band(selected_);
    // A value key changes these; a key that selects another band leaves that band's own.
    float freq = b.freq;
    float gain = b.gain;
    float q = b.q;
    switch (key) {
    case Qt::Key_PageUp:
        selected_ = std::max(0, selected_ - 1);
        break;
    case Qt::Key_PageDown:
        // The outer `max` keeps the selection at 0 when `last` is -1.
        selected_ = std::max(0, std::min(last, selected_ + 1));
        break;
    case Qt::Key_Home:
        selected_ = 0;
        break;
    case Qt::Key_End:
        selected_ = std::max(0, last);
        break;
    case Qt::Key_Left:
    case Qt::Key_Right:
        freq = static_cast<float>(
            ArrowKeyFrequency(static_cast<double>(b.freq), key == Qt::Key_Right, ctrl));
        break;
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (!HasUserGain(b.type)) {
            return;
        }
        // Up and Down step the gain by 0.2 dB, or by 0.1 dB with Ctrl.
        gain += (key == Qt::Key_Up ? 1.0f : -1.0f) * (ctrl ? 0.1f : 0.2f);
        break;
    case Qt::Key_Plus:
    case Qt::Key_Equal:
    case Qt::Key_Minus:
    case Qt::Key_Underscore: {
        // Q steps by 0.1, or by 0.01 with Ctrl. Each key is matched with and without Shift, as
        // Plus/Equal and Minus/Underscore.
        const float step = ctrl ? 0.01f : 0.1f;
        q += (key == Qt::Key_Plus || key == Qt::Key_Equal) ? step : -step;
        break;
    }
    case Qt::Key_Comma:
    case Qt::Key_Less:
        // Comma and period step the type within 1..5: comma lowers types 2..5 and period raises
        // types 1..4. Neither works in SUB mode.
        if (IsSubMode() || b.type < 2 || b.type > 5) {
            return;
        }
        SetBandType(selected_, b.type - 1);
        break;
    case Qt::Key_Period:
    case Qt::Key_Greater:
        if (IsSubMode() || b.type < 1 || b.type > 4) {
            return;
        }
        SetBandType(selected_, b.type + 1);
        break;
    default:
        return;
    }
    // Value keys apply the edited copies. The selection and type keys re-apply the selected band's
    // own values through `MoveBand`.
    if (key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down ||
        key == Qt::Key_Plus || key == Qt::Key_Equal || key == Qt::Key_Minus ||
        key == Qt::Key_Underscore) {
        MoveBand(selected_, static_cast<double>(freq), static_cast<double>(gain),
                 static_cast<double>(q));
    } else {
        // The (newly) selected band is held within its limits.
        const EqEditBand& now = Band(selected_);
        MoveBand(selected_, static_cast<double>(now.freq), static_cast<double>(now.gain),
                 static_cast<double>(now.q));
    }
    // Every handled key ends with `BandChanged` for the band now selected.
    NotifyChanged(selected_);
}
