/*
 * Builds the output page for one speaker output at a time and keeps it in step with the output
 * model: mix and SRS 3D sliders, five mute boxes, a title, the navigation bar and an EQ section.
 * Build creates the controls once, bound to the Main output's settings, and Layout places them for
 * the current size. ShowOutput and Refresh rebind the sliders to the shown output's settings and
 * reload every control from the model. OnSliderMoved and OnMuteClicked write user changes back and
 * fill the read-outs from the stored values.
 */
#include "pages/CDialogOutput.h"

#include "controls/CWheelToFocus.h"
#include "controls/CXBmpSlider.h"
#include "controls/SettingBinding.h"
#include "dsp/EqBands.h"
#include "eq/CEqBandList.h"
#include "eq/CEqPanel.h"
#include "i18n/DialogIds.h"
#include "i18n/Language.h"
#include "model/Outputs.h"
#include "pages/CEqSection.h"
#include "pages/COutputNavBar.h"
#include "pages/PageGlobals.h"
#include "pages/PageLook.h"
#include "settings/SettingNames.h"

#include <QCheckBox>
#include <QFont>
#include <QLabel>
#include <QResizeEvent>

#include <algorithm>

namespace {
// The mute boxes in their order on the page.
// The mute boxes stand in the outputs' shown order (Main, Rear, Center, Sub, Top); their
// captions below follow it.
int MuteKind(size_t box)
{
    // The box index is a position in the outputs' shown order, so box 3 gets the page kind of
    // whatever output OutputShownAt(3) returns.
    return OutputShownAt(static_cast<int>(box))->pageKind;
}
constexpr TextPair kMuteTexts[5] = {{"前置静音", "Main Mute"},
                                    {"后置静音", "Rear Mute"},
                                    {"中置静音", "Center Mute"},
                                    {"超低静音", "Sub Mute"},
                                    {"顶置静音", "Top Mute"}};
constexpr TextPair kMixTexts[4] = {
    {"直达音量", "Direct"}, {"混响音量", "Reverb"}, {"回声音量", "Echo"}, {"音乐音量", "Music"}};
constexpr TextPair kSrsText = {"SRS 3D音效", "SRS 3D"};
constexpr TextPair kMutedText = {"当前是静音状态", "vol is mute"};

// Colour of the page title; the next one colours the EQ band list's number label.
const QColor kTitleColour(0, 90, 170);
const QColor kNumberColour(20, 200, 20);

// Layout, in pixels of the 1024 x 520 page.
constexpr int kMargin = 8;
constexpr int kNavTop = 4;
constexpr int kTitleTop = 34;
constexpr int kRowsTop = 80;
constexpr int kRowHeight = 28;
constexpr int kCaptionWidth = 84;
constexpr int kSliderWidth = 200;
constexpr int kValueWidth = 44;
constexpr int kMuteLeft = 350;
constexpr int kMuteWidth = 120;
constexpr int kLeftColumn = 480; // the EQ panel starts right of it
constexpr int kListTop = 230;
constexpr int kListWidth = 290;

// Any kind the model has no output for falls back to Main, so kind_ names an output OutputOf
// knows.
int ValidOutput(int kind)
{
    return OutputOf(kind) != nullptr ? kind : EQ_KIND_MAIN;
}

QString Pair(const TextPair& p)
{
    return QString::fromUtf8(p.Text());
}

// Looks up the output's caption among the navigation entries of the Output page. Language 1 picks
// the English text and any other language the Chinese; an unknown kind gives an empty caption.
const char* OutputTitle(int kind, int language)
{
    for (const OutputNavEntry& e : OutputNavEntries()) {
        if (e.page == PageKind::Output && e.outputKind == kind) {
            return language == 1 ? e.en : e.zh;
        }
    }
    return "";
}
} // namespace

CDialogOutput::CDialogOutput(PageShell* shell, int outputKind, QWidget* parent)
    : CPageBase(parent), shell_(shell), texts_(this, IDD_DIALOG_OUTPUT),
      kind_(ValidOutput(outputKind))
{
    setObjectName(QStringLiteral("CDialogOutput"));
    g_nOutputKind = kind_;
    ApplyPageBackground(this);
    ApplyDialogFont(this);
    Build();
    // The qualified call runs this class's Relabel, which sets the texts and ends with a full
    // Refresh, so the controls are loaded at construction.
    CDialogOutput::Relabel();
    resize(1024, 520);
}

CDialogOutput::~CDialogOutput() = default;

void CDialogOutput::Build()
{
    nav_ = new COutputNavBar(shell_, this);

    title_ = MakeStatic(this, QRect(kMargin, kTitleTop, 300, 40));
    QFont big = title_->font();
    big.setPixelSize(24);
    big.setBold(true);
    title_->setFont(big);
    SetTextColour(title_, kTitleColour);
    title_->setProperty("controlId", IDC_OUT_TITLE);

    for (int i = 0; i < 5; ++i) {
        const size_t s = static_cast<size_t>(i);
        const bool srs = i == 4;
        auto* caption = MakeStatic(this, QRect());
        // Index 4 is the SRS 3D row; indices 0..3 become mix sliders 1090..1093 for direct,
        // reverb, echo and music.
        auto* slider = new CXBmpSlider(this, srs ? IDC_OUT_SRS_SLIDER : IDC_OUT_MIX_SLIDER + i);
        slider->SetupHorizontal();
        slider->SetChannelSize(QSize(kSliderWidth, 22));
        // The Main output's until an output is shown (every output's ranges are the same).
        const ControlRange range = BindSetting(slider, srs ? SurroundSettingName(EQ_KIND_MAIN)
                                                           : MixSettingName(EQ_KIND_MAIN, i));
        slider->SetRange(range.minimum, range.maximum);
        connect(slider, &CXBmpSlider::SliderMoved, this, &CDialogOutput::OnSliderMoved);
        auto* value = MakeStatic(this, QRect(), Qt::AlignRight);
        if (srs) {
            srsCaption_ = caption;
            srs_ = slider;
            srsValue_ = value;
            texts_.Bind(caption, IDC_OUT_SRS_CAPTION, QString::fromUtf8(kSrsText.zh));
        } else {
            mixCaptions_[s] = caption;
            texts_.Bind(caption, IDC_OUT_MIX_CAPTION + i, QString::fromUtf8(kMixTexts[s].zh));
            mix_[s] = slider;
            mixValues_[s] = value;
        }
    }
    for (int i = 0; i < 5; ++i) {
        auto* box = new QCheckBox(this);
        box->setAttribute(Qt::WA_TranslucentBackground);
        texts_.Bind(box, IDC_OUT_MUTE + i, QString::fromUtf8(kMuteTexts[i].zh));
        connect(box, &QCheckBox::clicked, this, [this, i](bool on) { OnMuteClicked(i, on); });
        mutes_[static_cast<size_t>(i)] = box;
    }

    eq_ = new CEqSection(this, IDD_DIALOG_OUTPUT);
    eq_->SetMaxStoredType(31);
    QPalette number = eq_->Bands()->NumberLabel()->palette();
    number.setColor(QPalette::WindowText, kNumberColour);
    eq_->Bands()->NumberLabel()->setPalette(number);
    // Wheel turns routed through the EQ section's wheel handler also reach the mix and SRS
    // sliders.
    for (CXBmpSlider* s : mix_) {
        eq_->Wheel()->AddTarget(s);
    }
    eq_->Wheel()->AddTarget(srs_);
    Layout(QSize(1024, 520));
}

void CDialogOutput::Layout(const QSize& size)
{
    // On the 1024-pixel page the bar is min(1024 - 16, 800) = 800 wide.
    nav_->setGeometry(kMargin, kNavTop, std::min(size.width() - 2 * kMargin, 800), 24);
    for (int i = 0; i < 5; ++i) {
        // Rows are 28 pixels apart from y 80, so the SRS row (i = 4) sits at 192. In each row the
        // slider starts at x 96, the read-out at x 300 and the mute box at x 350.
        const int y = kRowsTop + kRowHeight * i;
        QLabel* caption = i == 4 ? srsCaption_ : mixCaptions_[static_cast<size_t>(i)];
        CXBmpSlider* slider = i == 4 ? srs_ : mix_[static_cast<size_t>(i)];
        QLabel* value = i == 4 ? srsValue_ : mixValues_[static_cast<size_t>(i)];
        caption->setGeometry(kMargin, y, kCaptionWidth, 22);
        slider->setGeometry(kMargin + kCaptionWidth + 4, y, kSliderWidth, 22);
        value->setGeometry(kMargin + kCaptionWidth + kSliderWidth + 8, y, kValueWidth, 22);
        mutes_[static_cast<size_t>(i)]->setGeometry(kMuteLeft, y, kMuteWidth, 22);
    }
    const int bottom = size.height() - 2;
    // The EQ panel fills from (480, 34) to two pixels short of the right and bottom edges. The
    // band list sits below the sliders from y 230, so on a 520-pixel page it is 518 - 230 = 288
    // high, and never below 0.
    eq_->SetGeometry(QRect(QPoint(kLeftColumn, kTitleTop), QPoint(size.width() - 2, bottom)),
                     QRect(kMargin, kListTop, kListWidth, std::max(0, bottom - kListTop)));
}

void CDialogOutput::resizeEvent(QResizeEvent* event)
{
    CPageBase::resizeEvent(event);
    Layout(event->size());
}

PageEq* CDialogOutput::Eq()
{
    return eq_;
}

CEqPanel* CDialogOutput::Panel() const
{
    return eq_->Panel();
}

CEqBandList* CDialogOutput::Bands() const
{
    return eq_->Bands();
}

void CDialogOutput::ShowOutput(int outputKind)
{
    kind_ = ValidOutput(outputKind);
    g_nOutputKind = kind_;
    Refresh();
}

void CDialogOutput::Refresh()
{
    // 1. Caption of the output; SRS 3D only on the stereo outputs.
    title_->setText(QString::fromUtf8(OutputTitle(kind_, CurrentLanguage())));
    // The SRS controls are hidden for outputs whose model entry has no surround.
    const bool srs = OutputOf(kind_)->surround != 0;
    srs_->setVisible(srs);
    srsValue_->setVisible(srs);
    srsCaption_->setVisible(srs);
    // 3. Mix sliders (the Sub's music a third of its cell) and SRS 3D.
    for (int i = 0; i < 4; ++i) {
        CXBmpSlider* slider = mix_[static_cast<size_t>(i)];
        // Each mix slider is rebound to the shown output's setting before its range and clamped
        // position are loaded, since Build bound it to Main's.
        const ControlRange range = BindSetting(slider, MixSettingName(kind_, i));
        slider->SetRange(range.minimum, range.maximum);
        const int p = std::clamp(OutputMixPosition(kind_, i), range.minimum, range.maximum);
        slider->SetPos(p);
        mixValues_[static_cast<size_t>(i)]->setText(QStringLiteral("%1%").arg(p));
    }
    // SRS is rebound only when it is shown; a hidden slider keeps its last binding but still gets
    // a clamped position.
    if (srs) {
        const ControlRange range = BindSetting(srs_, SurroundSettingName(kind_));
        srs_->SetRange(range.minimum, range.maximum);
    }
    const int width = std::clamp(OutputSurround(kind_), srs_->GetRangeMin(), srs_->GetRangeMax());
    srs_->SetPos(width);
    srsValue_->setText(QString::number(width));
    // 2., 4. and 5. The band list, no band chosen, the bands and the bypass look.
    eq_->SetKind(kind_);
    eq_->Refresh();
    // 6. Navigation buttons.
    nav_->SetCurrent(PageKind::Output, kind_);
    // 7. The five mutes.
    for (size_t i = 0; i < 5; ++i) {
        // Every mute box is reloaded, not only the shown output's, since each box belongs to a
        // fixed output.
        mutes_[i]->setChecked(OutputMuted(MuteKind(i)));
    }
}

void CDialogOutput::Relabel()
{
    // The captions come from the two-language text pairs. The final Refresh reloads the title,
    // whose text depends on the current language.
    for (size_t i = 0; i < 4; ++i) {
        mixCaptions_[i]->setText(Pair(kMixTexts[i]));
    }
    srsCaption_->setText(Pair(kSrsText));
    for (size_t i = 0; i < 5; ++i) {
        mutes_[i]->setText(Pair(kMuteTexts[i]));
    }
    nav_->Relabel();
    texts_.Apply();
    eq_->Relabel();
    Refresh();
}

void CDialogOutput::MutedNotice()
{
    // A slider move pops up the muted notice for 1100 ms only when there is a shell and the shown
    // output is muted.
    if (shell_ && OutputMuted(kind_)) {
        shell_->ShowInfo(Pair(kMutedText), kMutedNoticeMs);
    }
}

void CDialogOutput::OnSliderMoved(int controlId, int position)
{
    if (controlId == IDC_OUT_SRS_SLIDER) {
        // The read-out shows the value read back from the model rather than the raw position.
        SetOutputSurround(kind_, position);
        srsValue_->setText(QString::number(OutputSurround(kind_)));
        MutedNotice();
        return;
    }
    // For example, id 1092 gives source 2, the echo mix; any id outside 1090..1093 that is not the
    // SRS slider is ignored.
    const int source = controlId - IDC_OUT_MIX_SLIDER;
    if (source < 0 || source > 3) {
        return;
    }
    SetOutputMix(kind_, source, position);
    mixValues_[static_cast<size_t>(source)]->setText(
        QStringLiteral("%1%").arg(OutputMixPosition(kind_, source)));
    MutedNotice();
}

void CDialogOutput::OnMuteClicked(int index, bool checked)
{
    // Indices outside 0..4 are ignored, so MuteKind is only asked for positions that have a box.
    if (index < 0 || index >= 5) {
        return;
    }
    // Each box mutes its own output, whatever output is shown.
    SetOutputMute(MuteKind(static_cast<size_t>(index)), checked);
}

static const PageRegistration
g_outputPage(PageKind::Output, [](PageShell& shell, QWidget* parent) -> CPageBase* {
    return new CDialogOutput(&shell, shell.OutputGroup(), parent);
});
