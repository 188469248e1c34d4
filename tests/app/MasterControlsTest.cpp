// The ribbon's master controls: both copies, the store, the exact writes, limits, notices,
// keys, the step click and the wheel.
#include "AppFixture.h"
#include "app/CInfoDlg.h"
#include "app/CKW4620v13View.h"
#include "app/CRibbonBar.h"
#include "model/ParamStore.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QWheelEvent>

namespace {
struct SliderCase
{
    const char* name;
    int inputId;
    int outputId;
    int cell;
    int position;
    std::vector<ParamWrite> writes; // floats only need the first value and the count
};

// Drags a slider's thumb to a position, as the mouse would.
void Drag(QSlider* slider, int position)
{
    // Holding the slider down while moving makes Qt emit sliderMoved and, on release,
    // sliderReleased, as a real drag does, so handlers listening to either signal run.
    slider->setSliderDown(true);
    slider->setSliderPosition(position);
    slider->setSliderDown(false);
}

QSlider* SliderById(const CRibbonBar& ribbon, int id)
{
    // EXPECT is used rather than ASSERT because gtest's ASSERT macros only work in void functions;
    // on a miss the message names the id and null is returned.
    auto* slider = qobject_cast<QSlider*>(ribbon.FindCommand(id));
    EXPECT_NE(slider, nullptr) << "no slider " << id;
    return slider;
}

void ExpectWrites(const std::vector<ParamWrite>& actual, const std::vector<ParamWrite>& expected)
{
    // The size is asserted first so the loop below never indexes past the end of either list.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(actual[i].block, expected[i].block);
        EXPECT_EQ(actual[i].param, expected[i].param);
        EXPECT_EQ(actual[i].count, expected[i].count);
        // For float writes, every value in the actual write is checked against the one expected
        // value, so a write with count 2 or 6 needs only its first value listed; integer writes
        // compare only firstWord.
        if (!expected[i].floats.empty()) {
            for (float v : actual[i].floats) {
                EXPECT_FLOAT_EQ(v, expected[i].floats[0]);
            }
        } else {
            EXPECT_EQ(actual[i].firstWord, expected[i].firstWord);
        }
    }
}

// Builds an expected float write with a single value and firstWord 0, which sends ExpectWrites
// down the float branch.
ParamWrite F(int block, int param, int count, float value)
{
    return ParamWrite{block, param, count, {value}, 0};
}

// Builds an expected integer write with count 1 and no floats, which sends ExpectWrites down the
// firstWord branch.
ParamWrite I(int block, int param, uint32_t word)
{
    return ParamWrite{block, param, 1, {}, word};
}
} // namespace

class MasterSliders : public AppFixture
{
};

// Each case is run twice, once per ribbon copy, checking that the other copy follows, that the
// store holds the position, and that the writes match exactly.
TEST_F(MasterSliders, MoveOnEitherCategory_MovesOtherCopyStoresAndWritesExactly)
{
    const std::vector<SliderCase> cases = {
        {"mic", 32829, 32858, PRM_MIC_VOL, 37, {F(1, 0x14, 1, 0.37f), F(1, 0x21, 1, 0.37f)}},
        {"reverb", 32830, 32861, PRM_REVERB_VOL, 12, {F(3, 0x1A, 2, 0.12f)}},
        {"echo", 32806, 32864, PRM_ECHO_VOL, 99, {F(2, 0x1C, 2, 0.99f)}},
        {"music", 32831, 32867, PRM_MUSIC_VOL, 64, {F(4, 0x0B, 6, 0.64f)}},
        {"spdif", 32851, 32870, PRM_SPDIF_GAIN, 100, {F(4, 0x0C, 2, 1.0f)}},
        {"aux1", 32852, 32873, PRM_AUX1_GAIN, 55, {F(4, 0x0D, 2, 0.55f)}},
        {"aux2", 32853, 32876, PRM_AUX2_GAIN, 3, {F(4, 0x0E, 2, 0.03f)}},
        {"noise gate", 32846, 32879, PRM_MUSIC_NG_THRESHOLD, 42, {F(4, 0x18, 1, 0.0042f)}},
        {"pitch", 32841, 32880, PRM_MUSIC_PITCH, 4, {I(4, 0x13, 9)}},
    };
    for (const SliderCase& c : cases) {
        for (int category : {CRibbonBar::INPUT, CRibbonBar::OUTPUT}) {
            SCOPED_TRACE(std::string(c.name) + (category ? " output" : " input"));
            Ribbon().SelectCategory(category);
            // Writes left over from earlier steps are taken and dropped, so the comparison at the
            // end covers only this drag.
            TakeWrites();
            const int movedId = category == CRibbonBar::INPUT ? c.inputId : c.outputId;
            const int otherId = category == CRibbonBar::INPUT ? c.outputId : c.inputId;
            // The output run drags to one below the input position, so it is a real change from
            // the value the input run left. For example, mic goes to 37 on input and then 36 on
            // output, expecting 0.36.
            const int position = category == CRibbonBar::INPUT ? c.position : c.position - 1;
            Drag(SliderById(Ribbon(), movedId), position);
            EXPECT_EQ(SliderById(Ribbon(), otherId)->value(), position);
            EXPECT_EQ(ParamStore.GetInt(c.cell), position);
            std::vector<ParamWrite> expected = c.writes;
            for (auto& w : expected) {
                if (!w.floats.empty()) {
                    // The noise gate is scaled by 10000 and the others by 100. For example, 42
                    // gives 0.0042 and spdif at 100 gives 1.0. A pitch position becomes the word
                    // position + 5, so 4 gives 9 and 3 gives 8.
                    w.floats[0] = c.cell == PRM_MUSIC_NG_THRESHOLD
                                      ? static_cast<float>(position) / 10000.0f
                                      : static_cast<float>(position) / 100.0f;
                } else {
                    w.firstWord = static_cast<uint32_t>(position + 5);
                }
            }
            ExpectWrites(TakeWrites(), expected);
        }
    }
}

TEST_F(MasterSliders, MicAboveMachineMaximum_ShowsNoticeAndHoldsBothCopiesAtMaximum)
{
    // With a machine limit of 80, dragging to 95 must stop at 80 in both copies, in the store, in
    // the writes (0.8) and in the caption label.
    session_->micMax = 80;
    Drag(SliderById(Ribbon(), 32829), 95);
    EXPECT_TRUE(InfoVisible());
    EXPECT_EQ(InfoText(), QString("不能超过最大话筒音量!"));
    EXPECT_EQ(SliderById(Ribbon(), 32829)->value(), 80);
    EXPECT_EQ(SliderById(Ribbon(), 32858)->value(), 80);
    EXPECT_EQ(ParamStore.GetInt(PRM_MIC_VOL), 80);
    ExpectWrites(TakeWrites(), {F(1, 0x14, 1, 0.8f), F(1, 0x21, 1, 0.8f)});
    EXPECT_EQ(qobject_cast<QLabel*>(Ribbon().FindCommand(32857))->text(), QString("话筒音量: 80"));
}

TEST_F(MasterSliders, MusicAboveMachineMaximum_IsHeldToo)
{
    session_->musicMax = 60;
    // Language 1 gives the English notice texts that are checked here.
    SetLanguage(1);
    Drag(SliderById(Ribbon(), 32831), 70);
    EXPECT_EQ(ParamStore.GetInt(PRM_MUSIC_VOL), 60);
    EXPECT_EQ(InfoText(), QString("Music vol can't over max value!"));
    ExpectWrites(TakeWrites(), {F(4, 0x0B, 6, 0.6f)});
}

TEST_F(MasterSliders, VolumeMovedWhileMuted_WarnsAndStillWrites)
{
    // The echo is muted in the store first. The drag must still write 0.2 and only add a notice.
    ParamStore.SetInt(PRM_ECHO_MUTE, 1);
    Drag(SliderById(Ribbon(), 32806), 20);
    EXPECT_EQ(InfoText(), QString("当前是静音状态"));
    ExpectWrites(TakeWrites(), {F(2, 0x1C, 2, 0.2f)});
}

TEST_F(MasterSliders, InputLevelMovedWhileInputOff_WarnsAndStillWrites)
{
    SetLanguage(1);
    // Only Aux1 on.
    qobject_cast<QCheckBox*>(Ribbon().FindCommand(32844))->click();
    EXPECT_EQ(ParamStore.GetInt(PRM_AUX1_ON), 100);
    EXPECT_TRUE(qobject_cast<QCheckBox*>(Ribbon().FindCommand(32874))->isChecked());
    ExpectWrites(TakeWrites(), {F(4, 0x16, 1, 1.0f)});

    // With only Aux1 on, moving the spdif level raises the inactive-input notice but still writes
    // 0.3.
    Drag(SliderById(Ribbon(), 32851), 30);
    EXPECT_TRUE(InfoVisible());
    EXPECT_EQ(InfoText(), QString("Inactive Input"));
    ExpectWrites(TakeWrites(), {F(4, 0x0C, 2, 0.3f)});
    EXPECT_EQ(qobject_cast<QLabel*>(Ribbon().FindCommand(32869))->text(), QString("Input Vol: 30"));

    // Aux1 itself is on: no notice.
    View().InfoDlg()->hide();
    Drag(SliderById(Ribbon(), 32852), 31);
    EXPECT_FALSE(InfoVisible());
}

TEST_F(MasterSliders, PitchMinusThree_CaptionsAndWritesTwo)
{
    // Pitch -3 is written as the word 2, following the same +5 offset: -3 + 5 = 2.
    Drag(SliderById(Ribbon(), 32841), -3);
    const auto& input = Ribbon().Copy(CRibbonBar::INPUT);
    const auto& output = Ribbon().Copy(CRibbonBar::OUTPUT);
    EXPECT_EQ(input.panels[5]->Caption()->text(), QString("音乐变调:-3"));
    EXPECT_EQ(output.pitchSlider->value(), -3);
    ExpectWrites(TakeWrites(), {I(4, 0x13, 2)});
    // Switching the language re-captions the existing panels. A zero pitch is shown with a plus
    // sign, as "+0".
    SetLanguage(1);
    EXPECT_EQ(output.panels[5]->Caption()->text(), QString("Music Pitch:-3"));
    Drag(SliderById(Ribbon(), 32880), 0);
    EXPECT_EQ(input.panels[5]->Caption()->text(), QString("Music Pitch:+0"));
}

TEST_F(MasterSliders, TrackClick_MovesExactlyOneUnitTowardsTheClick)
{
    QSlider* slider = SliderById(Ribbon(), 32829);
    Drag(slider, 50);
    TakeWrites();
    // The resize gives the slider enough width for the click points near each end to land on its
    // track.
    frame_->resize(1280, 800);
    QApplication::processEvents();
    // A click 3 pixels from the right end must move the slider by exactly one unit, from 50 to 51,
    // not by a page step. The click at x = 2 then moves it back to 50. Each click writes the mic
    // pair once.
    QTest::mouseClick(slider, Qt::LeftButton, {},
                      QPoint(slider->width() - 3, slider->height() / 2));
    EXPECT_EQ(slider->value(), 51);
    EXPECT_EQ(SliderById(Ribbon(), 32858)->value(), 51);
    QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(2, slider->height() / 2));
    EXPECT_EQ(slider->value(), 50);
    ExpectWrites(TakeWrites(), {F(1, 0x14, 1, 0.51f), F(1, 0x21, 1, 0.51f), F(1, 0x14, 1, 0.50f),
                                F(1, 0x21, 1, 0.50f)});
}

TEST_F(MasterSliders, Wheel_TurnsTheControlUnderTheCursorOnly)
{
    frame_->resize(1280, 800);
    QApplication::processEvents();
    // The event goes to the ribbon at the widget's centre mapped into ribbon coordinates, so the
    // ribbon must pick the control by cursor position. A delta of 120 is one notch, and one notch
    // is one unit.
    const auto wheel = [this](QWidget* over, int delta) {
        const QPoint at = over->mapTo(&Ribbon(), over->rect().center());
        QWheelEvent event(at, Ribbon().mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&Ribbon(), &event);
    };
    const auto& copy = Ribbon().Copy(CRibbonBar::INPUT);
    // Anywhere over the reverb panel, even its caption.
    wheel(copy.panels[1]->Caption(), 120);
    EXPECT_EQ(ParamStore.GetInt(PRM_REVERB_VOL), 1);
    // Pitch -1 gives the word 4, which is -1 + 5.
    wheel(copy.pitchSlider, -120);
    EXPECT_EQ(ParamStore.GetInt(PRM_MUSIC_PITCH), -1);
    wheel(copy.inputSlider[2], 120);
    EXPECT_EQ(ParamStore.GetInt(PRM_AUX2_GAIN), 1);
    ExpectWrites(TakeWrites(), {F(3, 0x1A, 2, 0.01f), I(4, 0x13, 4), F(4, 0x0E, 2, 0.01f)});
    // The load panel turns nothing.
    wheel(copy.panels[6], 120);
    EXPECT_TRUE(TakeWrites().empty());
}

class MasterKeys : public AppFixture
{
};

// From 40 the cases expect steps of 5 up to 50, then steps of 2.
TEST_F(MasterKeys, WFiveTimesFromForty_Gives45_50_52_54_56)
{
    ParamStore.SetInt(PRM_MIC_VOL, 40);
    std::vector<int> seen;
    for (int i = 0; i < 5; ++i) {
        QTest::keyClick(frame_.get(), Qt::Key_W);
        seen.push_back(ParamStore.GetInt(PRM_MIC_VOL));
    }
    EXPECT_EQ(seen, (std::vector<int>{45, 50, 52, 54, 56}));
    EXPECT_EQ(SliderById(Ribbon(), 32829)->value(), 56);
    EXPECT_EQ(SliderById(Ribbon(), 32858)->value(), 56);
    // One pair of mic writes per key press, not one per widget the key passes.
    EXPECT_EQ(TakeWrites().size(), 10u);
}

TEST_F(MasterKeys, StepsFollowTheStoredValueAndCtrl)
{
    struct Case
    {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        int cell;
        int from;
        int to;
    };
    // Across these cases the step is 5 below 50, 2 from 50 up, and 1 with Ctrl. A step down from 3
    // stops at 0, and a step up from 98 lands on 99.
    const std::vector<Case> cases = {
        {Qt::Key_Q, {}, PRM_MUSIC_VOL, 98, 99},
        {Qt::Key_A, {}, PRM_MUSIC_VOL, 50, 48},
        {Qt::Key_A, {}, PRM_MUSIC_VOL, 3, 0},
        {Qt::Key_E, {}, PRM_ECHO_VOL, 49, 54},
        {Qt::Key_D, Qt::ControlModifier, PRM_ECHO_VOL, 49, 48},
        {Qt::Key_R, Qt::ControlModifier, PRM_REVERB_VOL, 10, 11},
        {Qt::Key_F, {}, PRM_REVERB_VOL, 60, 58},
        {Qt::Key_S, Qt::ControlModifier, PRM_MIC_VOL, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QTest::toString(QKeySequence(c.key)));
        ParamStore.SetInt(c.cell, c.from);
        QTest::keyClick(frame_.get(), c.key, c.mods);
        EXPECT_EQ(ParamStore.GetInt(c.cell), c.to);
    }
}

TEST_F(MasterKeys, CtrlSAtZero_StaysZeroAndAsksToSave)
{
    // Ctrl+S with the mic at 0 leaves it at 0. The only session call recorded is the save request.
    QTest::keyClick(frame_.get(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(ParamStore.GetInt(PRM_MIC_VOL), 0);
    EXPECT_EQ(SliderById(Ribbon(), 32829)->value(), 0);
    EXPECT_EQ(session_->calls, (std::vector<std::string>{"save file"}));
}

TEST_F(MasterKeys, MuteLetters_ToggleAndAnnounceOnlyGoingOn)
{
    SetLanguage(1);
    struct Case
    {
        Qt::Key key;
        int cell;
        int muteId;
        const char* notice;
    };
    const std::vector<Case> cases = {{Qt::Key_X, PRM_MIC_MUTE, 32859, "Mic Muted"},
                                     {Qt::Key_Z, PRM_MUSIC_MUTE, 32868, "Music Muted"},
                                     {Qt::Key_C, PRM_ECHO_MUTE, 32865, "Echo muted"},
                                     {Qt::Key_V, PRM_REVERB_MUTE, 32862, "Reverb muted"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.notice);
        // The dialog is hidden before each press, so each visibility or text check belongs to that
        // press. The first press turns the mute on with a notice, and the second turns it off
        // silently.
        View().InfoDlg()->hide();
        QTest::keyClick(frame_.get(), c.key);
        EXPECT_EQ(ParamStore.GetInt(c.cell), 1);
        EXPECT_TRUE(qobject_cast<QCheckBox*>(Ribbon().FindCommand(c.muteId))->isChecked());
        EXPECT_EQ(InfoText(), QString(c.notice));
        View().InfoDlg()->hide();
        QTest::keyClick(frame_.get(), c.key);
        EXPECT_EQ(ParamStore.GetInt(c.cell), 0);
        EXPECT_FALSE(InfoVisible());
    }
}

TEST_F(MasterKeys, MusicUnmute_FadesInWithTenWritesEndingAtOne)
{
    // The first click mutes the music, written as 0.0. Pauses are cleared afterwards, so only the
    // fade's pauses are counted.
    qobject_cast<QCheckBox*>(Ribbon().FindCommand(32850))->click();
    ExpectWrites(TakeWrites(), {F(4, 0x0F, 2, 0.0f)});
    pauses_.clear();
    // Unmuting from the other copy's box writes 10 steps: i/10 for i from 0 to 8, then 1.0. There
    // are 9 pauses of 30 between them, and the first copy's box ends up unchecked.
    qobject_cast<QCheckBox*>(Ribbon().FindCommand(32868))->click();
    const auto writes = TakeWrites();
    ASSERT_EQ(writes.size(), 10u);
    for (size_t i = 0; i < writes.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(writes[i].block, 4);
        EXPECT_EQ(writes[i].param, 0x0F);
        ASSERT_EQ(writes[i].floats.size(), 2u);
        const float expected = i == 9 ? 1.0f : static_cast<float>(i) / 10.0f;
        EXPECT_FLOAT_EQ(writes[i].floats[0], expected);
        EXPECT_FLOAT_EQ(writes[i].floats[1], expected);
    }
    EXPECT_EQ(pauses_, std::vector<int>(9, 30));
    EXPECT_EQ(ParamStore.GetInt(PRM_MUSIC_MUTE), 0);
    EXPECT_FALSE(qobject_cast<QCheckBox*>(Ribbon().FindCommand(32850))->isChecked());
}

TEST_F(MasterKeys, OtherMutesAndInputBoxes_WritePassValues)
{
    const auto click = [this](int id) {
        qobject_cast<QCheckBox*>(Ribbon().FindCommand(id))->click();
    };
    // Checking a mute box writes 0 to the mic pair, and the box in the other copy writes 1 back.
    // The input boxes store 100 or 0 and write 1.0 or 0.0.
    click(32847);
    ExpectWrites(TakeWrites(), {F(1, 0x20, 1, 0.0f), F(1, 0x2D, 1, 0.0f)});
    click(32859);
    ExpectWrites(TakeWrites(), {F(1, 0x20, 1, 1.0f), F(1, 0x2D, 1, 1.0f)});
    click(32848);
    ExpectWrites(TakeWrites(), {F(3, 0x1B, 2, 0.0f)});
    click(32865);
    ExpectWrites(TakeWrites(), {F(2, 0x1D, 2, 0.0f)});
    click(32877);
    EXPECT_EQ(ParamStore.GetInt(PRM_AUX2_ON), 100);
    ExpectWrites(TakeWrites(), {F(4, 0x17, 1, 1.0f)});
    click(32845);
    EXPECT_EQ(ParamStore.GetInt(PRM_AUX2_ON), 0);
    ExpectWrites(TakeWrites(), {F(4, 0x17, 1, 0.0f)});
}

TEST_F(MasterKeys, TypingIntoATextField_TurnsNoVolume)
{
    // The line edit sits on the view's page and holds focus, so W should reach it as text and
    // leave the mic at 0.
    auto* edit = new QLineEdit(View().Host()->Page());
    edit->show();
    edit->setFocus();
    QApplication::setActiveWindow(frame_.get());
    QTest::keyClick(edit, Qt::Key_W);
    EXPECT_EQ(ParamStore.GetInt(PRM_MIC_VOL), 0);
    EXPECT_EQ(edit->text(), QString("w"));
}

TEST_F(MasterKeys, KeyFromThePlatform_StepsOnceThoughItPassesWindowAndWidgets)
{
    ParamStore.SetInt(PRM_MIC_VOL, 40);
    frame_->activateWindow();
    QApplication::setActiveWindow(frame_.get());
    // The checkbox is given focus so that the key, sent through the window handle, passes both the
    // window and a focused widget. Each press must still step only once, from 40 to 45 and then to
    // 50.
    Ribbon().FindCommand(32847)->setFocusPolicy(Qt::StrongFocus);
    Ribbon().FindCommand(32847)->setFocus();
    ASSERT_NE(frame_->windowHandle(), nullptr);
    QTest::keyClick(frame_->windowHandle(), Qt::Key_W);
    EXPECT_EQ(ParamStore.GetInt(PRM_MIC_VOL), 45);
    QTest::keyClick(frame_->windowHandle(), Qt::Key_W);
    EXPECT_EQ(ParamStore.GetInt(PRM_MIC_VOL), 50);
}
