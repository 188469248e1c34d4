/*
 * Pairs one EQ's graphic panel with its band list and editor, and on the Sub with a crossover
 * drop-down and its label, all built as children of the page. model_ is the shared state: the
 * panel draws it, the list edits it, and every edit the list reports is written back through
 * WriteBand. SetKind sizes both views for the chosen EQ, and Refresh or ReloadBands then fills
 * them from the stored bands. On the Sub, each band shown, written or clicked re-runs
 * ShowCrossoverFor, which shows the drop-down only for a slot whose type offers crossover kinds
 * and remembers that slot for ChooseCrossover.
 */
#include "pages/CEqSection.h"

#include "controls/CWheelToFocus.h"
#include "controls/CXBmpSlider.h"
#include "dsp/Crossover.h"
#include "dsp/EqBandRules.h"
#include "dsp/EqBands.h"
#include "eq/CEqBandList.h"
#include "eq/CEqPanel.h"
#include "eq/FilterFileDialogs.h"
#include "i18n/DialogIds.h"
#include "i18n/DialogTexts.h"
#include "i18n/Language.h"
#include "model/ParamStore.h"
#include "model/Setters.h"
#include "pages/PageGlobals.h"
#include "pages/PanelLoading.h"

#include <QComboBox>
#include <QLabel>
#include <QTableWidget>

#include <algorithm>
#include <cmath>

namespace {
// Height of the crossover label and drop-down, also used to keep them inside the list's bottom
// edge.
constexpr int kCrossoverHeight = 22;

} // namespace

CEqSection::CEqSection(QWidget* page, int dialogId) : QObject(page), page_(page)
{
    panel_ = new CEqPanel(page);
    panel_->setObjectName(QStringLiteral("eqPanel"));
    panel_->SetModel(&model_);
    bands_ = new CEqBandList(page);
    bands_->SetDialogId(dialogId);
    // The edited band value is ignored: WriteBand writes from model_, which the list has already
    // updated.
    bands_->SetBandWriter([this](int slot, const EqBand&) { WriteBand(slot); });
    bands_->AttachPanel(panel_);
    // After the band list has shown the band: the Sub's crossover controls follow it.
    connect(panel_, &CEqPanel::BandChanged, this,
            [this](const EqEditBand&, int slot) { AfterBandShown(slot); });
    connect(panel_, &CEqPanel::BandPicked, this,
            [this](const EqEditBand&, int slot) { AfterBandShown(slot); });
    connect(panel_, &CEqPanel::BandNone, this, [this] { HideCrossover(); });
    connect(panel_, &CEqPanel::CopyPaste, this, [this](int action, int) { CopyPaste(action); });
    connect(panel_, &CEqPanel::FilterFile, this, [this](int action, int) { FilterFile(action); });
    connect(bands_->List(), &QTableWidget::cellClicked, this,
            [this](int row, int) { OnRowClicked(row); });

    crossLabel_ = new QLabel(page);
    crossLabel_->setObjectName(QStringLiteral("crossoverLabel"));
    crossLabel_->setProperty("controlId", IDC_SUB_CROSSOVER_LABEL);
    crossLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    crossover_ = new QComboBox(page);
    crossover_->setObjectName(QStringLiteral("crossoverBox"));
    // The items are created empty so that RelabelCrossover, which only sets the text of existing
    // items, can fill them in the current language.
    for (int k = 0; k < kOfferedCrossoverKinds; ++k) {
        crossover_->addItem(QString());
    }
    RelabelCrossover();
    connect(crossover_, &QComboBox::activated, this, &CEqSection::ChooseCrossover);
    crossLabel_->hide();
    crossover_->hide();

    wheel_ = new CWheelToFocus(page);
    wheel_->AddTarget(panel_);
    wheel_->AddTarget(bands_->GainSlider());
    wheel_->AddTarget(bands_->FreqSlider());
    wheel_->AddTarget(bands_->QSlider());
    bands_->InstallPickShortcuts(page);
}

CEqSection::~CEqSection() = default;

void CEqSection::SetKind(int kind)
{
    kind_ = kind;
    const bool sub = kind == EQ_KIND_SUB;
    panel_->SetPanelKind(kind);
    // On the Sub the panel holds every stage of every slot, while the list shows one row per slot.
    panel_->SetBandCount(sub ? kSubSlotCount * kStagesPerSubSlot : Rows());
    bands_->BindToEq(kind);
    // Rows are rebuilt only when the count changes; new rows lose their number colours, so they
    // are applied again.
    if (bands_->BandCount() != Rows()) {
        bands_->SetBandCount(Rows());
        ColourNumbers();
    }
    if (!sub) {
        HideCrossover();
    }
}

int CEqSection::Rows() const
{
    // Clamped so that a negative editable count gives an empty list rather than a negative row
    // count.
    return std::max(0, EqEditableBandCount(kind_));
}

void CEqSection::SetRaiseFrequencyTo20(bool on)
{
    bands_->SetRaiseFrequencyTo20(on);
}

void CEqSection::SetNumberColours(const QColor& text, const QColor& background)
{
    numberColours_ = std::make_pair(text, background);
    ColourNumbers();
}

void CEqSection::ColourNumbers()
{
    // Nothing is coloured until SetNumberColours has been called; rows without a number item are
    // skipped.
    if (!numberColours_) {
        return;
    }
    QTableWidget* list = bands_->List();
    for (int r = 0; r < list->rowCount(); ++r) {
        if (QTableWidgetItem* item = list->item(r, EQ_COL_NUMBER)) {
            item->setForeground(numberColours_->first);
            item->setBackground(numberColours_->second);
        }
    }
}

void CEqSection::SetGeometry(const QRect& panel, const QRect& list)
{
    panel_->setGeometry(panel);
    bands_->setGeometry(list);
    PlaceCrossover();
}

QRect CEqSection::PanelRect() const
{
    return panel_->geometry();
}

QRect CEqSection::ListRect() const
{
    return bands_->geometry();
}

void CEqSection::PlaceCrossover()
{
    // Below the editor's groups, across the list's width.
    const QRect list = bands_->geometry();
    const int editorBottom = list.y() + bands_->Editor()->height();
    // Sits 4 pixels under the editor but never below the list's bottom: for a list at y 100 with
    // height 300 (bottom 399) and an editor 150 high, y = min(254, 377) = 254.
    const int y = std::min(editorBottom + 4, list.bottom() - kCrossoverHeight);
    crossLabel_->setGeometry(list.x(), y, 44, kCrossoverHeight);
    // The drop-down starts 4 pixels right of the 44-pixel label and is at least 120 wide: a
    // 200-wide list gives 144, a 150-wide one 120.
    crossover_->setGeometry(list.x() + 48, y, std::max(120, list.width() - 56), kCrossoverHeight);
    // Raised so the controls stay above the list and editor they overlap.
    crossLabel_->raise();
    crossover_->raise();
}

void CEqSection::ReloadBands()
{
    panel_->SetSelected(-1);
    panel_->update();
    panel_->setFocus(Qt::OtherFocusReason);
    // Re-applying the kind restores the band and row counts before the bands are loaded into the
    // panel.
    SetKind(kind_);
    LoadPanelBands(*panel_, panel_->BandCount(), maxType_);
    // With no band being edited, the list is reset to its rows; otherwise the edited band is shown
    // again from the reloaded values, and the editor stays open.
    if (bands_->EditBand() == -1) {
        bands_->CloseEditor();
        bands_->SetBandCount(Rows());
        ColourNumbers();
    } else {
        bands_->ShowBand(bands_->EditBand(), false);
    }
    panel_->SetBypass(ParamStore.GetInt(EqBypassCell(kind_)) != 0);
}

void CEqSection::Refresh()
{
    // The editor and crossover are closed before the reload, so nothing stays chosen.
    bands_->CloseEditor();
    HideCrossover();
    ReloadBands();
}

void CEqSection::RelabelCrossover()
{
    const std::string caption = DialogCaptionText(IDD_DIALOG_OUTPUT, IDC_SUB_CROSSOVER_LABEL);
    crossLabel_->setText(QString::fromStdString(caption));
    for (int k = 0; k < kOfferedCrossoverKinds; ++k) {
        crossover_->setItemText(k, QString::fromUtf8(CrossoverKindText(k, CurrentLanguage())));
    }
}

void CEqSection::Relabel()
{
    RelabelCrossover();
    panel_->SetLanguage(CurrentLanguage());
    bands_->Retranslate();
    ColourNumbers();
}

bool CEqSection::EqBypass() const
{
    return ParamStore.GetInt(EqBypassCell(kind_)) != 0;
}

void CEqSection::SetEqBypass(bool on)
{
    SetParamCell(EqBypassCell(kind_), on ? 1 : 0);
    // The panel is updated only when its look differs, avoiding a redundant change when the panel
    // itself started the switch.
    if (panel_->Bypass() != on) {
        panel_->SetBypass(on);
    }
}

void CEqSection::ResetEq()
{
    ::ResetEq(kind_);
    Refresh();
}

void CEqSection::PickEqBand(int band)
{
    // Maps band index to key digit: band 0 to digit 1, band 8 to digit 9, band 9 to digit 0.
    bands_->PickBandByDigit(band == 9 ? 0 : band + 1);
}

void CEqSection::CopyPaste(int action)
{
    EqCopyPaste(action, kind_);
    // Only a paste changes the stored bands, so only then are they reloaded.
    if (action == 1) {
        ReloadBands();
    }
}

void CEqSection::FilterFile(int action)
{
    // Any action other than 0 exports; the import reloads the bands through its callback once the
    // file has been read.
    if (action == 0) {
        ImportFilterFileWithDialog(page_, kind_, filterFileUi_, [this] { ReloadBands(); });
    } else {
        ExportFilterFileWithDialog(page_, kind_, filterFileUi_);
    }
}

int CEqSection::EditBand() const
{
    return bands_->EditBand();
}

void CEqSection::WriteBand(int slot)
{
    // On the Sub the whole slot the band belongs to.
    model_.Write(slot);
    if (kind_ == EQ_KIND_SUB) {
        // SubSlotOf turns the written stage into its slot, so the drop-down follows the slot of
        // the edited stage.
        ShowCrossoverFor(EqEditModel::SubSlotOf(slot));
    }
}

void CEqSection::AfterBandShown(int slot)
{
    if (kind_ == EQ_KIND_SUB) {
        ShowCrossoverFor(slot);
    }
}

void CEqSection::HideCrossover()
{
    crossLabel_->hide();
    crossover_->hide();
}

void CEqSection::ShowCrossoverFor(int slot)
{
    // Hidden first, so an invalid slot or a type without crossover kinds leaves the controls
    // hidden.
    HideCrossover();
    if (kind_ != EQ_KIND_SUB || slot < 0 || slot >= kSubSlotCount) {
        return;
    }
    // The slot is remembered even when no drop-down is shown.
    crossSlot_ = slot;
    if (!OffersCrossoverKinds(model_.Band(slot).type)) {
        return;
    }
    const SubSlotMatch match = RecogniseSubSlot(model_.SubSlotCodes(slot));
    // An unrecognised slot leaves the drop-down blank (index -1) rather than showing a wrong kind.
    crossover_->setCurrentIndex(match.found && match.kind >= 0 ? match.kind : -1);
    PlaceCrossover();
    crossLabel_->show();
    crossover_->show();
}

void CEqSection::OnRowClicked(int row)
{
    // Clicks outside the band rows are ignored.
    if (row < 0 || row >= bands_->BandCount()) {
        return;
    }
    // The clicked band is the one picked on the curve too.
    panel_->SetSelected(row);
    HideCrossover();
    if (kind_ == EQ_KIND_SUB) {
        ShowCrossoverFor(row);
    }
}

void CEqSection::ChooseCrossover(int index)
{
    // Ignored unless the Sub is shown, a slot was remembered by ShowCrossoverFor and the index is
    // one of the offered kinds.
    if (kind_ != EQ_KIND_SUB || crossSlot_ < 0 || crossSlot_ >= kSubSlotCount || index < 0 ||
        index >= kOfferedCrossoverKinds) {
        return;
    }
    const int slot = crossSlot_;
    // The panel applies the kind to the slot, the result is written like an edit, and the slot's
    // row is redrawn with the new stages.
    panel_->SetSubCrossover(slot, index);
    WriteBand(slot);
    bands_->RefreshBand(slot);
}
