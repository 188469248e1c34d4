// The sum curve's outline in strips: the strips tile the plot's columns, painting them clipped
// gives what painting the whole outline gives, and the outline draws what a 2-pixel pen draws.
#include "eq/CurveStrips.h"

#include "TestCurves.h"

#include <QImage>
#include <QPainter>
#include <QPen>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {
constexpr int kLeft = kTestPlotLeft;
constexpr int kRight = kTestPlotRight;

QImage Blank()
{
    QImage img(1000, 480, QImage::Format_ARGB32_Premultiplied);
    img.fill(QColor(20, 20, 20));
    return img;
}

void Paint(QImage& img, const std::vector<CurveStrip>& strips, bool clip)
{
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 200, 255));
    for (const CurveStrip& s : strips) {
        if (clip) {
            p.setClipRect(QRect(s.left, 0, s.right - s.left, img.height()));
        } else {
            p.setClipRect(QRect(kLeft, 0, kRight - kLeft, img.height()));
        }
        p.drawPolygon(s.outline, Qt::WindingFill);
    }
}

// Pixels whose colour differs by more than `tolerance` in a channel.
int Differing(const QImage& a, const QImage& b, int tolerance)
{
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > tolerance ||
                std::abs(qGreen(p) - qGreen(q)) > tolerance ||
                std::abs(qBlue(p) - qBlue(q)) > tolerance) {
                ++count;
            }
        }
    }
    return count;
}

TEST(CurveStrips, StripsTileThePlotColumns)
{
    for (int shape = 0; shape < 5; ++shape) {
        SCOPED_TRACE(shape);
        const std::vector<QPointF> pts = TestCurve(shape);
        const std::vector<CurveStrip> strips = CurveOutlineStrips(pts, 2.0, 32, 4.0, kLeft, kRight);
        ASSERT_GT(strips.size(), 10u);
        EXPECT_EQ(strips.front().left, kLeft);
        EXPECT_EQ(strips.back().right, kRight);
        for (size_t i = 0; i < strips.size(); ++i) {
            EXPECT_LT(strips[i].left, strips[i].right) << i;
            if (i + 1 < strips.size()) {
                EXPECT_EQ(strips[i].right, strips[i + 1].left) << i;
            }
        }
    }
    EXPECT_TRUE(CurveOutlineStrips({}, 2.0, 32, 4.0, kLeft, kRight).empty());
    const std::vector<QPointF> one = {QPointF(40, 40)};
    EXPECT_TRUE(CurveOutlineStrips(one, 2.0, 32, 4.0, kLeft, kRight).empty());
}

// Each strip paints only its own columns with what the whole outline puts there: no seam, no
// gap and no doubled edge where two strips meet.
TEST(CurveStrips, StripsPaintWhatTheWholeOutlinePaints)
{
    for (int shape = 0; shape < 5; ++shape) {
        SCOPED_TRACE(shape);
        const std::vector<QPointF> pts = TestCurve(shape);
        QImage whole = Blank();
        Paint(whole, CurveOutlineStrips(pts, 2.0, 4096, 4.0, kLeft, kRight), false);
        QImage strips = Blank();
        Paint(strips, CurveOutlineStrips(pts, 2.0, 32, 4.0, kLeft, kRight), true);
        EXPECT_LE(Differing(whole, strips, 1), 0);
    }
}

// The outline draws the line a 2-pixel pen with round joins draws through the same samples:
// the line's pixels match but for a few anti-aliased ones at the sharpest turns.
TEST(CurveStrips, OutlineDrawsWhatATwoPixelPenDraws)
{
    for (int shape = 0; shape < 4; ++shape) {
        SCOPED_TRACE(shape);
        const std::vector<QPointF> pts = TestCurve(shape);
        QImage pen = Blank();
        {
            QPainter p(&pen);
            p.setRenderHint(QPainter::Antialiasing, true);
            p.setClipRect(QRect(kLeft, 0, kRight - kLeft, pen.height()));
            QPen line(QColor(0, 200, 255), 2.0);
            line.setJoinStyle(Qt::RoundJoin);
            p.setPen(line);
            p.drawPolyline(pts.data(), static_cast<int>(pts.size()));
        }
        QImage outline = Blank();
        Paint(outline, CurveOutlineStrips(pts, 2.0, 32, 4.0, kLeft, kRight), true);
        EXPECT_LE(Differing(pen, outline, 60), 4);
        EXPECT_LE(Differing(pen, outline, 12), 40);
    }
}
} // namespace

namespace {
// The area under each test curve down to a baseline, painted whole or in strips.
QImage PaintArea(const std::vector<QPointF>& pts, double base, int samplesPerStrip, bool clip)
{
    QImage img = Blank();
    const QPointF first(kLeft, base);
    const QPointF last(kRight, base);
    std::vector<CurveStrip> strips = AreaStrips(pts, first, last, samplesPerStrip, kLeft, kRight);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 180, 40, 32));
    for (const CurveStrip& s : strips) {
        p.setClipRect(clip ? QRect(s.left, 0, s.right - s.left, img.height())
                           : QRect(kLeft, 0, kRight - kLeft, img.height()));
        p.drawPolygon(s.outline, Qt::OddEvenFill);
    }
    return img;
}
} // namespace

// The selected band's area in strips: the strips tile the plot and together paint what the
// whole area paints, above and below the baseline, down to a pass filter's floor.
TEST(CurveStrips, AreaStripsPaintWhatTheWholeAreaPaints)
{
    for (int shape = 0; shape < 5; ++shape) {
        for (const double base : {240.0, 500.0}) {
            SCOPED_TRACE(testing::Message() << shape << " " << base);
            // Samples between pixel columns too.
            std::vector<QPointF> pts = TestCurve(shape);
            for (QPointF& pt : pts) {
                pt.rx() += 0.37;
            }
            const std::vector<CurveStrip> strips =
                AreaStrips(pts, QPointF(kLeft, base), QPointF(kRight, base), 64, kLeft, kRight);
            ASSERT_GT(strips.size(), 4u);
            EXPECT_EQ(strips.front().left, kLeft);
            EXPECT_EQ(strips.back().right, kRight);
            for (size_t i = 0; i + 1 < strips.size(); ++i) {
                EXPECT_EQ(strips[i].right, strips[i + 1].left) << i;
            }
            EXPECT_LE(
                Differing(PaintArea(pts, base, 4096, false), PaintArea(pts, base, 64, true), 1), 0);
        }
    }
}
