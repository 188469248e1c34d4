#pragma once
// A filled outline painted by working out, pixel by pixel, how much of each pixel lies inside
// it (the same area coverage Qt's anti-aliasing rasteriser gives), scanning down the pixel
// columns rather than along the rows. A long thin outline that runs across the plot, such as a
// curve's, crosses each column in a few pixels only, so the work follows the pixels the outline
// touches: Qt's rasteriser spends most of a drag step's time on the same outline.

#include <QImage>
#include <QPoint>
#include <QPolygonF>
#include <QRgb>

#include <vector>

// An image to draw with its top-left corner at `origin` (in the outline's pixels).
struct CoveragePicture
{
    QImage image;
    QPoint origin;
};

// The pixels of columns left <= x < right that outline covers (non-zero winding rule), in the
// premultiplied colour at each pixel's coverage and transparent elsewhere, as images to draw
// over what is below (source over), each over a run of columns. None when nothing is covered.
std::vector<CoveragePicture> PaintOutlineColumns(const QPolygonF& outline, int left, int right,
                                                 QRgb premultiplied);
