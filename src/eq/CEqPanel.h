#pragma once
// The large equaliser curve panel of every EQ page: the response of each band and of their
// sum on a logarithmic 18 Hz .. 23 kHz plot, band markers to pick and drag, keyboard and
// wheel editing and two context menus. The panel draws and edits the bands of an edit model
// (its own unless the owner gives one) and never writes to the processor: every change goes to
// its owner page as a signal carrying the band record and its slot.

#include "dsp/EditableEqBands.h"
#include "eq/ColumnCoverage.h"
#include "eq/CurveStrips.h"
#include "eq/EqGeometry.h"

#include <QColor>
#include <QFont>
#include <QPainterPath>
#include <QPixmap>
#include <QRectF>
#include <QStaticText>
#include <QVector>
#include <QWidget>

#include <array>
#include <vector>

class QMenu;

// What the panel draws of one band slot: where its marker was last drawn and its response.
// The band's values are the edit model's (EqEditModel, the record both the panel and the band
// list show).
struct EqPanelView
{
    float posX = 0.0f; // marker x relative to the plot's left edge (last drawn)
    float posY = 0.0f; // marker y relative to the plot's top edge
    std::array<float, kEqCurvePoints> curve{}; // dB at the display frequencies
};

class CEqPanel : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QColor backgroundColour MEMBER backgroundColour_ WRITE SetBackgroundColour)
    Q_PROPERTY(QColor gridColour MEMBER gridColour_ WRITE SetGridColour)
    Q_PROPERTY(QColor gridLabelColour MEMBER gridLabelColour_ WRITE SetGridLabelColour)
    Q_PROPERTY(QColor titleColour MEMBER titleColour_ WRITE SetTitleColour)
    Q_PROPERTY(QColor sumColour READ SumColour WRITE SetSumColour)
    Q_PROPERTY(QColor infoColour MEMBER infoColour_)
    Q_PROPERTY(QColor warnColour MEMBER warnColour_)
    Q_PROPERTY(QColor alarmColour MEMBER alarmColour_)
    Q_PROPERTY(QColor captionColour MEMBER captionColour_)
    Q_PROPERTY(QColor valueColour MEMBER valueColour_)
    Q_PROPERTY(QColor cursorColour MEMBER cursorColour_)
    Q_PROPERTY(QColor bypassColour MEMBER bypassColour_)

public:
    static constexpr int kSlots = EqEditModel::kSlots;
    static constexpr int kSubKind = 2;
    static constexpr int kSubVisible = EqEditModel::kSubVisible;

    explicit CEqPanel(QWidget* parent = nullptr);
    ~CEqPanel() override;

    // The edit model whose bands the panel shows and edits (the owner keeps it alive); the
    // panel's own model until one is given.
    void SetModel(EqEditModel* model);
    EqEditModel& Model() { return *model_; }
    const EqEditModel& Model() const { return *model_; }

    // Owner operations: each is the model's edit, then the touched curves are recomputed and
    // a repaint scheduled.
    void SetPanelKind(int kind);
    void SetBandCount(int n);
    void SetBandType(int i, int type);
    void SetBandGain(int i, double gain);
    void SetBandQ(int i, double q);
    void SetBandFreq(int i, double freq);
    // Recomputes one band's curve (in SUB mode a visible band's companion stages too), after
    // the model was changed by someone else.
    void UpdateBandCurve(int band);
    // Every curve again from the model (after it was loaded).
    void ModelChanged();
    void SetSubFilterType(int i, int type);
    void SetSubCrossover(int i, int shape);
    // The menu command handler: filter types 2025..2029, Copy 3025, Paste 3026, filter file
    // import 3027 and export 3028.
    void OnMenuCommand(int id);

    // Band records (the model's) and what the panel draws of them.
    const EqEditBand& Band(int i) const { return model_->Band(i); }
    const EqPanelView& View(int i) const;
    int BandCount() const { return model_->BandCount(); }
    int Kind() const { return model_->Kind(); }
    bool IsSubMode() const { return model_->IsSub(); }
    // Bands with a marker: 5 in SUB mode, else bandCount.
    int VisibleCount() const { return model_->VisibleCount(); }
    // Slots of the three companion stages of visible SUB band k (0..4).
    static std::array<int, 3> SubCompanions(int k) { return EqEditModel::SubCompanions(k); }

    int Selected() const { return selected_; }
    void SetSelected(int slot);
    int Hover() const { return hover_; }
    bool Bypass() const { return bypass_; }
    void SetBypass(bool on);
    int Language() const { return language_; }
    void SetLanguage(int language);

    EqPlotRect PlotRect() const { return axes_.plot; }
    const EqAxes& Axes() const { return axes_; }
    // Sum of the curves of every slot below bandCount whose type is non-zero.
    const std::array<float, kEqCurvePoints>& SumCurve() const { return sum_; }
    // Client position of a band's marker from its frequency and gain.
    QPointF MarkerPoint(int slot) const;
    // The sum curve's display samples in client pixels, as the curve is drawn through them.
    const std::array<QPointF, kEqCurvePoints>& SumPixels() const { return sumPixels_; }
    // Where the last paint put the F/G/Q read-out and "BYPASS" (empty when not drawn).
    QRectF ValueLabelBox() const { return valueLabelBox_; }
    QRectF BypassBox() const { return bypassBox_; }
    // The box a band's marker covers.
    QRectF MarkerBox(int slot) const;

    QColor SumColour() const { return sumColour_; }
    void SetSumColour(const QColor& c);
    void SetBackgroundColour(const QColor& c);
    void SetGridColour(const QColor& c);
    void SetGridLabelColour(const QColor& c);
    void SetTitleColour(const QColor& c);
    void SetBandColours(const QVector<QColor>& colours);
    QColor BandColour(int slot) const;

    QSize sizeHint() const override { return {1000, 480}; }

signals:
    // EQ_BAND_CHANGED: a band was picked by a press or changed by drag, key, wheel or menu.
    void BandChanged(const EqEditBand& band, int slot);
    // EQ_BAND_NONE: the left button was released after a press that hit no band.
    void BandNone();
    // EQ_COPY_PASTE: action 0 Copy, 1 Paste; kind is the panel's kind.
    void CopyPaste(int action, int kind);
    // A filter file for the whole EQ: action 0 import, 1 export; kind is the panel's kind.
    void FilterFile(int action, int kind);
    // EQ_BAND_PICKED: a band was picked with a digit key.
    void BandPicked(const EqEditBand& band, int slot);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;
    // Shows a context menu and returns the id of the chosen item, 0 when none. Tests
    // override it to choose without a modal loop.
    virtual int RunMenu(QMenu& menu, const QPoint& globalPos);

private:
    bool ValidSlot(int i) const { return i >= 0 && i < kSlots; }
    // Band curve only, no sum or paths.
    void ComputeCurve(int i);
    void ComputeCurveWithCompanions(int i);
    // Sum, paths and marker positions from the stored curves; then a repaint.
    void CurvesChanged();
    void RebuildSum();
    void RebuildPaths();
    void PlaceMarkers();
    // The sum curve's strips painted at the device's pixel ratio, worked out again only when
    // the curve, its colour or the ratio changed.
    const std::vector<CoveragePicture>& SumPictures(qreal dpr);
    void StoreMarker(int slot);
    void NotifyChanged(int slot);
    // A drag, key or wheel leaves the band at these values (the model limits them).
    void MoveBand(int slot, double freq, double gain, double q);
    void PickDigit(int slot);
    void InvalidateGrid();
    const QPixmap& GridLayer();
    void DrawMarkers(QPainter& p) const;
    void PaintMarker(QPainter& p, const QPointF& centre, int slot, bool selected) const;
    void DrawValueLabels(QPainter& p, int slot);
    void DrawInfoLine(QPainter& p, int slot) const;
    void DrawBypass(QPainter& p);
    // Whether a text box would cover the sum curve or a band's marker.
    bool CoversCurveOrMarker(const QRectF& box) const;

    EqEditModel ownModel_;
    EqEditModel* model_ = &ownModel_;
    std::array<EqPanelView, kSlots> views_{};
    int selected_ = -1;
    int hover_ = -1;
    bool leftDown_ = false;
    bool rightDown_ = false;
    bool moved_ = false;
    int pressX_ = 0;
    int pressY_ = 0;
    int grabX_ = 0;
    int grabY_ = 0;
    bool bypass_ = false;
    int language_ = 0;
    EqAxes axes_;

    std::array<float, kEqCurvePoints> sum_{};
    std::array<QPointF, kEqCurvePoints> sumPixels_{};
    QRectF valueLabelBox_;
    QRectF bypassBox_;
    std::vector<CurveStrip> sumStrips_;
    std::vector<CoveragePicture> sumPictures_;
    bool sumPicturesValid_ = false;
    QRgb sumPicturesColour_ = 0;
    qreal sumPicturesDpr_ = 0.0;
    std::vector<CurveStrip> fillStrips_;
    bool hasFill_ = false;
    QColor fillColour_;

    struct MarkerSprite
    {
        QPixmap picture;
        int shape = 0; // 0 none yet, 1 peak ring, 2 square
        bool selected = false;
        QRgb colour = 0;
        qreal dpr = 0.0;
        QPointF fraction;
    };
    mutable std::array<MarkerSprite, kSlots> sprites_{};

    // A text laid out once and drawn as it is until it or its font changes: the read-outs
    // change a part at a time in a drag.
    struct LaidOutText
    {
        QStaticText laidOut;
        QFont laidOutFont;
        const QStaticText& Get(const QString& text, const QFont& font);
    };
    mutable LaidOutText infoHead_;
    mutable LaidOutText infoGain_;
    std::array<LaidOutText, 3> captionTexts_;
    std::array<LaidOutText, 3> valueTexts_;

    QPixmap grid_;
    bool gridValid_ = false;

    QFont panelFont_;
    QFont labelFont_;
    QFont numberFont_;
    QFont infoFont_;
    QFont bypassFont_;

    QColor backgroundColour_{20, 20, 20};
    QColor gridColour_{64, 64, 64};
    QColor gridLabelColour_{128, 128, 128};
    QColor titleColour_{255, 255, 0};
    QColor sumColour_{0, 200, 255, 255};
    QColor infoColour_{0, 255, 0};
    QColor warnColour_{255, 255, 0};
    QColor alarmColour_{255, 0, 0};
    QColor captionColour_{180, 180, 180};
    QColor valueColour_{16, 255, 16};
    QColor cursorColour_{255, 0, 0};
    QColor bypassColour_{255, 255, 255};
    QVector<QColor> bandColours_;
};
