/*
 * Shows and edits the compressors of all output groups as columns side by side. The constructor
 * builds each group's switch box, curve panel and caption, value and slider rows, then fills them
 * through Refresh. LoadGroup only reads the stores, while OnSlider and OnSwitch each write one
 * change and update that group's labels and panel. LayOut, run from each resize, splits the width
 * into equal columns and gives the panel the height left over.
 */
#include "pages/CCompDlg.h"

#include "controls/CWheelToFocus.h"
#include "controls/CXBmpSlider.h"
#include "controls/SettingBinding.h"
#include "i18n/DialogIds.h"
#include "i18n/Language.h"
#include "pages/CCompressPanelPlus.h"
#include "pages/COutputNavBar.h"
#include "pages/DelayPageTexts.h"
#include "pages/PageLook.h"
#include "settings/SettingNames.h"

#include <QCheckBox>
#include <QLabel>
#include <QResizeEvent>

#include <algorithm>

namespace {
// The navigation bar along the top.
constexpr int kNavLeft = 6;
constexpr int kNavTop = 6;
constexpr int kMargin = 8;
constexpr int kColumnGap = 10;
constexpr int kSwitchHeight = 22;
constexpr int kCaptionHeight = 16;
constexpr int kSliderRowHeight = 40;
constexpr int kPanelMinHeight = 120;
constexpr int kColumnMinWidth = 180;
} // namespace

CCompDlg::CCompDlg(PageShell* shell, QWidget* parent)
    : CPageBase(parent), shell_(shell), texts_(this, IDD_DIALOG_COMP)
{
    setObjectName(QStringLiteral("CCompDlg"));
    ApplyPageBackground(this);
    ApplyDialogFont(this);
    nav_ = new COutputNavBar(shell, this);
    nav_->SetCurrent(PageKind::Comp, -1);
    auto* wheel = new CWheelToFocus(this);
    for (int g = 0; g < kCompGroupCount; ++g) {
        BuildGroup(g);
        for (CXBmpSlider* s : groups_[Index(g)].sliders) {
            wheel->AddTarget(s);
        }
    }
    // Texts and values are applied only after every group exists, since both reach controls that
    // BuildGroup made.
    texts_.Apply();
    Refresh();
    resize(1024, 520);
}

CCompDlg::~CCompDlg() = default;

void CCompDlg::BuildGroup(int g)
{
    Group& group = groups_[Index(g)];
    group.on = new QCheckBox(this);
    texts_.Bind(group.on, IDC_COMP_SWITCH + g, QString::fromUtf8(CompGroupSwitchText(g).zh));
    connect(group.on, &QCheckBox::clicked, this, [this, g](bool on) { OnSwitch(g, on); });
    group.panel = new CCompressPanelPlus(this);
    group.panel->setProperty("controlId", IDC_COMP_PANEL + g);
    for (int s = 0; s < COMP_SLIDER_COUNT; ++s) {
        // Ids run group by group: group 2, slider 1 gives id 9, so slider 1239, caption 1219 and
        // value 1259; OnSlider splits 1239 back into the same pair.
        const int id = 4 * g + s;
        auto* caption = new QLabel(this);
        texts_.Bind(caption, IDC_COMP_CAPTION + id, QString::fromUtf8(CompSliderCaption(s).zh));
        auto* value = new QLabel(this);
        value->setProperty("controlId", IDC_COMP_VALUE + id);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto* slider = new CXBmpSlider(this, IDC_COMP_SLIDER + id);
        slider->SetupHorizontal();
        const std::string setting = CompressorSettingName(g, s);
        const ControlRange r = BindSetting(slider, setting, StepMap(setting));
        slider->SetRange(r.minimum, r.maximum);
        connect(slider, &CXBmpSlider::SliderMoved, this, &CCompDlg::OnSlider);
        group.captions[Index(s)] = caption;
        group.values[Index(s)] = value;
        group.sliders[Index(s)] = slider;
    }
}

// Only reads the stores; setChecked does not emit clicked, so loading never reaches OnSwitch.
void CCompDlg::LoadGroup(int g)
{
    Group& group = groups_[Index(g)];
    const bool on = GroupCompressorOn(g);
    group.on->setChecked(on);
    for (int s = 0; s < COMP_SLIDER_COUNT; ++s) {
        const float value = GroupCompressorValue(g, s);
        group.sliders[Index(s)]->SetPos(CompressorSliderPosition(s, value));
        group.values[Index(s)]->setText(QString::fromStdString(CompressorValueText(s, value)));
    }
    group.panel->SetWorking(on);
    group.panel->SetThreshold(GroupCompressorValue(g, COMP_SLIDER_THRESHOLD));
    group.panel->SetRatio(GroupCompressorValue(g, COMP_SLIDER_RATIO));
}

// Ids from other controls are ignored. The value shown comes from the position clamped to the
// slider's range. Threshold and ratio also redraw the panel, while attack and release change only
// their value text.
void CCompDlg::OnSlider(int controlId, int position)
{
    const int id = controlId - IDC_COMP_SLIDER;
    if (id < 0 || id >= kCompGroupCount * COMP_SLIDER_COUNT) {
        return;
    }
    const int g = id / COMP_SLIDER_COUNT;
    const int s = id % COMP_SLIDER_COUNT;
    Group& group = groups_[Index(g)];
    const CompSliderRange r = CompressorSliderRange(s);
    const float value = CompressorSliderValue(s, std::clamp(position, r.minimum, r.maximum));
    group.values[Index(s)]->setText(QString::fromStdString(CompressorValueText(s, value)));
    if (s == COMP_SLIDER_THRESHOLD) {
        group.panel->SetThreshold(value);
    } else if (s == COMP_SLIDER_RATIO) {
        group.panel->SetRatio(value);
    }
    MoveCompressorSlider(g, s, position);
}

// The store is written first, then the panel switches between its working and off drawing.
void CCompDlg::OnSwitch(int g, bool on)
{
    SetGroupCompressorOn(g, on);
    groups_[Index(g)].panel->SetWorking(on);
}

void CCompDlg::Refresh()
{
    for (int g = 0; g < kCompGroupCount; ++g) {
        LoadGroup(g);
    }
}

// After the new texts, every group is reloaded so values and panels are drawn again.
void CCompDlg::Relabel()
{
    nav_->Relabel();
    texts_.Apply();
    Refresh();
}

// With five groups the width is 2*8 + 5*180 + 4*10 = 956; the height stacks navigation, margin,
// switch row, smallest panel, the slider rows and a bottom margin.
QSize CCompDlg::minimumSizeHint() const
{
    const int navHeight = NavHeight();
    return {2 * kMargin + kCompGroupCount * kColumnMinWidth + (kCompGroupCount - 1) * kColumnGap,
            navHeight + kMargin + kSwitchHeight + kPanelMinHeight +
                COMP_SLIDER_COUNT * kSliderRowHeight + kMargin};
}

int CCompDlg::NavHeight() const
{
    return kNavTop + nav_->sizeHint().height();
}

void CCompDlg::LayOut()
{
    const int navHeight = NavHeight();
    nav_->setGeometry(kNavLeft, kNavTop, std::min(nav_->sizeHint().width(), width() - kNavLeft),
                      nav_->sizeHint().height());
    // Columns share the width equally but never drop below 180: at width 1024 with five groups,
    // (1024 - 16 - 40) / 5 = 193.
    const int columnWidth =
        std::max(kColumnMinWidth,
                 (width() - 2 * kMargin - (kCompGroupCount - 1) * kColumnGap) / kCompGroupCount);
    const int top = navHeight + kMargin;
    const int slidersHeight = COMP_SLIDER_COUNT * kSliderRowHeight;
    const int room = height() - top - kSwitchHeight - slidersHeight - kMargin;
    // The panel takes the height the rows leave, kept between 120 and the column width; the column
    // is at least 180 wide, so the two bounds never cross.
    const int panelHeight = std::clamp(room, kPanelMinHeight, columnWidth);
    for (int g = 0; g < kCompGroupCount; ++g) {
        Group& group = groups_[Index(g)];
        const int x = kMargin + g * (columnWidth + kColumnGap);
        group.on->setGeometry(x, top, columnWidth, kSwitchHeight);
        group.panel->setGeometry(x, top + kSwitchHeight, columnWidth, panelHeight);
        // Slider rows start 4 pixels under the panel and are 40 apart, each a 16-high caption line
        // over its slider.
        int y = top + kSwitchHeight + panelHeight + 4;
        for (int s = 0; s < COMP_SLIDER_COUNT; ++s) {
            // Caption and value share one line; the value is right-aligned in the column's right
            // half.
            group.captions[Index(s)]->setGeometry(x, y, columnWidth * 2 / 3, kCaptionHeight);
            group.values[Index(s)]->setGeometry(x + columnWidth / 2, y, columnWidth / 2,
                                                kCaptionHeight);
            CXBmpSlider* slider = group.sliders[Index(s)];
            slider->SetChannelSize(QSize(columnWidth, slider->sizeHint().height()));
            slider->setGeometry(x, y + kCaptionHeight, columnWidth, slider->sizeHint().height());
            y += kSliderRowHeight;
        }
    }
}

void CCompDlg::resizeEvent(QResizeEvent* event)
{
    CPageBase::resizeEvent(event);
    LayOut();
}

// Built at static initialisation, it registers a factory that passes the shell's address, so pages
// made through the registry get a non-null shell.
static const PageRegistration g_compPage(PageKind::Comp,
                                         [](PageShell& shell, QWidget* parent) -> CPageBase* {
                                             return new CCompDlg(&shell, parent);
                                         });
