// The sound-field page: loading writes nothing; dragging, typing and stepping positions, the
// room size, Center and Reset all write what the room plan asks, in order; and the same
// page against an emulated processor through the transport.
#include "pages/CSSVCDlg.h"

#include "controls/CGdipButton.h"
#include "dsp/DspFixture.h"
#include "dsp/SoundField.h"
#include "link/LinkState.h"
#include "link/UsbTransport.h"
#include "link/emulator/EmulatedProcessor.h"
#include "link/emulator/VirtualHidBus.h"
#include "model/DeviceMemory.h"
#include "pages/CDelayDlg.h"
#include "pages/COutputNavBar.h"
#include "pages/CSSVolumePanel.h"
#include "pages/CSpinButton.h"
#include "pages/PagesFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <bit>
#include <chrono>

using namespace std::chrono_literals;

namespace {
// The 20 bytes that Reset all writes to block 945. They are checked both in the sent report and in
// the emulated processor's memory from address 945 on.
const std::vector<uint8_t> kResetBlock945 = {0x04, 0x04, 0x00, 0x00, 0x8A, 0x0A, 0x00,
                                             0x0A, 0x0A, 0x0A, 0x8A, 0x8A, 0x00, 0x8A,
                                             0x0A, 0x8A, 0x85, 0x00, 0x05, 0x00};

// The drawing at 460 x 460 pixels: 400 x 400 inside the margins, 100 pixels a metre in the
// start-up 4 m room, the centre at (230, 230).
constexpr int kPanelSide = 460;

// Builds one mouse event at a panel-local point, with the matching global point, and delivers it
// with sendEvent, so the widget has handled it before this returns.
void Mouse(QWidget* w, QEvent::Type type, QPointF at, Qt::MouseButton button,
           Qt::MouseButtons buttons)
{
    QMouseEvent e(type, at, w->mapToGlobal(at), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// One press, a single move with the left button held, and a release at the target, so the panel
// sees the whole drag as one jump from the press point to the target.
void Drag(QWidget* w, QPointF from, QPointF to)
{
    Mouse(w, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    Mouse(w, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    Mouse(w, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

// Sends the Return press and release straight to the box; the page commits a typed position or
// size on this key, not on setText alone.
void PressEnter(QLineEdit* edit)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(edit, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(edit, &release);
}

// setText alone writes nothing; the Enter that follows makes the page read the box, as when a user
// commits it.
void Type(QLineEdit* edit, const QString& text)
{
    edit->setText(text);
    PressEnter(edit);
}

class SoundFieldPage : public PagesFixture
{
protected:
    // The fixed 460-pixel panel is what makes the pixel arithmetic in these tests hold: (460 -
    // 400) / 2 gives 30-pixel margins, and 400 pixels over the 4 m start-up room gives 100 pixels
    // a metre. Clearing the sink last drops whatever construction and showing sent, so every test
    // counts reports from zero.
    void SetUp() override
    {
        PagesFixture::SetUp();
        page_ = std::make_unique<CSSVCDlg>(&shell_);
        page_->Panel()->setFixedSize(kPanelSide, kPanelSide);
        page_->resize(1024, 520);
        page_->show();
        Settle();
        sink_.Clear();
    }
    // The page goes before the fixture's own teardown. Device memory goes back to start-up because
    // tests change the room and the points through it, and the next test's page loads from there.
    void TearDown() override
    {
        page_.reset();
        PagesFixture::TearDown();
        ResetDeviceMemoryToStartup();
    }
    // Decodes each raw report in send order and empties the sink, so each call returns only what
    // was sent since the previous call.
    std::vector<SentReport> Take()
    {
        std::vector<SentReport> out;
        for (const Report& r : sink_.Reports()) {
            out.push_back(TakeApart(r));
        }
        sink_.Clear();
        return out;
    }
    QPointF Pixel(float x, float y) const
    {
        const SoundFieldPixel p = PixelFromMetres(page_->Panel()->View(), {x, y});
        return {p.x, p.y};
    }

    std::unique_ptr<CSSVCDlg> page_;
};

// True for a whole-block write starting at the given address, whatever the block's length.
bool IsBlock(const SentReport& s, int address)
{
    return s.command == kCmdWriteBlock && s.address == address;
}
} // namespace

TEST_F(SoundFieldPage, LoadingShowsTheGeometryAndWritesNothing)
{
    // Width 5 and length 3 metres: the x spins then run to ±25 tenths, half the width, and the y
    // spins to ±15.
    SetSoundFieldRoom(5, 3);
    SetSoundFieldPoint(SF_REAR_R, 1.26f, -0.05f);
    page_->Refresh();
    EXPECT_TRUE(sink_.Reports().empty());

    EXPECT_EQ(page_->WidthEdit()->text(), "5m");
    EXPECT_EQ(page_->LengthEdit()->text(), "3m");
    EXPECT_EQ(page_->WidthSpin()->GetPos(), 5);
    EXPECT_EQ(page_->XSpin(SF_REAR_R)->Upper(), 25);
    EXPECT_EQ(page_->YSpin(SF_REAR_R)->Lower(), -15);
    // Boxes round to a tenth and show a sign: 1.26 shows +1.3m and -0.05 shows -0.1m, and the
    // spins hold the same tenths, 13 and -1.
    EXPECT_EQ(page_->XEdit(SF_REAR_R)->text(), "+1.3m");
    EXPECT_EQ(page_->YEdit(SF_REAR_R)->text(), "-0.1m");
    EXPECT_EQ(page_->XSpin(SF_REAR_R)->GetPos(), 13);
    EXPECT_EQ(page_->YSpin(SF_REAR_R)->GetPos(), -1);
    EXPECT_EQ(page_->XEdit(SF_MAIN_L)->text(), "-1.0m");
    EXPECT_EQ(page_->YEdit(SF_LISTENER)->text(), "+0.0m");
    // The panel keeps the loaded value unrounded; only the boxes and spins show tenths.
    EXPECT_EQ(page_->Panel()->PointPosition(SF_REAR_R).x, 1.26f);
    // A new page loads the same way, silently.
    CSSVCDlg another(&shell_);
    EXPECT_TRUE(sink_.Reports().empty());
}

TEST_F(SoundFieldPage, DraggingTheListenerWritesTheSameAsTypingItsPosition)
{
    CSSVolumePanel* panel = page_->Panel();
    // The listener starts at the room's centre, which with a 30-pixel margin and 100 pixels a
    // metre is (230, 230).
    ASSERT_EQ(panel->PointPixel(SF_LISTENER), QPointF(230, 230));
    // The press lands 2 and 4 pixels off the listener, close enough to grab it. Moving 100 pixels
    // right and 100 up is +1 m in x and +1 m in y, since y grows towards the top of the drawing.
    Drag(panel, {232, 226}, {330, 130}); // to (+1, +1)
    const std::vector<SentReport> dragged = Take();
    EXPECT_EQ(page_->XEdit(SF_LISTENER)->text(), "+1.0m");
    EXPECT_EQ(page_->YSpin(SF_LISTENER)->GetPos(), 10);
    // Device memory holds exactly (1.0, 1.0): 100 pixels at 100 pixels a metre.
    EXPECT_EQ(CurrentSoundFieldGeometry().points[SF_LISTENER], (SoundFieldPosition{1.0f, 1.0f}));

    // Geometry block, then each speaker's Block965 and level block, Main L first.
    ASSERT_EQ(dragged.size(), 17u);
    // 17 reports: the geometry block, then for each of the eight speakers its whole Block965 and
    // one level parameter. Bytes 2 and 3 of block 945 carry the listener, both 0x0A for +1.0 m.
    ASSERT_TRUE(IsBlock(dragged[0], 945));
    EXPECT_EQ(dragged[0].data[2], 0x0A);
    EXPECT_EQ(dragged[0].data[3], 0x0A);
    ASSERT_TRUE(IsBlock(dragged[1], 965));
    // Block965 has 32 bytes: a 4-byte big-endian float per speaker, with slot n at byte 4n.
    EXPECT_EQ(dragged[1].data.size(), 32u);
    EXPECT_TRUE(dragged[2].Is(5, 28));
    // Main R (point 3) is on the listener now: +3 dB in its slot 1.
    EXPECT_TRUE(dragged[6].Is(5, 29));
    // Main R is 0 m from the listener, so its level is 3 - 3 × 0 = +3 dB. It is written in slot 1,
    // bytes 4..7, of the Block965 report just before Main R's level parameter.
    EXPECT_EQ(GetFloatBE(&dragged[5].data[4]), 3.0f);
    EXPECT_TRUE(dragged[16].Is(9, 29));

    // The same place typed, from the start-up state: the same reports.
    ResetDeviceMemoryToStartup();
    page_->Refresh();
    sink_.Clear();
    // X is only set. Enter on the Y box commits both boxes of the point, so this one Enter sends
    // the same 17 reports, byte for byte, as the drag.
    page_->XEdit(SF_LISTENER)->setText("+1.0m");
    Type(page_->YEdit(SF_LISTENER), "1");
    const std::vector<SentReport> typed = Take();
    ASSERT_EQ(typed.size(), dragged.size());
    for (size_t i = 0; i < typed.size(); ++i) {
        EXPECT_EQ(typed[i].raw, dragged[i].raw) << "report " << i;
    }
    // After the commit the box is rewritten in the page's own format, and the panel moves the
    // point to the dragged pixel.
    EXPECT_EQ(page_->YEdit(SF_LISTENER)->text(), "+1.0m");
    EXPECT_EQ(panel->PointPixel(SF_LISTENER), QPointF(330, 130));
}

TEST_F(SoundFieldPage, GrabWithinSixteenPixelsInPointOrderAndHeldInsideTheMargin)
{
    CSSVolumePanel* panel = page_->Panel();
    // Top L 0.1 m left of the listener: a press between them takes the listener (point 0).
    SetSoundFieldPoint(SF_TOP_L, -0.1f, 0.0f);
    page_->Refresh();
    Mouse(panel, QEvent::MouseButtonPress, {225, 230}, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(panel->GrabbedPoint(), SF_LISTENER);
    Mouse(panel, QEvent::MouseButtonRelease, {225, 230}, Qt::LeftButton, Qt::NoButton);
    // The release lets go of the point; -1 means no point is held.
    EXPECT_EQ(panel->GrabbedPoint(), -1);

    // Center is drawn at (230, 130): 16 pixels off grabs it, 17 does not.
    Mouse(panel, QEvent::MouseButtonPress, {247, 130}, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(panel->GrabbedPoint(), -1);
    Mouse(panel, QEvent::MouseMove, {100, 100}, Qt::NoButton, Qt::LeftButton);
    Mouse(panel, QEvent::MouseButtonRelease, {100, 100}, Qt::LeftButton, Qt::NoButton);
    EXPECT_TRUE(sink_.Reports().empty());
    // This press is 16 pixels off in both x and y, about 22.6 pixels in a straight line, and it
    // still grabs, so the reach is not a 16-pixel circle.
    Mouse(panel, QEvent::MouseButtonPress, {246, 114}, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(panel->GrabbedPoint(), SF_CENTER);
    // Far outside the drawing: held on the room's front-left corner.
    Mouse(panel, QEvent::MouseMove, {-80, -300}, Qt::NoButton, Qt::LeftButton);
    Mouse(panel, QEvent::MouseButtonRelease, {-80, -300}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(panel->PointPixel(SF_CENTER), QPointF(30, 30));
    EXPECT_EQ(page_->XEdit(SF_CENTER)->text(), "-2.0m");
    EXPECT_EQ(page_->YEdit(SF_CENTER)->text(), "+2.0m");

    // A speaker dragged: its level (Block965 whole, then the level block), then Block945.
    const std::vector<SentReport> r = Take();
    // A dragged speaker sends its level first and the geometry last, the reverse of the listener
    // drag's order.
    ASSERT_EQ(r.size(), 3u);
    ASSERT_TRUE(IsBlock(r[0], 965));
    // The level is 3 - 3 × the distance to the listener at the origin: sqrt(2² + 2²) ≈ 2.83 m
    // gives about -5.49 dB, stored in Center's slot 4 at bytes 16..19.
    const float level = 3.0f - 3.0f * std::sqrt(4.0f + 4.0f);
    EXPECT_EQ(GetFloatBE(&r[0].data[16]), level); // Center's slot 4
    EXPECT_TRUE(r[1].Is(7, 23));
    // Bytes 6 and 7 of block 945 are Center's x and y: 0x94 for -2.0 m and 0x14 for +2.0 m.
    ASSERT_TRUE(IsBlock(r[2], 945));
    EXPECT_EQ(r[2].data[6], 0x94);
    EXPECT_EQ(r[2].data[7], 0x14);
}

TEST_F(SoundFieldPage, TypedPositionsAreLimitedToTheRoomAndSpinStepsMoveByATenth)
{
    // 9.3 m in the 4 m wide room is limited to half the width, +2.0 m, which shows in the box and
    // as spin position 20.
    Type(page_->XEdit(SF_MAIN_R), "9.3m");
    std::vector<SentReport> r = Take();
    // Typed: Block945, then the speaker's level.
    ASSERT_EQ(r.size(), 3u);
    ASSERT_TRUE(IsBlock(r[0], 945));
    EXPECT_EQ(r[0].data[8], 0x14); // +2.0 m
    EXPECT_TRUE(IsBlock(r[1], 965));
    EXPECT_TRUE(r[2].Is(5, 29));
    EXPECT_EQ(page_->XEdit(SF_MAIN_R)->text(), "+2.0m");
    EXPECT_EQ(page_->XSpin(SF_MAIN_R)->GetPos(), 20);

    // Up at the range end stays at +2.0 m; down steps to +1.9 m and the box takes the focus.
    page_->XSpin(SF_MAIN_R)->UpButton()->click();
    EXPECT_EQ(page_->XEdit(SF_MAIN_R)->text(), "+2.0m");
    Take();
    // Sub's y steps from its start-up -1.0 m down a tenth to -1.1 m, and the focus moves into its
    // box.
    page_->YSpin(SF_SUB)->DownButton()->click();
    EXPECT_EQ(page_->YEdit(SF_SUB)->text(), "-1.1m");
    EXPECT_EQ(QApplication::focusWidget(), page_->YEdit(SF_SUB));
    r = Take();
    ASSERT_EQ(r.size(), 3u);
    // Byte 13 of block 945 is Sub's y, 0x8B for -1.1 m. Slot 5, bytes 20..23, gets 3 - 3 × 1.1 =
    // -0.3 dB for a distance of 1.1 m, and (8, 33) is Sub's level parameter.
    EXPECT_EQ(r[0].data[13], 0x8B);
    EXPECT_TRUE(r[2].Is(8, 33));
    EXPECT_EQ(GetFloatBE(&r[1].data[20]), 3.0f - 3.0f * 1.1f);
    // The panel also holds the stepped -1.1.
    EXPECT_EQ(page_->Panel()->PointPosition(SF_SUB).y, -1.1f);

    // Text that is no number reads as 0; -0.05 m is stored as -0.1 m (0x81).
    page_->YEdit(SF_TOP_R)->setText("-0.05");
    // Enter on X also reads the Y box, so one commit stores both: bytes 18 and 19 are Top R's x
    // and y.
    Type(page_->XEdit(SF_TOP_R), "abc");
    r = Take();
    ASSERT_FALSE(r.empty());
    EXPECT_EQ(r[0].data[18], 0x00);
    EXPECT_EQ(r[0].data[19], 0x81);
    EXPECT_EQ(page_->YEdit(SF_TOP_R)->text(), "-0.1m");
}

TEST_F(SoundFieldPage, RoomSizeChangesMoveNothingAndRecomputeNoLevel)
{
    // A 5 m long room: y ranges of -25..25 tenths.
    page_->WidthEdit()->setText("0");
    page_->LengthEdit()->setText("5m");
    page_->ModifyButton()->click();
    EXPECT_EQ(page_->WidthEdit()->text(), "1m");
    EXPECT_EQ(page_->LengthEdit()->text(), "5m");
    EXPECT_EQ(page_->YSpin(SF_MAIN_L)->Lower(), -25);
    EXPECT_EQ(page_->YSpin(SF_MAIN_L)->Upper(), 25);
    EXPECT_EQ(page_->XSpin(SF_MAIN_L)->Upper(), 5);
    std::vector<SentReport> r = Take();
    // A room change writes block 945 alone, with bytes 0 and 1 holding width and length in whole
    // metres. No point moves and no level is sent.
    ASSERT_EQ(r.size(), 1u);
    ASSERT_TRUE(IsBlock(r[0], 945));
    EXPECT_EQ(r[0].data[0], 1);
    EXPECT_EQ(r[0].data[1], 5);
    EXPECT_EQ(r[0].data[4], 0x8A); // Main L still 1 m to the left, outside the 1 m room
    EXPECT_EQ(page_->XEdit(SF_MAIN_L)->text(), "-1.0m");
    // Main L keeps -1.0 m in the box and in the panel, even though the room's x range is now ±0.5
    // m.
    EXPECT_EQ(page_->Panel()->PointPosition(SF_MAIN_L).x, -1.0f);

    // The room spin: one step, the same treatment.
    page_->WidthSpin()->UpButton()->click();
    r = Take();
    ASSERT_EQ(r.size(), 1u);
    // The width spin steps from 1 to 2 m and writes the same single block.
    EXPECT_EQ(r[0].data[0], 2);
    EXPECT_EQ(page_->WidthEdit()->text(), "2m");
    EXPECT_EQ(CurrentSoundFieldGeometry().width, 2);
    page_->LengthEdit()->setText("99");
    page_->ModifyButton()->click();
    // 99 m is held to 10, the largest length, both in memory and in the spin.
    EXPECT_EQ(CurrentSoundFieldGeometry().length, 10);
    EXPECT_EQ(page_->LengthSpin()->GetPos(), 10);
}

// A point left outside a room made smaller steps from where it is, then is limited to the
// room: +1.0 m in a 1 m wide room steps to +0.5 m either way.
TEST_F(SoundFieldPage, APointOutsideASmallerRoomStepsFromWhereItIs)
{
    // Only the width changes, to 1 m; Main R at +1.0 m and Main L at -1.0 m stay outside the ±0.5
    // m range until they are stepped.
    page_->WidthEdit()->setText("1");
    page_->ModifyButton()->click();
    ASSERT_EQ(page_->XEdit(SF_MAIN_R)->text(), "+1.0m");
    Take();
    for (QToolButton* arrow :
         {page_->XSpin(SF_MAIN_R)->DownButton(), page_->XSpin(SF_MAIN_L)->UpButton()}) {
        arrow->click();
    }
    EXPECT_EQ(page_->XEdit(SF_MAIN_R)->text(), "+0.5m");
    EXPECT_EQ(page_->XEdit(SF_MAIN_L)->text(), "-0.5m");
    EXPECT_EQ(CurrentSoundFieldGeometry().points[SF_MAIN_R].x, 0.5f);
    EXPECT_EQ(CurrentSoundFieldGeometry().points[SF_MAIN_L].x, -0.5f);
    const std::vector<SentReport> r = Take();
    // Two steps, each sending block 945, Block965 and a level, make six reports. The first
    // geometry block already holds Main R at +0.5 m.
    ASSERT_EQ(r.size(), 6u);
    EXPECT_EQ(r[0].data[8], 0x05); // Main R at +0.5 m
}

// Stepping one room spin does what Modify does: the stepped size, and the other size from its
// box as typed.
TEST_F(SoundFieldPage, ARoomSpinStepTakesTheOtherSizeFromItsBox)
{
    // The length box is edited but not committed. The width step then writes 5 m with the box's 7
    // m, rewrites the box as 7m and widens the y spins to ±35 tenths.
    page_->LengthEdit()->setText("7");
    page_->WidthSpin()->UpButton()->click();
    std::vector<SentReport> r = Take();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].data[0], 5);
    EXPECT_EQ(r[0].data[1], 7);
    EXPECT_EQ(page_->LengthEdit()->text(), "7m");
    EXPECT_EQ(page_->LengthSpin()->GetPos(), 7);
    EXPECT_EQ(page_->YSpin(SF_LISTENER)->Upper(), 35);

    page_->WidthEdit()->setText("abc"); // no number: 1 m, as Modify reads it
    // Length steps from the now-committed 7 m down to 6 m.
    page_->LengthSpin()->DownButton()->click();
    r = Take();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].data[0], 1);
    EXPECT_EQ(r[0].data[1], 6);
    EXPECT_EQ(page_->WidthEdit()->text(), "1m");
}

TEST_F(SoundFieldPage, CenterAndResetAll)
{
    // The listener is moved to x -1.5 m first, so Center has something to move; these reports are
    // dropped.
    Type(page_->XEdit(SF_LISTENER), "-1.5");
    Take();
    // Center puts the listener back at the room's centre and writes as a listener drag does: 17
    // reports, with byte 2 (listener x) at 0.
    page_->CenterButton()->click();
    std::vector<SentReport> r = Take();
    ASSERT_EQ(r.size(), 17u);
    EXPECT_EQ(r[0].data[2], 0x00);
    EXPECT_EQ(page_->XEdit(SF_LISTENER)->text(), "+0.0m");
    EXPECT_EQ(page_->Panel()->PointPixel(SF_LISTENER), QPointF(230, 230));

    // A 7 m room, and Rear L typed as -3 m and held to -2.0 m, give Reset a room and a point to
    // put back.
    page_->LengthEdit()->setText("7");
    page_->ModifyButton()->click();
    Type(page_->XEdit(SF_REAR_L), "-3");
    Take();
    // Reset sends the levels first: for each speaker in point order, Main L first, its whole
    // Block965 and then its level parameter set to 1.0f (0x3F800000). The geometry block comes
    // last.
    page_->ResetButton()->click();
    r = Take();
    ASSERT_EQ(r.size(), 17u);
    const int params[][2] = {{5, 28}, {7, 23}, {5, 29}, {6, 28},
                             {8, 33}, {6, 29}, {9, 28}, {9, 29}};
    for (size_t i = 0; i < 8; ++i) {
        ASSERT_TRUE(IsBlock(r[2 * i], 965)) << i;
        EXPECT_TRUE(r[2 * i + 1].Is(params[i][0], params[i][1])) << i;
        EXPECT_EQ(r[2 * i + 1].Word(0), 0x3F800000u) << i;
    }
    // The eighth Block965 write carries the whole block, and by then every slot is zero.
    EXPECT_EQ(r[14].data, std::vector<uint8_t>(32, 0));
    ASSERT_TRUE(IsBlock(r[16], 945));
    EXPECT_EQ(r[16].data, kResetBlock945);
    // Loaded again.
    EXPECT_EQ(page_->LengthEdit()->text(), "4m");
    EXPECT_EQ(page_->XEdit(SF_REAR_L)->text(), "-1.0m");
    EXPECT_EQ(page_->YSpin(SF_REAR_L)->Lower(), -20);
}

TEST_F(SoundFieldPage, NavigationBarShowsLocationSelectedAndSwitchesPages)
{
    // Only the entry for this page is checked, both before and after Refresh.
    COutputNavBar* nav = page_->NavBar();
    for (int i = 0; i < kOutputNavButtons; ++i) {
        const bool own = OutputNavEntries()[static_cast<size_t>(i)].page == PageKind::SoundField;
        EXPECT_EQ(nav->Button(i)->IsChecked(), own) << i;
    }
    page_->Refresh();
    int delay = -1;
    for (int i = 0; i < kOutputNavButtons; ++i) {
        const OutputNavEntry& e = OutputNavEntries()[static_cast<size_t>(i)];
        EXPECT_EQ(nav->Button(i)->IsChecked(), e.page == PageKind::SoundField) << i;
        if (e.page == PageKind::Delay) {
            delay = i;
        }
    }
    ASSERT_GE(delay, 0);
    // Choosing the delay entry asks the shell for the Delay page and sends nothing to the device.
    nav->Choose(delay);
    ASSERT_FALSE(shell_.shown.empty());
    EXPECT_EQ(shell_.shown.back(), PageKind::Delay);
    EXPECT_TRUE(sink_.Reports().empty());
}

TEST_F(SoundFieldPage, CaptionsFollowTheLanguage)
{
    // Language 1 gives the English captions and 0 the other set; Relabel is what applies the
    // change to a shown page.
    SetLanguage(1);
    page_->Relabel();
    const QString english = CSSVolumePanel::SpeakerLabel(SF_MAIN_L, 1);
    EXPECT_EQ(english, "Main.L(ML)");
    EXPECT_EQ(CSSVolumePanel::SpeakerLabel(SF_SUB, 0), QString::fromUtf8("超低(S)"));
    EXPECT_EQ(page_->ModifyButton()->text(), "Modify");
    EXPECT_EQ(page_->ResetButton()->text(), "Reset all");
    SetLanguage(0);
    page_->Relabel();
    EXPECT_EQ(page_->CenterButton()->text(), QString::fromUtf8("居中"));
}

TEST_F(SoundFieldPage, DelaysFromPositions_SetsEveryDelayAndTheDelayPageShowsThem)
{
    // Top L's delay switch starts off, so the button's effect on it can be seen.
    SetChannelDelayOn(DELAY_CH_TOP_L, false);
    page_->XEdit(SF_LISTENER)->setText("1");
    page_->YEdit(SF_LISTENER)->setText("1");
    // Enter through QTest commits both boxes and moves the listener to (1, 1); its reports and
    // earlier pop-ups are dropped.
    QTest::keyClick(page_->YEdit(SF_LISTENER), Qt::Key_Return);
    Take();
    shell_.infos.clear();

    // The button sends parameter writes only, every changed delay plus switching Top L on, and
    // shows one info pop-up.
    page_->DelaysButton()->click();
    const std::vector<SentReport> sent = Take();
    // Every changed delay and the Top L switch; no geometry or level.
    EXPECT_FALSE(sent.empty());
    for (const SentReport& r : sent) {
        EXPECT_EQ(r.command, kCmdWriteParam);
    }
    ASSERT_EQ(shell_.infos.size(), 1u);
    EXPECT_EQ(shell_.infos[0].first.toStdString(), "已按位置设置各路延时，可在“延时调整”中查看");

    // A new Delay page loads the delays just set: one value per channel, with every switch on.
    CDelayDlg delays(&shell_);
    delays.resize(1024, 520);
    delays.show();
    const char* const expected[] = {"3.9ms", "9.7ms", "6.8ms", "3.2ms",
                                    "1.5ms", "3.9ms", "4.5ms", "6.5ms"};
    for (int ch = 0; ch < kDelayChannelCount; ++ch) {
        SCOPED_TRACE(ch);
        EXPECT_EQ(delays.DelayEdit(ch)->text().toStdString(), expected[ch]);
        EXPECT_TRUE(delays.SwitchBox(ch)->isChecked());
    }

    SetLanguage(1);
    page_->Relabel();
    EXPECT_EQ(page_->DelaysButton()->text(), "Delays from positions");
    // A second click finds every delay already set and sends nothing; only the English pop-up
    // appears.
    page_->DelaysButton()->click();
    EXPECT_EQ(shell_.infos.back().first, "Delays set from the positions: see Delay");
    EXPECT_TRUE(Take().empty()) << "the second time nothing changes";
    SetLanguage(0);
}

// The page against an emulated processor through the transport: what it holds afterwards.
TEST(SoundFieldPageOnProcessor, DraggedSpeakerAndResetReachTheProcessorMemoryAndLevels)
{
    // Link state and device memory start fresh, and the emulated processor answers on the virtual
    // bus with no latency.
    ResetLinkState();
    ResetDeviceMemoryToStartup();
    VirtualHidBus bus;
    SetUsbBackend(&bus);
    SetUsbTimings({200ms, 100ms});
    EmulatorOptions options;
    options.latency = 0ms;
    std::string error;
    auto processor = EmulatedProcessor::Create(options, &error);
    ASSERT_TRUE(bus.AddInterface({"/dev/hidraw-sf", 1, 0x2010, 0x1031, processor, ""}));
    ASSERT_EQ(ConnectUsbDevice(), 1);

    {
        // The page has no shell here; the inner scope destroys it before the device is closed.
        CSSVCDlg page(nullptr);
        page.Panel()->setFixedSize(kPanelSide, kPanelSide);
        page.resize(1024, 520);
        page.show();
        // Sub from (0, -1) to 4 m in front of the listener, in a 10 m room.
        page.LengthEdit()->setText("10");
        page.ModifyButton()->click();
        const SoundFieldView v = page.Panel()->View();
        const SoundFieldPixel from = PixelFromMetres(v, {0.0f, -1.0f});
        const SoundFieldPixel to = PixelFromMetres(v, {0.0f, 4.0f});
        Drag(page.Panel(), {from.x, from.y}, {to.x, to.y});
        EXPECT_EQ(page.YEdit(SF_SUB)->text(), "+4.0m");

        auto memoryAt = [&](size_t address) { return processor->State().working.memory[address]; };
        auto subGain = [&] { return processor->State().working.params.Word(8, 33, 0); };
        // -9 dB as a linear gain, 10^(-9/20) = 10^-0.45, as float bits. The Sub ends 4 m from the
        // listener, so its level is 3 - 3 × 4 = -9 dB.
        const uint32_t minus9 = std::bit_cast<uint32_t>(static_cast<float>(std::pow(10.0, -0.45)));
        // Writes travel through the transport, so each check waits up to 3 seconds for the
        // processor's state.
        EXPECT_TRUE(QTest::qWaitFor([&] { return subGain() == minus9; }, 3000));
        // Memory 945 + 13 is Sub's y, 0x28 for +4.0 m, and 945 + 1 holds the 10 m length.
        EXPECT_TRUE(QTest::qWaitFor([&] { return memoryAt(945 + 13) == 0x28; }, 3000));
        EXPECT_EQ(memoryAt(945 + 1), 10);
        // Slot 5 of Block965 holds -9.0 (C1 10 00 00).
        EXPECT_EQ(memoryAt(965 + 20), 0xC1);
        EXPECT_EQ(memoryAt(965 + 21), 0x10);

        // Reset brings the Sub's gain back to 1.0f, the length to 4 m, block 945 to the reset
        // bytes and all 32 bytes of Block965 to zero.
        page.ResetButton()->click();
        EXPECT_TRUE(QTest::qWaitFor([&] { return subGain() == 0x3F800000u; }, 3000));
        EXPECT_TRUE(QTest::qWaitFor([&] { return memoryAt(945 + 1) == 4; }, 3000));
        for (size_t i = 0; i < kResetBlock945.size(); ++i) {
            EXPECT_EQ(memoryAt(945 + i), kResetBlock945[i]) << i;
        }
        for (size_t i = 0; i < 32; ++i) {
            EXPECT_EQ(memoryAt(965 + i), 0) << i;
        }
    }
    // Closes the device and undoes this test's transport setup, so later tests start unconnected.
    CloseUsbDevice(false);
    SetUsbBackend(nullptr);
    SetUsbTimings({});
    ResetLinkState();
    ResetDeviceMemoryToStartup();
}
