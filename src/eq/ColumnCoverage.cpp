#include "eq/ColumnCoverage.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {
// Taller outlines are not what this is for (the panel's are within its plot).
constexpr int kMaxRows = 1 << 14;
// Points this far out (or not numbers) are a fault upstream; nothing is painted.
constexpr double kFar = 1e6;

// Qt's rasteriser takes points to a 64th of a pixel; so does this, to paint the same pixels.
double OnQtsGrid(double v)
{
    const double t = v * 64.0;
    return static_cast<double>(static_cast<long long>(t < 0.0 ? t - 0.5 : t + 0.5)) / 64.0;
}

QPointF OnQtsGrid(const QPointF& p)
{
    return {OnQtsGrid(p.x()), OnQtsGrid(p.y())};
}

// Whole numbers below and above v (which is well within int's range), without a library call.
int Floor(double v)
{
    const auto i = static_cast<int>(v);
    return i - (v < i ? 1 : 0);
}

int Ceil(double v)
{
    const auto i = static_cast<int>(v);
    return i + (v > i ? 1 : 0);
}

// One column's crossing by an edge: the edge enters the column's strip of width dx (signed by
// its direction) between rows u0 and u1 (fractional). Each cell gets the change of covered
// area the edge makes there; the running sum down the column is then each pixel's signed
// coverage.
void AddCrossing(float* cells, double u0, double u1, double d, int& lo, int& hi)
{
    const double a = std::min(u0, u1);
    const double b = std::max(u0, u1);
    const int ai = Floor(a);
    const int bi = Ceil(b);
    const auto aFloor = static_cast<double>(ai);
    const auto bCeil = static_cast<double>(bi);
    if (bi <= ai + 1) {
        // Within one pixel: the part below the edge's middle is covered.
        const double mid = 0.5 * (a + b) - aFloor;
        cells[ai] += static_cast<float>(d * (1.0 - mid));
        cells[ai + 1] += static_cast<float>(d * mid);
        lo = std::min(lo, ai);
        hi = std::max(hi, ai + 1);
        return;
    }
    const double s = 1.0 / (b - a);
    const double aFrac = a - aFloor;
    const double first = 0.5 * s * (1.0 - aFrac) * (1.0 - aFrac);
    const double bFrac = b - bCeil + 1.0;
    const double last = 0.5 * s * bFrac * bFrac;
    cells[ai] += static_cast<float>(d * first);
    if (bi == ai + 2) {
        cells[ai + 1] += static_cast<float>(d * (1.0 - first - last));
    } else {
        const double second = s * (1.5 - aFrac);
        cells[ai + 1] += static_cast<float>(d * (second - first));
        for (int k = ai + 2; k < bi - 1; ++k) {
            cells[k] += static_cast<float>(d * s);
        }
        const double beforeLast = second + (bi - ai - 3) * s;
        cells[bi - 1] += static_cast<float>(d * (1.0 - beforeLast - last));
    }
    cells[bi] += static_cast<float>(d * last);
    lo = std::min(lo, ai);
    hi = std::max(hi, bi);
}

// Qt's way of scaling a premultiplied pixel by an 8-bit alpha.
QRgb ByteMul(QRgb x, unsigned a)
{
    unsigned t = (x & 0xff00ffU) * a;
    t = (t + ((t >> 8) & 0xff00ffU) + 0x800080U) >> 8;
    t &= 0xff00ffU;
    x = ((x >> 8) & 0xff00ffU) * a;
    x = (x + ((x >> 8) & 0xff00ffU) + 0x800080U);
    x &= 0xff00ff00U;
    return x | t;
}
} // namespace

std::vector<CoveragePicture> PaintOutlineColumns(const QPolygonF& outline, int left, int right,
                                                 QRgb premultiplied)
{
    std::vector<CoveragePicture> out;
    const int cols = right - left;
    const auto n = static_cast<int>(outline.size());
    if (cols <= 0 || n < 3) {
        return out;
    }
    double yMin = std::numeric_limits<double>::infinity();
    double yMax = -yMin;
    for (const QPointF& p : outline) {
        if (!(std::fabs(p.x()) < kFar) || !(std::fabs(p.y()) < kFar)) {
            return out;
        }
        yMin = std::min(yMin, p.y());
        yMax = std::max(yMax, p.y());
    }
    const double top = std::floor(yMin);
    if (yMax - top > kMaxRows) {
        return out;
    }
    // Two rows spare below the lowest point: a crossing's last cell lies one beyond it.
    const int rows = static_cast<int>(std::ceil(yMax) - top) + 2;
    // Kept between calls and left all zero: each cell is cleared as it is read.
    thread_local std::vector<float> cells;
    if (cells.size() < static_cast<size_t>(cols) * static_cast<size_t>(rows)) {
        cells.assign(static_cast<size_t>(cols) * static_cast<size_t>(rows), 0.0f);
    }
    std::vector<int> lo(static_cast<size_t>(cols), rows);
    std::vector<int> hi(static_cast<size_t>(cols), -1);
    for (int k = 0; k < n; ++k) {
        const QPointF p0 = OnQtsGrid(outline[k]);
        const QPointF p1 = OnQtsGrid(outline[k + 1 < n ? k + 1 : 0]);
        double x0 = p0.x();
        double x1 = p1.x();
        if (x0 == x1) {
            continue; // along a column: it bounds no column's area
        }
        double u0 = p0.y() - top;
        double u1 = p1.y() - top;
        double dir = 1.0;
        if (x0 > x1) {
            std::swap(x0, x1);
            std::swap(u0, u1);
            dir = -1.0;
        }
        const double slope = (u1 - u0) / (x1 - x0);
        const int cFirst = std::max(Floor(x0), left);
        const int cEnd = std::min(Ceil(x1), right);
        for (int c = cFirst; c < cEnd; ++c) {
            const double xa = std::max(static_cast<double>(c), x0);
            const double xb = std::min(c + 1.0, x1);
            if (xb <= xa) {
                continue;
            }
            const auto col = static_cast<size_t>(c - left);
            const double ua = std::clamp(u0 + slope * (xa - x0), 0.0, rows - 2.0);
            const double ub = std::clamp(u0 + slope * (xb - x0), 0.0, rows - 2.0);
            AddCrossing(&cells[col * static_cast<size_t>(rows)], ua, ub, (xb - xa) * dir, lo[col],
                        hi[col]);
        }
    }
    // Runs of neighbouring columns share an image while their rows stay close: a steep stretch
    // gets narrow images, not one tall one mostly transparent.
    int c0 = 0;
    while (c0 < cols) {
        if (hi[static_cast<size_t>(c0)] < lo[static_cast<size_t>(c0)]) {
            ++c0;
            continue;
        }
        int first = lo[static_cast<size_t>(c0)];
        int last = hi[static_cast<size_t>(c0)];
        int used = last - first + 1;
        int c1 = c0 + 1;
        for (; c1 < cols; ++c1) {
            const auto col = static_cast<size_t>(c1);
            if (hi[col] < lo[col]) {
                break;
            }
            const int f = std::min(first, lo[col]);
            const int l = std::max(last, hi[col]);
            const int u = used + hi[col] - lo[col] + 1;
            if ((l - f + 1) * (c1 - c0 + 1) > 4 * u + 512) {
                break;
            }
            first = f;
            last = l;
            used = u;
        }
        CoveragePicture pic;
        pic.image = QImage(c1 - c0, last - first + 1, QImage::Format_ARGB32_Premultiplied);
        pic.image.fill(Qt::transparent);
        pic.origin = QPoint(left + c0, static_cast<int>(top) + first);
        auto* bits = reinterpret_cast<QRgb*>(pic.image.bits());
        const qsizetype stride = pic.image.bytesPerLine() / static_cast<qsizetype>(sizeof(QRgb));
        for (int c = c0; c < c1; ++c) {
            const auto col = static_cast<size_t>(c);
            float* cell = &cells[col * static_cast<size_t>(rows)];
            float sum = 0.0f;
            for (int i = lo[col]; i <= hi[col]; ++i) {
                sum += cell[i];
                cell[i] = 0.0f;
                // Full area is 256 parts, the most a pixel takes 255, as Qt's rasteriser counts
                // it.
                const int coverage = std::min(255, static_cast<int>(std::fabs(sum) * 256.0f));
                if (coverage > 0) {
                    bits[(i - first) * stride + (c - c0)] =
                        ByteMul(premultiplied, static_cast<unsigned>(coverage));
                }
            }
        }
        out.push_back(std::move(pic));
        c0 = c1;
    }
    return out;
}
