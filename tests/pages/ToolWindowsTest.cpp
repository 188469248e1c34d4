// The machine settings and features windows on a recording sink: what their controls show,
// what they store and what they write.
#include "controls/CGdipButton.h"
#include "controls/CXBmpSlider.h"
#include "dsp/Dynamics.h"
#include "dsp/EqBands.h"
#include "dsp/Features.h"
#include "link/LinkState.h"
#include "link/MachineSettings.h"
#include "model/CmdVersion.h"
#include "model/DeviceMemory.h"
#include "model/ParamIds.h"
#include "model/ParamStore.h"
#include "pages/CSetDlg.h"
#include "pages/CloudnessDlg.h"
#include "pages/PagesFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QTest>

namespace {
void MoveTo(CXBmpSlider* s, int target)
{
    MoveSliderTo(s, target);
}

// Clicks a check box on its indicator (a click right of a short caption misses the box).
void Click(QCheckBox* box)
{
    // The x of 6 lands on the indicator, and half the height centres the click vertically.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

// Both the committed and the working machine settings are seeded with the same record before each
// test, so the tests start with no pending edits. Any later difference between the two copies
// comes from the dialog.
class SetDlgTest : public PagesFixture
{
protected:
    void SetUp() override
    {
        PagesFixture::SetUp();
        // Clears link state that earlier tests may have left behind before the record is written.
        ResetLinkState();
        // As a processor reports it: mic start 70 of 99, music start off, music max 80, the
        // panel locked with "Lock Mode", power-on mode M2, kept by mode.
        const MachineSettingsRecord record = {1, 70, 255, 99, 80, 1, 0x10, 7, 8, 9, 10, 11, 2};
        // Both copies get the same bytes, so later checks can compare them to learn whether an
        // action reached the working copy, the committed copy, or both.
        g_MachineSettings.Write(0, record);
        g_MachineSettingsWork.Write(0, record);
    }
    void TearDown() override
    {
        // Reset again so globals changed here do not leak into the next test.
        ResetLinkState();
        PagesFixture::TearDown();
    }
};

// Opening copies the committed record over the working one: the stale 5 set below is replaced, and
// the working copy reads 70 at the end.
TEST_F(SetDlgTest, OpeningShowsTheCommittedRecord)
{
    g_MachineSettingsWork.Set(MS_MIC_START, 5); // a stale edit is not shown
    ParamStore.SetInt(PRM_MICA_PHASE, 1);
    ParamStore.SetInt(PRM_MICB_PHASE, 0);
    // Session mode 2 is expected to check only mode button 2 of the four.
    shell_.session.mode = 2;
    CSetDlg dialog(&shell_);
    EXPECT_EQ(dialog.Slider(0)->GetPos(), 70);
    EXPECT_EQ(dialog.Value(0)->text(), "70");
    EXPECT_TRUE(dialog.StartEnable(0)->isChecked());
    EXPECT_EQ(dialog.Slider(1)->GetPos(), 0);
    EXPECT_FALSE(dialog.Slider(1)->IsSliderEnabled());
    EXPECT_FALSE(dialog.StartEnable(1)->isChecked());
    EXPECT_FALSE(dialog.Caption(1)->isEnabled());
    // A stored music start of 255 shows as off: the slider stands at 0 and is disabled, the
    // caption is greyed, and the value reads as invalid.
    EXPECT_EQ(dialog.Value(1)->text(), "无效");
    // The music start slider's range ends at the stored music maximum, 80.
    EXPECT_EQ(dialog.Slider(1)->GetRangeMax(), 80);
    EXPECT_EQ(dialog.Slider(3)->GetPos(), 80);
    EXPECT_EQ(dialog.Value(3)->text(), "80");
    EXPECT_TRUE(dialog.SaveModeButton(1)->isChecked());
    EXPECT_TRUE(dialog.LockPanelBox()->isChecked());
    EXPECT_FALSE(dialog.LockVolumeBox()->isChecked());
    EXPECT_TRUE(dialog.LockModeBox()->isChecked());
    EXPECT_TRUE(dialog.LockVolumeBox()->isEnabled());
    EXPECT_EQ(dialog.PowerOnBox()->currentIndex(), 2);
    EXPECT_EQ(dialog.PowerOnBox()->currentText(), "M2");
    // A phase value of 1 shows unchecked and 0 shows checked, so a checked box means phase 0.
    EXPECT_FALSE(dialog.PhaseBox(0)->isChecked());
    EXPECT_TRUE(dialog.PhaseBox(1)->isChecked());
    for (int m = 0; m < 4; ++m) {
        EXPECT_EQ(dialog.ModeButton(m)->IsChecked(), m == 2) << m;
    }
    EXPECT_EQ(g_MachineSettingsWork.Get(MS_MIC_START), 70);
    // Only user actions send anything; building the window must not.
    EXPECT_TRUE(TakeWrites().empty()) << "opening writes nothing";
}

// Slider 2 is the mic maximum. Dropping it from 99 to 50 clamps the start from 70 to 50 and
// shrinks the start range to end at 50.
TEST_F(SetDlgTest, LoweringTheMicMaximumPullsTheStartSliderDownAndWritesTheVolume)
{
    CSetDlg dialog(&shell_);
    dialog.show();
    TakeWrites();
    MoveTo(dialog.Slider(2), 50);
    EXPECT_EQ(dialog.Value(2)->text(), "50");
    EXPECT_EQ(dialog.Slider(0)->GetPos(), 50);
    EXPECT_EQ(dialog.Slider(0)->GetRangeMax(), 50);
    EXPECT_EQ(dialog.Value(0)->text(), "50");
    EXPECT_EQ(g_MachineSettingsWork.Get(MS_MIC_START), 50);
    EXPECT_EQ(g_MachineSettingsWork.Get(MS_MIC_MAX), 50);
    const auto writes = TakeWrites();
    // Parameters 20 and 33 on target 1 both receive the new volume as a fraction: 50 becomes 0.5.
    for (int param : {20, 33}) {
        const ParamWrite* w = Find(writes, 1, param);
        ASSERT_NE(w, nullptr) << param;
        EXPECT_FLOAT_EQ(w->floats.at(0), 0.5f);
    }
    // Sliders change only the working copy; the committed copy keeps 99.
    EXPECT_EQ(g_MachineSettings.Get(MS_MIC_MAX), 99) << "the committed copy waits for Apply";
    EXPECT_GT(shell_.masterVolumesChanged, 0) << "the ribbon is not told of the new volume";

    // The start slider writes the volume at once.
    MoveTo(dialog.Slider(0), 30);
    const auto again = TakeWrites();
    const ParamWrite* w = Find(again, 1, 20);
    ASSERT_NE(w, nullptr);
    EXPECT_FLOAT_EQ(w->floats.at(0), 0.3f);
    EXPECT_EQ(g_MachineSettingsWork.Get(MS_MIC_START), 30);
}

// The start slider is pulled down only when it stands above the new maximum: a stored start
// above an earlier, lower maximum stands at that maximum and stays unsent and unchanged.
TEST_F(SetDlgTest, RaisingTheMaximumAboveWhereTheStartSliderStandsSendsNothing)
{
    // A stored start of 90 above a maximum of 40: the slider is held at 40, but the value label
    // shows the stored 90.
    const MachineSettingsRecord record = {1, 90, 255, 40, 80, 1, 0x10, 7, 8, 9, 10, 11, 2};
    g_MachineSettings.Write(0, record);
    CSetDlg dialog(&shell_);
    dialog.show();
    ASSERT_EQ(dialog.Slider(0)->GetPos(), 40);
    ASSERT_EQ(dialog.Value(0)->text(), "90");
    TakeWrites();
    MoveTo(dialog.Slider(2), 60);
    // The maximum rises from 40 to 60 while the slider stands at 40, so there is no clamp, no
    // write, and the stored 90 is kept even though it now exceeds the maximum.
    EXPECT_TRUE(TakeWrites().empty()) << "the start slider stood at 40, below the new maximum";
    EXPECT_EQ(g_MachineSettingsWork.Get(MS_MIC_START), 90);
    EXPECT_EQ(g_MachineSettingsWork.Get(MS_MIC_MAX), 60);
    EXPECT_EQ(dialog.Slider(0)->GetPos(), 40);
    EXPECT_EQ(dialog.Slider(0)->GetRangeMax(), 60);
    EXPECT_EQ(dialog.Value(0)->text(), "90");

    // Below where it stands, it is pulled down and written.
    MoveTo(dialog.Slider(2), 30);
    EXPECT_EQ(g_MachineSettingsWork.Get(MS_MIC_START), 30);
    EXPECT_EQ(dialog.Slider(0)->GetPos(), 30);
    EXPECT_NE(Find(TakeWrites(), 1, 20), nullptr);
}

// What the window shows is what Apply sends: stored maxima and a power-on mode outside the
// ranges show as stored.
TEST_F(SetDlgTest, MaximaAndPowerOnModeShowTheStoredBytes)
{
    // A mic maximum of 0, a music maximum of 200 and a power-on mode of 7 all lie outside the
    // controls' ranges.
    const MachineSettingsRecord record = {1, 70, 255, 0, 200, 1, 0x10, 7, 8, 9, 10, 11, 7};
    g_MachineSettings.Write(0, record);
    CSetDlg dialog(&shell_);
    // Labels show the stored bytes, while the sliders are clamped into their range of 1 to 99.
    EXPECT_EQ(dialog.Value(2)->text(), "0");
    EXPECT_EQ(dialog.Value(3)->text(), "200");
    EXPECT_EQ(dialog.Slider(2)->GetPos(), 1);
    EXPECT_EQ(dialog.Slider(3)->GetPos(), 99);
    // A power-on mode with no matching entry leaves the combo box with no selection and empty
    // text.
    EXPECT_EQ(dialog.PowerOnBox()->currentIndex(), -1);
    EXPECT_EQ(dialog.PowerOnBox()->currentText(), "");
    // Opening does not normalise out-of-range bytes, so Apply would send them as stored.
    EXPECT_EQ(WorkingMachineSettings(), record);
}

// Clearing the enable box stores 255, disables the slider and label, and moves the slider to 0.
TEST_F(SetDlgTest, ClearingEnableStores255AndShowsInvalidInEitherLanguage)
{
    CSetDlg dialog(&shell_);
    dialog.show();
    Click(dialog.StartEnable(0));
    EXPECT_EQ(g_MachineSettingsWork.Get(MS_MIC_START), 255);
    EXPECT_EQ(dialog.Value(0)->text(), "无效");
    EXPECT_FALSE(dialog.Slider(0)->IsSliderEnabled());
    EXPECT_FALSE(dialog.Value(0)->isEnabled());
    EXPECT_EQ(dialog.Slider(0)->GetPos(), 0);
    // Language 1 takes effect only after Relabel. These are the exact English table strings,
    // including the trailing space in the save mode caption.
    SetLanguage(1);
    dialog.Relabel();
    EXPECT_EQ(dialog.Value(0)->text(), "Invalid");
    EXPECT_EQ(dialog.StartEnable(0)->text(), "Enable");
    EXPECT_EQ(dialog.windowTitle(), "Machine Set");
    EXPECT_EQ(dialog.SaveModeButton(1)->text(), "By mode ");

    // Re-enabling takes its start from the current PRM_MIC_VOL, here 42, rather than restoring the
    // value held before it was cleared.
    ParamStore.SetInt(PRM_MIC_VOL, 42);
    Click(dialog.StartEnable(0));
    EXPECT_EQ(g_MachineSettingsWork.Get(MS_MIC_START), 42);
    EXPECT_EQ(dialog.Value(0)->text(), "42");
    EXPECT_TRUE(dialog.Slider(0)->IsSliderEnabled());
    EXPECT_EQ(dialog.Slider(0)->GetPos(), 42);
}

// The lock flags start at 0x10. Checking the volume lock gives 0x93, so that box sets the 0x83
// bits, and clearing it returns to 0x10.
TEST_F(SetDlgTest, LockBoxesSetTheirBitsAndFollowThePanelLock)
{
    CSetDlg dialog(&shell_);
    dialog.show();
    Click(dialog.LockVolumeBox());
    EXPECT_EQ(g_MachineSettingsWork.Get(MS_LOCK_FLAGS), 0x93);
    Click(dialog.LockVolumeBox());
    EXPECT_EQ(g_MachineSettingsWork.Get(MS_LOCK_FLAGS), 0x10);
    // Clearing the panel lock stores 0 and disables both subordinate lock boxes.
    Click(dialog.LockPanelBox());
    EXPECT_EQ(g_MachineSettingsWork.Get(MS_PANEL_LOCK), 0);
    EXPECT_FALSE(dialog.LockVolumeBox()->isEnabled());
    EXPECT_FALSE(dialog.LockModeBox()->isEnabled());

    QTest::mouseClick(dialog.SaveModeButton(0), Qt::LeftButton);
    EXPECT_EQ(g_MachineSettingsWork.Get(MS_VOLUME_SAVE_MODE), 0);
    dialog.PowerOnBox()->setFocus();
    // Down moves the power-on mode from index 2 to 3 and stores 3.
    QTest::keyClick(dialog.PowerOnBox(), Qt::Key_Down);
    EXPECT_EQ(g_MachineSettingsWork.Get(MS_POWER_ON_MODE), 3);
    // Lock, save mode and power-on edits stay in the working copy and are not sent.
    EXPECT_TRUE(TakeWrites().empty());
}

// Phase boxes skip the working copy: each click changes ParamStore and writes parameter 31 on
// target 1, with the new value as its first word.
TEST_F(SetDlgTest, PhaseBoxesWriteAtOnce)
{
    ParamStore.SetInt(PRM_MICA_PHASE, 1);
    CSetDlg dialog(&shell_);
    dialog.show();
    TakeWrites();
    Click(dialog.PhaseBox(0));
    EXPECT_EQ(ParamStore.GetInt(PRM_MICA_PHASE), 0);
    auto writes = TakeWrites();
    ASSERT_NE(Find(writes, 1, 31), nullptr);
    EXPECT_EQ(Find(writes, 1, 31)->firstWord, 0u);
    Click(dialog.PhaseBox(0));
    writes = TakeWrites();
    ASSERT_NE(Find(writes, 1, 31), nullptr);
    EXPECT_EQ(Find(writes, 1, 31)->firstWord, 1u);
}

TEST_F(SetDlgTest, CancelAndCloseRestoreTheWorkingCopyAndEnterDoesNothing)
{
    const MachineSettingsRecord committed = g_MachineSettings.Snapshot();
    auto* dialog = new CSetDlg(&shell_);
    // WA_DeleteOnClose lets the QPointer below prove that Cancel really closes and destroys the
    // window.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
    Click(dialog->LockVolumeBox());
    MoveTo(dialog->Slider(3), 40);
    ASSERT_NE(g_MachineSettingsWork.Snapshot(), committed);
    // Neither Return on the window nor Enter on the focused Apply button may apply or close
    // anything.
    QTest::keyClick(dialog, Qt::Key_Return);
    QTest::keyClick(dialog->ApplyButton(), Qt::Key_Enter);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(g_MachineSettings.Snapshot(), committed) << "Enter applied nothing";
    EXPECT_TRUE(shell_.infos.empty());

    QPointer<CSetDlg> alive(dialog);
    QTest::mouseClick(dialog->CancelButton(), Qt::LeftButton);
    // Deletion after close is posted as a deferred event, so it has to be flushed before the
    // pointer can read null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull()) << "Cancel closes the window";
    EXPECT_EQ(g_MachineSettingsWork.Snapshot(), committed);

    CSetDlg second(&shell_);
    second.show();
    Click(second.LockModeBox());
    // Closing through the close box must also restore the working copy from the committed one.
    second.close(); // the close box
    EXPECT_EQ(g_MachineSettingsWork.Snapshot(), committed);
}

// Apply copies the working record into the committed one and keeps the window open. It posts one
// notice whose text follows the current language and whose second value is 1100.
TEST_F(SetDlgTest, ApplyCommitsTheWorkingCopyAndShowsTheNotice)
{
    CSetDlg dialog(&shell_);
    dialog.show();
    Click(dialog.LockVolumeBox());
    QTest::mouseClick(dialog.ApplyButton(), Qt::LeftButton);
    EXPECT_EQ(g_MachineSettings.Get(MS_LOCK_FLAGS), 0x93);
    EXPECT_TRUE(dialog.isVisible()) << "the window stays";
    ASSERT_EQ(shell_.infos.size(), 1u);
    EXPECT_EQ(shell_.infos[0].first, "机器设置已生效!");
    EXPECT_EQ(shell_.infos[0].second, 1100);
    SetLanguage(1);
    QTest::mouseClick(dialog.ApplyButton(), Qt::LeftButton);
    EXPECT_EQ(shell_.infos.back().first, "Setting valid");
}

// Mode buttons ask the session to reset to that mode only while it is connected; otherwise a click
// records no call.
TEST_F(SetDlgTest, ModeButtonsResetOnlyWhileConnected)
{
    CSetDlg dialog(&shell_);
    dialog.show();
    QTest::mouseClick(dialog.ModeButton(2), Qt::LeftButton);
    EXPECT_TRUE(shell_.session.calls.empty());
    shell_.session.connected = true;
    QTest::mouseClick(dialog.ModeButton(2), Qt::LeftButton);
    EXPECT_EQ(shell_.session.calls, (std::vector<std::string>{"reset 2"}));
}

// The tests run with command version 21 and restore the previous value afterwards, because the
// features window changes behaviour with the version.
class FeaturesDlgTest : public PagesFixture
{
protected:
    void SetUp() override
    {
        PagesFixture::SetUp();
        previousVersion_ = g_nCmdVersion.load();
        g_nCmdVersion = 21;
    }
    void TearDown() override
    {
        g_nCmdVersion = previousVersion_;
        PagesFixture::TearDown();
    }

private:
    // This default is replaced in SetUp before any test can read it.
    int previousVersion_ = 1;
};

// The boost slider stores the negated level: 20 dB becomes a level of -20. It also changes the
// first two bytes of Block997 and writes parameter 70 on target 1.
TEST_F(FeaturesDlgTest, BoostSliderWritesMinusTheLevelAndRefreshShowsItAgain)
{
    CloudnessDlg dialog(&shell_);
    dialog.show();
    TakeWrites();
    MoveTo(dialog.SliderAt(CloudnessDlg::BOOST), 20);
    EXPECT_EQ(dialog.Value(CloudnessDlg::BOOST)->text(), "20dB");
    EXPECT_EQ(MicBoostLevel(), -20.0f);
    EXPECT_EQ(Block997.Get(0), 0xC1);
    EXPECT_EQ(Block997.Get(1), 0xA0);
    EXPECT_NE(Find(TakeWrites(), 1, 70), nullptr);

    // A second window reads the stored level back into its slider and label, and sends nothing
    // while doing so.
    CloudnessDlg other(&shell_);
    EXPECT_EQ(other.SliderAt(CloudnessDlg::BOOST)->GetPos(), 20);
    EXPECT_EQ(other.Value(CloudnessDlg::BOOST)->text(), "20dB");
    EXPECT_TRUE(TakeWrites().empty()) << "refreshing writes nothing";

    // The boost box sets two parameters at once and writes parameters 65 and 69.
    Click(dialog.BoxAt(CloudnessDlg::BOOST_ON));
    EXPECT_EQ(ParamStore.GetInt(PRM_MIC_BOOST_ON), 1);
    EXPECT_EQ(ParamStore.GetInt(PRM_MIC_BOOST_ON2), 1);
    const auto writes = TakeWrites();
    EXPECT_NE(Find(writes, 1, 65), nullptr);
    EXPECT_NE(Find(writes, 1, 69), nullptr);
}

TEST_F(FeaturesDlgTest, AgcLevelShowsTenthsAndItsText)
{
    ParamStore.SetFloat(PRM_MUSIC_AGC_LEVEL, -12.0f);
    ParamStore.SetInt(PRM_MUSIC_AGC_ON, 1);
    CloudnessDlg dialog(&shell_);
    dialog.show();
    EXPECT_EQ(dialog.SliderAt(CloudnessDlg::AGC_LEVEL)->GetPos(), -120);
    EXPECT_EQ(dialog.Value(CloudnessDlg::AGC_LEVEL)->text(), "-12.0dB");
    EXPECT_TRUE(dialog.BoxAt(CloudnessDlg::AGC_ON)->isChecked());
    TakeWrites();
    MoveTo(dialog.SliderAt(CloudnessDlg::AGC_LEVEL), -255);
    EXPECT_EQ(dialog.Value(CloudnessDlg::AGC_LEVEL)->text(), "-25.5dB");
    const auto writes = TakeWrites();
    const ParamWrite* w = Find(writes, 4, 18);
    ASSERT_NE(w, nullptr);
    EXPECT_FLOAT_EQ(w->floats.at(0), -25.5f);
}

// With command set 8 the AGC controls ignore the store and show off at -10.0 dB. Moving or
// clicking them changes nothing and writes nothing.
TEST_F(FeaturesDlgTest, CommandSet8ShowsAgcOffAtMinus10AndWritesNothing)
{
    ParamStore.SetFloat(PRM_MUSIC_AGC_LEVEL, -30.0f);
    ParamStore.SetInt(PRM_MUSIC_AGC_ON, 1);
    g_nCmdVersion = 8;
    CloudnessDlg dialog(&shell_);
    dialog.show();
    EXPECT_FALSE(dialog.BoxAt(CloudnessDlg::AGC_ON)->isChecked());
    EXPECT_EQ(dialog.SliderAt(CloudnessDlg::AGC_LEVEL)->GetPos(), -100);
    EXPECT_EQ(dialog.Value(CloudnessDlg::AGC_LEVEL)->text(), "-10.0dB");
    TakeWrites();
    MoveTo(dialog.SliderAt(CloudnessDlg::AGC_LEVEL), -200);
    Click(dialog.BoxAt(CloudnessDlg::AGC_ON));
    EXPECT_TRUE(TakeWrites().empty());
    EXPECT_EQ(ParamStore.GetFloat(PRM_MUSIC_AGC_LEVEL), -30.0f);
    EXPECT_EQ(dialog.Value(CloudnessDlg::AGC_LEVEL)->text(), "-10.0dB");
    EXPECT_EQ(dialog.SliderAt(CloudnessDlg::AGC_LEVEL)->GetPos(), -100);
    EXPECT_FALSE(dialog.BoxAt(CloudnessDlg::AGC_ON)->isChecked());
}

// The low-pass slider rewrites music EQ band 10 on target 4 as a low-pass at the chosen frequency
// with Q 0.707, sent as a 5-value write.
TEST_F(FeaturesDlgTest, LowPassAt120WritesMusicBand10)
{
    CloudnessDlg dialog(&shell_);
    dialog.show();
    TakeWrites();
    MoveTo(dialog.SliderAt(CloudnessDlg::LPF_FREQ), 120);
    EXPECT_EQ(dialog.Value(CloudnessDlg::LPF_FREQ)->text(), "120Hz");
    const EqBand band = LoadEqBand(4, 10);
    EXPECT_EQ(band.type, EQ_TYPE_LP);
    EXPECT_EQ(band.freq, 120);
    EXPECT_NEAR(band.q, 0.707, 1e-9);
    const auto writes = TakeWrites();
    const ParamWrite* w = Find(writes, 4, 10);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->count, 5);

    // The delay, gain, sub level and sub enable controls each store their value as shown and write
    // at once, as the four lookups below check.
    MoveTo(dialog.SliderAt(CloudnessDlg::LPF_DELAY), 10);
    EXPECT_EQ(ParamStore.GetInt(PRM_MUSIC_LPF_DELAY), 10);
    EXPECT_EQ(dialog.Value(CloudnessDlg::LPF_DELAY)->text(), "10ms");
    MoveTo(dialog.SliderAt(CloudnessDlg::LPF_GAIN), 250);
    EXPECT_EQ(ParamStore.GetInt(PRM_MUSIC_LPF_GAIN), 250);
    EXPECT_EQ(dialog.Value(CloudnessDlg::LPF_GAIN)->text(), "250%");
    MoveTo(dialog.SliderAt(CloudnessDlg::SUB_LEVEL), 35);
    EXPECT_EQ(ParamStore.GetInt(PRM_AUTOSUB_LEVEL), 35);
    EXPECT_EQ(dialog.Value(CloudnessDlg::SUB_LEVEL)->text(), "35%");
    Click(dialog.BoxAt(CloudnessDlg::SUB_ON));
    EXPECT_EQ(ParamStore.GetInt(PRM_AUTOSUB_ON), 1);
    const auto more = TakeWrites();
    EXPECT_NE(Find(more, 4, 30), nullptr);
    EXPECT_NE(Find(more, 4, 31), nullptr);
    EXPECT_NE(Find(more, 1, 58), nullptr);
    EXPECT_NE(Find(more, 1, 57), nullptr);
}

// The level is byte 14 of the status read as signed: 0xE2 is 226, and 226 - 256 = -30. A 300 ms
// timer repeats the update.
TEST_F(FeaturesDlgTest, CurrentMusicLevelIsStatusByte14SignedEvery300Ms)
{
    shell_.session.status14 = 0xE2;
    CloudnessDlg dialog(&shell_);
    EXPECT_EQ(dialog.MusicLevel()->text(), "-30dB");
    shell_.session.status14 = 0x03;
    dialog.UpdateMusicLevel();
    EXPECT_EQ(dialog.MusicLevel()->text(), "3dB");
    EXPECT_TRUE(dialog.LevelTimer().isActive());
    EXPECT_EQ(dialog.LevelTimer().interval(), 300);
}

// Captions come from the language table: the boost box reads "ON " with a trailing space and the
// AGC box reads "ON", and both must match exactly.
TEST_F(FeaturesDlgTest, TextsComeFromTheTableInBothLanguages)
{
    CloudnessDlg dialog(&shell_);
    EXPECT_EQ(dialog.windowTitle(), "特色功能");
    EXPECT_EQ(dialog.BoxAt(CloudnessDlg::BOOST_ON)->text(), "启用");
    SetLanguage(1);
    dialog.Relabel();
    EXPECT_EQ(dialog.windowTitle(), "Features");
    EXPECT_EQ(dialog.BoxAt(CloudnessDlg::BOOST_ON)->text(), "ON ");
    EXPECT_EQ(dialog.BoxAt(CloudnessDlg::AGC_ON)->text(), "ON");
}
} // namespace
