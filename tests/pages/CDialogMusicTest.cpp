/*
 * Drives the mic and music input page against the recording processor and the parameter store: the
 * routing radios and per-port volume and noise-gate sliders, the effect parameter list with its
 * shared slider and edit box, the EQ panel that follows the chosen view, copy and paste between
 * EQs, the meters and the two languages. Each test starts from a freshly shown page with the
 * writes of opening already drained, so TakeWrites and the sink's reports hold what the test
 * itself caused. Checks go both ways: the store or stored EQ bands after a UI action, and the UI
 * after a store change and a refresh.
 */
#include "pages/CDialogMusic.h"

#include "controls/CGdipButton.h"
#include "controls/CPeakMeterCtrl.h"
#include "controls/CXBmpSlider.h"
#include "dsp/EqBands.h"
#include "eq/CEqBandList.h"
#include "eq/CEqPanel.h"
#include "eq/CSmallEqPanel.h"
#include "eq/EqNotify.h"
#include "model/DeviceMemory.h"
#include "model/ParamIds.h"
#include "model/ParamStore.h"
#include "pages/CDialogEfx.h"
#include "pages/EqKinds.h"
#include "pages/PageGlobals.h"
#include "pages/PagesFixture.h"

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

#include <memory>

namespace {
// Owns the page under test; it is built on the fixture's shell, so pages it asks to show and
// notices it posts are recorded in shell_.
class MusicPageTest : public PagesFixture
{
protected:
    void SetUp() override
    {
        PagesFixture::SetUp();
        page_ = std::make_unique<CDialogMusic>(&shell_);
        page_->show();
        Settle();
        // Opening the page may write; draining here keeps those writes out of each test's counts.
        TakeWrites();
    }
    void TearDown() override
    {
        // The page is destroyed first, so it is gone before the fixture's own teardown runs.
        page_.reset();
        PagesFixture::TearDown();
    }

    // Column 2 of the parameter list holds a row's formatted value.
    QString RowValue(int row) const { return page_->ParamList()->item(row, 2)->text(); }

    // Moves slider 1000 one step towards `v` from v -/+ 1 with the keyboard, so the value
    // arrives through the slider's own notification.
    void MoveParamSlider(int v)
    {
        CXBmpSlider* s = page_->ParamSlider();
        // At the range minimum there is no v - 1 to start from, so the slider starts above v and
        // steps down; otherwise it starts below and steps up.
        const bool fromBelow = v > s->GetRangeMin();
        s->SetPos(fromBelow ? v - 1 : v + 1);
        s->setFocus();
        QTest::keyClick(s, fromBelow ? Qt::Key_Up : Qt::Key_Down);
        Settle();
        // The key must have landed exactly on v, which fails for a value outside the selected
        // row's range.
        ASSERT_EQ(s->GetPos(), v);
    }

    std::unique_ptr<CDialogMusic> page_;
};

TEST_F(MusicPageTest, OpeningAndRefreshing_SendNothing)
{
    // A stored band gives refreshing something to load; its own writes are drained before the
    // second page is made.
    SetMicAEqBand(3, 4, 5.0, 300, 0.8);
    TakeWrites();
    CDialogMusic other(&shell_);
    other.RefreshInputPage();
    other.SetInputView(EQ_KIND_MUSIC);
    other.ApplyLanguage();
    // Building, refreshing, switching view and relabelling a second page must report nothing to
    // the processor.
    EXPECT_TRUE(sink_.Reports().empty());
}

TEST_F(MusicPageTest, ChannelBForPort2_SendsPassValuesAndStoresRouting)
{
    // RouteRadio takes a zero-based port and channel, so (1, 1) is port 2 to channel B; the store
    // keeps 0 and 100 and the processor receives the same routing as 0.0 and 1.0.
    QTest::mouseClick(page_->RouteRadio(1, 1), Qt::LeftButton);
    EXPECT_EQ(ParamStore.GetInt(PRM_MICPORT2_TO_A), 0);
    EXPECT_EQ(ParamStore.GetInt(PRM_MICPORT2_TO_B), 100);
    const auto writes = TakeWrites();
    const ParamWrite* toA = Find(writes, 1, 24);
    const ParamWrite* toB = Find(writes, 1, 37);
    ASSERT_NE(toA, nullptr);
    ASSERT_NE(toB, nullptr);
    EXPECT_EQ(toA->floats.at(0), 0.0f);
    EXPECT_EQ(toB->floats.at(0), 1.0f);

    // Choosing channel A swaps both cells back.
    QTest::mouseClick(page_->RouteRadio(1, 0), Qt::LeftButton);
    EXPECT_EQ(ParamStore.GetInt(PRM_MICPORT2_TO_A), 100);
    EXPECT_EQ(ParamStore.GetInt(PRM_MICPORT2_TO_B), 0);
}

TEST_F(MusicPageTest, Refresh_ShowsRoutingAndPortSlidersFromTheStore)
{
    ParamStore.SetInt(PRM_MICPORT3_TO_A, 0);
    ParamStore.SetInt(PRM_MICPORT3_TO_B, 100);
    ParamStore.SetInt(PRM_MICPORT1_TO_A, 100);
    ParamStore.SetInt(PRM_MICPORT4_NG, 37);
    ParamStore.SetInt(PRM_MICPORT2_VOL, 81);
    // Port 3 stored to B checks the B radio of row 2, port 1 stored to A checks the A radio of row
    // 0, and sliders and value labels take the stored numbers.
    page_->RefreshInputPage();
    EXPECT_TRUE(page_->RouteRadio(2, 1)->isChecked());
    EXPECT_TRUE(page_->RouteRadio(0, 0)->isChecked());
    EXPECT_EQ(page_->NoiseGateSlider(3)->GetPos(), 37);
    EXPECT_EQ(page_->NoiseGateValue(3)->text(), "37");
    EXPECT_EQ(page_->VolumeSlider(1)->GetPos(), 81);
    EXPECT_EQ(page_->VolumeValue(1)->text(), "81");
}

TEST_F(MusicPageTest, PortSliders_StoreAndShowTheirValue)
{
    CXBmpSlider* vol = page_->VolumeSlider(2);
    vol->SetPos(59);
    vol->setFocus();
    // Arrow keys move a port slider by one: 59 to 60 here and 10 to 9 below, each stored and shown
    // as text.
    QTest::keyClick(vol, Qt::Key_Right);
    Settle();
    EXPECT_EQ(ParamStore.GetInt(PRM_MICPORT3_VOL), 60);
    EXPECT_EQ(page_->VolumeValue(2)->text(), "60");

    CXBmpSlider* gate = page_->NoiseGateSlider(0);
    gate->SetPos(10);
    gate->setFocus();
    QTest::keyClick(gate, Qt::Key_Left);
    Settle();
    EXPECT_EQ(ParamStore.GetInt(PRM_MICPORT1_NG), 9);
    EXPECT_EQ(page_->NoiseGateValue(0)->text(), "9");
}

TEST_F(MusicPageTest, EchoTimeOf2To6Ms_AlsoSetsTheReverbPredelay)
{
    // Row 5 is the echo time. 4 ms, inside 2 to 6 ms, also sets the reverb predelay to ten times
    // it, 40 ms, split over two cells whose sum is checked, and row 1 shows the new predelay.
    page_->SelectParam(5);
    MoveParamSlider(4);
    EXPECT_EQ(ParamStore.GetFloat(PRM_ECHOA_TIME), 4.0f);
    EXPECT_EQ(ParamStore.GetFloat(PRM_REVA_PREDELAY1) + ParamStore.GetFloat(PRM_REVA_PREDELAY2),
              40.0f);
    EXPECT_EQ(RowValue(1), "40ms");
    EXPECT_EQ(RowValue(5), "4ms");
    EXPECT_EQ(page_->ParamEdit()->text(), "4ms");

    // With the predelay set to 100 through row 1, an echo time of 7 ms lies outside 2 to 6 and
    // leaves it at 100.
    page_->SelectParam(1);
    MoveParamSlider(100);
    page_->SelectParam(5);
    MoveParamSlider(7);
    EXPECT_EQ(ParamStore.GetFloat(PRM_REVA_PREDELAY1) + ParamStore.GetFloat(PRM_REVA_PREDELAY2),
              100.0f);
    EXPECT_EQ(RowValue(1), "100ms");
}

TEST_F(MusicPageTest, ChannelBView_EditsChannelBCells)
{
    // In the channel B view ApplyParam writes channel B's cells: 3 ms gives B a 30 ms predelay,
    // while channel A's echo time stays at 217 and its reverb level at 0.
    page_->SetInputView(EQ_KIND_MIC_B);
    page_->SelectParam(5);
    page_->ApplyParam(5, 3);
    EXPECT_EQ(ParamStore.GetFloat(PRM_ECHOB_TIME), 3.0f);
    EXPECT_EQ(ParamStore.GetFloat(PRM_REVB_PREDELAY1) + ParamStore.GetFloat(PRM_REVB_PREDELAY2),
              30.0f);
    EXPECT_EQ(ParamStore.GetFloat(PRM_ECHOA_TIME), 217.0f);
    page_->ApplyParam(0, 66);
    EXPECT_EQ(ParamStore.GetInt(PRM_REVB_LEVEL), 66);
    EXPECT_EQ(ParamStore.GetInt(PRM_REVA_LEVEL), 0);
}

TEST_F(MusicPageTest, LevelWhileMuted_ShowsTheMuteNotice)
{
    struct Case
    {
        int row;
        int muteCell;
        int value;
        int language;
        const char* notice; // nullptr: none
    };
    // Rows 0 and 3 are the reverb and echo levels; raising either to a non-zero value while its
    // mute cell holds 1 posts one notice in the current language, with 1100 as its second value,
    // and a value of 0 posts none.
    const Case cases[] = {
        {0, PRM_REVERB_MUTE, 50, 0, "混响已静音"},
        {0, PRM_REVERB_MUTE, 50, 1, "Reverb vol is mute"},
        {0, PRM_REVERB_MUTE, 0, 0, nullptr},
        {3, PRM_ECHO_MUTE, 20, 0, "回声已静音"},
        {3, PRM_ECHO_MUTE, 20, 1, "Echo vol is mute"},
        {3, PRM_ECHO_MUTE, 0, 1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << " value " << c.value);
        SetLanguage(c.language);
        ParamStore.SetInt(c.muteCell, 1);
        shell_.infos.clear();
        page_->SelectParam(c.row);
        MoveParamSlider(c.value);
        if (c.notice) {
            ASSERT_EQ(shell_.infos.size(), 1u);
            EXPECT_EQ(shell_.infos[0].first, QString::fromUtf8(c.notice));
            EXPECT_EQ(shell_.infos[0].second, 1100);
        } else {
            EXPECT_TRUE(shell_.infos.empty());
        }
    }
    // With the reverb no longer muted, a level change posts nothing.
    ParamStore.SetInt(PRM_REVERB_MUTE, 0);
    shell_.infos.clear();
    page_->ApplyParam(0, 50);
    EXPECT_TRUE(shell_.infos.empty());
}

TEST_F(MusicPageTest, RowsShowFormattedValues)
{
    struct Case
    {
        int row;
        int value;
        int language;
        const char* text;
    };
    // Row 2 maps slider 0 to 40 ms and 100 to 5000 ms; row 7 shows 1 as the word for off in each
    // language and other values in hertz; rows 0 and 6 are percentages.
    const Case cases[] = {
        {2, 0, 0, "40ms"},   {2, 100, 0, "5000ms"}, {7, 1, 0, "关闭"},
        {7, 1, 1, "Off"},    {7, 5, 1, "5Hz"},      {6, 20, 0, "20%"},
        {0, 100, 0, "100%"}, {4, 3, 0, "3ms"},      {5, 260, 1, "260ms"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << " value " << c.value);
        SetLanguage(c.language);
        // Relabel applies the case's language before the row is formatted.
        page_->Relabel();
        page_->SelectParam(c.row);
        page_->ApplyParam(c.row, c.value);
        EXPECT_EQ(RowValue(c.row), QString::fromUtf8(c.text));
        EXPECT_EQ(page_->ParamEdit()->text(), QString::fromUtf8(c.text));
    }
}

TEST_F(MusicPageTest, SelectParam_SetsRangeValueAndCaption)
{
    // A stored 5 lies below row 6's 20 to 90 range: the slider is held at 20 while the edit box
    // still shows the stored 5%.
    ParamStore.SetInt(PRM_ECHOA_DECAY, 5); // below the row's range
    page_->RefreshInputPage();
    page_->SelectParam(6);
    EXPECT_EQ(page_->ParamSlider()->GetRangeMin(), 20);
    EXPECT_EQ(page_->ParamSlider()->GetRangeMax(), 90);
    EXPECT_EQ(page_->ParamSlider()->GetPos(), 20);
    EXPECT_EQ(page_->ParamEdit()->text(), "5%");
    EXPECT_EQ(page_->ParamCaption()->text(), QString::fromUtf8("回声衰减比例"));
    EXPECT_EQ(page_->ParamRow(), 6);

    SetLanguage(1);
    page_->Relabel();
    EXPECT_EQ(page_->ParamCaption()->text(), "Echo Vol Decay");
    EXPECT_EQ(page_->ParamList()->item(7, 1)->text(), "Shift Frequency");
    EXPECT_EQ(page_->ParamList()->horizontalHeaderItem(1)->text(), "Parameter name");
}

TEST_F(MusicPageTest, WheelOnTheParameterList_StepsTheSelectedParameter)
{
    page_->ApplyParam(0, 30);
    page_->SelectParam(0); // slider 1000 at the stored 30
    // The wheel event is sent to the list's viewport; the test first makes the page the active
    // window and the list the focus widget, and asserts that it is.
    QApplication::setActiveWindow(page_.get());
    page_->ParamList()->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), page_->ParamList());
    QWidget* viewport = page_->ParamList()->viewport();
    const QPoint at = viewport->rect().center();
    // One notch up, 120, raises the reverb level from 30 to 31.
    QWheelEvent up(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                   Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &up);
    EXPECT_EQ(ParamStore.GetInt(PRM_REVA_LEVEL), 31);
    // The downward turn of -360 is expected to leave the level at 30 and the slider with it.
    QWheelEvent down(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, -360), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &down);
    EXPECT_EQ(ParamStore.GetInt(PRM_REVA_LEVEL), 30);
    EXPECT_EQ(page_->ParamSlider()->GetPos(), 30);
}

TEST_F(MusicPageTest, MusicView_DisablesTheEffectControlsAndTitlesThePanel)
{
    for (int language = 0; language < 2; ++language) {
        SetLanguage(language);
        page_->Relabel();
        // View button 2 selects the music view in each language: the effect list, slider, edit and
        // both small panels are disabled, the EQ panel takes the music kind and title, and
        // clicking the disabled reverb panel opens no page.
        QTest::mouseClick(page_->ViewButton(2), Qt::LeftButton);
        EXPECT_EQ(g_nInputView.load(), EQ_KIND_MUSIC);
        EXPECT_TRUE(page_->ViewButton(2)->IsChecked());
        EXPECT_FALSE(page_->ViewButton(0)->IsChecked());
        EXPECT_FALSE(page_->ParamList()->isEnabled());
        EXPECT_FALSE(page_->ParamSlider()->isEnabled());
        EXPECT_FALSE(page_->ParamEdit()->isEnabled());
        EXPECT_FALSE(page_->ReverbPanel()->isEnabled());
        EXPECT_FALSE(page_->EchoPanel()->isEnabled());
        EXPECT_EQ(page_->Panel()->Kind(), EQ_KIND_MUSIC);
        EXPECT_EQ(page_->Panel()->Language(), language);
        EXPECT_STREQ(EqKindTitle(page_->Panel()->Kind(), page_->Panel()->Language()),
                     language == 0 ? "音乐均衡" : "Music EQ");
        QTest::mouseClick(page_->ReverbPanel(), Qt::LeftButton);
        Settle();
        EXPECT_TRUE(shell_.shown.empty());
    }
    // View button 1 is the channel B mic view and enables the effect controls again.
    QTest::mouseClick(page_->ViewButton(1), Qt::LeftButton);
    EXPECT_EQ(g_nInputView.load(), EQ_KIND_MIC_B);
    EXPECT_TRUE(page_->ParamList()->isEnabled());
    EXPECT_TRUE(page_->EchoPanel()->isEnabled());
}

TEST_F(MusicPageTest, DisabledParameterList_ShowsNoBrightSelectedRow)
{
    QTableWidget* list = page_->ParamList();
    // The ground of the selected row's name cell, beside its text.
    const auto selectedGround = [list] {
        const QList<QTableWidgetItem*> selected = list->selectedItems();
        EXPECT_FALSE(selected.isEmpty());
        const QRect cell = list->visualItemRect(list->item(list->row(selected.front()), 0));
        const QImage shot = list->viewport()->grab().toImage();
        return QColor(shot.pixel(cell.left() + 3, cell.top() + 3));
    };
    QTest::mouseClick(page_->ViewButton(0), Qt::LeftButton);
    ASSERT_TRUE(list->isEnabled());
    // Enabled, the selection is plainly blue; disabled, the same row must be dark with little
    // blue.
    EXPECT_GT(selectedGround().blue(), 120); // selected and enabled: plainly marked
    QTest::mouseClick(page_->ViewButton(2), Qt::LeftButton);
    ASSERT_FALSE(list->isEnabled());
    const QColor ground = selectedGround();
    EXPECT_LT(ground.lightness(), 70);
    EXPECT_LT(ground.blue(), 80);
}

TEST_F(MusicPageTest, SmallPanels_OpenTheEffectPageOfTheirChannel)
{
    struct Case
    {
        int view;
        bool reverb;
        int kind;
    };
    // Each view opens the effect page with its own kind: reverb 6 and echo 7 for view 1, reverb 9
    // and echo 10 for view 8.
    const Case cases[] = {{1, true, 6}, {1, false, 7}, {8, true, 9}, {8, false, 10}};
    for (const Case& c : cases) {
        page_->SetInputView(c.view);
        shell_.shown.clear();
        QTest::mouseClick(c.reverb ? page_->ReverbPanel() : page_->EchoPanel(), Qt::LeftButton);
        Settle();
        ASSERT_EQ(shell_.shown.size(), 1u);
        EXPECT_EQ(shell_.shown[0], PageKind::Efx);
        EXPECT_EQ(g_nEffectKind.load(), c.kind);
    }
}

TEST_F(MusicPageTest, SmallPanels_ShowTheStoredEffectBandsOfTheChannel)
{
    // A reverb band stored for channel B appears in the small reverb panel in the channel B view,
    // drawn in 0, 220, 0; in the channel A view the same band is flat and the curve is 0, 200,
    // 255.
    SetReverbBEqBand(2, 1, 12.0, 1000, 1.41);
    page_->SetInputView(EQ_KIND_MIC_B);
    EXPECT_EQ(page_->ReverbPanel()->Band(2).gain, 12.0f);
    EXPECT_EQ(page_->ReverbPanel()->Band(2).freq, 1000.0f);
    EXPECT_EQ(page_->ReverbPanel()->CurveColour(), QColor(0, 220, 0));
    page_->SetInputView(EQ_KIND_MIC_A);
    EXPECT_EQ(page_->ReverbPanel()->Band(2).gain, 0.0f);
    EXPECT_EQ(page_->ReverbPanel()->CurveColour(), QColor(0, 200, 255));
}

TEST_F(MusicPageTest, Refresh_LoadsTheViewsBandsWithThePanelRules)
{
    // Channel B's mic bands follow channel A's ten in the mic region.
    SetMicBEqBand(0, 1, -6.5, 2500, 4.0);
    SetMicBEqBand(1, 2, 9.0, 800, 5.0); // LP: gain forced 0, Q at most 2
    // A type the lists do not know is shown as OFF.
    SetMicBEqBand(2, 1, 0.0, 300, 1.0);
    // Writes 9 into the type byte, offset 6 of the band's stored bytes, of band 12 in EQ 1, which
    // is channel B's band 2 because B's bands follow A's ten.
    DeviceImage.Set(static_cast<size_t>(EqBandOffset(1, 12) + 6), 9);
    page_->SetInputView(EQ_KIND_MIC_B);
    const CEqPanel* panel = page_->Panel();
    EXPECT_EQ(panel->Kind(), EQ_KIND_MIC_B);
    EXPECT_EQ(panel->BandCount(), 10);
    EXPECT_FLOAT_EQ(panel->Band(0).gain, -6.5f);
    EXPECT_EQ(panel->Band(0).freq, 2500.0f);
    EXPECT_FLOAT_EQ(panel->Band(0).q, 4.0f);
    EXPECT_EQ(panel->Band(1).type, 2);
    // The low-pass band keeps its type but shows gain 0 and its Q of 5 cut to 2.
    EXPECT_EQ(panel->Band(1).gain, 0.0f);
    EXPECT_FLOAT_EQ(panel->Band(1).q, 2.0f);
    EXPECT_EQ(panel->Band(2).type, 0);
    EXPECT_EQ(page_->Bands()->CellText(0, EQ_COL_FREQ), "2500Hz");
    EXPECT_EQ(page_->Bands()->CellText(2, EQ_COL_TYPE), QString::fromUtf8("关闭"));
    // Band numbers in the list take channel B's green.
    EXPECT_EQ(page_->Bands()->List()->item(0, EQ_COL_NUMBER)->foreground().color(),
              QColor(0, 220, 0));
}

TEST_F(MusicPageTest, BandEdits_GoToTheViewsEq)
{
    page_->SetInputView(EQ_KIND_MUSIC);
    // In the music view a list edit lands in EQ 4; in the channel B view band 3 lands in EQ 1 band
    // 13, leaving channel A's band 3 at 0.
    page_->Bands()->ApplyListEdit(3, EQ_COL_FREQ, "440");
    EXPECT_EQ(LoadEqBand(4, 3).freq, 440);
    page_->SetInputView(EQ_KIND_MIC_B);
    page_->Bands()->ApplyListEdit(3, EQ_COL_GAIN, "+4.5dB");
    EXPECT_DOUBLE_EQ(LoadEqBand(1, 13).gain, 4.5);
    EXPECT_DOUBLE_EQ(LoadEqBand(1, 3).gain, 0.0);
}

TEST_F(MusicPageTest, ViewChangeAndReset_ReturnToTheBandList)
{
    // Picking a band opens it for editing; a view change drops the edit to -1 and shows the band
    // list again.
    page_->Eq()->PickEqBand(2);
    EXPECT_EQ(page_->EditBand(), 2);
    page_->SetInputView(EQ_KIND_MIC_B);
    EXPECT_EQ(page_->EditBand(), -1);
    EXPECT_TRUE(page_->Bands()->List()->isVisibleTo(page_.get()));

    SetMicBEqBand(4, 1, 7.0, 777, 2.0);
    page_->RefreshInputPage();
    page_->Eq()->PickEqBand(9); // the 0 key: band 10
    EXPECT_EQ(page_->EditBand(), 9);
    // Resetting the EQ also ends the edit and flattens channel B's band 4, set to 7 dB above, in
    // both the store and the panel.
    page_->Eq()->ResetEq();
    EXPECT_EQ(page_->EditBand(), -1);
    EXPECT_EQ(LoadEqBand(1, 14).gain, 0.0);
    EXPECT_EQ(page_->Panel()->Band(4).gain, 0.0f);
}

TEST_F(MusicPageTest, Bypass_TogglesTheViewsCellAndThePanel)
{
    page_->SetInputView(EQ_KIND_MIC_B);
    EXPECT_FALSE(page_->Eq()->EqBypass());
    // Bypass is kept per view: channel B's cell becomes 1 while channel A's stays 0, and the panel
    // shows bypass only while the B view is chosen.
    page_->Eq()->SetEqBypass(true);
    EXPECT_EQ(ParamStore.GetInt(PRM_MICB_EQ_BYPASS), 1);
    EXPECT_EQ(ParamStore.GetInt(PRM_MICA_EQ_BYPASS), 0);
    EXPECT_TRUE(page_->Panel()->Bypass());
    page_->SetInputView(EQ_KIND_MIC_A);
    EXPECT_FALSE(page_->Panel()->Bypass());
    page_->SetInputView(EQ_KIND_MIC_B);
    EXPECT_TRUE(page_->Panel()->Bypass());
}

TEST_F(MusicPageTest, CopyMicAPasteOnMusicAndEcho_CopiesTheCommonBands)
{
    // Each of channel A's ten bands gets a distinct gain, -10 dB plus 2 dB per band, so each
    // pasted band can be told apart.
    for (int i = 0; i < 10; ++i) {
        SetMicAEqBand(i, 1, -10.0 + 2.0 * i, 100 + 50 * i, 2.0);
    }
    // The music EQ's band 10 and the echo EQ's band 7 lie past the mic EQ's ten and seven shared
    // bands, so a paste must leave them as they were.
    const EqBand musicLowPass = LoadEqBand(4, 10);
    const EqBand echoB = LoadEqBand(2, 7);
    page_->SetInputView(EQ_KIND_MIC_A);
    // Copy records the source kind in the copy slot.
    page_->Panel()->OnMenuCommand(EQ_MENU_COPY);
    EXPECT_EQ(g_nEqCopySlot.load(), EQ_KIND_MIC_A);

    page_->SetInputView(EQ_KIND_MUSIC);
    TakeWrites();
    // Pasting onto the music EQ copies the ten bands, sends each as a biquad and refreshes the
    // panel.
    page_->Panel()->OnMenuCommand(EQ_MENU_PASTE);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(LoadEqBand(4, i), LoadEqBand(1, i)) << "band " << i;
        EXPECT_FLOAT_EQ(page_->Panel()->Band(i).gain, static_cast<float>(-10.0 + 2.0 * i));
    }
    EXPECT_EQ(LoadEqBand(4, 10), musicLowPass);
    EXPECT_EQ(TakeWrites().size(), 10u); // ten biquads re-sent

    // Pasting onto the channel A echo EQ page copies seven bands.
    CDialogEfx echo(&shell_, EQ_KIND_ECHO_A);
    echo.Panel()->OnMenuCommand(EQ_MENU_PASTE);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(LoadEqBand(2, i), LoadEqBand(1, i)) << "band " << i;
        EXPECT_FLOAT_EQ(echo.Panel()->Band(i).gain, static_cast<float>(-10.0 + 2.0 * i));
    }
    EXPECT_EQ(LoadEqBand(2, 7), echoB);
}

TEST_F(MusicPageTest, PasteWithNothingCopiedOrOntoTheSub_ChangesNothing)
{
    SetMicAEqBand(0, 1, 5.0, 4321, 3.0);
    page_->SetInputView(EQ_KIND_MUSIC);
    const EqBand music0 = LoadEqBand(4, 0);
    // With nothing copied in this test, the paste leaves music band 0 unchanged.
    page_->Panel()->OnMenuCommand(EQ_MENU_PASTE);
    EXPECT_EQ(LoadEqBand(4, 0), music0);

    g_nEqCopySlot = EQ_KIND_MIC_A;
    const EqBand sub0 = LoadEqBand(8, 0);
    TakeWrites();
    // The sub EQ is refused as a paste target: EqCopyPaste returns false, band 0 stays, and
    // nothing is reported to the processor.
    EXPECT_FALSE(EqCopyPaste(1, EQ_KIND_SUB));
    EXPECT_EQ(LoadEqBand(8, 0), sub0);
    EXPECT_TRUE(sink_.Reports().empty());
}

TEST_F(MusicPageTest, MeterPoll_ShowsTheFirstTenStatusBytes)
{
    // Fifteen status bytes whose last five are all 7; only the first ten reach meters.
    const uint8_t status[15] = {230, 215, 200, 185, 170, 155, 140, 125, 110, 95, 7, 7, 7, 7, 7};
    page_->SetStatusReader([&status](int i) { return status[i]; });
    page_->PollMeters();
    // Meters 1168 to 1177 take status bytes 0 to 9 in order as the level of their first band.
    for (int id = 1168; id <= 1177; ++id) {
        SCOPED_TRACE(id);
        ASSERT_NE(page_->Meter(id), nullptr);
        EXPECT_EQ(page_->Meter(id)->Model().Bands().at(0).level, status[id - 1168]);
    }
}

TEST_F(MusicPageTest, MeterPoll_RunsOnlyWhileThePageIsShown)
{
    // The poll timer runs every 300 ms while the page is shown; hiding stops it and showing starts
    // it again.
    EXPECT_TRUE(page_->MeterTimer().isActive());
    EXPECT_EQ(page_->MeterTimer().interval(), 300);
    page_->hide();
    EXPECT_FALSE(page_->MeterTimer().isActive());
    page_->show();
    EXPECT_TRUE(page_->MeterTimer().isActive());
}

TEST_F(MusicPageTest, Language_RelabelsTheDialogTexts)
{
    // Labels change only when Relabel runs after the language is set.
    SetLanguage(1);
    page_->Relabel();
    EXPECT_EQ(page_->RouteRadio(3, 1)->text(), "CH B");
    EXPECT_EQ(page_->ViewButton(0)->text(), "Mic CH A");
    SetLanguage(0);
    page_->Relabel();
    EXPECT_EQ(page_->RouteRadio(3, 1)->text(), QString::fromUtf8("通道B"));
    EXPECT_EQ(page_->ViewButton(2)->text(), QString::fromUtf8("音乐"));
}
} // namespace
