/*
 * Builds the noise gate dialog as four rows of caption, slider and read-out in two group boxes,
 * each slider bound to its noise gate time setting, and registers it as the NoiseGate tool window.
 * The constructor lays everything out in dialog units, then loads positions through Refresh and
 * texts through Relabel. A slider move goes through OnSliderMoved, which turns the control id back
 * into a row index, applies the position to that row's setting and updates its read-out. Refresh
 * goes the other way, from the stored values to the sliders and read-outs.
 */
#include "pages/CDialogNG.h"

#include "controls/CWheelToFocus.h"
#include "controls/CXBmpSlider.h"
#include "controls/SettingBinding.h"
#include "i18n/DialogIds.h"
#include "pages/DialogUnits.h"
#include "pages/PageLook.h"
#include "settings/SettingCatalogue.h"
#include "settings/SettingNames.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace {
// Top of each row in dialog units: 29 and 53 fall inside the mic group (y 13 to 72), and 100 and
// 127 inside the music group (y 84 to 143).
constexpr int kRowY[CDialogNG::kSliders] = {29, 53, 100, 127};

// Each slider is its time's setting, whose descriptor maps the slider to the cell (the cell
// holds 101 - slider: further right is a shorter time).
const Setting& TimeSetting(int slider)
{
    return *FindSetting(NoiseGateTimeSettingName(slider));
}
} // namespace

CDialogNG::CDialogNG(PageShell* shell, QWidget* parent)
    : CToolWindowBase(parent), shell_(shell), texts_(this, IDD_DIALOG_NG)
{
    setObjectName(QStringLiteral("CDialogNG"));
    setModal(true);
    ApplyPageBackground(this);
    ApplyDialogFont(this);
    // A little taller than the template, so the buttons stand clear of the Music group
    // and of the bottom edge.
    setFixedSize(DluRect(0, 0, 199, 167).size());
    setWindowTitle(QStringLiteral("噪声门设置"));

    groups_[0] = new QGroupBox(this);
    groups_[0]->setGeometry(DluRect(7, 13, 185, 59));
    texts_.Bind(groups_[0], IDC_NG_MIC_GROUP, QStringLiteral("话筒噪声门"));
    groups_[1] = new QGroupBox(this);
    groups_[1]->setGeometry(DluRect(7, 84, 185, 59));
    texts_.Bind(groups_[1], IDC_NG_MUSIC_GROUP, QStringLiteral("音乐噪声门"));

    for (int i = 0; i < kSliders; ++i) {
        const size_t s = static_cast<size_t>(i);
        const int y = kRowY[i];
        auto* caption = new QLabel(this);
        caption->setGeometry(DluRect(13, y + 2, 51, 10));
        // Even indices get the first caption and odd ones the second, following the slider order 0
        // mic attack, 1 mic release, 2 music attack, 3 music release.
        texts_.Bind(caption, IDC_NG_CAPTION_FIRST + i,
                    i % 2 == 0 ? QStringLiteral("启动时间") : QStringLiteral("关闭时间"));
        captions_[s] = caption;

        auto* slider = new CXBmpSlider(this, IDC_NG_SLIDER_FIRST + i);
        slider->SetupHorizontal();
        const QRect r = DluRect(65, y, 87, 14);
        slider->SetChannelSize(r.size());
        slider->setGeometry(r);
        const ControlRange range = BindSetting(slider, NoiseGateTimeSettingName(i));
        slider->SetRange(range.minimum, range.maximum);
        connect(slider, &CXBmpSlider::SliderMoved, this, &CDialogNG::OnSliderMoved);
        sliders_[s] = slider;

        auto* readout = new QLabel(this);
        readout->setGeometry(DluRect(155, y + 2, 24, 11));
        readout->setProperty("controlId", IDC_NG_READOUT_FIRST + i);
        readouts_[s] = readout;
    }
    // Raising the captions puts them above every sibling, including the group boxes they sit
    // inside and the sliders made after them.
    for (QLabel* l : captions_) {
        l->raise();
    }

    ok_ = new QPushButton(this);
    ok_->setGeometry(DluRect(36, 148, 50, 14));
    texts_.Bind(ok_, IDC_DIALOG_OK, QStringLiteral("确定"));
    ok_->setDefault(true);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    cancel_ = new QPushButton(this);
    cancel_->setGeometry(DluRect(97, 148, 50, 14));
    texts_.Bind(cancel_, IDC_DIALOG_CANCEL, QStringLiteral("取消"));
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);

    // Wheel messages anywhere over the dialog go to the focused slider.
    auto* wheel = new CWheelToFocus(this);
    for (CXBmpSlider* slider : sliders_) {
        wheel->AddTarget(slider);
    }

    Refresh();
    Relabel();
}

CDialogNG::~CDialogNG() = default;

void CDialogNG::Refresh()
{
    for (int i = 0; i < kSliders; ++i) {
        // Any cell value maps to a slider end; the readout shows what the cell stands for.
        const double shown = TimeSetting(i).get().a;
        CXBmpSlider* slider = sliders_[static_cast<size_t>(i)];
        // The stored value is clamped into the slider's range only for the position; the read-out
        // keeps it unclamped and truncated to an integer.
        slider->SetPos(
            static_cast<int>(std::clamp(shown, static_cast<double>(slider->GetRangeMin()),
                                        static_cast<double>(slider->GetRangeMax()))));
        readouts_[static_cast<size_t>(i)]->setText(QString::number(static_cast<long long>(shown)));
    }
}

void CDialogNG::Relabel()
{
    texts_.Apply();
}

void CDialogNG::OnSliderMoved(int controlId, int position)
{
    // Maps the control id back to a row, e.g. 1043 - 1041 = 2, the music attack; ids outside
    // 1041..1044 are ignored.
    const int i = controlId - IDC_NG_SLIDER_FIRST;
    if (i < 0 || i >= kSliders) {
        return;
    }
    // The setting is written at once, with 0 as its second component; the read-out then shows the
    // raw slider position.
    TimeSetting(i).apply({static_cast<double>(position), 0.0});
    readouts_[static_cast<size_t>(i)]->setText(QString::number(position));
}

static const PageRegistration
g_noiseGate(ToolKind::NoiseGate, [](PageShell& shell, QWidget* parent) -> CToolWindowBase* {
    return new CDialogNG(&shell, parent);
});
