// Outlines painted column by column give, pixel for pixel, what Qt's anti-aliased polygon fill
// gives: the sum curve's outlines of every test shape, an outline that winds over itself, tiny
// and thin ones, and edges along a column.
#include "eq/ColumnCoverage.h"

#include "TestCurves.h"
#include "eq/CurveStrips.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

namespace {
constexpr QRgb kCurveColour = 0xff00c8ffU;

QImage Blank(QSize size = QSize(1000, 480))
{
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    img.fill(QColor(20, 20, 20));
    return img;
}

// What Qt paints of the outline in columns left <= x < right.
QImage ByQt(const QPolygonF& outline, int left, int right, QRgb colour, QSize size)
{
    QImage img = Blank(size);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgba(colour));
    // The clip keeps Qt's fill to the same columns, left up to but not including right, that
    // PaintOutlineColumns is given, so the two images can be compared pixel for pixel.
    p.setClipRect(QRect(left, 0, right - left, img.height()));
    // Winding fill counts an area covered once even where the outline passes over it twice; the
    // "winds over itself" case depends on both painters using this rule.
    p.drawPolygon(outline, Qt::WindingFill);
    return img;
}

// What the column painter produces for the same columns: each returned picture is drawn at its
// origin over the same dark background. The colour is premultiplied first because the pictures are
// given a premultiplied colour.
QImage ByColumns(const QPolygonF& outline, int left, int right, QRgb colour, QSize size)
{
    QImage img = Blank(size);
    QPainter p(&img);
    for (const CoveragePicture& pic :
         PaintOutlineColumns(outline, left, right, qPremultiply(colour))) {
        p.drawImage(pic.origin, pic.image);
    }
    return img;
}

// The largest difference in any channel of any pixel.
int LargestDifference(const QImage& a, const QImage& b)
{
    // Only red, green and blue are compared, and both images are assumed to be the same size.
    int most = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            most = std::max({most, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                             std::abs(qBlue(p) - qBlue(q))});
        }
    }
    return most;
}

// Pixels that differ from the background at all.
int Painted(const QImage& img)
{
    int count = 0;
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            // Any pixel that differs at all from the background counts, so even the faintest
            // anti-aliased edge is included.
            count += img.pixel(x, y) != QColor(20, 20, 20).rgb() ? 1 : 0;
        }
    }
    return count;
}

} // namespace

TEST(ColumnCoverage, CurveOutlinesMatchQtsFill)
{
    // Every test shape is split into strips with the same arguments used in CurveStripsTest, and
    // each strip's outline is checked on its own column range.
    for (int shape = 0; shape < kTestCurveShapes; ++shape) {
        SCOPED_TRACE(shape);
        const std::vector<QPointF> pts = TestCurve(shape);
        for (const CurveStrip& s :
             CurveOutlineStrips(pts, 2.0, 32, 4.0, kTestPlotLeft, kTestPlotRight)) {
            SCOPED_TRACE(s.left);
            const QImage qt = ByQt(s.outline, s.left, s.right, kCurveColour, QSize(1000, 480));
            const QImage ours =
                ByColumns(s.outline, s.left, s.right, kCurveColour, QSize(1000, 480));
            // Two levels of tolerance allow for rounding differences in coverage; ASSERT stops the
            // shape at the first strip that fails.
            ASSERT_LE(LargestDifference(qt, ours), 2);
        }
    }
}

TEST(ColumnCoverage, AwkwardOutlinesMatchQtsFill)
{
    struct Case
    {
        const char* name;
        QPolygonF outline;
        int left;
        int right;
        QRgb colour;
    };
    // Each case targets one awkward input: columns that cut the outline, a shape smaller than a
    // pixel, edges lying exactly along columns, a thin steep sliver, an outline that overlaps
    // itself, and a colour that is not opaque, which tests the premultiplication.
    const Case cases[] = {
        {"triangle", QPolygonF({{10.2, 5.5}, {70.7, 30.1}, {20.4, 55.9}}), 0, 80, kCurveColour},
        {"cut by the columns", QPolygonF({{10.2, 5.5}, {70.7, 30.1}, {20.4, 55.9}}), 25, 41,
         kCurveColour},
        {"within one pixel", QPolygonF({{30.2, 20.3}, {30.8, 20.4}, {30.5, 20.9}}), 0, 80,
         kCurveColour},
        {"edges along columns",
         QPolygonF({{12.0, 4.25}, {40.5, 4.25}, {40.5, 50.75}, {12.0, 50.75}}), 0, 80,
         kCurveColour},
        {"steep sliver", QPolygonF({{30.1, 2.0}, {31.3, 2.0}, {34.9, 60.0}, {33.7, 60.0}}), 0, 80,
         kCurveColour},
        {"winds over itself",
         QPolygonF({{5, 5}, {60, 5}, {60, 40}, {20, 40}, {20, 20}, {45, 20}, {45, 55}, {5, 55}}), 0,
         80, kCurveColour},
        {"see-through colour", QPolygonF({{10.2, 5.5}, {70.7, 30.1}, {20.4, 55.9}}), 0, 80,
         0x20ff8040U},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage qt = ByQt(c.outline, c.left, c.right, c.colour, QSize(80, 64));
        const QImage ours = ByColumns(c.outline, c.left, c.right, c.colour, QSize(80, 64));
        // Without this check, both painters painting nothing would pass the difference test.
        EXPECT_GT(Painted(ours), 0);
        EXPECT_LE(LargestDifference(qt, ours), 2);
    }
}

// Random polygons, some crossing themselves, at any position: where edges cross inside one
// pixel the two count the parts a little differently, by a level or so more.
TEST(ColumnCoverage, RandomOutlinesMatchQtsFill)
{
    // A fixed seed makes the same 60 polygons appear on every run.
    std::mt19937 rng(4620);
    std::uniform_real_distribution<double> at(2.0, 78.0);
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE(round);
        QPolygonF outline;
        // The vertex count cycles through 3 to 9 as the round number goes up.
        const int n = 3 + round % 7;
        for (int k = 0; k < n; ++k) {
            // y is scaled by 0.75, so at most 78 * 0.75 = 58.5, which keeps every vertex inside
            // the 64-row image.
            outline << QPointF(at(rng), at(rng) * 0.75);
        }
        const QImage qt = ByQt(outline, 0, 80, kCurveColour, QSize(80, 64));
        const QImage ours = ByColumns(outline, 0, 80, kCurveColour, QSize(80, 64));
        ASSERT_LE(LargestDifference(qt, ours), 3);
    }
}

TEST(ColumnCoverage, NothingToPaint)
{
    const QPolygonF tri({{10.2, 5.5}, {70.7, 30.1}, {20.4, 55.9}});
    // The triangle's largest x is 70.7, so columns 75 to 90 contain none of it.
    EXPECT_TRUE(PaintOutlineColumns(tri, 75, 90, kCurveColour).empty());
    // A column range of zero width asks for nothing.
    EXPECT_TRUE(PaintOutlineColumns(tri, 40, 40, kCurveColour).empty());
    // Two points enclose no area.
    EXPECT_TRUE(PaintOutlineColumns(QPolygonF({{1, 1}, {5, 5}}), 0, 80, kCurveColour).empty());
    const QPolygonF bad({{1, 1}, {5, std::nan("")}, {9, 2}});
    // A NaN coordinate gives no pictures rather than a partial fill.
    EXPECT_TRUE(PaintOutlineColumns(bad, 0, 80, kCurveColour).empty());
    const QPolygonF far({{1, 1}, {5e20, 3}, {9, 2}});
    // A vertex at 5e20 also gives no pictures.
    EXPECT_TRUE(PaintOutlineColumns(far, 0, 80, kCurveColour).empty());
    // One picture for a compact outline.
    EXPECT_EQ(PaintOutlineColumns(tri, 0, 80, kCurveColour).size(), 1u);
}
