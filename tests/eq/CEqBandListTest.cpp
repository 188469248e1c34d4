/*
 * Tests the band list that sits beside an EQ panel. Two free functions are checked first: one
 * reads a leading number and one reads a frequency with an optional k suffix. A fixture then puts
 * a CEqPanel and a CEqBandList on one page, attaches the list to the panel, and records every band
 * write through the writer callback. The tests drive table cells, in-place delegates, sliders,
 * edits, radios, keys and the wheel. They check the panel's band model, the cell and editor texts,
 * and the count and content of the recorded writes. The list shows either a table of rows
 * (EditBand -1) or a single-band editor (EditBand is the band index).
 */
#include "eq/CEqBandList.h"

#include "controls/CXBmpSlider.h"
#include "eq/CEqPanel.h"
#include "eq/EqBandText.h"
#include "eq/QtPrinters.h"
#include "i18n/Language.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

// Each case pairs a text with the expected value. Leading spaces, a sign, a bare fraction and an
// exponent are read. Text with no digits, an infinity or NaN word, an overflowing exponent or a
// hex prefix all give 0. "3,5" stops at the comma and gives 3.
TEST(ParseLeadingNumber, ReadsTheLeadingDecimal)
{
    struct Case
    {
        const char* text;
        double value;
    } cases[] = {
        {"+3.0dB", 3.0}, {"1000Hz", 1000.0}, {"-2.5", -2.5}, {"  12", 12.0},
        {".5", 0.5},     {"1e3Hz", 1000.0},  {"abc", 0.0},   {"", 0.0},
        {"+", 0.0},      {"-dB", 0.0},       {"inf", 0.0},   {"nan", 0.0},
        {"1e999", 0.0},  {"3,5", 3.0},       {"0x10", 0.0},  {"25000", 25000.0},
    };
    for (const Case& c : cases) {
        // Streaming the text names the failing case in the test output.
        EXPECT_DOUBLE_EQ(ParseLeadingNumber(c.text), c.value) << c.text;
    }
}

// A trailing k, K or kHz in any case multiplies the leading number by 1000, so "1e1k" reads 10 and
// then gives 10000. "3x k" stops at the x and stays 3. A unit with no number gives 0, and the
// minus sign carries through, so "-2k" gives -2000.
TEST(ParseFrequencyText, ReadsHertzAndKilohertz)
{
    struct Case
    {
        const char* text;
        double hz;
    } cases[] = {
        {"2.5k", 2500.0},   {"2.5K", 2500.0}, {"1.2 kHz", 1200.0}, {"12KHZ", 12000.0},
        {"1000Hz", 1000.0}, {"1000", 1000.0}, {" 63 Hz", 63.0},    {"1e1k", 10000.0},
        {"kHz", 0.0},       {"abc", 0.0},     {"", 0.0},           {"-2k", -2000.0},
        {"0.05khz", 50.0},  {"3x k", 3.0},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(ParseFrequencyText(c.text), c.hz) << c.text;
    }
}

namespace {
// One captured call of the band writer: the band index and the record passed to it.
struct Written
{
    int band;
    EqBand record;
};

// The page parents both widgets, with the panel placed to the right of the list so both are
// visible and can take clicks and keys.
class BandListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // English makes header and type names compare as English text; TearDown sets Chinese again
        // for the tests that follow.
        SetLanguage(kLanguageEnglish);
        page.resize(1400, 520);
        // The panel gets its kind and band count before the list attaches, so the list's first
        // rows read the panel's 10-band layout, as the 12000Hz cell in the first test shows.
        panel = new CEqPanel(&page);
        panel->setGeometry(300, 0, 1000, 480);
        panel->SetPanelKind(5);
        panel->SetBandCount(10);
        bands = new CEqBandList(&page);
        bands->setGeometry(0, 0, 290, 400);
        bands->SetBandCount(10);
        // The writer only records. Tests clear written just before the step they measure and count
        // the entries after it.
        bands->SetBandWriter([this](int band, const EqBand& r) { written.push_back({band, r}); });
        bands->AttachPanel(panel);
        page.show();
        // Waiting for exposure lets visibility checks, focus and key clicks act on a window that
        // is really shown.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    }
    void TearDown() override { SetLanguage(kLanguageChinese); }

    // Writes a band straight into the panel's model and rebuilds only that band's curve. It
    // bypasses the list, so nothing is recorded in written, which the digit-pick test relies on.
    void SetBand(int i, int type, float freq, float gain, float q)
    {
        EqEditBand b = panel->Band(i);
        b.type = type;
        b.freq = freq;
        b.gain = gain;
        b.q = q;
        panel->Model().Put(i, b);
        panel->UpdateBandCurve(i);
    }

    // Marker positions are stored relative to the plot rectangle; adding the plot's left and top
    // and rounding gives panel pixels.
    QPoint Marker(int i) const
    {
        const EqPlotRect r = panel->PlotRect();
        return QPoint(
            static_cast<int>(std::lround(r.left + static_cast<double>(panel->View(i).posX))),
            static_cast<int>(std::lround(r.top + static_cast<double>(panel->View(i).posY))));
    }

    // A drag needs a hand-built move event with the left button held, because QTest's own move
    // carries no buttons; it goes straight to the panel.
    void Drag(const QPoint& to)
    {
        QMouseEvent e(QEvent::MouseMove, QPointF(to), QPointF(panel->mapToGlobal(to)), Qt::NoButton,
                      Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(panel, &e);
    }

    QWidget page;
    CEqPanel* panel = nullptr;
    CEqBandList* bands = nullptr;
    std::vector<Written> written;
};
} // namespace

// In list mode the table has one row per band and five columns, numbered from 1, and the
// single-band editor is hidden.
TEST_F(BandListTest, ListStartsWithOneRowPerBandInListMode)
{
    EXPECT_EQ(bands->List()->rowCount(), 10);
    EXPECT_EQ(bands->List()->columnCount(), 5);
    EXPECT_EQ(bands->List()->horizontalHeaderItem(1)->text(), "Type");
    EXPECT_EQ(bands->CellText(0, EQ_COL_NUMBER), "1");
    EXPECT_EQ(bands->CellText(9, EQ_COL_NUMBER), "10");
    EXPECT_EQ(bands->CellText(9, EQ_COL_FREQ), "12000Hz"); // from the panel's 10-band layout
    EXPECT_EQ(bands->CellText(9, EQ_COL_TYPE), "PEQ");
    EXPECT_EQ(bands->EditBand(), -1);
    EXPECT_TRUE(bands->List()->isVisible());
    EXPECT_FALSE(bands->Editor()->isVisible());
}

// Each case sets band 3, applies one cell edit and checks all three value cells and the single
// write. Frequency clamps to 20..20000 Hz and accepts k or kHz. Text that parses to 0 leaves
// frequency and Q as they were. Q stops at 2 for type 4. Gain clamps to ±15 dB, unparsable gain
// gives 0, and type 2 always shows +0.0dB.
TEST_F(BandListTest, CellEditsParseClampAndReformat)
{
    struct Case
    {
        int type;
        int column;
        const char* text;
        const char* gain;
        const char* freq;
        const char* q;
    } cases[] = {
        {1, EQ_COL_FREQ, "25000", "+2.0dB", "20000Hz", "1.41"},
        {1, EQ_COL_FREQ, "kHz", "+2.0dB", "1000Hz", "1.41"}, // letters leave the frequency
        {1, EQ_COL_FREQ, "0", "+2.0dB", "1000Hz", "1.41"},
        {1, EQ_COL_FREQ, "5Hz", "+2.0dB", "20Hz", "1.41"},
        {1, EQ_COL_FREQ, "2.5k", "+2.0dB", "2500Hz", "1.41"}, // kilohertz, as the import reads
        {1, EQ_COL_FREQ, "1.2 kHz", "+2.0dB", "1200Hz", "1.41"},
        {1, EQ_COL_FREQ, "30K", "+2.0dB", "20000Hz", "1.41"},
        {4, EQ_COL_Q, "3", "+2.0dB", "1000Hz", "2.00"}, // shelf Q stops at 2
        {1, EQ_COL_Q, "3", "+2.0dB", "1000Hz", "3.00"},
        {1, EQ_COL_Q, "abc", "+2.0dB", "1000Hz", "1.41"}, // Q 0 is ignored
        {1, EQ_COL_GAIN, "+30dB", "+15.0dB", "1000Hz", "1.41"},
        {1, EQ_COL_GAIN, "junk", "+0.0dB", "1000Hz", "1.41"}, // unparsable gain reads 0
        {2, EQ_COL_GAIN, "-6", "+0.0dB", "1000Hz", "1.41"},   // LP carries no gain
    };
    for (const Case& c : cases) {
        // A type 2 band starts at gain 0, matching what its row can show.
        SetBand(3, c.type, 1000, c.type == 2 ? 0.0f : 2.0f, 1.41f);
        bands->ShowBand(3, false); // the row shows the band
        written.clear();
        bands->ApplyListEdit(3, c.column, QString::fromUtf8(c.text));
        EXPECT_EQ(bands->CellText(3, EQ_COL_FREQ), c.freq) << c.text;
        EXPECT_EQ(bands->CellText(3, EQ_COL_Q), c.q) << c.text;
        if (c.type != 2) {
            EXPECT_EQ(bands->CellText(3, EQ_COL_GAIN), c.gain) << c.text;
        } else {
            EXPECT_EQ(bands->CellText(3, EQ_COL_GAIN), "+0.0dB");
        }
        // Exactly one write follows each edit, even when the value was clamped or left unchanged.
        // It carries the panel's frequency truncated to an integer and the band's type.
        ASSERT_EQ(written.size(), 1u) << c.text;
        EXPECT_EQ(written[0].band, 3);
        EXPECT_EQ(written[0].record.freq, static_cast<int>(panel->Band(3).freq));
        EXPECT_EQ(written[0].record.type, c.type);
    }
}

// Drives the table's own editors: a line edit for frequency and a combo for type. The commit
// arrives only after the event loop runs, so processEvents comes before each check of the panel.
TEST_F(BandListTest, InPlaceEditorsCommitThroughTheDelegate)
{
    QTableWidget* list = bands->List();
    list->setCurrentCell(2, EQ_COL_FREQ);
    list->editItem(list->item(2, EQ_COL_FREQ));
    auto* edit = list->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    edit->setText("25000");
    QTest::keyClick(edit, Qt::Key_Return);
    QApplication::processEvents(); // the delegate commits through a queued call
    EXPECT_EQ(panel->Band(2).freq, 20000.0f);
    EXPECT_EQ(bands->CellText(2, EQ_COL_FREQ), "20000Hz");

    list->setCurrentCell(2, EQ_COL_TYPE);
    list->editItem(list->item(2, EQ_COL_TYPE));
    auto* combo = list->findChild<QComboBox*>();
    ASSERT_NE(combo, nullptr);
    QStringList items;
    for (int i = 0; i < combo->count(); ++i) {
        items << combo->itemText(i);
    }
    // The combo lists the names in type-code order, so index 1 gives type 2, shown as LP.
    EXPECT_EQ(items, QStringList({"PEQ", "LP", "HP", "LS", "HS"}));
    combo->setCurrentIndex(1);
    QTest::keyClick(combo, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(panel->Band(2).type, 2);
    EXPECT_EQ(bands->CellText(2, EQ_COL_TYPE), "LP");
}

TEST_F(BandListTest, ChoosingLowPassZeroesGainAndLimitsTheQSlider)
{
    SetBand(1, 1, 500, 6, 3.0f);
    bands->ShowBand(1, false);
    written.clear();
    bands->ApplyListEdit(1, EQ_COL_TYPE, "LP");
    EXPECT_EQ(panel->Band(1).type, 2);
    EXPECT_EQ(bands->CellText(1, EQ_COL_GAIN), "+0.0dB");
    EXPECT_EQ(bands->CellText(1, EQ_COL_Q), "0.70");
    EXPECT_FALSE(bands->GainSlider()->IsSliderEnabled());
    EXPECT_FALSE(bands->GainEdit()->isEnabled());
    EXPECT_EQ(bands->QSlider()->GetRangeMin(), 10);
    EXPECT_EQ(bands->QSlider()->GetRangeMax(), 200);
    EXPECT_TRUE(bands->Radio(1)->isChecked());
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].record.type, 2);

    bands->ApplyListEdit(1, EQ_COL_TYPE, "PEQ");
    EXPECT_EQ(bands->CellText(1, EQ_COL_Q), "1.41");
    EXPECT_EQ(bands->QSlider()->GetRangeMax(), 3000);
    EXPECT_TRUE(bands->GainEdit()->isEnabled());
    // Lower-case "peq" matches no type name, so no write is made and the count stays at 2.
    bands->ApplyListEdit(1, EQ_COL_TYPE, "peq"); // names compare exactly
    EXPECT_EQ(written.size(), 2u);
}

TEST_F(BandListTest, PanelNotificationsSwitchBetweenListAndEditor)
{
    SetBand(4, 1, 700, 3, 1.41f);
    panel->setFocus();
    // A digit picks without writing.
    QTest::keyClick(panel, Qt::Key_5);
    // A digit key on the focused panel picks band digit-1 and opens the editor with that band's
    // values, without writing. The sliders hold gain in tenths of a dB, frequency in Hz and Q in
    // hundredths, so +3.0dB sits at 30 and 1.41 at 141.
    EXPECT_EQ(bands->EditBand(), 4);
    EXPECT_TRUE(bands->Editor()->isVisible());
    EXPECT_FALSE(bands->List()->isVisible());
    EXPECT_EQ(bands->NumberLabel()->text(), "5");
    EXPECT_EQ(bands->GainEdit()->text(), "+3.0dB");
    EXPECT_EQ(bands->FreqEdit()->text(), "700Hz");
    EXPECT_EQ(bands->QEdit()->text(), "1.41");
    EXPECT_EQ(bands->GainSlider()->GetPos(), 30);
    EXPECT_EQ(bands->FreqSlider()->GetPos(), 700);
    EXPECT_EQ(bands->QSlider()->GetPos(), 141);
    EXPECT_TRUE(written.empty());

    // Dragging writes on every move.
    const QPoint at = Marker(4);
    // The press on the marker writes once, and each of the two drag moves writes again, giving
    // three writes. After the release, the editor's gain text equals the panel's gain formatted
    // the same way.
    QTest::mousePress(panel, Qt::LeftButton, {}, at);
    EXPECT_EQ(written.size(), 1u);
    Drag(at + QPoint(0, -20));
    Drag(at + QPoint(0, -40));
    EXPECT_EQ(written.size(), 3u);
    QTest::mouseRelease(panel, Qt::LeftButton, {}, at + QPoint(0, -40));
    EXPECT_EQ(written.back().record.gain, static_cast<double>(panel->Band(4).gain));
    EXPECT_EQ(bands->GainEdit()->text(),
              QString::fromStdString(FormatGainDb(static_cast<double>(panel->Band(4).gain))));

    // A press on empty plot area returns to the list.
    QTest::mousePress(panel, Qt::LeftButton, {}, QPoint(900, 450));
    QTest::mouseRelease(panel, Qt::LeftButton, {}, QPoint(900, 450));
    // (900, 450) in panel coordinates is clear of every marker, so the press returns the list to
    // table mode.
    EXPECT_EQ(bands->EditBand(), -1);
    EXPECT_TRUE(bands->List()->isVisible());
}

TEST_F(BandListTest, EditorFollowsTheBandItShows)
{
    // Showing band 6 after band 1 makes band 6 the edited band, so the slider move below must
    // leave band 1's values untouched.
    SetBand(1, 1, 100, 5, 1.41f);
    SetBand(6, 1, 2000, -4, 1.0f);
    bands->ShowBand(1, false);
    bands->ShowBand(6, false);
    EXPECT_EQ(bands->EditBand(), 6);
    // Moving a slider applies the editor to band 6 and leaves band 1 alone.
    bands->OnSliderMoved(IDC_EQ_SLIDER_Q, 150);
    EXPECT_EQ(bands->QEdit()->text(), "1.50");
    EXPECT_NEAR(panel->Band(6).q, 1.5f, 1e-6f);
    EXPECT_EQ(panel->Band(1).freq, 100.0f);
    EXPECT_EQ(panel->Band(1).gain, 5.0f);
    EXPECT_EQ(panel->Band(6).gain, -4.0f);
    EXPECT_EQ(panel->Band(6).freq, 2000.0f);
    // CloseEditor returns to list mode. A following ApplyBandEditor must not touch band 6, which
    // keeps Q 1.5.
    bands->CloseEditor();
    EXPECT_EQ(bands->EditBand(), -1);
    EXPECT_TRUE(bands->List()->isVisible());
    bands->ApplyBandEditor(); // nothing to apply in list mode
    EXPECT_NEAR(panel->Band(6).q, 1.5f, 1e-6f);
}

TEST_F(BandListTest, SlidersWriteTheirEditsAndApplyTheWholeEditor)
{
    // A slider move applies every field of the editor, not just the moved one. The gain typed into
    // the edit (+4.5dB) reaches the panel and sets the gain slider to 45 along with the new
    // frequency. One write follows, with frequency 1234.
    SetBand(2, 1, 400, 0, 2.0f);
    bands->ShowBand(2, false);
    bands->GainEdit()->setText("+4.5dB");
    written.clear();
    bands->OnSliderMoved(IDC_EQ_SLIDER_FREQ, 1234);
    EXPECT_EQ(panel->Band(2).freq, 1234.0f);
    EXPECT_EQ(panel->Band(2).gain, 4.5f); // the gain shown in its edit is applied too
    EXPECT_EQ(bands->FreqEdit()->text(), "1234Hz");
    EXPECT_EQ(bands->CellText(2, EQ_COL_FREQ), "1234Hz");
    EXPECT_EQ(bands->GainSlider()->GetPos(), 45);
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].record.freq, 1234);

    // Gain slider positions are tenths of a dB: -35 shows -3.5dB and sets the band to -3.5.
    bands->OnSliderMoved(IDC_EQ_SLIDER_GAIN, -35);
    EXPECT_EQ(bands->GainEdit()->text(), "-3.5dB");
    EXPECT_EQ(panel->Band(2).gain, -3.5f);
}

TEST_F(BandListTest, EnterInAnEditAppliesIt)
{
    // Return in the frequency edit applies the editor and rewrites the text with an Hz suffix.
    SetBand(0, 1, 31, 0, 1.41f);
    bands->ShowBand(0, false);
    bands->FreqEdit()->setText("63Hz");
    bands->FreqEdit()->setFocus();
    QTest::keyClick(bands->FreqEdit(), Qt::Key_Return);
    EXPECT_EQ(panel->Band(0).freq, 63.0f);
    EXPECT_EQ(bands->FreqEdit()->text(), "63Hz");
}

TEST_F(BandListTest, EnterInTheFrequencyBoxTakesKilohertz)
{
    // "2.5k" is read as 2500 Hz, written back as 2500Hz and pushed to the frequency slider, whose
    // positions are whole hertz.
    SetBand(0, 1, 31, 0, 1.41f);
    bands->ShowBand(0, false);
    bands->FreqEdit()->setText("2.5k");
    bands->FreqEdit()->setFocus();
    QTest::keyClick(bands->FreqEdit(), Qt::Key_Return);
    EXPECT_EQ(panel->Band(0).freq, 2500.0f);
    EXPECT_EQ(bands->FreqEdit()->text(), "2500Hz");
    EXPECT_EQ(bands->FreqSlider()->GetPos(), 2500);
}

TEST_F(BandListTest, EditorFrequencyZeroIsIgnoredUnlessRaisedTo20)
{
    // Text that parses to frequency 0 is skipped and the edit is refilled from the band, 500Hz.
    // After SetRaiseFrequencyTo20(true), the same text sets the lowest frequency, 20 Hz.
    SetBand(0, 1, 500, 0, 1.41f);
    bands->ShowBand(0, false);
    bands->FreqEdit()->setText("abc");
    bands->ApplyBandEditor();
    EXPECT_EQ(panel->Band(0).freq, 500.0f);
    EXPECT_EQ(bands->FreqEdit()->text(), "500Hz");
    bands->SetRaiseFrequencyTo20(true);
    bands->FreqEdit()->setText("abc");
    bands->ApplyBandEditor();
    EXPECT_EQ(panel->Band(0).freq, 20.0f);
}

TEST_F(BandListTest, RadiosSetTheType)
{
    // Radios are indexed from 0 in type order, so a click on Radio(3) sets type 4, LS. That caps Q
    // at 2 and shows 0.70. EditType reports 3, the radio index, one below the type code.
    SetBand(3, 1, 800, 6, 5.0f);
    bands->ShowBand(3, false);
    QTest::mouseClick(bands->Radio(3), Qt::LeftButton);
    EXPECT_EQ(panel->Band(3).type, 4);
    EXPECT_EQ(bands->QSlider()->GetRangeMax(), 200);
    EXPECT_EQ(bands->CellText(3, EQ_COL_TYPE), "LS");
    EXPECT_EQ(bands->QEdit()->text(), "0.70");
    EXPECT_EQ(bands->EditType(), 3);
}

TEST_F(BandListTest, CtrlDigitPicksTheTenthBand)
{
    // Digit 0 picks the tenth band, index 9, without writing. Once shortcuts are installed on the
    // page, Ctrl+3 on the page picks index 2 while the panel keeps focus.
    bands->PickBandByDigit(0);
    EXPECT_EQ(panel->Selected(), 9);
    EXPECT_EQ(bands->EditBand(), 9);
    EXPECT_TRUE(written.empty());
    bands->InstallPickShortcuts(&page);
    panel->setFocus();
    QTest::keyClick(&page, Qt::Key_3, Qt::ControlModifier);
    EXPECT_EQ(panel->Selected(), 2);
    EXPECT_EQ(bands->EditBand(), 2);
}

TEST_F(BandListTest, WheelOverThePageGoesToTheFocusedPanel)
{
    // Once forwarding is installed, a wheel notch sent to the list's viewport reaches the focused
    // panel. It raises the selected band's gain by 0.1 dB and opens that band in the editor.
    bands->InstallWheelForwarding(&page);
    SetBand(1, 1, 1000, 0, 1.41f);
    panel->SetSelected(1);
    panel->setFocus();
    QApplication::processEvents();
    // Forwarding goes to the focused panel, so the test requires that focus before sending.
    ASSERT_EQ(QApplication::focusWidget(), panel);
    const QPoint over = bands->mapTo(&page, QPoint(50, 50));
    QWheelEvent e(QPointF(50, 50), QPointF(page.mapToGlobal(over)), QPoint(), QPoint(0, 120),
                  Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(bands->List()->viewport(), &e);
    EXPECT_NEAR(panel->Band(1).gain, 0.1f, 1e-6f);
    EXPECT_EQ(bands->EditBand(), 1);
}

TEST_F(BandListTest, SubPageTypesSetTheFourStages)
{
    // With panel kind 2 and 20 panel bands, the list shows five rows. Choosing LP on row 1 writes
    // one record for band 1 with type code 18, sets its companions to 20 and 1, and still shows LP
    // and radio 1. Setting crossover and filter type 3 then makes the row read HP.
    panel->SetPanelKind(2);
    panel->SetBandCount(20);
    bands->SetBandCount(5);
    EXPECT_EQ(bands->List()->rowCount(), 5);
    SetBand(1, 1, 60, 3, 1.41f);
    bands->ShowBand(1, false);
    written.clear();
    bands->ApplyListEdit(1, EQ_COL_TYPE, "LP");
    const std::array<int, 3> comp = CEqPanel::SubCompanions(1);
    EXPECT_EQ(panel->Band(1).type, 18);
    EXPECT_EQ(panel->Band(comp[0]).type, 20);
    EXPECT_EQ(panel->Band(comp[1]).type, 1);
    EXPECT_EQ(bands->CellText(1, EQ_COL_TYPE), "LP");
    EXPECT_TRUE(bands->Radio(1)->isChecked());
    EXPECT_FALSE(bands->GainEdit()->isEnabled());
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].band, 1);
    EXPECT_EQ(written[0].record.type, 18);
    panel->SetSubCrossover(1, 3);
    panel->SetSubFilterType(1, 3);
    bands->ShowBand(1, false);
    EXPECT_EQ(bands->CellText(1, EQ_COL_TYPE), "HP");
}

// The header sections add up exactly to the viewport width. After a rebuild for seven bands, every
// number cell keeps the (20, 20, 20) background with a foreground lighter than 150.
TEST_F(BandListTest, ColumnsFillTheWidthAndTheNumberColumnIsDarkOnEveryRow)
{
    QTableWidget* list = bands->List();
    QHeaderView* header = list->horizontalHeader();
    int covered = 0;
    for (int c = 0; c < list->columnCount(); ++c) {
        covered += header->sectionSize(c);
    }
    EXPECT_EQ(covered, list->viewport()->width());
    // After a rebuild too (another band count), every number cell on the same dark ground.
    bands->SetBandCount(7);
    for (int r = 0; r < list->rowCount(); ++r) {
        const QTableWidgetItem* item = list->item(r, EQ_COL_NUMBER);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->background().color(), QColor(20, 20, 20)) << r;
        EXPECT_GT(item->foreground().color().lightness(), 150) << r;
    }
}
