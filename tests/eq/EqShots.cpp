// Renders the EQ widgets offscreen with a known band set into PNG files for a visual check:
// eq_shots [DIR] (default: the current directory).
#include "eq/CEqBandList.h"
#include "eq/CEqPanel.h"
#include "eq/CSmallEqPanel.h"
#include "i18n/Language.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

namespace {
// The image is filled with black before rendering, so any area the widget leaves unpainted comes
// out black rather than uninitialised; QImage::save picks the format from the .png suffix.
void Save(QWidget& w, const QString& dir, const QString& name)
{
    QImage img(w.size(), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::black);
    w.render(&img);
    img.save(dir + "/" + name);
}

// Sets up ten bands with mixed types, gains, frequencies and Q, setting the band count first. Each
// band is read whole, changed, written back through the model and its curve refreshed by index
// before the next band.
void LoadTenBands(CEqPanel& p)
{
    p.SetBandCount(10);
    const int types[10] = {3, 1, 1, 4, 1, 1, 1, 5, 1, 2};
    const float gains[10] = {0, 6, -4, 3, 12, -10.5f, 2, 4, -2, 0};
    const float freqs[10] = {40, 80, 160, 300, 700, 1200, 2500, 5000, 9000, 16000};
    const float qs[10] = {0.7f, 1.41f, 2.0f, 0.7f, 3.0f, 1.0f, 1.41f, 0.7f, 5.0f, 0.7f};
    for (int i = 0; i < 10; ++i) {
        EqEditBand b = p.Band(i);
        b.type = types[i];
        b.freq = freqs[i];
        b.gain = gains[i];
        b.q = qs[i];
        p.Model().Put(i, b);
        p.UpdateBandCurve(i);
    }
}
} // namespace

int main(int argc, char** argv)
{
    // The platform is chosen through the environment before QApplication is constructed, because
    // Qt picks its platform plugin at construction; this lets the pictures be made without a
    // display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // With no argument the pictures go to the current directory; mkpath also creates any missing
    // parent folders.
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir().mkpath(dir);

    // One panel picture is made for each language, 0 and 1.
    for (int lang = 0; lang < 2; ++lang) {
        CEqPanel p;
        p.resize(1000, 480);
        p.SetPanelKind(5);
        p.SetLanguage(lang);
        LoadTenBands(p);
        p.SetSelected(4);
        Save(p, dir, QString("eq_panel_%1.png").arg(lang));
    }
    for (const double ratio : {1.25, 1.5, 2.0}) {
        // On screens scaled by a fraction too: the curve's pictures are worked out for the
        // device's pixels, with no seam between them.
        CEqPanel p;
        p.resize(1000, 480);
        p.SetPanelKind(5);
        p.SetLanguage(1);
        LoadTenBands(p);
        p.SetSelected(4);
        // The image has the panel's size in device pixels, for example 1000 x 480 at 1.25 gives
        // 1250 x 600; with the device pixel ratio set, render still draws in the panel's logical
        // coordinates.
        QImage img((QSizeF(p.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        img.setDevicePixelRatio(ratio);
        img.fill(Qt::black);
        p.render(&img);
        // QString::arg writes the ratio in its shortest form, giving names such as
        // eq_panel_x1.25.png and eq_panel_x2.png.
        img.save(dir + QString("/eq_panel_x%1.png").arg(ratio));
    }
    {
        // Band 6 selected, the pointer over band 3: the hover labels replace the selection's.
        CEqPanel p;
        p.resize(1000, 480);
        p.SetPanelKind(7);
        p.SetLanguage(0);
        // A first render with the start-up bands happens before the bands are loaded and the
        // pointer moves; that image is not saved.
        QImage warm(p.size(), QImage::Format_ARGB32_Premultiplied);
        p.render(&warm);
        LoadTenBands(p);
        p.SetSelected(5);
        const QPointF m = p.MarkerPoint(2);
        // The move lands 3 by 2 pixels off band 3's marker with no button held, and both positions
        // passed are the same point.
        QMouseEvent move(QEvent::MouseMove, m + QPointF(3, 2), m + QPointF(3, 2), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        // sendEvent delivers the event at once, so the hover state is in place when the picture is
        // taken.
        QApplication::sendEvent(&p, &move);
        Save(p, dir, "eq_panel_hover.png");
    }
    {
        CEqPanel p;
        p.resize(1000, 480);
        p.SetPanelKind(5);
        p.SetLanguage(1);
        LoadTenBands(p);
        p.SetSelected(9);
        p.SetBypass(true);
        Save(p, dir, "eq_panel_lp_bypass.png");
    }
    {
        CEqPanel p;
        p.resize(1000, 480);
        p.SetPanelKind(2);
        p.SetLanguage(1);
        // Panel kind 2 gets twenty bands. Only the first five get a frequency, sub filter type 1
        // and a gain, and the fifth is then switched to sub filter type 2.
        p.SetBandCount(20);
        const float freqs[5] = {25, 31, 45, 62, 100};
        const float gains[5] = {4, -3, 2, 5, 0};
        for (int i = 0; i < 5; ++i) {
            p.SetBandFreq(i, freqs[i]);
            p.SetSubFilterType(i, 1);
            p.SetBandGain(i, gains[i]);
        }
        p.SetSubFilterType(4, 2);
        p.SetSelected(4);
        Save(p, dir, "eq_panel_sub.png");
        // The second picture differs from the first by band 5's crossover setting and by the
        // selection.
        p.SetSubCrossover(4, 3);
        p.SetSelected(1);
        Save(p, dir, "eq_panel_sub_lr48.png");
    }
    {
        CSmallEqPanel s;
        s.resize(180, 90);
        // The small panel gets two band gains, +12 and -6 dB, and is shot once plainly and once
        // with bypass on.
        s.SetSmallBandGain(5, 12);
        s.SetSmallBandGain(1, -6);
        Save(s, dir, "small_eq.png");
        s.SetBypass(true);
        Save(s, dir, "small_eq_pass.png");
    }
    for (int lang = 0; lang < 2; ++lang) {
        // The program-wide language is set before the widgets are built, in addition to the
        // panel's own language; the list is retranslated once it is attached to the panel.
        SetLanguage(lang);
        CEqPanel p;
        p.resize(1000, 480);
        p.SetPanelKind(5);
        p.SetLanguage(lang);
        LoadTenBands(p);
        CEqBandList list;
        // The list takes its preferred width and a fixed height of 300.
        list.resize(list.sizeHint().width(), 300);
        list.SetBandCount(10);
        list.AttachPanel(&p);
        list.Retranslate();
        Save(list, dir, QString("band_list_%1.png").arg(lang));
        // Two editor pictures follow the list picture: band 5, then band 10, each shown with
        // ShowBand's second argument false.
        list.ShowBand(4, false);
        Save(list, dir, QString("band_editor_%1.png").arg(lang));
        list.ShowBand(9, false);
        Save(list, dir, QString("band_editor_lp_%1.png").arg(lang));
    }
    return 0;
}
