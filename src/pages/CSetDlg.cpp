/*
 * Builds the machine-settings window and keeps its controls in step with the machine-settings edit
 * functions. The constructor lays out four volume sliders, two start-enable boxes, save-mode
 * radios, phase boxes, four factory-mode buttons, a power-on drop-down, three lock boxes and
 * Apply/Cancel, then calls Refresh and Relabel. Refresh holds filling_ while it loads every
 * control from BeginMachineSettingsEdit, so any slider report during the fill is ignored. Each
 * edit goes through a setter whose returned StartVolumeShown is pushed into a start row by
 * ShowStart. OnApply commits with ApplyMachineSettings, and reject drops the edits with
 * CancelMachineSettingsEdit.
 */
#include "pages/CSetDlg.h"

#include "controls/CGdipButton.h"
#include "controls/CWheelToFocus.h"
#include "controls/CXBmpSlider.h"
#include "controls/SettingBinding.h"
#include "i18n/DialogIds.h"
#include "i18n/Language.h"
#include "pageapi/DeviceSession.h"
#include "pages/DialogUnits.h"
#include "pages/PageLook.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {
// Indices into the four per-slider arrays, in the same order as the control ids from
// IDC_SET_SLIDER_FIRST; mic rows are even and music rows odd, which Which relies on.
constexpr int kMicStart = 0;
constexpr int kMusicStart = 1;
constexpr int kMicMax = 2;
constexpr int kMusicMax = 3;

// Converts the UTF-8 text the TextPair picks through Text() into a QString, for the two-language
// messages built in code.
QString Pair(const TextPair& p)
{
    return QString::fromUtf8(p.Text());
}

// Creates an empty frame at a fixed place; callers bind a caption when it needs one, and the lock
// frame is left without one.
QGroupBox* MakeGroup(QWidget* parent, const QRect& r)
{
    auto* g = new QGroupBox(parent);
    g->setGeometry(r);
    return g;
}

// Maps an index to its channel by parity, e.g. 3 % 2 = 1 gives Music and 2 gives Mic; used for
// slider indices 0..3 and start-enable indices 0..1.
StartVolume Which(int index)
{
    return index % 2 == 0 ? StartVolume::Mic : StartVolume::Music;
}
} // namespace

CSetDlg::CSetDlg(PageShell* shell, QWidget* parent)
    : CToolWindowBase(parent), shell_(shell), texts_(this, IDD_DIALOG_SET)
{
    setObjectName(QStringLiteral("CSetDlg"));
    ApplyPageBackground(this);
    ApplyDialogFont(this);
    setFixedSize(DluRect(0, 0, 300, 250).size());
    setWindowTitle(QStringLiteral("机器设置"));

    texts_.Bind(MakeGroup(this, DluRect(7, 4, 286, 50)), IDC_SET_START_GROUP,
                QStringLiteral("开机音量"));
    texts_.Bind(MakeGroup(this, DluRect(7, 58, 286, 50)), IDC_SET_MAX_GROUP,
                QStringLiteral("限制最大音量"));

    const char* builtIn[kSliders] = {"话筒开机音量", "音乐开机音量", "话筒最大音量",
                                     "音乐最大音量"};
    const int captionIds[kSliders] = {IDC_SET_MIC_START_CAPTION, IDC_SET_MUSIC_START_CAPTION,
                                      IDC_SET_MIC_MAX_CAPTION, IDC_SET_MUSIC_MAX_CAPTION};
    // Dialog-unit tops of each row: the start rows 17 and 35 fall inside the first frame (4..54),
    // the maximum rows 71 and 89 inside the second (58..108).
    const int rowY[kSliders] = {17, 35, 71, 89};
    // Setting names in slider order; BindSetting takes each one's range from it.
    static const std::array<const char*, kSliders> kSliderSettings{
        "machine.mic-start", "machine.music-start", "machine.mic-max", "machine.music-max"};
    // One CWheelToFocus serves all four sliders; each is added as a target below.
    auto* wheel = new CWheelToFocus(this);
    for (int i = 0; i < kSliders; ++i) {
        const size_t s = static_cast<size_t>(i);
        const int y = rowY[i];
        captions_[s] = MakeStatic(this, DluRect(14, y + 2, 66, 10));
        texts_.Bind(captions_[s], captionIds[i], QString::fromUtf8(builtIn[i]));

        // The control id IDC_SET_SLIDER_FIRST + i (1430..1433) is what OnSliderMoved turns back
        // into an index.
        auto* slider = new CXBmpSlider(this, IDC_SET_SLIDER_FIRST + i);
        slider->SetupHorizontal();
        const QRect r = DluRect(82, y, 140, 14);
        slider->SetChannelSize(r.size());
        slider->setGeometry(r);
        // A start volume's slider goes no higher than its maximum (ShowStart).
        const ControlRange range = BindSetting(slider, kSliderSettings[s], {},
                                               i < 2 ? BoundRange::Within : BoundRange::Same);
        // For the two start sliders ShowStart later replaces this with 0..rangeMax.
        slider->SetRange(range.minimum, range.maximum);
        // All four sliders share one handler, told apart by control id.
        connect(slider, &CXBmpSlider::SliderMoved, this, &CSetDlg::OnSliderMoved);
        wheel->AddTarget(slider);
        sliders_[s] = slider;

        values_[s] = MakeStatic(this, DluRect(225, y + 2, 26, 10));
    }
    // Only the start volumes have an enable box; indices 0 and 1 match kMicStart and kMusicStart,
    // so enables_[i] sits beside sliders_[i].
    const int enableIds[2] = {IDC_SET_MIC_START_ENABLE, IDC_SET_MUSIC_START_ENABLE};
    for (int i = 0; i < 2; ++i) {
        auto* box = new QCheckBox(this);
        box->setGeometry(DluRect(253, rowY[i] + 1, 38, 12));
        texts_.Bind(box, enableIds[i], QStringLiteral("启用"));
        connect(box, &QCheckBox::clicked, this, [this, i](bool on) {
            // The setter returns the new row state, which redraws the whole row (disabled shows
            // the "Invalid" text).
            ShowStart(i, SetStartVolumeEnabled(Which(i), on));
            if (shell_) {
                shell_->MasterVolumesChanged();
            }
        });
        enables_[static_cast<size_t>(i)] = box;
    }

    texts_.Bind(MakeGroup(this, DluRect(7, 112, 140, 40)), IDC_SET_SAVE_GROUP,
                QStringLiteral("主音量保存模式"));
    const char* saveTexts[2] = {"随开关机保存", "随模式保存"};
    for (int m = 0; m < 2; ++m) {
        auto* radio = new QRadioButton(this);
        radio->setGeometry(DluRect(14, 124 + 13 * m, 126, 11));
        texts_.Bind(radio, IDC_SET_BY_POWER + m, QString::fromUtf8(saveTexts[m]));
        // Radio index 0 is by power and 1 by mode; Refresh indexes saveModes_ with the stored
        // mode, so it must be 0 or 1.
        connect(radio, &QRadioButton::clicked, this, [m] { SetVolumeSaveMode(m); });
        saveModes_[static_cast<size_t>(m)] = radio;
    }

    texts_.Bind(MakeGroup(this, DluRect(153, 112, 140, 40)), IDC_SET_PHASE_GROUP,
                QStringLiteral("话筒反相"));
    const char* phaseTexts[2] = {"话筒1组反相", "话筒2组反相"};
    for (int c = 0; c < 2; ++c) {
        auto* box = new QCheckBox(this);
        box->setGeometry(DluRect(160, 124 + 13 * c, 126, 11));
        texts_.Bind(box, IDC_SET_MIC1_REVERSE + c, QString::fromUtf8(phaseTexts[c]));
        connect(box, &QCheckBox::clicked, this, [c](bool on) { SetMicPhaseReversed(c, on); });
        phases_[static_cast<size_t>(c)] = box;
    }

    texts_.Bind(MakeGroup(this, DluRect(7, 156, 140, 32)), IDC_SET_RESET_GROUP,
                QStringLiteral("出厂机器模式"));
    // Zero-based m goes to OnModeButton as is; the captions read M1..M4.
    for (int m = 0; m < 4; ++m) {
        auto* b = new CGdipButton(this);
        b->setGeometry(DluRect(14 + 32 * m, 169, 28, 13));
        b->LoadStdImage(413);
        b->LoadAltImage(395);
        b->SetTextColor(Qt::white);
        b->setAutoDefault(false);
        texts_.Bind(b, IDC_SET_MODE_FIRST + m, QStringLiteral("M%1").arg(m + 1));
        connect(b, &QPushButton::clicked, this, [this, m] { OnModeButton(m); });
        modes_[static_cast<size_t>(m)] = b;
    }

    texts_.Bind(MakeGroup(this, DluRect(153, 156, 140, 32)), IDC_SET_POWER_GROUP,
                QStringLiteral("开机指定模式"));
    powerOn_ = new QComboBox(this);
    powerOn_->setGeometry(DluRect(160, 168, 80, 14));
    // Index 0 is Auto and 1..4 are M1..M4; activated fires only on a user choice, so Refresh's
    // setCurrentIndex writes nothing.
    powerOn_->addItems({QStringLiteral("Auto"), QStringLiteral("M1"), QStringLiteral("M2"),
                        QStringLiteral("M3"), QStringLiteral("M4")});
    connect(powerOn_, &QComboBox::activated, this, [](int index) { SetPowerOnMode(index); });

    MakeGroup(this, DluRect(7, 192, 286, 26));
    lockPanel_ = new QCheckBox(this);
    lockPanel_->setGeometry(DluRect(14, 202, 86, 11));
    texts_.Bind(lockPanel_, IDC_SET_LOCK_PANEL, QStringLiteral("锁定面板"));
    // Unchecking the panel lock greys out the volume and mode locks.
    connect(lockPanel_, &QCheckBox::clicked, this, [this](bool on) {
        SetPanelLock(on);
        ShowLockBoxes(on);
    });
    lockVolume_ = new QCheckBox(this);
    lockVolume_->setGeometry(DluRect(104, 202, 86, 11));
    texts_.Bind(lockVolume_, IDC_SET_LOCK_VOLUME, QStringLiteral("锁定音量"));
    connect(lockVolume_, &QCheckBox::clicked, this, [](bool on) { SetLockVolume(on); });
    lockMode_ = new QCheckBox(this);
    lockMode_->setGeometry(DluRect(194, 202, 86, 11));
    texts_.Bind(lockMode_, IDC_SET_LOCK_MODE, QStringLiteral("锁定模式"));
    connect(lockMode_, &QCheckBox::clicked, this, [](bool on) { SetLockMode(on); });

    apply_ = new QPushButton(this);
    apply_->setGeometry(DluRect(163, 226, 60, 16));
    texts_.Bind(apply_, IDC_SET_APPLY, QStringLiteral("应用设置"));
    connect(apply_, &QPushButton::clicked, this, &CSetDlg::OnApply);
    cancel_ = new QPushButton(this);
    cancel_->setGeometry(DluRect(229, 226, 60, 16));
    texts_.Bind(cancel_, IDC_SET_CANCEL, QStringLiteral("取消设置"));
    // Goes to the overridden reject, so Cancel drops the edits.
    connect(cancel_, &QPushButton::clicked, this, &CSetDlg::reject);
    // Enter does nothing: no button is the default.
    for (QPushButton* b : findChildren<QPushButton*>()) {
        // Also catches the four CGdipButtons, which are QPushButtons.
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    Refresh();
    // Relabel reads WorkingMachineSettings, so Refresh begins the edit first.
    Relabel();
}

CSetDlg::~CSetDlg() = default;

void CSetDlg::Refresh()
{
    // Kept set for the whole fill; OnSliderMoved returns early while it is true.
    filling_ = true;
    const MachineSettingsShown shown = BeginMachineSettingsEdit();
    ShowStart(kMicStart, shown.mic);
    ShowStart(kMusicStart, shown.music);
    const int maxima[2] = {shown.micMax, shown.musicMax};
    const int maxBytes[2] = {shown.micMaxByte, shown.musicMaxByte};
    // i - kMicMax maps slider 2 and 3 to entries 0 and 1 of maxima and maxBytes.
    for (int i = kMicMax; i <= kMusicMax; ++i) {
        sliders_[static_cast<size_t>(i)]->SetPos(maxima[i - kMicMax]);
        // The stored byte, which Apply sends, even where the slider cannot stand.
        values_[static_cast<size_t>(i)]->setText(QString::number(maxBytes[i - kMicMax]));
    }
    saveModes_[static_cast<size_t>(shown.saveMode)]->setChecked(true);
    phases_[0]->setChecked(shown.micAReversed);
    phases_[1]->setChecked(shown.micBReversed);
    lockPanel_->setChecked(shown.panelLock);
    lockVolume_->setChecked(shown.lockVolume);
    lockMode_->setChecked(shown.lockMode);
    ShowLockBoxes(shown.panelLock);
    // A stored mode the drop-down has no choice for selects none.
    powerOn_->setCurrentIndex(shown.powerOnMode < kPowerOnModeCount ? shown.powerOnMode : -1);
    // Without a shell current is -1, so no mode button is checked.
    const int current = shell_ ? shell_->Session().CurrentMode() : -1;
    for (int m = 0; m < 4; ++m) {
        modes_[static_cast<size_t>(m)]->SetChecked(m == current);
    }
    filling_ = false;
}

void CSetDlg::Relabel()
{
    // Uses the working record rather than BeginMachineSettingsEdit, so edits already made stay
    // when the language changes.
    texts_.Apply();
    // The disabled start volumes' texts are drawn in code.
    const MachineSettingsShown shown = ShowMachineSettings(WorkingMachineSettings());
    ShowStart(kMicStart, shown.mic);
    ShowStart(kMusicStart, shown.music);
}

// Redraws one start row from its shown state: slider range, position and enabling, caption, value
// text and checkbox.
void CSetDlg::ShowStart(int index, const StartVolumeShown& shown)
{
    const size_t s = static_cast<size_t>(index);
    CXBmpSlider* slider = sliders_[s];
    // The range is set before the position so the position is placed against the current maximum,
    // e.g. a maximum lowered to 80 makes 80 the slider's top.
    slider->SetRange(0, shown.rangeMax);
    slider->SetPos(shown.position);
    slider->SetSliderEnabled(shown.enabled);
    captions_[s]->setEnabled(shown.enabled);
    values_[s]->setEnabled(shown.enabled);
    values_[s]->setText(shown.enabled ? QString::number(shown.value) : Pair({"无效", "Invalid"}));
    // setChecked does not emit clicked, so this does not re-enter the enable handler.
    enables_[s]->setChecked(shown.enabled);
}

void CSetDlg::ShowLockBoxes(bool panelLocked)
{
    lockVolume_->setEnabled(panelLocked);
    lockMode_->setEnabled(panelLocked);
}

void CSetDlg::OnSliderMoved(int controlId, int position)
{
    // E.g. id 1432 gives i = 2, the mic maximum; ids outside 1430..1433 are ignored.
    const int i = controlId - IDC_SET_SLIDER_FIRST;
    if (filling_ || i < 0 || i >= kSliders) {
        return;
    }
    if (i == kMicStart || i == kMusicStart) {
        ShowStart(i, SetStartVolume(Which(i), position));
    } else {
        values_[static_cast<size_t>(i)]->setText(QString::number(position));
        // The maximum's start row: 2 gives 0 (mic), 3 gives 1 (music); the start slider's current
        // position goes along so the setter can redraw that row against the new maximum.
        const int start = i - kMicMax;
        ShowStart(start,
                  SetMaxVolume(Which(i), position, sliders_[static_cast<size_t>(start)]->GetPos()));
    }
    // Start volumes are written at once: the ribbon's volume sliders follow.
    if (shell_) {
        shell_->MasterVolumesChanged();
    }
}

void CSetDlg::OnApply()
{
    // Sends the edited record; the window stays open.
    ApplyMachineSettings();
    if (shell_) {
        shell_->ShowInfo(Pair({"机器设置已生效!", "Setting valid"}), 1100);
    }
}

void CSetDlg::OnModeButton(int mode)
{
    // Without a shell or a connected session the click does nothing.
    if (!shell_ || !shell_->Session().IsConnected()) {
        return;
    }
    shell_->Session().ResetMode(mode);
}

// Cancels the edit before the base closes the window, so the next Refresh starts from the
// committed record.
void CSetDlg::reject()
{
    CancelMachineSettingsEdit();
    CToolWindowBase::reject();
}

void CSetDlg::keyPressEvent(QKeyEvent* event)
{
    // Return and Enter are swallowed; every other key, Escape included, goes to the base.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    CToolWindowBase::keyPressEvent(event);
}

// Registers at static initialisation a factory that builds this window for
// ToolKind::MachineSettings.
static const PageRegistration g_machineSettings(ToolKind::MachineSettings,
                                                [](PageShell& shell,
                                                   QWidget* parent) -> CToolWindowBase* {
                                                    return new CSetDlg(&shell, parent);
                                                });
