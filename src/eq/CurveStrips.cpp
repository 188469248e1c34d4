#include "eq/CurveStrips.h"

#include <algorithm>
#include <cmath>

namespace {
QPointF UnitNormal(const QPointF& a, const QPointF& b)
{
    const double dx = b.x() - a.x();
    const double dy = b.y() - a.y();
    const double len = std::sqrt(dx * dx + dy * dy);
    return len > 0.0 ? QPointF(-dy / len, dx / len) : QPointF(0.0, -1.0);
}

// One side of the line from sample a to sample b (b > a): the offset points at the samples,
// `side` (+1 or -1) times the half width along the normals, mitred or bevelled at the joins.
void AppendSide(std::span<const QPointF> pts, const std::vector<QPointF>& normals, int a, int b,
                double half, double side, QPolygonF& out)
{
    const auto n = static_cast<int>(pts.size());
    auto at = [&](int i) { return pts[static_cast<size_t>(i)]; };
    const int step = b >= a ? 1 : -1;
    for (int k = a;; k += step) {
        const bool hasPrev = k > 0;
        const bool hasNext = k < n - 1;
        const QPointF n0 = normals[static_cast<size_t>(hasPrev ? k - 1 : k)];
        const QPointF n1 = hasNext ? normals[static_cast<size_t>(k)] : n0;
        const QPointF sum = n0 + n1;
        const double sumLen = std::sqrt(sum.x() * sum.x() + sum.y() * sum.y());
        // The mitre reaches half / cos(turn / 2) from the sample; where that is more than a
        // quarter beyond the half width (turns sharper than about 74 degrees) the join is
        // bevelled instead, which keeps a sharp peak as round as a round join draws it.
        const double cosHalf = sumLen / 2.0;
        if (!hasPrev || !hasNext) {
            // The ends are squared off half the width beyond the end samples, as a square
            // cap draws them.
            const QPointF along(n1.y() * half, -n1.x() * half);
            out << at(k) + (hasPrev ? along : -along) + n1 * (side * half);
        } else if (sumLen > 1e-9 && cosHalf >= 0.8) {
            out << at(k) + sum * (side * half / (sumLen * cosHalf));
        } else {
            const QPointF first = step > 0 ? n0 : n1;
            const QPointF second = step > 0 ? n1 : n0;
            out << at(k) + first * (side * half) << at(k) + second * (side * half);
        }
        if (k == b) {
            break;
        }
    }
}
} // namespace

std::vector<CurveStrip> CurveOutlineStrips(std::span<const QPointF> pts, double width,
                                           int samplesPerStrip, double reach, int minLeft,
                                           int maxRight)
{
    std::vector<CurveStrip> strips;
    const auto n = static_cast<int>(pts.size());
    if (n < 2 || samplesPerStrip < 1 || !(width > 0.0)) {
        return strips;
    }
    auto at = [&](int i) { return pts[static_cast<size_t>(i)]; };
    const double half = width / 2.0;
    // Segment k's unit normal, from sample k to k + 1.
    std::vector<QPointF> normals(static_cast<size_t>(n - 1));
    for (int k = 0; k < n - 1; ++k) {
        normals[static_cast<size_t>(k)] = UnitNormal(at(k), at(k + 1));
    }
    int left = minLeft;
    for (int s0 = 0; s0 < n - 1; s0 += samplesPerStrip) {
        const int s1 = std::min(n - 1, s0 + samplesPerStrip);
        const int right = s1 == n - 1 ? maxRight : static_cast<int>(std::floor(at(s1).x()));
        if (right <= left) {
            continue; // samples on one column: the next strip takes them
        }
        int a = s0;
        while (a > 0 && at(a).x() > left - reach) {
            --a;
        }
        int b = s1;
        while (b < n - 1 && at(b).x() < right + reach) {
            ++b;
        }
        CurveStrip strip;
        strip.left = left;
        strip.right = right;
        strip.outline.reserve(2 * (b - a + 1) + 8);
        AppendSide(pts, normals, a, b, half, 1.0, strip.outline);
        AppendSide(pts, normals, b, a, half, -1.0, strip.outline);
        strips.push_back(std::move(strip));
        left = right;
    }
    return strips;
}

std::vector<CurveStrip> AreaStrips(std::span<const QPointF> pts, QPointF first, QPointF last,
                                   int samplesPerStrip, int minLeft, int maxRight)
{
    std::vector<CurveStrip> strips;
    const auto n = static_cast<int>(pts.size());
    if (n < 2 || samplesPerStrip < 1) {
        return strips;
    }
    auto at = [&](int i) { return pts[static_cast<size_t>(i)]; };
    const double base = first.y();
    int left = minLeft;
    for (int s0 = 0; s0 < n - 1; s0 += samplesPerStrip) {
        const int s1 = std::min(n - 1, s0 + samplesPerStrip);
        const int right = s1 == n - 1 ? maxRight : static_cast<int>(std::floor(at(s1).x()));
        if (right <= left) {
            continue;
        }
        int a = s0;
        while (a > 0 && at(a).x() > left - 1.0) {
            --a;
        }
        int b = s1;
        while (b < n - 1 && at(b).x() < right + 1.0) {
            ++b;
        }
        CurveStrip strip;
        strip.left = left;
        strip.right = right;
        strip.outline.reserve(b - a + 3);
        strip.outline << (a == 0 ? first : QPointF(at(a).x(), base));
        for (int k = a; k <= b; ++k) {
            strip.outline << at(k);
        }
        strip.outline << (b == n - 1 ? last : QPointF(at(b).x(), base));
        strips.push_back(std::move(strip));
        left = right;
    }
    return strips;
}
