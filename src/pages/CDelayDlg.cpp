/*
 * Builds the delay page: a navigation bar, a delay chart and one row of controls per delay
 * channel, each row showing and editing that channel's stored delay, switch, mode and split step.
 * Edits reach the stores through ApplyChannelDelay, SetChannelDelayOn, SetChannelDelayMode and
 * SetChannelSplitStep. Refresh reads those stores back into every widget. A delay can come from
 * four places: the chart drag, Enter in the edit box, the spin button and Up/Down in the edit box.
 * Each of them ends in ChangeDelay, which keeps the chart, the edit box and the spin position in
 * step with the value actually applied.
 */
#include "pages/CDelayDlg.h"

#include "controls/CXBmpSlider.h"
#include "controls/SettingBinding.h"
#include "i18n/DialogIds.h"
#include "i18n/Language.h"
#include "pages/CDelayPanel.h"
#include "pages/COutputNavBar.h"
#include "pages/CSpinButton.h"
#include "pages/DelayPageTexts.h"
#include "pages/PageLook.h"
#include "settings/SettingNames.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

namespace {
// The navigation bar along the top.
constexpr int kNavLeft = 6;
constexpr int kNavTop = 6;
// Row layout, in pixels from the row's left edge.
constexpr int kRowHeight = 26;
constexpr int kRowsGap = 8;
constexpr int kCaptionX = 12, kCaptionW = 70;
constexpr int kSwitchX = 86, kSwitchW = 70;
constexpr int kHighFreqX = 160, kHighFreqW = 110;
constexpr int kChannelX = 274, kChannelW = 100;
constexpr int kSplitX = 380, kSplitW = 240;
constexpr int kSplitTextX = 626, kSplitTextW = 62;
constexpr int kEditX = 694, kEditW = 78;
constexpr int kSpinX = 772, kSpinW = 16;
constexpr int kRowsWidth = kSpinX + kSpinW + 12;
constexpr int kChartMinHeight = 160;

// Formats a split frequency for the row's text label, e.g. 80 gives "80Hz".
QString HzText(int hz)
{
    return QStringLiteral("%1Hz").arg(hz);
}

// Up and Down in a delay edit box step the delay, like the spin button beside it.
class StepKeys : public QObject
{
public:
    StepKeys(QObject* parent, std::function<void(int)> step)
        : QObject(parent), step_(std::move(step))
    {
    }

protected:
    // Returning true consumes the Up or Down key, so the line edit never sees it. Every other
    // event goes to the default filter unchanged.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Up || key == Qt::Key_Down) {
                step_(key == Qt::Key_Up ? 1 : -1);
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void(int)> step_;
};
} // namespace

// Order matters here. The rows are built and bound before texts_.Apply so that each bound caption
// gets its language text. Refresh then fills every row from the stores. A chart drag is the only
// source that asks ChangeDelay to move focus to the edit box.
CDelayDlg::CDelayDlg(PageShell* shell, QWidget* parent)
    : CPageBase(parent), shell_(shell), texts_(this, IDD_DIALOG_DELAY)
{
    setObjectName(QStringLiteral("CDelayDlg"));
    ApplyPageBackground(this);
    ApplyDialogFont(this);
    nav_ = new COutputNavBar(shell, this);
    nav_->SetCurrent(PageKind::Delay, -1);

    chart_ = new CDelayPanel(this);
    chart_->setProperty("controlId", IDC_DELAY_CHART);
    connect(chart_, &CDelayPanel::DelayDragged, this,
            [this](int ch, float ms) { ChangeDelay(ch, ms, true); });
    for (int ch = 0; ch < kDelayChannelCount; ++ch) {
        BuildRow(ch);
    }
    texts_.Apply();
    chart_->SetLanguage(CurrentLanguage());
    Refresh();
    resize(1024, 520);
}

CDelayDlg::~CDelayDlg() = default;

void CDelayDlg::BuildRow(int ch)
{
    // Index is a bare cast with no bounds check, so ch must lie in 0..kDelayChannelCount-1.
    Row& r = rows_[Index(ch)];
    r.caption = new QLabel(this);
    texts_.Bind(r.caption, IDC_DELAY_CAPTION + ch, QString::fromUtf8(DelayChannelCaption(ch).zh));
    r.on = new QCheckBox(this);
    texts_.Bind(r.on, IDC_DELAY_SWITCH + ch, QString::fromUtf8(kDelaySwitchText.zh));
    r.highFreq = new QRadioButton(this);
    texts_.Bind(r.highFreq, IDC_DELAY_HIGH_FREQ + ch, QString::fromUtf8(kDelayHighFreqText.zh));
    r.channel = new QRadioButton(this);
    texts_.Bind(r.channel, IDC_DELAY_CHANNEL + ch, QString::fromUtf8(kDelayChannelText.zh));
    // The button ids 0 and 1 are the mode numbers that OnMode stores and that LoadRow and
    // EnableRow read back: 0 is high-frequency, 1 is channel.
    r.modes = new QButtonGroup(this);
    r.modes->addButton(r.highFreq, 0);
    r.modes->addButton(r.channel, 1);

    r.split = new CXBmpSlider(this, IDC_DELAY_SPLIT + ch);
    r.split->SetupHorizontal();
    r.split->SetChannelSize(QSize(kSplitW, r.split->sizeHint().height()));
    const std::string split = DelaySettingName(ch) + ".split";
    // The slider's range comes from the setting binding, not from constants, so its limits follow
    // the named split setting.
    const ControlRange splitRange = BindSetting(r.split, split, StepsFromMinimumMap(split));
    r.split->SetRange(splitRange.minimum, splitRange.maximum);
    r.splitText = new QLabel(this);
    r.splitText->setProperty("controlId", IDC_DELAY_SPLIT_TEXT + ch);

    r.edit = new QLineEdit(this);
    r.edit->setProperty("controlId", IDC_DELAY_EDIT + ch);
    r.edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    r.spin = new CSpinButton(this);
    r.spin->setProperty("controlId", IDC_DELAY_SPIN + ch);
    const std::string ms = DelaySettingName(ch) + ".ms";
    // The spin's range comes from the ms setting binding. Its units are tenths of a millisecond,
    // as the Stepped handler below divides by 10.
    const ControlRange msRange = BindSetting(r.spin, ms, StepMap(ms));
    r.spin->SetRange(msRange.minimum, msRange.maximum);

    connect(r.on, &QCheckBox::clicked, this, [this, ch](bool on) { OnSwitch(ch, on); });
    connect(r.highFreq, &QRadioButton::clicked, this, [this, ch] { OnMode(ch, 0); });
    connect(r.channel, &QRadioButton::clicked, this, [this, ch] { OnMode(ch, 1); });
    connect(r.split, &CXBmpSlider::SliderMoved, this,
            [this, ch](int, int position) { OnSplit(ch, position); });
    // Only Enter takes the typed value (the focus stays in the box). Leaving the box, or the
    // page, takes nothing: the box shows the stored delay again.
    connect(r.edit, &QLineEdit::returnPressed, this, [this, ch] {
        ChangeDelay(ch, DelayFromText(DelayEdit(ch)->text().toStdString()), false);
    });
    // Enter has already stored the value through returnPressed, so this only rewrites the box from
    // the store. Text typed without Enter is discarded when the box loses focus.
    connect(r.edit, &QLineEdit::editingFinished, this, [this, ch] {
        DelayEdit(ch)->setText(QString::fromStdString(DelayText(ChannelDelay(ch))));
    });
    // The spin button's position is the delay in tenths of a millisecond.
    connect(r.spin, &CSpinButton::Stepped, this, [this, ch](int position) {
        // For example, position 123 becomes 12.3 ms, which ChangeDelay then limits and applies.
        ChangeDelay(ch, static_cast<double>(position) / 10.0, false);
    });
    // The filter is parented to the edit box, so it is deleted with it. Its steps go through the
    // spin button exactly as a press would.
    r.edit->installEventFilter(
        new StepKeys(r.edit, [this, ch](int delta) { StepDelay(ch, delta); }));
}

void CDelayDlg::LoadRow(int ch)
{
    Row& r = rows_[Index(ch)];
    const float delay = ChannelDelay(ch);
    r.edit->setText(QString::fromStdString(DelayText(delay)));
    // A delay of 12.34 ms gives 123.4, which rounds to position 123. A NaN or infinite stored
    // delay puts the spin at 0 rather than converting a non-finite float to int.
    r.spin->SetPos(static_cast<int>(std::lround(std::isfinite(delay) ? delay * 10.0f : 0.0f)));
    chart_->SetValue(ch, delay);
    ShowSplit(ch, ChannelSplitStep(ch));
    r.on->setChecked(ChannelDelayOn(ch));
    (ChannelDelayMode(ch) == 0 ? r.highFreq : r.channel)->setChecked(true);
    // This runs last because EnableRow reads the switch and radio states that were just set above.
    EnableRow(ch);
}

void CDelayDlg::EnableRow(int ch)
{
    Row& r = rows_[Index(ch)];
    // The mode is taken from the radio states, not the store: high-frequency checked means 0,
    // anything else means 1.
    const DelayRowEnabling e = DelayRowEnabled(r.on->isChecked(), r.highFreq->isChecked() ? 0 : 1);
    for (QWidget* w : {static_cast<QWidget*>(r.highFreq), static_cast<QWidget*>(r.channel),
                       static_cast<QWidget*>(r.caption), static_cast<QWidget*>(r.edit),
                       static_cast<QWidget*>(r.spin)}) {
        w->setEnabled(e.controls);
    }
    r.split->setEnabled(e.split);
    // The split control is disabled both as a widget and as a slider, through SetSliderEnabled.
    r.split->SetSliderEnabled(e.split);
    r.splitText->setEnabled(e.split);
}

void CDelayDlg::ShowSplit(int ch, int step)
{
    Row& r = rows_[Index(ch)];
    r.split->SetPos(step);
    // The Hz text is computed from the position read back from the slider, so a step the slider
    // did not take is not shown.
    r.splitText->setText(HzText(SplitStepHz(r.split->GetPos())));
}

void CDelayDlg::ChangeDelay(int ch, double ms, bool focusEdit)
{
    // The guard is needed because the chart's DelayDragged row index arrives from outside this
    // class and rows_ is not bounds-checked.
    if (ch < 0 || ch >= kDelayChannelCount) {
        return;
    }
    Row& r = rows_[Index(ch)];
    // Everything below shows the value returned by ApplyChannelDelay rather than the requested ms,
    // so a value that was out of range is displayed as limited.
    const float value = ApplyChannelDelay(ch, ms);
    chart_->SetValue(ch, value);
    r.edit->setText(QString::fromStdString(DelayText(value)));
    r.spin->SetPos(static_cast<int>(std::lround(value * 10.0f)));
    // Only chart drags pass focusEdit. A disabled box is never focused.
    if (focusEdit && r.edit->isEnabled()) {
        r.edit->setFocus(Qt::OtherFocusReason);
    }
}

void CDelayDlg::StepDelay(int ch, int delta)
{
    if (ch < 0 || ch >= kDelayChannelCount) {
        return;
    }
    // Stepping is delegated to the spin button, so keyboard steps and button presses share one
    // path and one range.
    rows_[Index(ch)].spin->Step(delta);
}

void CDelayDlg::OnSwitch(int ch, bool on)
{
    SetChannelDelayOn(ch, on);
    // Enabling is recomputed after storing because the switch decides which row controls are live.
    EnableRow(ch);
}

void CDelayDlg::OnMode(int ch, int mode)
{
    SetChannelDelayMode(ch, mode);
    EnableRow(ch);
}

void CDelayDlg::OnSplit(int ch, int step)
{
    // The label shows the frequency returned by SetChannelSplitStep for the step it stored.
    rows_[Index(ch)].splitText->setText(HzText(SetChannelSplitStep(ch, step)));
}

void CDelayDlg::Refresh()
{
    for (int ch = 0; ch < kDelayChannelCount; ++ch) {
        LoadRow(ch);
    }
}

// The navigation bar and bound texts are relabelled first. Refresh follows because the edit texts
// and split labels are produced by DelayText and HzText rather than bound.
void CDelayDlg::Relabel()
{
    nav_->Relabel();
    texts_.Apply();
    chart_->SetLanguage(CurrentLanguage());
    Refresh();
}

QSize CDelayDlg::minimumSizeHint() const
{
    const int navHeight = NavHeight();
    // The width is kSpinX + kSpinW + 12 = 800. The height is the navigation room, the chart's
    // 160-pixel minimum, and all rows with one 8-pixel gap above and below them.
    return {kRowsWidth,
            navHeight + kChartMinHeight + kRowsGap + kDelayChannelCount * kRowHeight + kRowsGap};
}

int CDelayDlg::NavHeight() const
{
    return kNavTop + nav_->sizeHint().height();
}

void CDelayDlg::LayOut()
{
    const int navHeight = NavHeight();
    nav_->setGeometry(kNavLeft, kNavTop, std::min(nav_->sizeHint().width(), width() - kNavLeft),
                      nav_->sizeHint().height());
    const int rowsHeight = kDelayChannelCount * kRowHeight;
    // The rows sit 8 pixels above the bottom edge, but never so high that the chart drops below
    // its minimum. Since rowsTop is at least navHeight + 168, the chart height below is at least
    // 168 - 8 - 4 = 156.
    const int rowsTop =
        std::max(navHeight + kChartMinHeight + kRowsGap, height() - rowsHeight - kRowsGap);
    chart_->setGeometry(4, navHeight + 4, width() - 8, rowsTop - kRowsGap - navHeight - 4);
    for (int ch = 0; ch < kDelayChannelCount; ++ch) {
        Row& r = rows_[Index(ch)];
        const int y = rowsTop + ch * kRowHeight;
        const int h = kRowHeight - 4;
        r.caption->setGeometry(kCaptionX, y, kCaptionW, h);
        r.on->setGeometry(kSwitchX, y, kSwitchW, h);
        r.highFreq->setGeometry(kHighFreqX, y, kHighFreqW, h);
        r.channel->setGeometry(kChannelX, y, kChannelW, h);
        const int sh = r.split->sizeHint().height();
        // Each control gets h = 22 pixels. The slider keeps its own hint height and is centred
        // vertically, e.g. a 16-pixel slider sits 3 pixels below the row top.
        r.split->setGeometry(kSplitX, y + (h - sh) / 2, kSplitW, sh);
        r.splitText->setGeometry(kSplitTextX, y, kSplitTextW, h);
        r.edit->setGeometry(kEditX, y, kEditW, h);
        r.spin->setGeometry(kSpinX, y, kSpinW, h);
    }
}

void CDelayDlg::resizeEvent(QResizeEvent* event)
{
    CPageBase::resizeEvent(event);
    // Every resize lays the whole page out again from the constants above.
    LayOut();
}

// A static-storage object registers a factory for PageKind::Delay, so the shell can create this
// page by kind.
static const PageRegistration g_delayPage(PageKind::Delay,
                                          [](PageShell& shell, QWidget* parent) -> CPageBase* {
                                              return new CDelayDlg(&shell, parent);
                                          });
