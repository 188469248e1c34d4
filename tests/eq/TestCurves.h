#pragma once
// Curves of 512 display samples across a plot from kTestPlotLeft to kTestPlotRight, as the EQ
// panel hands them to its painters: 0 flat, 1 a narrow peak, 2 a cliff near the end, 3 a sharp
// spike, 4 a rough zig-zag, 5 a smooth curve whose samples fall between pixel columns.

#include <QPointF>

#include <cmath>
#include <vector>

constexpr int kTestPlotLeft = 36;
constexpr int kTestPlotRight = 994;
constexpr int kTestCurveShapes = 6;

inline std::vector<QPointF> TestCurve(int shape)
{
    std::vector<QPointF> pts;
    for (int i = 0; i < 512; ++i) {
        const double x = std::floor(kTestPlotLeft + (kTestPlotRight - kTestPlotLeft) * i / 511.0) +
                         (shape == 5 ? 0.37 : 0.0);
        const double u = (x - 520.0) / 12.0;
        double y = 240.0;
        switch (shape) {
        case 1:
            y = 240.0 - 120.0 / (1.0 + u * u);
            break;
        case 2:
            y = x < 930 ? 200.0 : 200.0 + (x - 930.0) * 6.0;
            break;
        case 3:
            y = i == 256 ? 60.0 : 300.0;
            break;
        case 4:
            y = 200.0 + ((i % 2) != 0 ? 15.0 : -15.0) + 30.0 * std::sin(i * 0.03);
            break;
        case 5:
            y = 233.3 + 90.0 * std::sin(i * 0.021);
            break;
        default:
            break;
        }
        pts.emplace_back(x, y);
    }
    return pts;
}
