#pragma once
// A long curve of fixed width painted as filled outlines in narrow vertical strips, without
// Qt's stroker. The stroker offsets every Bezier segment of a curve and its output goes to an
// anti-aliasing rasteriser whose small working pool overflows on an outline as long as the
// plot is wide, and each overflow starts the whole outline again. Here the outline is worked
// out once per change from the display samples (a line through them is the curve to a tenth of
// a pixel) and cut into strips that each fit the pool; each strip is painted clipped to its
// own pixel columns, so every pixel comes from exactly one strip, with the coverage the whole
// outline gives it. The EQ panel paints the sum curve's strips with PaintOutlineColumns
// (ColumnCoverage.h), which gives the same pixels at a fraction of the cost.

#include <QPolygonF>

#include <span>
#include <vector>

// Pixel columns left <= x < right of a curve, and the outline that paints them.
struct CurveStrip
{
    QPolygonF outline;
    int left = 0;
    int right = 0;
};

// The outline of a line `width` pixels wide through pts (x not decreasing), with mitred joins
// (bevelled where a mitre would reach a quarter beyond the half width), in strips of about
// `samplesPerStrip` segments. A strip's outline runs on past its columns until the curve is
// `reach` pixels away, which must cover the line's half width and its mitres. The first strip
// starts at minLeft, the last ends at maxRight. Fill with the winding rule.
std::vector<CurveStrip> CurveOutlineStrips(std::span<const QPointF> pts, double width,
                                           int samplesPerStrip, double reach, int minLeft,
                                           int maxRight);

// The area between a curve through pts (x not decreasing) and the horizontal line at
// baseline, in strips of about `samplesPerStrip` segments. The area begins with a straight
// edge from `first` to pts' first sample and ends with one from the last sample to `last`
// (both on the baseline); each strip runs on a pixel past its columns. Fill with either rule.
std::vector<CurveStrip> AreaStrips(std::span<const QPointF> pts, QPointF first, QPointF last,
                                   int samplesPerStrip, int minLeft, int maxRight);
