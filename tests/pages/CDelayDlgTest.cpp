// The delay page against a recording processor: typed, stepped and dragged delays, the switch,
// the mode radios with their split stages, the split slider, loading and the enabling rules.
#include "pages/CDelayDlg.h"

#include "controls/CXBmpSlider.h"
#include "dsp/EqBands.h"
#include "model/ParamIds.h"
#include "model/ParamStore.h"
#include "pages/CDelayPanel.h"
#include "pages/COutputNavBar.h"
#include "pages/CSpinButton.h"
#include "pages/PagesFixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace {
// Each test runs against a shown delay page and a recording processor; the tests drain its writes
// with TakeWrites before the step they check.
class DelayPageTest : public ShownPageFixture<CDelayDlg>
{
protected:
    // Replaces the whole text of one channel's delay box and presses Return, the key that applies
    // a typed delay, then settles so the write and the redisplay have happened before the checks.
    void Type(int ch, const char* text)
    {
        QLineEdit* edit = page_->DelayEdit(ch);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromUtf8(text));
        QTest::keyClick(edit, Qt::Key_Return);
        Settle();
    }
};

TEST_F(DelayPageTest, TypedDelaysAreLimitedAndSentInSamples)
{
    // 0.5 ms is below the 1.5 ms floor, so 1.5 ms is stored and sent as 72 samples, 1.5 × 48.
    Type(DELAY_CH_MAIN_L, "0.5");
    auto w = TakeWrites();
    ASSERT_EQ(w.size(), 1u);
    EXPECT_EQ(w[0].block, 5);
    EXPECT_EQ(w[0].param, 21);
    EXPECT_EQ(w[0].firstWord, 72u);
    EXPECT_EQ(page_->DelayEdit(DELAY_CH_MAIN_L)->text(), QStringLiteral("1.5ms"));
    EXPECT_EQ(ParamStore.GetFloat(PRM_MAINL_DELAY), 1.5f);

    // 100 ms is the ceiling: 4800 samples, spin position 1000 in tenths of a millisecond, and the
    // chart marker at 100.
    Type(DELAY_CH_SUB, "100");
    w = TakeWrites();
    ASSERT_EQ(w.size(), 1u);
    EXPECT_EQ(w[0].block, 8);
    EXPECT_EQ(w[0].param, 29);
    EXPECT_EQ(w[0].firstWord, 4800u);
    EXPECT_EQ(page_->DelayEdit(DELAY_CH_SUB)->text(), QStringLiteral("100.0ms"));
    EXPECT_EQ(page_->Spin(DELAY_CH_SUB)->GetPos(), 1000);
    EXPECT_EQ(page_->Chart()->Value(DELAY_CH_SUB), 100.0f);

    // Text that is no number becomes 1.5 ms; typing the value already stored sends nothing.
    Type(DELAY_CH_TOP_R, "x");
    EXPECT_EQ(TakeWrites().size(), 1u);
    EXPECT_EQ(ParamStore.GetFloat(PRM_TOPR_DELAY), 1.5f);
    // Retyping each channel's stored value, with or without the unit, must not add a write.
    Type(DELAY_CH_SUB, "100.0ms");
    Type(DELAY_CH_TOP_R, "1.5");
    EXPECT_TRUE(TakeWrites().empty());
}

TEST_F(DelayPageTest, SpinStepsDownToTheLimitAndBackUp)
{
    // Starting at 1.6 ms puts the centre one step above the floor; the write this typing causes is
    // dropped so only the spin steps are counted.
    Type(DELAY_CH_CENTER, "1.6");
    TakeWrites();
    CSpinButton* spin = page_->Spin(DELAY_CH_CENTER);
    QTest::mouseClick(spin->DownButton(), Qt::LeftButton);
    EXPECT_EQ(page_->DelayEdit(DELAY_CH_CENTER)->text(), QStringLiteral("1.5ms"));
    QTest::mouseClick(spin->DownButton(), Qt::LeftButton); // already at the limit: nothing sent
    QTest::mouseClick(spin->UpButton(), Qt::LeftButton);
    EXPECT_EQ(page_->DelayEdit(DELAY_CH_CENTER)->text(), QStringLiteral("1.6ms"));
    // The spin position is the delay in tenths of a millisecond: 1.6 ms is 16.
    EXPECT_EQ(spin->GetPos(), 16);
    // Two writes, not three: down to 72 samples, the ignored step at the limit, then up to 77.
    const auto w = TakeWrites();
    ASSERT_EQ(w.size(), 2u);
    EXPECT_EQ(w[0].block, 7);
    EXPECT_EQ(w[0].param, 19);
    EXPECT_EQ(w[0].firstWord, 72u);
    EXPECT_EQ(w[1].firstWord, 77u); // (int)(1.6 x 48 + 0.5)
    EXPECT_EQ(ParamStore.GetFloat(PRM_CENTER_DELAY), 1.6f);
}

// A spin step adds or takes 0.1 ms from the stored delay, then limits it to 1.5..100 ms.
TEST_F(DelayPageTest, SpinStepsStartFromTheStoredDelay)
{
    struct Case
    {
        float stored;
        bool up;
        const char* shown;
        int samples; // -1: nothing sent
    };
    // For example, stored 0.0 stepped up is 0.1, limited to 1.5 and sent as 72 samples; stored 1.5
    // stepped down is 1.4, limited back to the stored 1.5, so nothing is sent; stored 150 stepped
    // down is 149.9, limited to 100 and sent as 4800.
    const Case cases[] = {
        {0.0f, true, "1.5ms", 72},        {0.0f, false, "1.5ms", 72},
        {1.6f, false, "1.5ms", 72},       {1.5f, true, "1.6ms", 77},
        {1.5f, false, "1.5ms", -1},       {99.9f, true, "100.0ms", 4800},
        {150.0f, false, "100.0ms", 4800}, {100.0f, true, "100.0ms", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.stored) + (c.up ? " up" : " down"));
        // Each case writes the store directly and refreshes, then drains the refresh's writes so
        // only the click is measured.
        ParamStore.SetFloat(PRM_SUB_DELAY, c.stored);
        page_->Refresh();
        TakeWrites();
        CSpinButton* spin = page_->Spin(DELAY_CH_SUB);
        QTest::mouseClick(c.up ? spin->UpButton() : spin->DownButton(), Qt::LeftButton);
        EXPECT_EQ(page_->DelayEdit(DELAY_CH_SUB)->text(), QString(c.shown));
        const auto w = TakeWrites();
        if (c.samples < 0) {
            EXPECT_TRUE(w.empty());
        } else {
            ASSERT_EQ(w.size(), 1u);
            EXPECT_EQ(w[0].block, 8);
            EXPECT_EQ(w[0].param, 29);
            EXPECT_EQ(w[0].firstWord, static_cast<uint32_t>(c.samples));
        }
    }
}

// Only Enter applies a typed delay: tabbing through a box, leaving a changed box or leaving
// the page sends nothing, and the box shows the stored delay again.
TEST_F(DelayPageTest, ATypedDelayIsAppliedOnlyWithEnter)
{
    // The stored delay starts at 0.0 ms, which no applied text could leave in place, so any write
    // or change of the store on leaving the box would show up.
    ParamStore.SetFloat(PRM_SUB_DELAY, 0.0f);
    page_->Refresh();
    TakeWrites();
    QLineEdit* edit = page_->DelayEdit(DELAY_CH_SUB);
    edit->setFocus();
    Settle();
    QTest::keyClick(edit, Qt::Key_Tab);
    Settle();
    EXPECT_FALSE(edit->hasFocus());
    EXPECT_TRUE(TakeWrites().empty()) << "an untouched box sent its text";
    EXPECT_EQ(ParamStore.GetFloat(PRM_SUB_DELAY), 0.0f);

    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, "7");
    QTest::keyClick(edit, Qt::Key_Tab);
    Settle();
    EXPECT_TRUE(TakeWrites().empty()) << "leaving the box applied the typed value";
    // The abandoned 7 is replaced by the stored delay's text.
    EXPECT_EQ(edit->text(), QStringLiteral("0.0ms"));

    // With Return the same 7 ms is sent as 336 samples, 7 × 48, and the box keeps its focus.
    Type(DELAY_CH_SUB, "7");
    const auto w = TakeWrites();
    ASSERT_EQ(w.size(), 1u);
    EXPECT_EQ(w[0].firstWord, 336u);
    EXPECT_EQ(edit->text(), QStringLiteral("7.0ms"));
    EXPECT_TRUE(edit->hasFocus());

    edit->selectAll();
    QTest::keyClicks(edit, "9");
    // Hiding the page with an unapplied 9 in the box must leave the stored 7 ms alone.
    page_->hide();
    Settle();
    EXPECT_TRUE(TakeWrites().empty()) << "leaving the page applied the typed value";
    EXPECT_EQ(ParamStore.GetFloat(PRM_SUB_DELAY), 7.0f);
}

TEST_F(DelayPageTest, ChannelDelayModeFlattensTheSplitAndBackRestoresIt)
{
    // The split frequency of the channel's current step; back in high-frequency mode the high-pass
    // sits there and the low-pass 500 Hz above it.
    const int f = SplitStepHz(ChannelSplitStep(DELAY_CH_MAIN_L));
    // Channel mode sends three writes: the pair 1.0, 0.0 to the channel's mode parameter, then
    // both split stages as flat peaking stages whose b0 is 1, and it disables the split slider.
    QTest::mouseClick(page_->ChannelRadio(DELAY_CH_MAIN_L), Qt::LeftButton);
    auto w = TakeWrites();
    ASSERT_EQ(w.size(), 3u);
    EXPECT_EQ(w[0].block, 5);
    EXPECT_EQ(w[0].param, 25);
    ASSERT_EQ(w[0].floats.size(), 2u);
    EXPECT_EQ(w[0].floats[0], 1.0f);
    EXPECT_EQ(w[0].floats[1], 0.0f);
    EXPECT_EQ(w[1].param, 10);
    EXPECT_EQ(w[2].param, 11);
    EXPECT_EQ(w[1].floats[2], 1.0f); // b0 of a flat stage
    EXPECT_EQ(LoadEqBand(5, 10).type, EQ_TYPE_PEQ);
    EXPECT_EQ(LoadEqBand(5, 11).type, EQ_TYPE_PEQ);
    EXPECT_EQ(ParamStore.GetInt(PRM_MAINL_DELAY_MODE), 1);
    EXPECT_FALSE(page_->SplitSlider(DELAY_CH_MAIN_L)->isEnabled());
    EXPECT_TRUE(page_->DelayEdit(DELAY_CH_MAIN_L)->isEnabled());

    // Returning flips the pair's second value to 1.0, rewrites both stages as high-pass and
    // low-pass with Q 0.707 and enables the split slider again.
    QTest::mouseClick(page_->HighFreqRadio(DELAY_CH_MAIN_L), Qt::LeftButton);
    w = TakeWrites();
    ASSERT_EQ(w.size(), 3u);
    EXPECT_EQ(w[0].floats[1], 1.0f);
    EXPECT_EQ(LoadEqBand(5, 10), (EqBand{0.0, f, 0.707, EQ_TYPE_HP}));
    EXPECT_EQ(LoadEqBand(5, 11), (EqBand{0.0, f + 500, 0.707, EQ_TYPE_LP}));
    EXPECT_TRUE(page_->SplitSlider(DELAY_CH_MAIN_L)->isEnabled());
    // Main R's stages are untouched.
    EXPECT_EQ(LoadEqBand(5, 12).type, EQ_TYPE_HP);
}

TEST_F(DelayPageTest, SplitSliderStepTwentyFive)
{
    CXBmpSlider* slider = page_->SplitSlider(DELAY_CH_REAR_R);
    // From step 24 one Right key reaches step 25; with 500 Hz at step 0 and 2100 Hz at step 16 the
    // steps are 100 Hz apart, so 25 is 3000 Hz and the low-pass goes to 3500.
    slider->SetPos(24);
    slider->setFocus();
    QTest::keyClick(slider, Qt::Key_Right);
    Settle();
    EXPECT_EQ(page_->SplitText(DELAY_CH_REAR_R)->text(), QStringLiteral("3000Hz"));
    EXPECT_EQ(LoadEqBand(6, 12), (EqBand{0.0, 3000, 0.707, EQ_TYPE_HP}));
    EXPECT_EQ(LoadEqBand(6, 13), (EqBand{0.0, 3500, 0.707, EQ_TYPE_LP}));
    const auto w = TakeWrites();
    ASSERT_EQ(w.size(), 2u);
    EXPECT_EQ(w[0].block, 6);
    EXPECT_EQ(w[0].param, 12);
    EXPECT_EQ(w[1].param, 13);
}

TEST_F(DelayPageTest, SwitchWritesAndDisablesTheRow)
{
    // Top L starts switched on; clicking clears the box, stores 1 in its off cell and sends 1, and
    // each control of that row is disabled while the top R row stays enabled.
    QCheckBox* on = page_->SwitchBox(DELAY_CH_TOP_L);
    ASSERT_TRUE(on->isChecked());
    QTest::mouseClick(on, Qt::LeftButton);
    auto w = TakeWrites();
    ASSERT_EQ(w.size(), 1u);
    EXPECT_EQ(w[0].block, 9);
    EXPECT_EQ(w[0].param, 23);
    EXPECT_EQ(w[0].firstWord, 1u);
    EXPECT_EQ(ParamStore.GetInt(PRM_TOPL_DELAY_OFF), 1);
    for (QWidget* widget : {static_cast<QWidget*>(page_->HighFreqRadio(DELAY_CH_TOP_L)),
                            static_cast<QWidget*>(page_->ChannelRadio(DELAY_CH_TOP_L)),
                            static_cast<QWidget*>(page_->Caption(DELAY_CH_TOP_L)),
                            static_cast<QWidget*>(page_->DelayEdit(DELAY_CH_TOP_L)),
                            static_cast<QWidget*>(page_->Spin(DELAY_CH_TOP_L)),
                            static_cast<QWidget*>(page_->SplitSlider(DELAY_CH_TOP_L)),
                            static_cast<QWidget*>(page_->SplitText(DELAY_CH_TOP_L))}) {
        EXPECT_FALSE(widget->isEnabled());
    }
    EXPECT_TRUE(page_->DelayEdit(DELAY_CH_TOP_R)->isEnabled());
    // Switching back sends 0 and enables the row again.
    QTest::mouseClick(on, Qt::LeftButton);
    w = TakeWrites();
    ASSERT_EQ(w.size(), 1u);
    EXPECT_EQ(w[0].firstWord, 0u);
    EXPECT_TRUE(page_->DelayEdit(DELAY_CH_TOP_L)->isEnabled());
}

TEST_F(DelayPageTest, DraggingAMarkerSendsTheDelayAndFocusesTheEdit)
{
    CDelayPanel* chart = page_->Chart();
    // Presses on the marker's centre and drags it to the x that DelayChartX gives for 40 ms,
    // rounded to a whole pixel.
    const QPoint grab = chart->MarkerCentre(DELAY_CH_REAR_L).toPoint();
    QTest::mousePress(chart, Qt::LeftButton, {}, grab);
    const QPoint to(static_cast<int>(DelayChartX(chart->Area(), 40.0) + 0.5), grab.y());
    // The move event is built by hand with the left button held, so the chart receives it as part
    // of a drag.
    QMouseEvent move(QEvent::MouseMove, to, chart->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(chart, &move);
    QTest::mouseRelease(chart, Qt::LeftButton, {}, to);
    const float ms = chart->Value(DELAY_CH_REAR_L);
    // Whole-pixel positions only come near 40 ms, so the test takes the value the chart ended on
    // and checks that the store, the box text, the focus and the sample count all agree with it.
    EXPECT_NEAR(ms, 40.0f, 0.3f);
    EXPECT_EQ(ParamStore.GetFloat(PRM_REARL_DELAY), ms);
    EXPECT_EQ(page_->DelayEdit(DELAY_CH_REAR_L)->text(), QString::fromStdString(DelayText(ms)));
    EXPECT_TRUE(page_->DelayEdit(DELAY_CH_REAR_L)->hasFocus());
    const auto w = TakeWrites();
    ASSERT_EQ(w.size(), 1u);
    EXPECT_EQ(w[0].block, 6);
    EXPECT_EQ(w[0].param, 21);
    EXPECT_EQ(w[0].firstWord, static_cast<uint32_t>(ms * 48.0f + 0.5f));
}

TEST_F(DelayPageTest, LoadingShowsTheStoreAndWritesNothing)
{
    ParamStore.SetFloat(PRM_SUB_DELAY, 12.3f);
    ParamStore.SetInt(PRM_SUB_DELAY_MODE, 1);
    ParamStore.SetInt(PRM_REARR_DELAY_OFF, 1);
    // 750 Hz is the frequency of no split step and is shown as step 0, 500 Hz; 2100 Hz is step 16.
    StoreEqBand(6, 10, 0.0, 750, 0.707, EQ_TYPE_HP); // not a step: step 0
    StoreEqBand(5, 12, 0.0, 2100, 0.707, EQ_TYPE_HP);
    // Refresh only reads the store: it sends nothing even though the stored values changed.
    page_->Refresh();
    EXPECT_TRUE(TakeWrites().empty());
    EXPECT_EQ(page_->DelayEdit(DELAY_CH_SUB)->text(), QStringLiteral("12.3ms"));
    EXPECT_EQ(page_->Spin(DELAY_CH_SUB)->GetPos(), 123);
    EXPECT_EQ(page_->Chart()->Value(DELAY_CH_SUB), 12.3f);
    EXPECT_TRUE(page_->ChannelRadio(DELAY_CH_SUB)->isChecked());
    EXPECT_FALSE(page_->SplitSlider(DELAY_CH_SUB)->isEnabled());
    EXPECT_FALSE(page_->SwitchBox(DELAY_CH_REAR_R)->isChecked());
    EXPECT_FALSE(page_->DelayEdit(DELAY_CH_REAR_R)->isEnabled());
    EXPECT_EQ(page_->SplitSlider(DELAY_CH_REAR_L)->GetPos(), 0);
    EXPECT_EQ(page_->SplitText(DELAY_CH_REAR_L)->text(), QStringLiteral("500Hz"));
    EXPECT_EQ(page_->SplitSlider(DELAY_CH_MAIN_R)->GetPos(), 16);
    EXPECT_EQ(page_->SplitText(DELAY_CH_MAIN_R)->text(), QStringLiteral("2100Hz"));
}

TEST_F(DelayPageTest, CaptionsFollowTheLanguage)
{
    EXPECT_EQ(page_->Caption(DELAY_CH_CENTER)->text(), QStringLiteral("中置"));
    EXPECT_EQ(page_->HighFreqRadio(0)->text(), QStringLiteral("高频延时"));
    // Language 1 gives the English captions; the page picks them up only when Relabel runs.
    SetLanguage(1);
    page_->Relabel();
    EXPECT_EQ(page_->Caption(DELAY_CH_CENTER)->text(), QStringLiteral("Center"));
    EXPECT_EQ(page_->Caption(DELAY_CH_TOP_R)->text(), QStringLiteral("Top R"));
    EXPECT_EQ(page_->SwitchBox(3)->text(), QStringLiteral("ON"));
    EXPECT_EQ(page_->HighFreqRadio(0)->text(), QStringLiteral("High Freq "));
    EXPECT_EQ(page_->ChannelRadio(7)->text(), QStringLiteral("Channel"));
}
} // namespace

namespace {
TEST_F(DelayPageTest, NavigationBarLeadsToTheOtherPagesOfTheGroup)
{
    ASSERT_NE(page_->NavBar(), nullptr);
    // The shell records each page it is asked to show; choice 7 leads to the compressor page and 5
    // to the sound-field page.
    page_->NavBar()->Choose(7);
    ASSERT_FALSE(shell_.shown.empty());
    EXPECT_EQ(shell_.shown.back(), PageKind::Comp);
    page_->NavBar()->Choose(5);
    EXPECT_EQ(shell_.shown.back(), PageKind::SoundField);
}
} // namespace
