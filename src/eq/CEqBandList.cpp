/*
 * Shows the bands of one CEqPanel in two faces over the same area: a table of bands (number, type,
 * gain, frequency, Q) and a one-band editor with type radios, three vertical sliders and three
 * edits. editBand_ chooses the face: -1 shows the table, and a slot shows the editor for that
 * band. The panel holds the values. Cells, sliders, edits and radios push their values into the
 * panel, send the panel's record through writer_, then rewrite what they show from the panel's
 * band. In the other direction, the panel's BandChanged, BandPicked and BandNone signals drive the
 * list. filling_ blocks list edits while the table is rebuilt.
 */
#include "eq/CEqBandList.h"

#include "controls/CWheelToFocus.h"
#include "controls/CXBmpSlider.h"
#include "controls/SettingBinding.h"
#include "dsp/EqBands.h"
#include "eq/CEqPanel.h"
#include "eq/EqBandText.h"
#include "eq/EqGeometry.h"
#include "eq/EqTexts.h"
#include "i18n/DialogTexts.h"
#include "i18n/Language.h"
#include "settings/SettingNames.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QResizeEvent>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QTableWidget>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {
// Dialog units of the editor layout in pixels (a 9-point dialog font).
constexpr double kDluX = 1.5;
constexpr double kDluY = 1.625;

// Each value is rounded on its own: Dlu(5, 0, 42, 118) gives x 8 (from 7.5), width 63 and height
// 192 (from 191.75).
QRect Dlu(int x, int y, int w, int h)
{
    return QRect(static_cast<int>(std::lround(x * kDluX)), static_cast<int>(std::lround(y * kDluY)),
                 static_cast<int>(std::lround(w * kDluX)),
                 static_cast<int>(std::lround(h * kDluY)));
}

// Pixel widths of the number, type, gain, frequency and Q columns. Their sum, 255, also sets the
// minimum width in sizeHint.
constexpr int kColumnWidths[EQ_COL_COUNT] = {30, 55, 60, 60, 50};
const QColor kNumberBackground(20, 20, 20);
const QColor kNumberText(230, 230, 230);
// Frequencies the rows show before the page's first refresh.
constexpr int kStartFreqs[] = {20,  25,  31,  40,  50,  63,   80,   100,  125,  160,  200,  250,
                               315, 400, 500, 630, 800, 1000, 1250, 1600, 2000, 2500, 3150, 4000};

QString Gain(double g)
{
    return QString::fromStdString(FormatGainDb(g));
}
QString Freq(double f)
{
    return QString::fromStdString(FormatFreqHz(f));
}
QString Qtext(double q)
{
    return QString::fromStdString(FormatQ(q));
}

// Only codes 0..5 have names; any other code, such as the -1 UserType gives without a panel, shows
// as an empty cell.
QString TypeName(int type)
{
    if (type < 0 || type > 5) {
        return QString();
    }
    return QString::fromUtf8(kEqTypeNames[type][CurrentLanguage()]);
}

// Per-cell editors of the list: a drop-down of the five user types for the type column, a
// text edit for gain, frequency and Q. The end of an edit goes to the band list, which
// applies it and rewrites the cells from the band.
class BandListDelegate : public QStyledItemDelegate
{
public:
    BandListDelegate(CEqBandList* owner, QObject* parent)
        : QStyledItemDelegate(parent), owner_(owner)
    {
    }

    // The combo offers types 1..5 only, so OFF cannot be chosen from the list. The number column
    // gets no editor.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex& index) const override
    {
        if (index.column() == EQ_COL_TYPE) {
            auto* combo = new QComboBox(parent);
            for (int t = 1; t <= 5; ++t) {
                combo->addItem(TypeName(t));
            }
            return combo;
        }
        if (index.column() >= EQ_COL_GAIN && index.column() <= EQ_COL_Q) {
            auto* edit = new QLineEdit(parent);
            edit->setAlignment(Qt::AlignCenter);
            return edit;
        }
        return nullptr;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        const QString text = index.data(Qt::DisplayRole).toString();
        if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            // Text not found in the combo, such as OFF or an empty type, selects the first entry,
            // type 1.
            const int i = combo->findText(text);
            combo->setCurrentIndex(std::max(i, 0));
        } else if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
            edit->setText(text);
            edit->selectAll();
        }
    }

    // The model is never written here. ApplyListEdit stores the value in the panel and rewrites
    // the cells from the result.
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override
    {
        QString text;
        if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            text = combo->currentText();
        } else if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
            text = edit->text();
        }
        owner_->ApplyListEdit(index.row(), index.column(), text);
    }

private:
    CEqBandList* owner_;
};
} // namespace

CEqBandList::CEqBandList(QWidget* parent) : QWidget(parent)
{
    list_ = new QTableWidget(this);
    list_->setObjectName(QStringLiteral("bandList"));
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setShowGrid(true);
    list_->verticalHeader()->hide();
    list_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    list_->verticalHeader()->setDefaultSectionSize(20);
    // The column widths are fixed; a slightly smaller font lets "20000Hz" fit in 60 pixels.
    QFont listFont = list_->font();
    listFont.setPointSizeF(8.0);
    list_->setFont(listFont);
    list_->setTextElideMode(Qt::ElideNone);
    list_->setWordWrap(false);
    list_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    list_->horizontalHeader()->setHighlightSections(false);
    // The last column takes what is left of the width: no empty header strip on the right.
    list_->horizontalHeader()->setStretchLastSection(true);
    list_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                           QAbstractItemView::EditKeyPressed);
    list_->setItemDelegate(new BandListDelegate(this, list_));
    // BuildEditor runs first, so the Retranslate inside it finds no columns yet and leaves the
    // table to the BuildList call that follows.
    BuildEditor();
    BuildList();
    ShowBandList();
}

CEqBandList::~CEqBandList() = default;

QSize CEqBandList::sizeHint() const
{
    // Whichever is wider: the editor's layout of 181 x 118 dialog units, or the fixed columns plus
    // the frame.
    const QRect r = Dlu(0, 0, 181, 118);
    int listWidth = 2 * list_->frameWidth();
    for (int w : kColumnWidths) {
        listWidth += w;
    }
    return {std::max(r.width(), listWidth), r.height()};
}

QString CEqBandList::Caption(int controlId, const char* zh, const char* en) const
{
    // A dialog's own caption wins when a dialog id is set and it has text for the control;
    // otherwise the built-in pair in the current language is used.
    if (dialogId_ > 0) {
        const std::string t = DialogCaptionText(dialogId_, controlId);
        if (!t.empty()) {
            return QString::fromStdString(t);
        }
    }
    return QString::fromUtf8(TextPair{zh, en}[CurrentLanguage()]);
}

void CEqBandList::BuildEditor()
{
    editor_ = new QWidget(this);
    editor_->setObjectName(QStringLiteral("bandEditor"));
    const int groupX[4] = {5, 48, 91, 134};
    const int groupIds[4] = {IDC_EQ_GROUP_TYPE, IDC_EQ_GROUP_GAIN, IDC_EQ_GROUP_FREQ,
                             IDC_EQ_GROUP_Q};
    for (size_t g = 0; g < 4; ++g) {
        groups_[g] = new QGroupBox(editor_);
        groups_[g]->setGeometry(Dlu(groupX[g], 0, 42, 118));
        groups_[g]->setProperty("controlId", groupIds[g]);
    }
    number_ = new QLabel(editor_);
    number_->setGeometry(Dlu(11, 12, 25, 19));
    QFont big;
    big.setFamilies({"Arial", "Liberation Sans", "DejaVu Sans"});
    big.setPixelSize(24);
    big.setBold(true);
    number_->setFont(big);
    number_->setAlignment(Qt::AlignCenter);

    radioGroup_ = new QButtonGroup(this);
    radioGroup_->setExclusive(true);
    for (int i = 0; i < 5; ++i) {
        auto* r = new QRadioButton(editor_);
        r->setGeometry(Dlu(9, 31 + 16 * i, 32, 10));
        // Button ids start at IDC_EQ_RADIO_PEQ, so radio i stands for user type i + 1;
        // OnRadioClicked relies on this.
        radioGroup_->addButton(r, IDC_EQ_RADIO_PEQ + i);
        radios_[static_cast<size_t>(i)] = r;
    }
    connect(radioGroup_, &QButtonGroup::idClicked, this, &CEqBandList::OnRadioClicked);

    const int sliderX[3] = {62, 104, 146};
    const int sliderIds[3] = {IDC_EQ_SLIDER_GAIN, IDC_EQ_SLIDER_FREQ, IDC_EQ_SLIDER_Q};
    const int editX[3] = {52, 95, 137};
    for (size_t s = 0; s < 3; ++s) {
        auto* sl = new CXBmpSlider(editor_, sliderIds[s]);
        sl->SetupVertical();
        const QRect g = Dlu(sliderX[s], 15, 15, 81);
        sl->SetChannelSize(g.size());
        sl->setGeometry(g);
        connect(sl, &CXBmpSlider::SliderMoved, this, &CEqBandList::OnSliderMoved);
        sliders_[s] = sl;
        auto* e = new QLineEdit(editor_);
        e->setGeometry(Dlu(editX[s], 99, 34, 14));
        e->setAlignment(Qt::AlignCenter);
        // The edits are narrow: "+12.0dB" must fit without scrolling.
        QFont small = e->font();
        small.setPointSizeF(7.5);
        e->setFont(small);
        e->setTextMargins(0, 0, 0, 0);
        // Edit ids follow IDC_EQ_EDIT_GAIN in gain, frequency, Q order. Enter in any edit applies
        // all three through ApplyBandEditor.
        e->setProperty("controlId", IDC_EQ_EDIT_GAIN + static_cast<int>(s));
        connect(e, &QLineEdit::returnPressed, this, &CEqBandList::ApplyBandEditor);
        edits_[s] = e;
    }
    editor_->resize(Dlu(0, 0, 181, 118).size());
    // Gives the sliders a range before any panel is attached.
    BindSliders(EQ_KIND_MAIN, 0, EQ_TYPE_PEQ);
    Retranslate();
}

void CEqBandList::SetDialogId(int dialogId)
{
    dialogId_ = dialogId;
    Retranslate();
}

void CEqBandList::Retranslate()
{
    const int groupIds[4] = {IDC_EQ_GROUP_TYPE, IDC_EQ_GROUP_GAIN, IDC_EQ_GROUP_FREQ,
                             IDC_EQ_GROUP_Q};
    for (size_t g = 0; g < 4; ++g) {
        groups_[g]->setTitle(Caption(groupIds[g], kEqEditorGroups[g].zh, kEqEditorGroups[g].en));
    }
    for (size_t i = 0; i < 5; ++i) {
        radios_[i]->setText(Caption(IDC_EQ_RADIO_PEQ + static_cast<int>(i), kEqEditorRadios[i].zh,
                                    kEqEditorRadios[i].en));
    }
    // The table is rebuilt only once it has columns, that is after the first BuildList. Rebuilding
    // refreshes the column titles and refills the rows from the panel.
    if (list_->columnCount() > 0) {
        BuildList();
    }
}

void CEqBandList::BuildList()
{
    // ApplyListEdit returns at once while filling_ is set.
    filling_ = true;
    list_->clear();
    list_->setColumnCount(EQ_COL_COUNT);
    QStringList titles;
    for (int c = 0; c < EQ_COL_COUNT; ++c) {
        titles << QString::fromUtf8(kEqListColumns[c][CurrentLanguage()]);
        list_->setColumnWidth(c, kColumnWidths[c]);
    }
    list_->setHorizontalHeaderLabels(titles);
    list_->setRowCount(rows_);
    for (int r = 0; r < rows_; ++r) {
        // Rows past the table's 24 entries reuse the last one, 4000 Hz.
        const int f =
            kStartFreqs[std::min<size_t>(static_cast<size_t>(r), std::size(kStartFreqs) - 1)];
        const QString texts[EQ_COL_COUNT] = {QString::number(r + 1), TypeName(1),
                                             QStringLiteral("0.0dB"), QStringLiteral("%1Hz").arg(f),
                                             QStringLiteral("1.414")};
        for (int c = 0; c < EQ_COL_COUNT; ++c) {
            auto* item = new QTableWidgetItem(texts[c]);
            item->setTextAlignment(Qt::AlignCenter);
            item->setData(Qt::UserRole, r);
            if (c == EQ_COL_NUMBER) {
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
                // The number column looks the same on every page; a page may tint the digits.
                item->setBackground(kNumberBackground);
                item->setForeground(kNumberText);
            }
            list_->setItem(r, c, item);
        }
    }
    filling_ = false;
    // The rows show the panel's bands at once rather than waiting for the page's refresh.
    if (panel_) {
        for (int r = 0; r < rows_; ++r) {
            FillRow(r, panel_->Band(r));
        }
    }
}

void CEqBandList::AttachPanel(CEqPanel* panel)
{
    if (panel_) {
        // Drops every connection from the previous panel to this list, so its signals no longer
        // reach it.
        disconnect(panel_, nullptr, this, nullptr);
    }
    panel_ = panel;
    if (!panel_) {
        return;
    }
    // BandChanged shows the band and also sends it through writer_. BandPicked only shows it.
    // BandNone returns to the table if the editor was open.
    connect(panel_, &CEqPanel::BandChanged, this,
            [this](const EqEditBand&, int slot) { ShowBand(slot, true); });
    connect(panel_, &CEqPanel::BandPicked, this,
            [this](const EqEditBand&, int slot) { ShowBand(slot, false); });
    connect(panel_, &CEqPanel::BandNone, this, [this] {
        if (editBand_ != -1) {
            editBand_ = -1;
            ShowBandList();
        }
    });
    for (int r = 0; r < rows_; ++r) {
        FillRow(r, panel_->Band(r));
    }
}

void CEqBandList::SetBandCount(int rows)
{
    // Rows are limited to the panel's slots, and an open editor whose band is no longer listed is
    // closed.
    rows_ = std::clamp(rows, 0, CEqPanel::kSlots);
    if (editBand_ >= rows_) {
        editBand_ = -1;
    }
    BuildList();
    ShowBandList();
}

QString CEqBandList::CellText(int row, int column) const
{
    const QTableWidgetItem* item = list_->item(row, column);
    return item ? item->text() : QString();
}

void CEqBandList::SetCell(int row, int column, const QString& text)
{
    if (QTableWidgetItem* item = list_->item(row, column)) {
        item->setText(text);
    }
}

void CEqBandList::FillRow(int row, const EqEditBand& band)
{
    if (row < 0 || row >= rows_) {
        return;
    }
    // The type cell uses the model's shown user type for the slot rather than band.type.
    SetCell(row, EQ_COL_TYPE, TypeName(UserType(row)));
    SetCell(row, EQ_COL_GAIN, Gain(static_cast<double>(band.gain)));
    SetCell(row, EQ_COL_FREQ, Freq(static_cast<double>(band.freq)));
    SetCell(row, EQ_COL_Q, Qtext(static_cast<double>(band.q)));
}

void CEqBandList::CloseEditor()
{
    editBand_ = -1;
    ShowBandList();
}

int CEqBandList::UserType(int slot) const
{
    // Gives -1 without a panel, which TypeName shows as empty and which leaves every radio
    // unchecked.
    return panel_ ? panel_->Model().ShownType(slot) : -1;
}

void CEqBandList::ShowBandList()
{
    const bool listMode = editBand_ == -1;
    list_->setVisible(listMode);
    editor_->setVisible(!listMode);
}

void CEqBandList::RefreshEditor(int slot, const EqEditBand& band)
{
    edits_[0]->setText(Gain(static_cast<double>(band.gain)));
    edits_[1]->setText(Freq(static_cast<double>(band.freq)));
    edits_[2]->setText(Qtext(static_cast<double>(band.q)));
    BindSliders(panel_ ? panel_->Kind() : EQ_KIND_MAIN, slot, band.type);
    // Gain is set in tenths of a dB, clamped to +-15 dB, so 3.25 dB becomes 33. Frequency is
    // clamped to 20..20000 Hz, and Q is set in hundredths.
    sliders_[0]->SetPos(std::clamp(static_cast<int>(std::lround(band.gain * 10.0f)), -150, 150));
    sliders_[1]->SetPos(std::clamp(static_cast<int>(band.freq), 20, 20000));
    sliders_[2]->SetPos(static_cast<int>(std::lround(band.q * 100.0f)));
    const int user = UserType(slot);
    // editType_ holds the radio index, which is -1 when the user type has no radio.
    editType_ = user - 1;
    if (user >= 1 && user <= 5) {
        radios_[static_cast<size_t>(user - 1)]->setChecked(true);
    } else {
        // A crossover section has no radio.
        radioGroup_->setExclusive(false);
        for (QRadioButton* r : radios_) {
            r->setChecked(false);
        }
        radioGroup_->setExclusive(true);
    }
    // The gain controls are enabled only for band types that take a user gain.
    const bool gain = HasUserGain(band.type);
    sliders_[0]->SetSliderEnabled(gain);
    edits_[0]->setEnabled(gain);
}

void CEqBandList::RefreshAll(int slot)
{
    // Needs panel_ to be set; callers check this.
    const EqEditBand& band = panel_->Band(slot);
    FillRow(slot, band);
    if (slot == editBand_) {
        RefreshEditor(slot, band);
    }
}

void CEqBandList::RefreshBand(int slot)
{
    if (panel_ && slot >= 0 && slot < CEqPanel::kSlots) {
        RefreshAll(slot);
    }
}

void CEqBandList::Write(int slot)
{
    // Without a writer or a panel nothing is sent. The writer gets the model's record for the
    // slot, not the displayed band.
    if (!writer_ || !panel_) {
        return;
    }
    writer_(slot, panel_->Model().Record(slot));
}

void CEqBandList::ShowBand(int band, bool write)
{
    if (!panel_ || band < 0 || band >= CEqPanel::kSlots) {
        return;
    }
    const EqEditBand& b = panel_->Band(band);
    FillRow(band, b);
    RefreshEditor(band, b);
    number_->setText(QString::number(band + 1));
    // Slots beyond the listed rows still open in the editor but cannot be selected in the table.
    if (band < rows_) {
        list_->selectRow(band);
    }
    // Only BandChanged writes, and the write happens before editBand_ changes; a pick just shows
    // the band.
    if (write) {
        Write(band);
    }
    // The editor always edits the band it shows, also when another band was open before.
    const bool wasList = editBand_ == -1;
    editBand_ = band;
    if (wasList) {
        ShowBandList();
    }
}

void CEqBandList::ApplyBandEditor()
{
    if (!panel_ || editBand_ == -1) {
        return;
    }
    const int slot = editBand_;
    // All three edits are read on every apply, so a slider move or Enter in one edit re-applies
    // all three values.
    const double gain = ParseLeadingNumber(edits_[0]->text().toStdString());
    panel_->SetBandGain(slot, gain);
    // The gain slider follows the parsed value, clamped to +-150 tenths, while the edit is
    // rewritten from the panel below.
    sliders_[0]->SetPos(std::clamp(static_cast<int>(std::lround(gain * 10.0)), -150, 150));

    double freq = ParseFrequencyText(edits_[1]->text().toStdString());
    // With raiseTo20_ set, any frequency below 20, including the 0 that SetBandFreq treats as no
    // change, becomes 20 and is applied.
    if (raiseTo20_ && freq < 20.0) {
        freq = 20.0;
    }
    panel_->SetBandFreq(slot, freq); // 0 leaves the frequency as it is
    sliders_[1]->SetPos(static_cast<int>(std::lround(LimitBandFreq(freq))));

    const double q = ParseLeadingNumber(edits_[2]->text().toStdString());
    panel_->SetBandQ(slot, q);
    // SetPos keeps the slider within its range.
    sliders_[2]->SetPos(static_cast<int>(std::clamp(q * 100.0, -1e6, 1e6)));

    Write(slot);

    // Rewriting from the panel shows the values the panel kept, which may differ from what was
    // typed.
    const EqEditBand& b = panel_->Band(slot);
    FillRow(slot, b);
    edits_[0]->setText(Gain(static_cast<double>(b.gain)));
    edits_[1]->setText(Freq(static_cast<double>(b.freq)));
    edits_[2]->setText(Qtext(static_cast<double>(b.q)));
}

void CEqBandList::SetBandTypeFromUi(int slot, int type)
{
    if (!panel_ || slot < 0 || slot >= CEqPanel::kSlots) {
        return;
    }
    // On the SUB panel a user type sets the band's four stages; elsewhere the band's type.
    panel_->SetSubFilterType(slot, type);
    // The new type is sent first, then the row and the editor are rewritten from the panel.
    Write(slot);
    RefreshAll(slot);
}

void CEqBandList::ApplyListEdit(int row, int column, const QString& text)
{
    if (!panel_ || filling_ || row < 0 || row >= rows_) {
        return;
    }
    if (column == EQ_COL_TYPE) {
        // The text is matched against all six names (0..5), so a combo choice maps back to its
        // code; text that matches none is dropped.
        for (int k = 0; k <= 5; ++k) {
            if (text == TypeName(k)) {
                SetBandTypeFromUi(row, k);
                return;
            }
        }
        return;
    }
    if (column < EQ_COL_GAIN || column > EQ_COL_Q) {
        return;
    }
    // The edited text goes into its cell first so that the three cells read next include it; the
    // other two cells re-apply the values they show.
    SetCell(row, column, text);
    const double gain = ParseLeadingNumber(CellText(row, EQ_COL_GAIN).toStdString());
    const double freq = ParseFrequencyText(CellText(row, EQ_COL_FREQ).toStdString());
    const double q = ParseLeadingNumber(CellText(row, EQ_COL_Q).toStdString());
    panel_->SetBandGain(row, gain);
    panel_->SetBandFreq(row, freq); // 0 leaves the frequency as it is
    panel_->SetBandQ(row, q);
    Write(row);
    const EqEditBand& b = panel_->Band(row);
    // The cells are then rewritten in the panel's own format, replacing what was typed.
    SetCell(row, EQ_COL_GAIN, Gain(static_cast<double>(b.gain)));
    SetCell(row, EQ_COL_FREQ, Freq(static_cast<double>(b.freq)));
    SetCell(row, EQ_COL_Q, Qtext(static_cast<double>(b.q)));
    if (row == editBand_) {
        RefreshEditor(row, b);
    }
}

void CEqBandList::OnSliderMoved(int controlId, int position)
{
    char buf[32];
    switch (controlId) {
    case IDC_EQ_SLIDER_GAIN:
        // Positions become edit text that ApplyBandEditor parses back: gain position 35 becomes
        // 3.5 dB, and Q position 141 becomes 1.41.
        edits_[0]->setText(Gain(position / 10.0));
        break;
    case IDC_EQ_SLIDER_FREQ:
        std::snprintf(buf, sizeof buf, "%dHz", position);
        edits_[1]->setText(QString::fromLatin1(buf));
        break;
    case IDC_EQ_SLIDER_Q:
        edits_[2]->setText(Qtext(position / 100.0));
        break;
    default:
        return;
    }
    ApplyBandEditor();
}

void CEqBandList::OnRadioClicked(int controlId)
{
    const int index = controlId - IDC_EQ_RADIO_PEQ;
    if (index < 0 || index > 4) {
        return;
    }
    // Without an open band, a click changes nothing.
    if (editBand_ != -1) {
        // Radio index 0..4 maps to user type 1..5. The sliders are rebound first so the Q range
        // matches the new type's maximum.
        BindSliders(panel_ ? panel_->Kind() : EQ_KIND_MAIN, editBand_, index + 1);
        SetBandTypeFromUi(editBand_, index + 1);
    }
}

void CEqBandList::BindToEq(int kind)
{
    BindSliders(kind, 0, EQ_TYPE_PEQ);
}

void CEqBandList::BindSliders(int kind, int band, int type)
{
    // Gain in tenths of a dB and frequency in Hz over the band's whole range; Q in hundredths
    // up to what the type takes (2 for LP, HP, LS and HS).
    const std::string name = EqSettingName(kind, band);
    for (size_t s = 0; s < 2; ++s) {
        const std::string field = name + (s == 0 ? ".gain" : ".freq");
        const ControlRange r = BindSetting(sliders_[s], field, StepMap(field));
        sliders_[s]->SetRange(r.minimum, r.maximum);
    }
    const ControlMap hundredths{100.0, 0.0};
    const ControlRange q = BindSetting(sliders_[2], name + ".q", hundredths, BoundRange::Within);
    // The Q slider's top is the type's maximum Q in hundredths: a maximum of 2 gives 200.
    sliders_[2]->SetRange(q.minimum, hundredths.Position(MaxQForType(ShownBandType(type))));
}

void CEqBandList::PickBandByDigit(int digit)
{
    if (!panel_ || digit < 0 || digit > 9) {
        return;
    }
    // Digits 1..9 pick slots 0..8, and 0 picks slot 9, the tenth band; slots the panel does not
    // show are ignored.
    const int slot = digit == 0 ? 9 : digit - 1;
    if (slot >= panel_->VisibleCount()) {
        return;
    }
    panel_->SetSelected(slot);
    panel_->setFocus(Qt::ShortcutFocusReason);
    // Emitting the panel's own BandPicked makes this list, and any other listener, react as they
    // would to a pick on the panel.
    emit panel_->BandPicked(panel_->Band(slot), slot);
}

void CEqBandList::InstallPickShortcuts(QWidget* scope)
{
    for (int d = 0; d <= 9; ++d) {
        auto* s =
            new QShortcut(QKeySequence(Qt::CTRL | static_cast<Qt::Key>(Qt::Key_0 + d)), scope);
        // Ctrl+digit works while the focus is anywhere inside scope.
        s->setContext(Qt::WidgetWithChildrenShortcut);
        connect(s, &QShortcut::activated, this, [this, d] { PickBandByDigit(d); });
    }
}

void CEqBandList::InstallWheelForwarding(QWidget* page)
{
    auto* f = new CWheelToFocus(page);
    // Only a panel attached by now becomes a target, so this must follow AttachPanel.
    if (panel_) {
        f->AddTarget(panel_);
    }
    for (CXBmpSlider* s : sliders_) {
        f->AddTarget(s);
    }
}

void CEqBandList::resizeEvent(QResizeEvent* event)
{
    // The table fills the widget, and the editor keeps its fixed size at the top left.
    list_->setGeometry(QRect(QPoint(0, 0), event->size()));
    editor_->move(0, 0);
}
