#pragma once
// The EQ panel drag of the benchmarks and of the profile driver: a 1000 x 480 panel loaded
// with the main EQ's ten bands or the Sub's twenty stages, and one drag step (the pointer
// moves, the band is recomputed, the owner is notified, the panel repaints into an image).
#include "eq/CEqPanel.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>

#include <cmath>

namespace eqbench {

inline void SendMouse(CEqPanel& p, QEvent::Type type, const QPoint& at, Qt::MouseButton button,
                      Qt::MouseButtons buttons)
{
    QMouseEvent e(type, QPointF(at), QPointF(at), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(&p, &e);
}

inline void LoadMain(CEqPanel& p)
{
    p.SetPanelKind(5);
    p.SetBandCount(10);
    const float gains[10] = {3, -4, 6, 2, -8, 5, -3, 4, -2, 1};
    for (int i = 0; i < 10; ++i) {
        p.SetBandGain(i, static_cast<double>(gains[i]));
    }
}

inline void LoadSub(CEqPanel& p)
{
    p.SetPanelKind(2);
    p.SetBandCount(20);
    const float freqs[5] = {25, 31, 45, 62, 100};
    for (int i = 0; i < 5; ++i) {
        p.SetBandFreq(i, static_cast<double>(freqs[i]));
        p.SetSubFilterType(i, 1);
        p.SetBandGain(i, i - 2.0);
    }
    p.SetSubCrossover(4, 3); // a 48 dB crossover: four sections on the dragged band
}

// A drag of one band marker across the plot, one step at a time. Each step repaints the panel
// into an image, or, for a panel shown in a window, lets the event loop paint what the window
// paints.
class Drag
{
public:
    Drag(CEqPanel& panel, int slot)
        : panel_(panel), image_(panel.size(), QImage::Format_ARGB32_Premultiplied),
          shown_(panel.isVisible())
    {
        panel_.render(
            &image_); // delivers the pending resize of the hidden widget: markers in place
        QApplication::processEvents();
        QObject::connect(&panel_, &CEqPanel::BandChanged, [this](const EqEditBand& b, int) {
            notified_ += b.type; // the owner reads the record
        });
        const EqPlotRect r = panel_.PlotRect();
        start_ = QPoint(static_cast<int>(r.left + static_cast<double>(panel_.View(slot).posX)),
                        static_cast<int>(r.top + static_cast<double>(panel_.View(slot).posY)));
        SendMouse(panel_, QEvent::MouseButtonPress, start_, Qt::LeftButton, Qt::LeftButton);
    }
    ~Drag() { SendMouse(panel_, QEvent::MouseButtonRelease, start_, Qt::LeftButton, Qt::NoButton); }
    Drag(const Drag&) = delete;
    Drag& operator=(const Drag&) = delete;

    // Up and down by up to 120 pixels, sideways by up to 20.
    void Step()
    {
        const int dy = static_cast<int>(std::lround(120.0 * std::sin(step_ * 0.05)));
        const int dx = (step_ % 40) - 20;
        ++step_;
        SendMouse(panel_, QEvent::MouseMove, start_ + QPoint(dx, dy), Qt::NoButton, Qt::LeftButton);
        if (shown_) {
            QApplication::processEvents();
        } else {
            panel_.render(&image_);
        }
    }
    const QImage& Image() const { return image_; }
    int Notified() const { return notified_; }

private:
    CEqPanel& panel_;
    QImage image_;
    bool shown_;
    QPoint start_;
    int step_ = 0;
    int notified_ = 0;
};

} // namespace eqbench
