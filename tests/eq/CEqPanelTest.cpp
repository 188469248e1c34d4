/*
 * Tests CEqPanel, the frequency-response editor, through real mouse, key and wheel events on a
 * shown widget. ScriptedPanel replaces the modal context menu with a hook that records the entries
 * and returns a preset answer, so menu paths run without blocking. The fixture starts every test
 * with panel kind 5 and ten bands. Helpers write bands straight into the model, find a marker's
 * pixel and send moves with buttons held. The tests cover hit testing, left and right drags, keys,
 * wheel, setter limits, band-count layouts, menus, kind 2 companion bands, label and BYPASS
 * placement, and paint caches compared against freshly built panels.
 */
#include "eq/CEqPanel.h"

#include "eq/EqNotify.h"
#include "eq/QtPrinters.h"

#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {
// A panel whose context menus answer from a script instead of a modal loop.
class ScriptedPanel : public CEqPanel
{
public:
    // The answer every menu returns. Tests set it to an EQ_MENU_ value before the click that opens
    // the menu.
    int menuChoice = 0;
    // Counts the menus opened, so a test can show that a right drag that moved opened none.
    int menusShown = 0;
    // Entry texts of the last menu in order; a separator shows as an empty string.
    QStringList lastMenu;

protected:
    // Overrides the panel's menu hook: it counts the menu, records its entries and returns
    // menuChoice at once instead of running the menu.
    int RunMenu(QMenu& menu, const QPoint&) override
    {
        ++menusShown;
        lastMenu.clear();
        for (const QAction* a : menu.actions()) {
            lastMenu << a->text();
        }
        return menuChoice;
    }
};

class PanelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        panel.resize(1000, 480);
        // Language 0 gives the type-menu texts that TypeMenuAndEqMenu expects before it switches
        // to language 1.
        panel.SetLanguage(0); // whatever language an earlier test left
        panel.SetPanelKind(5);
        panel.SetBandCount(10);
        panel.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    }

    // Writes the band into the model and rebuilds only its curve, with no signal. That is why
    // signal counts in the tests include only the events sent afterwards.
    void SetBand(int i, int type, float freq, float gain, float q)
    {
        EqEditBand b = panel.Band(i);
        b.type = type;
        b.freq = freq;
        b.gain = gain;
        b.q = q;
        panel.Model().Put(i, b);
        panel.UpdateBandCurve(i);
    }

    // Adds the plot's left and top to the marker's plot-relative position and rounds, giving panel
    // pixels.
    QPoint Marker(int i) const
    {
        const EqPlotRect r = panel.PlotRect();
        return QPoint(
            static_cast<int>(std::lround(r.left + static_cast<double>(panel.View(i).posX))),
            static_cast<int>(std::lround(r.top + static_cast<double>(panel.View(i).posY))));
    }

    // A pointer move with buttons held (QTest's move carries no buttons).
    void Move(const QPoint& pos, Qt::MouseButtons buttons)
    {
        // The pressed-button argument is NoButton while buttons lists the held ones, so this is a
        // move, a drag or a hover depending on what is held.
        QMouseEvent e(QEvent::MouseMove, QPointF(pos), QPointF(panel.mapToGlobal(pos)),
                      Qt::NoButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(&panel, &e);
    }

    ScriptedPanel panel;
};
} // namespace

TEST_F(PanelTest, OverlappingMarkersPressTakesLowerSlotHoverTakesHigher)
{
    // Bands 2 and 6 share one marker position. A left press selects the lower slot, 2, and sends
    // one BandChanged whose second argument is 2; a release with no move sends nothing more. A
    // right press also keeps 2. A hover 3 pixels right and 2 up picks the higher slot, 6.
    SetBand(2, 1, 500, 3, 1.41f);
    SetBand(6, 1, 500, 3, 1.41f);
    const QPoint at = Marker(2);
    ASSERT_EQ(at, Marker(6));

    QSignalSpy changed(&panel, &CEqPanel::BandChanged);
    QTest::mousePress(&panel, Qt::LeftButton, {}, at);
    EXPECT_EQ(panel.Selected(), 2);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][1].toInt(), 2);
    QTest::mouseRelease(&panel, Qt::LeftButton, {}, at);
    EXPECT_EQ(changed.count(), 1); // no move: nothing more on release

    QTest::mousePress(&panel, Qt::RightButton, {}, at);
    EXPECT_EQ(panel.Selected(), 2);
    QTest::mouseRelease(&panel, Qt::RightButton, {}, at);

    Move(at + QPoint(3, -2), Qt::NoButton);
    EXPECT_EQ(panel.Hover(), 6);
}

TEST_F(PanelTest, HitRadiiAreStrictlyBelowTenForLeftAndSixteenForRight)
{
    // Probe x values are taken around the marker's exact x. A left press hits only when closer
    // than 10 pixels, a right press only when closer than 16. For example, with mx = 300.4,
    // ceil(mx + 10) = 311 is 10.6 away and misses, while floor(mx + 9) = 309 is 8.6 away and hits.
    SetBand(4, 1, 1000, 0, 1.41f);
    const EqPlotRect r = panel.PlotRect();
    const double mx = static_cast<double>(panel.View(4).posX);
    const int y = static_cast<int>(std::lround(r.top + static_cast<double>(panel.View(4).posY)));
    struct Case
    {
        Qt::MouseButton button;
        int x; // plot-relative pointer x
        bool hit;
    } cases[] = {
        {Qt::LeftButton, static_cast<int>(std::ceil(mx + 10.0)), false},
        {Qt::LeftButton, static_cast<int>(std::floor(mx + 9.0)), true},
        {Qt::LeftButton, static_cast<int>(std::floor(mx - 10.0)), false},
        {Qt::RightButton, static_cast<int>(std::ceil(mx + 16.0)), false},
        {Qt::RightButton, static_cast<int>(std::floor(mx + 15.0)), true},
        {Qt::RightButton, static_cast<int>(std::ceil(mx - 15.0)), true},
    };
    for (const Case& c : cases) {
        const QPoint at(r.left + c.x, y);
        QTest::mousePress(&panel, c.button, {}, at);
        // A miss leaves no selection, -1, so each probe starts from the same state after its
        // release.
        EXPECT_EQ(panel.Selected(), c.hit ? 4 : -1) << c.x - mx;
        QTest::mouseRelease(&panel, c.button, {}, at);
    }
}

// The hit box is a square: strictly closer than the radius on each axis. Pointers one pixel
// inside and on or just past the edge, left and right of the marker and above and below it,
// for the left press (10), the right press (16) and hover (16).
TEST_F(PanelTest, HitBoxesEndJustInsideTheirRadiusOnBothAxes)
{
    // The outside points ceil(m + r) and floor(m - r) are at least r away. One pixel inward the
    // distance falls below r. For example, with my = 120.3 and r = 10, 131 is 10.7 away and
    // misses, while 130 is 9.7 away and hits. The other axis stays on the rounded marker position.
    SetBand(4, 1, 700, 0, 1.41f);
    const EqPlotRect r = panel.PlotRect();
    const double mx = static_cast<double>(panel.View(4).posX);
    const double my = static_cast<double>(panel.View(4).posY);
    enum class Probe
    {
        LeftPress,
        RightPress,
        Hover
    };
    struct Kind
    {
        Probe probe;
        double radius;
    } kinds[] = {{Probe::LeftPress, 10.0}, {Probe::RightPress, 16.0}, {Probe::Hover, 16.0}};
    for (const Kind& k : kinds) {
        for (const bool vertical : {false, true}) {
            const double m = vertical ? my : mx;
            const int outsideHigh = static_cast<int>(std::ceil(m + k.radius));
            const int outsideLow = static_cast<int>(std::floor(m - k.radius));
            const std::pair<int, bool> offsets[] = {
                {outsideHigh, false},
                {outsideHigh - 1, true},
                {outsideLow, false},
                {outsideLow + 1, true},
            };
            for (const auto& [along, hit] : offsets) {
                const QPoint at =
                    vertical ? QPoint(r.left + static_cast<int>(std::lround(mx)), r.top + along)
                             : QPoint(r.left + along, r.top + static_cast<int>(std::lround(my)));
                int got = -1;
                // Hover is read after a plain move. Presses are released each time so the next
                // probe starts with no drag under way.
                if (k.probe == Probe::Hover) {
                    Move(at, Qt::NoButton);
                    got = panel.Hover();
                } else {
                    const Qt::MouseButton button =
                        k.probe == Probe::LeftPress ? Qt::LeftButton : Qt::RightButton;
                    QTest::mousePress(&panel, button, {}, at);
                    got = panel.Selected();
                    QTest::mouseRelease(&panel, button, {}, at);
                }
                EXPECT_EQ(got, hit ? 4 : -1) << "probe " << static_cast<int>(k.probe)
                                             << (vertical ? " dy " : " dx ") << along - m;
            }
        }
    }
}

TEST_F(PanelTest, OffBandIsNeverHitByLeftPressButRightPressSelectsIt)
{
    // Type 0 removes the marker but keeps its last position. A left press there selects nothing
    // and sends neither signal, the release sends BandNone once, and hover ignores the band. A
    // right press still selects band 3, sends BandChanged on press and on release, and opens one
    // menu.
    SetBand(3, 1, 250, 6, 1.41f);
    const QPoint at = Marker(3);
    panel.SetBandType(3, 0); // no marker any more; the last drawn position stays
    QSignalSpy none(&panel, &CEqPanel::BandNone);
    QSignalSpy changed(&panel, &CEqPanel::BandChanged);
    QTest::mousePress(&panel, Qt::LeftButton, {}, at);
    EXPECT_EQ(panel.Selected(), -1);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(none.count(), 0);
    QTest::mouseRelease(&panel, Qt::LeftButton, {}, at);
    EXPECT_EQ(none.count(), 1);

    Move(at, Qt::NoButton);
    EXPECT_EQ(panel.Hover(), -1);

    QTest::mousePress(&panel, Qt::RightButton, {}, at);
    EXPECT_EQ(panel.Selected(), 3);
    QTest::mouseRelease(&panel, Qt::RightButton, {}, at);
    EXPECT_EQ(changed.count(), 2); // press and release
    EXPECT_EQ(panel.menusShown, 1);
}

TEST_F(PanelTest, OffBandIsLeftOutOfTheSum)
{
    // A 12 dB peak lifts the sum above 11.9 dB. After type 0 every sum sample lies within 1e-4 dB
    // of 0, so the band no longer counts.
    SetBand(0, 1, 1000, 12, 1.41f);
    const float withBand = *std::max_element(panel.SumCurve().begin(), panel.SumCurve().end());
    EXPECT_GT(withBand, 11.9f);
    panel.SetBandType(0, 0);
    for (float v : panel.SumCurve()) {
        EXPECT_NEAR(v, 0.0f, 1e-4f);
    }
}

TEST_F(PanelTest, DragToTheTopGivesPlusFifteenAndGainsSnapToTenths)
{
    // Each drag step must leave gain on a multiple of 0.1 dB. Moving to y = 0, above the plot,
    // clamps gain at +15 dB. BandChanged grows by one for that move and one for the release.
    SetBand(5, 1, 1000, 0, 1.41f);
    const QPoint at = Marker(5);
    QSignalSpy changed(&panel, &CEqPanel::BandChanged);
    QTest::mousePress(&panel, Qt::LeftButton, {}, at);
    // Steps of 7 pixels from 3 to 59 above the marker make nine moves, each checked for tenths.
    for (int y = at.y() - 3; y > at.y() - 60; y -= 7) {
        Move(QPoint(at.x() + 1, y), Qt::LeftButton);
        const double tenths = static_cast<double>(panel.Band(5).gain) * 10.0;
        EXPECT_NEAR(tenths, std::round(tenths), 1e-3) << y;
    }
    const int before = static_cast<int>(changed.count());
    EXPECT_GE(before, 8);
    Move(QPoint(at.x(), 0), Qt::LeftButton);
    EXPECT_EQ(panel.Band(5).gain, 15.0f);
    QTest::mouseRelease(&panel, Qt::LeftButton, {}, QPoint(at.x(), 0));
    EXPECT_EQ(changed.count(), before + 2); // the last move and the release
}

TEST_F(PanelTest, DragFollowsPointerFrequencyAndClampsIt)
{
    // The press is 4 pixels right of the marker, yet the frequency follows the pointer's own x
    // through OffsetToFreq, not the press offset. Moves past the right and left edges clamp to
    // 20000 and 20 Hz.
    SetBand(5, 1, 1000, 0, 1.41f);
    const QPoint at = Marker(5);
    QTest::mousePress(&panel, Qt::LeftButton, {}, at + QPoint(4, 0));
    const EqAxes& a = panel.Axes();
    const int x = static_cast<int>(a.FreqToX(4000.0));
    Move(QPoint(x, at.y()), Qt::LeftButton);
    EXPECT_NEAR(panel.Band(5).freq, a.OffsetToFreq(x - a.plot.left), 0.01);
    Move(QPoint(panel.width() - 1, at.y()), Qt::LeftButton);
    EXPECT_EQ(panel.Band(5).freq, 20000.0f);
    Move(QPoint(0, at.y()), Qt::LeftButton);
    EXPECT_EQ(panel.Band(5).freq, 20.0f);
    QTest::mouseRelease(&panel, Qt::LeftButton, {}, QPoint(0, at.y()));
}

TEST_F(PanelTest, DraggingLowPassVerticallyKeepsGainZero)
{
    // A vertical drag on a type 2 band leaves its gain at 0.
    SetBand(9, 2, 5000, 0, 0.7f);
    const QPoint at = Marker(9);
    QTest::mousePress(&panel, Qt::LeftButton, {}, at);
    Move(at + QPoint(0, -80), Qt::LeftButton);
    EXPECT_EQ(panel.Band(9).gain, 0.0f);
    QTest::mouseRelease(&panel, Qt::LeftButton, {}, at + QPoint(0, -80));
}

TEST_F(PanelTest, RightDragChangesQ)
{
    // A right drag changes Q by horizontal distance: 12 pixels per 1.0 for type 1 and 80 for type
    // 4. Type 4 stops at 2, and no type goes below 0.1; for example 1.0 - 120/12 would be -9 and
    // clamps to 0.1. The distance is sent as two moves, and a drag that moved opens no type menu.
    struct Case
    {
        int type;
        float q;
        int dx;
        float want;
    } cases[] = {
        {1, 1.41f, 12, 2.41f}, // 12 pixels per 1.0 for PEQ
        {4, 0.7f, 80, 1.7f},   // a shelf needs 80 pixels
        {4, 0.7f, 200, 2.0f},  // and stops at 2
        {1, 1.0f, -120, 0.1f}, // never below 0.1
    };
    for (const Case& c : cases) {
        SetBand(5, c.type, 1000, 0, c.q);
        const QPoint at = Marker(5);
        panel.menusShown = 0;
        QTest::mousePress(&panel, Qt::RightButton, {}, at);
        Move(at + QPoint(c.dx / 2, 0), Qt::RightButton);
        Move(at + QPoint(c.dx, 0), Qt::RightButton);
        QTest::mouseRelease(&panel, Qt::RightButton, {}, at + QPoint(c.dx, 0));
        EXPECT_NEAR(panel.Band(5).q, c.want, 1e-5f) << c.type << " " << c.dx;
        EXPECT_EQ(panel.menusShown, 0); // moved: no type menu
    }
}

TEST_F(PanelTest, ArrowKeysStepTheFrequency)
{
    struct Case
    {
        float freq;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        float want;
    } cases[] = {
        {1000, Qt::Key_Left, {}, 995},
        {1001, Qt::Key_Left, {}, 991},
        {1000, Qt::Key_Left, Qt::ControlModifier, 994},
        {1000, Qt::Key_Right, {}, 1005},
        {15000, Qt::Key_Right, {}, 15100},
        {19950, Qt::Key_Right, {}, 20000}, // clamped
        {21, Qt::Key_Left, {}, 20},
    };
    // Band 1 stays selected while SetBand rewrites its frequency without signals, so BandChanged
    // counts one per key only.
    panel.SetSelected(1);
    QSignalSpy changed(&panel, &CEqPanel::BandChanged);
    for (const Case& c : cases) {
        SetBand(1, 1, c.freq, 0, 1.41f);
        QTest::keyClick(&panel, c.key, c.mods);
        EXPECT_FLOAT_EQ(panel.Band(1).freq, c.want) << c.freq;
    }
    EXPECT_EQ(changed.count(), static_cast<int>(std::size(cases)));
}

TEST_F(PanelTest, ValueKeysChangeGainQAndType)
{
    // Up adds 0.2 dB and Ctrl+Down takes 0.1. Plus adds 0.1 to Q and Ctrl+Minus takes 0.01. Period
    // moves type 1 to 2, setting gain 0 and Q 0.7, after which Up leaves gain at 0. Comma moves
    // back to type 1 with Q 1.41 and stops there.
    SetBand(2, 1, 1000, 0, 1.41f);
    panel.SetSelected(2);
    QTest::keyClick(&panel, Qt::Key_Up);
    EXPECT_NEAR(panel.Band(2).gain, 0.2f, 1e-6f);
    QTest::keyClick(&panel, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_NEAR(panel.Band(2).gain, 0.1f, 1e-6f);
    QTest::keyClick(&panel, Qt::Key_Plus);
    EXPECT_NEAR(panel.Band(2).q, 1.51f, 1e-5f);
    QTest::keyClick(&panel, Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_NEAR(panel.Band(2).q, 1.50f, 1e-5f);
    QTest::keyClick(&panel, Qt::Key_Period);
    EXPECT_EQ(panel.Band(2).type, 2);
    EXPECT_EQ(panel.Band(2).gain, 0.0f);
    EXPECT_NEAR(panel.Band(2).q, 0.7f, 1e-6f);
    QTest::keyClick(&panel, Qt::Key_Up); // LP has no gain
    EXPECT_EQ(panel.Band(2).gain, 0.0f);
    QTest::keyClick(&panel, Qt::Key_Comma);
    EXPECT_EQ(panel.Band(2).type, 1);
    EXPECT_NEAR(panel.Band(2).q, 1.41f, 1e-6f);
    QTest::keyClick(&panel, Qt::Key_Comma); // PEQ is the lowest
    EXPECT_EQ(panel.Band(2).type, 1);
}

TEST_F(PanelTest, SelectionKeys)
{
    // PageUp and PageDown move the selection by one, Home and End go to the first and last band,
    // and neither end wraps.
    panel.SetSelected(3);
    QTest::keyClick(&panel, Qt::Key_PageUp);
    EXPECT_EQ(panel.Selected(), 2);
    QTest::keyClick(&panel, Qt::Key_End);
    EXPECT_EQ(panel.Selected(), 9);
    QTest::keyClick(&panel, Qt::Key_PageDown);
    EXPECT_EQ(panel.Selected(), 9);
    QTest::keyClick(&panel, Qt::Key_Home);
    EXPECT_EQ(panel.Selected(), 0);
    QTest::keyClick(&panel, Qt::Key_PageUp);
    EXPECT_EQ(panel.Selected(), 0);
}

TEST_F(PanelTest, DigitZeroPicksTheTenthBand)
{
    // A digit selects band digit-1, with 0 meaning the tenth, and keypad digits work too. Picks
    // emit BandPicked, not BandChanged. With seven bands, 0 and 8 name bands past the end, change
    // nothing and emit nothing.
    QSignalSpy picked(&panel, &CEqPanel::BandPicked);
    QSignalSpy changed(&panel, &CEqPanel::BandChanged);
    QTest::keyClick(&panel, Qt::Key_0);
    EXPECT_EQ(panel.Selected(), 9);
    ASSERT_EQ(picked.count(), 1);
    EXPECT_EQ(picked[0][1].toInt(), 9);
    QTest::keyClick(&panel, Qt::Key_3, Qt::KeypadModifier);
    EXPECT_EQ(panel.Selected(), 2);
    EXPECT_EQ(changed.count(), 0);

    panel.SetBandCount(7);
    panel.SetSelected(-1);
    QTest::keyClick(&panel, Qt::Key_0);
    EXPECT_EQ(panel.Selected(), -1);
    QTest::keyClick(&panel, Qt::Key_8);
    EXPECT_EQ(panel.Selected(), -1);
    EXPECT_EQ(picked.count(), 2);
}

TEST_F(PanelTest, WheelStepsGainByATenth)
{
    // A wheel notch adds 0.1 dB, clamped at 15. A downward delta of three notches still moves one
    // step, to 14.9. SetBandType sends no BandChanged, and on the type 2 band the wheel leaves
    // gain 0 and sends nothing.
    SetBand(4, 4, 200, 14.95f, 0.7f);
    panel.SetSelected(4);
    QSignalSpy changed(&panel, &CEqPanel::BandChanged);
    QWheelEvent up(QPointF(100, 100), QPointF(100, 100), QPoint(), QPoint(0, 120), Qt::NoButton,
                   Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&panel, &up);
    EXPECT_EQ(panel.Band(4).gain, 15.0f); // clamped
    QWheelEvent down(QPointF(100, 100), QPointF(100, 100), QPoint(), QPoint(0, -360), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&panel, &down);
    EXPECT_NEAR(panel.Band(4).gain, 14.9f, 1e-5f); // one step whatever the delta
    EXPECT_EQ(changed.count(), 2);
    panel.SetBandType(4, 2);
    QApplication::sendEvent(&panel, &down);
    EXPECT_EQ(panel.Band(4).gain, 0.0f);
    EXPECT_EQ(changed.count(), 2);
}

TEST_F(PanelTest, PeqPeakSampleEqualsTheGainAtAnyWidth)
{
    // At each width the stored curve's extreme sample equals the band's gain exactly: +12 at 1000
    // Hz, then -7.5 after moving it to 137 Hz. c is a reference, so it reads the curve after the
    // setters.
    for (int w : {1000, 700, 1600}) {
        panel.resize(w, 480);
        SetBand(0, 1, 1000, 12, 1.41f);
        const auto& c = panel.View(0).curve;
        EXPECT_EQ(*std::max_element(c.begin(), c.end()), 12.0f) << w;
        panel.SetBandFreq(0, 137);
        panel.SetBandGain(0, -7.5);
        EXPECT_EQ(*std::min_element(c.begin(), c.end()), -7.5f) << w;
    }
}

TEST_F(PanelTest, SetterRules)
{
    // Walks the setter limits. Type 3 sets gain 0 and Q 0.7, refuses gain, stops Q at 2 and
    // ignores a near-zero Q. Type 1 restores Q 1.41, caps Q at 30 and clamps gain at -15. Type 14
    // refuses gain but keeps Q 12, and type 0 caps Q at 30.
    panel.SetBandType(0, 3);
    EXPECT_EQ(panel.Band(0).gain, 0.0f);
    EXPECT_NEAR(panel.Band(0).q, 0.7f, 1e-6f);
    panel.SetBandGain(0, 6.0);
    EXPECT_EQ(panel.Band(0).gain, 0.0f); // HP carries no gain
    panel.SetBandQ(0, 3.0);
    EXPECT_EQ(panel.Band(0).q, 2.0f);
    panel.SetBandQ(0, 0.00000001);
    EXPECT_EQ(panel.Band(0).q, 2.0f); // ignored
    panel.SetBandType(0, 1);
    EXPECT_NEAR(panel.Band(0).q, 1.41f, 1e-6f);
    panel.SetBandQ(0, 45.0);
    EXPECT_EQ(panel.Band(0).q, 30.0f);
    panel.SetBandGain(0, -22.0);
    EXPECT_EQ(panel.Band(0).gain, -15.0f);
    panel.SetBandType(0, 14);
    panel.SetBandGain(0, 3.0);
    EXPECT_EQ(panel.Band(0).gain, 0.0f);
    // A crossover stage and an off band keep a Q up to 30, as the band memory and the drag do.
    panel.SetBandQ(0, 12.0);
    EXPECT_EQ(panel.Band(0).q, 12.0f);
    panel.SetBandType(0, 0);
    panel.SetBandQ(0, 45.0);
    EXPECT_EQ(panel.Band(0).q, 30.0f);
}

TEST_F(PanelTest, BandCountLayouts)
{
    // Counts 4, 10, 20 and 24 load fixed layouts. After the 24-band layout each band's index
    // equals its slot, with gain 0 and Q 1.41. Count 12 has no layout, so band 0 keeps 77 Hz while
    // the count changes.
    panel.SetBandCount(4);
    const int types4[] = {3, 1, 1, 2};
    const float freqs4[] = {31, 62, 125, 250};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(panel.Band(i).type, types4[i]);
        EXPECT_EQ(panel.Band(i).freq, freqs4[i]);
        EXPECT_NEAR(panel.Band(i).q, 0.707f, 1e-6f);
    }
    panel.SetBandCount(10);
    EXPECT_EQ(panel.Band(9).freq, 12000.0f);
    panel.SetBandCount(20);
    EXPECT_EQ(panel.Band(14).freq, 20000.0f);
    EXPECT_EQ(panel.Band(19).freq, 20000.0f);
    panel.SetBandCount(24);
    EXPECT_EQ(panel.Band(15).freq, 100.0f);
    EXPECT_EQ(panel.Band(23).freq, 4000.0f);
    for (int i = 0; i < 24; ++i) {
        EXPECT_EQ(panel.Band(i).index, i);
        EXPECT_EQ(panel.Band(i).gain, 0.0f);
        EXPECT_NEAR(panel.Band(i).q, 1.41f, 1e-6f);
    }
    panel.SetBandFreq(0, 77);
    panel.SetBandCount(12); // no layout: frequencies stay
    EXPECT_EQ(panel.Band(0).freq, 77.0f);
    EXPECT_EQ(panel.BandCount(), 12);
}

TEST_F(PanelTest, TypeMenuAndEqMenu)
{
    // A right click on a band opens the type menu in language 0 order. Choosing entry 4 sets type
    // 5 and sends a third BandChanged after those of press and release.
    SetBand(1, 1, 400, 5, 1.41f);
    const QPoint at = Marker(1);
    panel.menuChoice = EQ_MENU_TYPE_FIRST + 4; // HS
    QSignalSpy changed(&panel, &CEqPanel::BandChanged);
    QTest::mousePress(&panel, Qt::RightButton, {}, at);
    QTest::mouseRelease(&panel, Qt::RightButton, {}, at);
    EXPECT_EQ(panel.lastMenu,
              QStringList({"参量(PEQ)", "低通(LP)", "高通(HP)", "低架(LS)", "高架(HS)"}));
    EXPECT_EQ(panel.Band(1).type, 5);
    EXPECT_EQ(changed.count(), 3); // press, release, menu

    // In language 1 a right click off the bands opens the EQ menu. Paste sends CopyPaste with
    // arguments 1 and 5. Export then sends FilterFile with 1 and 5 and no further CopyPaste.
    panel.SetLanguage(1);
    panel.menuChoice = EQ_MENU_PASTE;
    QSignalSpy copyPaste(&panel, &CEqPanel::CopyPaste);
    QTest::mousePress(&panel, Qt::RightButton, {}, QPoint(500, 400));
    QTest::mouseRelease(&panel, Qt::RightButton, {}, QPoint(500, 400));
    EXPECT_EQ(panel.lastMenu,
              QStringList({"Copy EQ", "Paste EQ", "", "Import filters…", "Export filters…"}));
    ASSERT_EQ(copyPaste.count(), 1);
    EXPECT_EQ(copyPaste[0][0].toInt(), 1);
    EXPECT_EQ(copyPaste[0][1].toInt(), 5);

    panel.menuChoice = EQ_MENU_EXPORT_FILTERS;
    QSignalSpy filterFile(&panel, &CEqPanel::FilterFile);
    QTest::mousePress(&panel, Qt::RightButton, {}, QPoint(500, 400));
    QTest::mouseRelease(&panel, Qt::RightButton, {}, QPoint(500, 400));
    EXPECT_EQ(copyPaste.count(), 1);
    ASSERT_EQ(filterFile.count(), 1);
    EXPECT_EQ(filterFile[0][0].toInt(), 1);
    EXPECT_EQ(filterFile[0][1].toInt(), 5);
}

TEST_F(PanelTest, SubModeLowPassFromTheTypeMenu)
{
    // In kind 2, choosing LP from the menu sets band 0 to type 18 and its companions 5, 6 and 7 to
    // 20, 1 and 1. Each companion copies band 0's frequency and Q, with gain 0.
    panel.SetPanelKind(2);
    panel.SetBandCount(20);
    SetBand(0, 1, 80, 0, 1.0f);
    const QPoint at = Marker(0);
    panel.menuChoice = EQ_MENU_TYPE_FIRST + 1; // LP
    QTest::mousePress(&panel, Qt::RightButton, {}, at);
    QTest::mouseRelease(&panel, Qt::RightButton, {}, at);
    EXPECT_EQ(panel.Band(0).type, 18);
    const std::array<int, 3> comp = CEqPanel::SubCompanions(0);
    EXPECT_EQ(comp, (std::array<int, 3>{5, 6, 7}));
    const int want[] = {20, 1, 1};
    for (int s = 0; s < 3; ++s) {
        const EqEditBand& b = panel.Band(comp[static_cast<size_t>(s)]);
        EXPECT_EQ(b.type, want[s]);
        EXPECT_EQ(b.freq, 80.0f);
        EXPECT_EQ(b.q, panel.Band(0).q);
        EXPECT_EQ(b.gain, 0.0f);
    }
    // The sum is a fourth-order low-pass: -24 dB/octave well above the corner.
    const auto& f = EqDisplayFrequencies();
    const auto& sum = panel.SumCurve();
    // Finds the first display frequency at or above 1000 Hz, then the first at or above twice
    // that. The sum must fall 24 dB (within 1) across that octave.
    int i1 = 0;
    while (f[static_cast<size_t>(i1)] < 1000.0f) {
        ++i1;
    }
    int i2 = i1;
    while (f[static_cast<size_t>(i2)] < 2.0f * f[static_cast<size_t>(i1)]) {
        ++i2;
    }
    EXPECT_NEAR(sum[static_cast<size_t>(i1)] - sum[static_cast<size_t>(i2)], 24.0, 1.0);

    // Dragging the visible band moves its companions.
    QTest::mousePress(&panel, Qt::LeftButton, {}, Marker(0));
    Move(Marker(0) + QPoint(40, 0), Qt::LeftButton);
    QTest::mouseRelease(&panel, Qt::LeftButton, {}, Marker(0));
    for (int c : comp) {
        EXPECT_EQ(panel.Band(c).freq, panel.Band(0).freq);
    }
}

TEST_F(PanelTest, SubModeShowsFiveBandsAndNoCopyOrPaste)
{
    // Kind 2 with 20 bands shows five. Band 6 is a companion, so a left press on its point selects
    // nothing, and a right click off the bands shows only the two filter-file entries.
    panel.SetPanelKind(2);
    panel.SetBandCount(20);
    EXPECT_EQ(panel.VisibleCount(), 5);
    SetBand(6, 1, 1000, 0, 1.41f); // a companion: not selectable with a press
    const EqAxes& a = panel.Axes();
    const QPoint at(static_cast<int>(a.FreqToX(1000)), static_cast<int>(a.GainToY(0)));
    QTest::mousePress(&panel, Qt::LeftButton, {}, at);
    EXPECT_EQ(panel.Selected(), -1);
    QTest::mouseRelease(&panel, Qt::LeftButton, {}, at);
    // Off the bands the Sub offers filter files only: no copy or paste of its slots.
    QTest::mousePress(&panel, Qt::RightButton, {}, QPoint(900, 100));
    QTest::mouseRelease(&panel, Qt::RightButton, {}, QPoint(900, 100));
    EXPECT_EQ(panel.menusShown, 1);
    EXPECT_EQ(panel.lastMenu, QStringList({"导入滤波器…", "导出滤波器…"}));

    // Keys keep to the five visible bands: End stops at 4, PageDown holds there, Period then Comma
    // leave band 4's type as it was, and digit 6 picks nothing.
    panel.SetSelected(3);
    QTest::keyClick(&panel, Qt::Key_End);
    EXPECT_EQ(panel.Selected(), 4);
    QTest::keyClick(&panel, Qt::Key_PageDown);
    EXPECT_EQ(panel.Selected(), 4);
    const int type = panel.Band(4).type;
    QTest::keyClick(&panel, Qt::Key_Period);
    QTest::keyClick(&panel, Qt::Key_Comma);
    EXPECT_EQ(panel.Band(4).type, type);
    QTest::keyClick(&panel, Qt::Key_6);
    EXPECT_EQ(panel.Selected(), 4); // only digits 1..5 pick
}

TEST_F(PanelTest, SubCrossoverShapes)
{
    // Each case sets band 2's filter type, a gain of 4 and then a crossover shape. It checks the
    // codes on band 2 and its three companions, and every shape leaves band 2 with gain 0.
    panel.SetPanelKind(2);
    panel.SetBandCount(20);
    struct Case
    {
        int startType;
        int shape;
        std::array<int, 4> codes;
    } cases[] = {
        {3, 3, {19, 21, 19, 21}}, {2, 2, {14, 10, 14, 10}}, {3, 2, {15, 11, 15, 11}},
        {2, 4, {8, 1, 1, 1}},     {1, 4, {9, 1, 1, 1}},     {2, 99, {10, 10, 1, 1}},
        {2, 11, {1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        // Any start type other than 2 or 3 is passed as filter type 1.
        panel.SetSubFilterType(2, c.startType == 2 ? 2 : (c.startType == 3 ? 3 : 1));
        EqEditBand loud = panel.Band(2);
        loud.gain = 4.0f;
        panel.Model().Put(2, loud);
        panel.SetSubCrossover(2, c.shape);
        const std::array<int, 3> comp = CEqPanel::SubCompanions(2);
        const std::array<int, 4> got = {panel.Band(2).type, panel.Band(comp[0]).type,
                                        panel.Band(comp[1]).type, panel.Band(comp[2]).type};
        EXPECT_EQ(got, c.codes) << c.startType << " " << c.shape;
        EXPECT_EQ(panel.Band(2).gain, 0.0f);
    }
    // Slots -1 and 5 lie outside the five visible bands; those calls must leave band 0's type
    // unchanged.
    const int before = panel.Band(0).type;
    panel.SetSubCrossover(-1, 3);
    panel.SetSubCrossover(5, 3);
    EXPECT_EQ(panel.Band(0).type, before);
}

TEST_F(PanelTest, RendersOffscreenWithEveryLayer)
{
    // Renders into an image with a selection, a low pass and bypass on. Painting must leave band
    // 0's curve as it was, and the sum's first sample must equal the two band curves' first
    // samples added exactly.
    SetBand(0, 1, 1000, 12, 1.41f);
    SetBand(1, 2, 5000, 0, 0.7f);
    panel.SetSelected(0);
    panel.SetBypass(true);
    const auto curveBefore = panel.View(0).curve;
    QImage img(panel.size(), QImage::Format_ARGB32_Premultiplied);
    panel.render(&img);
    // Painting reads the stored curves and leaves them alone.
    EXPECT_EQ(panel.View(0).curve, curveBefore);
    EXPECT_EQ(panel.SumCurve()[0], panel.View(0).curve[0] + panel.View(1).curve[0]);
}

namespace {
std::string Text(const QRectF& r)
{
    // Formats a rectangle as "x,y wxh" for failure messages.
    return QStringLiteral("%1,%2 %3x%4")
        .arg(r.x())
        .arg(r.y())
        .arg(r.width())
        .arg(r.height())
        .toStdString();
}

// Whether the curve through pts, drawn 2 pixels wide, touches box: every segment is walked in
// tenth-of-a-pixel steps.
bool CurveTouches(const std::array<QPointF, kEqCurvePoints>& pts, const QRectF& box)
{
    // Grows the box by one pixel each way, half the 2-pixel pen width.
    const QRectF near = box.adjusted(-1.0, -1.0, 1.0, 1.0);
    for (size_t i = 1; i < pts.size(); ++i) {
        const QPointF d = pts[i] - pts[i - 1];
        // Ten steps per pixel of segment length plus one, and k runs 0..steps, so both ends are
        // tested; a 3.2-pixel segment gets 33 steps.
        const int steps = 1 + static_cast<int>(10.0 * std::hypot(d.x(), d.y()));
        for (int k = 0; k <= steps; ++k) {
            if (near.contains(pts[i - 1] + d * (static_cast<double>(k) / steps))) {
                return true;
            }
        }
    }
    return false;
}

// One band a case loads: slot, type code, frequency, gain and Q.
struct LabelBand
{
    int slot;
    int type;
    float freq;
    float gain;
    float q;
};
} // namespace

// The F/G/Q read-out of the selected band (or the one under the pointer) never covers the sum
// curve or a band's marker, and stays in the plot; the places it took before each fix are
// among the cases: right under a low pass's marker, where the curve falls through it, under a
// broad peak, and above a cut beside a boost.
TEST_F(PanelTest, ValueReadOutLeavesTheCurveAndMarkersClear)
{
    struct Case
    {
        std::vector<LabelBand> bands;
        int selected;
        bool hover;
    };
    const Case cases[] = {
        {{{9, 2, 16000, 0, 0.7f}, {8, 1, 9000, -2, 5.0f}}, 9, false},
        {{{4, 1, 1000, 6, 0.4f}}, 4, false},
        {{{4, 1, 1000, -6, 0.5f}, {5, 1, 1600, 4, 1.0f}}, 4, false},
        {{{0, 1, 20, 15, 0.4f}}, 0, false},
        {{{9, 1, 20000, -15, 0.4f}}, 9, false},
        {{{2, 1, 200, 3, 0.6f}, {3, 1, 300, -3, 0.6f}}, 3, true},
    };
    // Every case first puts the ten bands flat at 31.25 Hz doubled per slot, so only the case's
    // own bands shape the curve.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selected);
        panel.SetBandCount(10);
        for (int i = 0; i < 10; ++i) {
            SetBand(i, 1, 31.25f * static_cast<float>(1 << i), 0, 1.41f);
        }
        for (const LabelBand& b : c.bands) {
            SetBand(b.slot, b.type, b.freq, b.gain, b.q);
        }
        // In hover cases band 0 is selected and the pointer rests 2 by 1 pixels off the case's
        // marker. Otherwise the pointer goes to the corner, away from every marker, and the case's
        // band is selected.
        if (c.hover) {
            panel.SetSelected(0);
            Move(Marker(c.selected) + QPoint(2, 1), Qt::NoButton);
            ASSERT_EQ(panel.Hover(), c.selected);
        } else {
            Move(QPoint(2, 2), Qt::NoButton);
            panel.SetSelected(c.selected);
        }
        (void)panel.grab();
        // The box is read after a grab has painted the panel. It must lie inside the plot, clear
        // of the sum curve's 2-pixel line and of every marker box.
        const QRectF box = panel.ValueLabelBox();
        ASSERT_FALSE(box.isNull());
        const EqPlotRect r = panel.PlotRect();
        EXPECT_TRUE(QRectF(r.left, r.top, r.Width(), r.Height()).contains(box)) << Text(box);
        EXPECT_FALSE(CurveTouches(panel.SumPixels(), box)) << Text(box);
        for (int i = 0; i < 10; ++i) {
            EXPECT_FALSE(panel.MarkerBox(i).intersects(box)) << i << " " << Text(box);
        }
    }
}

// "BYPASS" leaves every band's marker and the read-out clear, whatever stands in the middle of
// the panel.
TEST_F(PanelTest, BypassLeavesTheMarkersAndReadOutClear)
{
    // The first case changes nothing in the flat layout; the others put boosts and cuts near the
    // middle.
    const std::vector<std::vector<LabelBand>> cases = {
        {},
        {{5, 1, 1000, 3, 1.41f}, {6, 1, 2000, -3, 1.41f}},
        {{4, 1, 700, 12, 3.0f}, {5, 1, 1200, -10.5f, 1.0f}, {3, 4, 300, 3, 0.7f}},
    };
    for (const auto& bands : cases) {
        SCOPED_TRACE(bands.size());
        for (int i = 0; i < 10; ++i) {
            SetBand(i, 1, 31.25f * static_cast<float>(1 << i), 0, 1.41f);
        }
        for (const LabelBand& b : bands) {
            SetBand(b.slot, b.type, b.freq, b.gain, b.q);
        }
        // With band 5 selected and bypass on, the BYPASS box must lie inside the panel and stay
        // clear of the read-out and every marker.
        panel.SetSelected(5);
        panel.SetBypass(true);
        (void)panel.grab();
        const QRectF box = panel.BypassBox();
        ASSERT_FALSE(box.isNull());
        EXPECT_TRUE(QRectF(panel.rect()).contains(box)) << Text(box);
        EXPECT_FALSE(box.intersects(panel.ValueLabelBox())) << Text(box);
        for (int i = 0; i < 10; ++i) {
            EXPECT_FALSE(panel.MarkerBox(i).intersects(box)) << i << " " << Text(box);
        }
    }
    // With bypass off, the box is null after the next paint.
    panel.SetBypass(false);
    (void)panel.grab();
    EXPECT_TRUE(panel.BypassBox().isNull());
}

namespace {
// Loads a fixed state: size, kind 5, language 0, ten bands with mixed gains and band 4 selected.
// Both panels in a cache test load it, so only the change under test differs.
void LoadForCaches(CEqPanel& p)
{
    p.resize(1000, 480);
    p.SetPanelKind(5);
    p.SetLanguage(0);
    p.SetBandCount(10);
    const float gains[10] = {3, -4, 6, 2, -8, 5, -3, 4, -2, 1};
    for (int i = 0; i < 10; ++i) {
        p.SetBandGain(i, static_cast<double>(gains[i]));
    }
    p.SetSelected(4);
}
} // namespace

// What the panel keeps between paints (the grid, the curve's outline, the markers) follows
// every change: a panel painted before a change draws afterwards exactly what a panel that
// never saw the earlier state draws.
TEST(EqPanelCaches, APaintAfterAChangeMatchesAFreshPanel)
{
    struct Change
    {
        const char* name;
        void (*apply)(CEqPanel&);
    };
    const Change changes[] = {
        {"resize", [](CEqPanel& p) { p.resize(760, 360); }},
        {"language", [](CEqPanel& p) { p.SetLanguage(1); }},
        {"bypass", [](CEqPanel& p) { p.SetBypass(true); }},
        {"type", [](CEqPanel& p) { p.SetBandType(4, 2); }},
        {"gain", [](CEqPanel& p) { p.SetBandGain(6, 9.5); }},
        {"selection", [](CEqPanel& p) { p.SetSelected(7); }},
        {"kind", [](CEqPanel& p) { p.SetPanelKind(7); }},
        {"band colours",
         [](CEqPanel& p) { p.SetBandColours(QVector<QColor>(10, QColor(250, 120, 40))); }},
        {"sum colour", [](CEqPanel& p) { p.SetSumColour(QColor(40, 250, 90)); }},
        {"background", [](CEqPanel& p) { p.SetBackgroundColour(QColor(60, 20, 20)); }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        // Shown: a hidden widget gets its size again at every grab, which would refresh
        // everything and hide a stale layer.
        CEqPanel before;
        LoadForCaches(before);
        before.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&before));
        (void)before.grab();
        c.apply(before);
        CEqPanel fresh;
        LoadForCaches(fresh);
        c.apply(fresh);
        fresh.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&fresh));
        EXPECT_EQ(before.grab().toImage(), fresh.grab().toImage());
    }
}

// The curve's pictures are worked out for the pixels of the device painted on: a panel shown
// at one pixel ratio and then painted at another draws what a panel painted only there draws.
TEST(EqPanelCaches, APaintAtAnotherPixelRatioMatchesAFreshPanel)
{
    // Renders into an image twice the panel's size with device pixel ratio 2.
    auto twice = [](CEqPanel& p) {
        QImage img(p.size() * 2, QImage::Format_ARGB32_Premultiplied);
        img.setDevicePixelRatio(2.0);
        p.render(&img);
        return img;
    };
    // before has painted at the screen's ratio before rendering at 2, while fresh renders only at
    // 2. The two images must match.
    CEqPanel before;
    LoadForCaches(before);
    before.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&before));
    (void)before.grab();
    CEqPanel fresh; // never painted at the screen's ratio
    LoadForCaches(fresh);
    EXPECT_EQ(twice(before), twice(fresh));
}
