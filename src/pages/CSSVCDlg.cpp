/*
 * Builds the sound-field page: a side column with the room-size boxes, one row of X/Y boxes and
 * spin buttons per point, and four buttons, beside a CSSVolumePanel drawing, with the output
 * navigation bar on top. Positions change in three ways: a drag in the drawing, Enter in a
 * position box (caught in eventFilter), or a spin step. Each of these writes the sound-field
 * geometry, then shows the point again and refreshes the speaker levels. LoadFromGeometry goes the
 * other way and fills every control from the current geometry. BuildControls must run before
 * Relabel, ShowNavSelection and LoadFromGeometry, because all three use the widgets it creates.
 */
#include "pages/CSSVCDlg.h"

#include "controls/CGdipButton.h"
#include "controls/SettingBinding.h"
#include "dsp/Dynamics.h"
#include "dsp/SoundField.h"
#include "i18n/DialogIds.h"
#include "i18n/Language.h"
#include "pages/COutputNavBar.h"
#include "pages/CSSVolumePanel.h"
#include "pages/CSpinButton.h"
#include "pages/PageLook.h"
#include "settings/SettingNames.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The notice after "Delays from positions"; the delay page shows the delays themselves.
constexpr TextPair kDelaysSetText{"已按位置设置各路延时，可在“延时调整”中查看",
                                  "Delays set from the positions: see Delay"};
// How long the delays notice stays, in milliseconds, as passed to the shell's ShowInfo.
constexpr int kDelaysNoticeMs = 2500;
// Position edit captions of points 1..8.
const char* const kPointCaptions[] = {"前置左", "中置",   "前置右", "后置左",
                                      "超低",   "后置右", "顶置左", "顶置右"};
constexpr int kPositionEditWidth = 62;
constexpr int kRoomEditWidth = 40;
// Shared by edit boxes and spin buttons so that each row's widgets line up.
constexpr int kRowHeight = 22;

// Room sizes are shown as whole metres with a unit, e.g. 5 becomes "5m"; ParseRoomMetres reads
// these boxes back on Modify or on a room step.
QString RoomText(int metres)
{
    return QString::asprintf("%dm", metres);
}

// The text comes from SoundFieldPositionText; ParseSoundFieldPosition reads the boxes back when a
// position is applied.
QString PositionText(float metres)
{
    return QString::fromStdString(SoundFieldPositionText(metres));
}

// Each edit gets the shared row height and accepts at most 16 characters.
QLineEdit* NewEdit(QWidget* parent, int width)
{
    auto* edit = new QLineEdit(parent);
    edit->setFixedSize(width, kRowHeight);
    edit->setMaxLength(16);
    return edit;
}

CSpinButton* NewSpin(QWidget* parent)
{
    auto* spin = new CSpinButton(parent);
    spin->setFixedHeight(kRowHeight);
    return spin;
}
} // namespace

// The order matters: the widgets are built first, because labelling, the navigation selection and
// the geometry load all use them.
CSSVCDlg::CSSVCDlg(PageShell* shell, QWidget* parent)
    : CPageBase(parent), shell_(shell), texts_(this, IDD_DIALOG_SSVC)
{
    setObjectName(QStringLiteral("CSSVCDlg"));
    ApplyPageBackground(this);
    ApplyDialogFont(this);
    BuildControls();
    CSSVCDlg::Relabel(); // this class's own: no override exists yet
    ShowNavSelection();
    LoadFromGeometry();
}

CSSVCDlg::~CSSVCDlg() = default;

void CSSVCDlg::BuildControls()
{
    auto* side = new QVBoxLayout;
    side->setSpacing(6);

    auto* unit = new QLabel(this);
    // Bind ties a widget to a dialog id with a default text; texts_.Apply in Relabel sets the
    // texts for the current language.
    texts_.Bind(unit, IDC_SSVC_UNIT, QStringLiteral("长度单位:米(m)"));
    side->addWidget(unit);

    // Room size: width and length with their spin buttons, then the three buttons.
    auto* room = new QGroupBox(this);
    texts_.Bind(room, IDC_SSVC_ROOM, QStringLiteral("房间大小"));
    auto* roomGrid = new QGridLayout(room);
    roomGrid->setHorizontalSpacing(4);
    auto* widthCaption = new QLabel(room);
    texts_.Bind(widthCaption, IDC_SSVC_WIDTH, QStringLiteral("宽(m)"));
    auto* lengthCaption = new QLabel(room);
    texts_.Bind(lengthCaption, IDC_SSVC_LENGTH, QStringLiteral("长(m)"));
    widthEdit_ = NewEdit(room, kRoomEditWidth);
    widthEdit_->setObjectName(QStringLiteral("roomWidth"));
    lengthEdit_ = NewEdit(room, kRoomEditWidth);
    lengthEdit_->setObjectName(QStringLiteral("roomLength"));
    widthSpin_ = NewSpin(room);
    lengthSpin_ = NewSpin(room);
    // Both room spins take their range from the single "soundfield.room" setting, so width and
    // length have the same limits.
    for (CSpinButton* s : {widthSpin_, lengthSpin_}) {
        const ControlRange range = BindSetting(s, "soundfield.room");
        s->SetRange(range.minimum, range.maximum);
    }
    roomGrid->addWidget(widthCaption, 0, 0);
    roomGrid->addWidget(widthEdit_, 0, 1);
    roomGrid->addWidget(widthSpin_, 0, 2);
    // An 8-pixel gap separates the width and length groups; the stretch in column 7 keeps the
    // controls packed to the left.
    roomGrid->addItem(new QSpacerItem(8, 1), 0, 3);
    roomGrid->addWidget(lengthCaption, 0, 4);
    roomGrid->addWidget(lengthEdit_, 0, 5);
    roomGrid->addWidget(lengthSpin_, 0, 6);
    roomGrid->setColumnStretch(7, 1);
    auto* buttons = new QHBoxLayout;
    modify_ = new QPushButton(room);
    texts_.Bind(modify_, IDC_SSVC_MODIFY, QStringLiteral("立即修改"));
    reset_ = new QPushButton(room);
    texts_.Bind(reset_, IDC_SSVC_RESET, QStringLiteral("复位"));
    center_ = new QPushButton(room);
    texts_.Bind(center_, IDC_SSVC_CENTER, QStringLiteral("居中"));
    for (QPushButton* b : {modify_, reset_, center_}) {
        // With auto-default off, none of these buttons becomes the default that Enter would press;
        // Enter in a position box is handled in eventFilter.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    // The button row spans all eight grid columns under the size boxes.
    roomGrid->addLayout(buttons, 1, 0, 1, 8);
    side->addWidget(room);

    // Position rows: caption, X box and spin, Y box and spin.
    auto addRow = [this](QGridLayout* grid, int row, int point, QLabel* caption) {
        // Fills one grid row for a point. The widgets are parented to the group box that owns the
        // grid and stored at index point, with the caption in column 0, X in columns 1 to 3 and Y
        // in columns 4 to 6.
        QWidget* owner = grid->parentWidget();
        if (caption) {
            grid->addWidget(caption, row, 0);
        }
        const size_t p = static_cast<size_t>(point);
        xEdits_[p] = NewEdit(owner, kPositionEditWidth);
        yEdits_[p] = NewEdit(owner, kPositionEditWidth);
        xSpins_[p] = NewSpin(owner);
        ySpins_[p] = NewSpin(owner);
        xEdits_[p]->setObjectName(QStringLiteral("x%1").arg(point));
        yEdits_[p]->setObjectName(QStringLiteral("y%1").arg(point));
        grid->addWidget(new QLabel(QStringLiteral("X"), owner), row, 1);
        grid->addWidget(xEdits_[p], row, 2);
        grid->addWidget(xSpins_[p], row, 3);
        grid->addWidget(new QLabel(QStringLiteral("Y"), owner), row, 4);
        grid->addWidget(yEdits_[p], row, 5);
        grid->addWidget(ySpins_[p], row, 6);
        grid->setColumnStretch(7, 1);
        for (QLineEdit* e : {xEdits_[p], yEdits_[p]}) {
            // The filter lets Enter in either box apply the typed position for this point.
            e->installEventFilter(this);
        }
        // point is captured by value, so each row's lambdas keep their own index, and the axis
        // flag tells OnPositionStepped which box to write.
        connect(xSpins_[p], &CSpinButton::Stepped, this,
                [this, point](int tenths) { OnPositionStepped(point, false, tenths); });
        connect(ySpins_[p], &CSpinButton::Stepped, this,
                [this, point](int tenths) { OnPositionStepped(point, true, tenths); });
    };

    auto* listener = new QGroupBox(this);
    texts_.Bind(listener, IDC_SSVC_LISTENER, QStringLiteral("听众位置"));
    auto* listenerGrid = new QGridLayout(listener);
    listenerGrid->setHorizontalSpacing(4);
    listenerGrid->setVerticalSpacing(3);
    // The listener is point SF_LISTENER, in grid row 0 without a caption.
    addRow(listenerGrid, 0, SF_LISTENER, nullptr);
    side->addWidget(listener);

    auto* sources = new QGroupBox(this);
    texts_.Bind(sources, IDC_SSVC_SOURCES, QStringLiteral("声源的位置"));
    auto* sourceGrid = new QGridLayout(sources);
    sourceGrid->setHorizontalSpacing(4);
    sourceGrid->setVerticalSpacing(3);
    // The speakers are points 1 and up: point p goes in grid row p-1, with caption
    // kPointCaptions[p-1] and dialog id IDC_SSVC_SPEAKER_FIRST + p-1. For example, point 1 goes in
    // row 0 with the first caption.
    for (int point = 1; point < kSoundFieldPointCount; ++point) {
        auto* caption = new QLabel(sources);
        texts_.Bind(caption, IDC_SSVC_SPEAKER_FIRST + point - 1,
                    QString::fromUtf8(kPointCaptions[point - 1]));
        addRow(sourceGrid, point - 1, point, caption);
    }
    side->addWidget(sources);

    // The delays that make every speaker's sound reach the listener together.
    delays_ = new QPushButton(this);
    delays_->setObjectName(QStringLiteral("delaysFromPositions"));
    delays_->setAutoDefault(false);
    texts_.Bind(delays_, IDC_SSVC_DELAYS, QStringLiteral("按位置设置延时"));
    side->addWidget(delays_);
    side->addStretch(1);

    panel_ = new CSSVolumePanel(this);
    // A drag in the drawing reaches the geometry through OnPointMoved.
    connect(panel_, &CSSVolumePanel::PointMoved, this, &CSSVCDlg::OnPointMoved);

    // The output group's navigation bar along the top, the controls and the drawing below.
    nav_ = new COutputNavBar(shell_, this);
    auto* body = new QHBoxLayout;
    body->setSpacing(10);
    body->addLayout(side);
    // The drawing takes the stretch, so extra width goes to it and the side column keeps its
    // natural size.
    body->addWidget(panel_, 1);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(8, 6, 8, 8);
    outer->setSpacing(6);
    outer->addWidget(nav_, 0, Qt::AlignLeft);
    outer->addLayout(body, 1);

    connect(modify_, &QPushButton::clicked, this, &CSSVCDlg::OnModify);
    connect(reset_, &QPushButton::clicked, this, &CSSVCDlg::OnReset);
    connect(center_, &QPushButton::clicked, this, &CSSVCDlg::OnCenter);
    connect(delays_, &QPushButton::clicked, this, &CSSVCDlg::OnDelays);
    // A step does what Modify does, with the stepped size and the other size from its box.
    connect(widthSpin_, &CSpinButton::Stepped, this, [this](int w) {
        ApplyRoomSize(w, ParseRoomMetres(lengthEdit_->text().toStdString()));
    });
    connect(lengthSpin_, &CSpinButton::Stepped, this,
            [this](int l) { ApplyRoomSize(ParseRoomMetres(widthEdit_->text().toStdString()), l); });
}

// Reads only: the controls are refilled from the geometry, and nothing is written.
void CSSVCDlg::Refresh()
{
    ShowNavSelection();
    LoadFromGeometry();
}

void CSSVCDlg::ShowNavSelection()
{
    nav_->SetCurrent(PageKind::SoundField, -1);
}

void CSSVCDlg::Relabel()
{
    nav_->Relabel();
    texts_.Apply();
    // The panel draws its own speaker labels, so it is given the language separately from the
    // bound texts.
    panel_->SetLanguage(CurrentLanguage());
}

void CSSVCDlg::LoadFromGeometry()
{
    const SoundFieldGeometry g = CurrentSoundFieldGeometry();
    // The stored sizes pass through LimitRoomMetres first, so the drawing, spins and boxes all
    // show the same limited size even if the geometry holds another.
    const int width = LimitRoomMetres(g.width);
    const int length = LimitRoomMetres(g.length);
    panel_->SetRoomSize(width, length);
    widthSpin_->SetPos(width);
    lengthSpin_->SetPos(length);
    widthEdit_->setText(RoomText(width));
    lengthEdit_->setText(RoomText(length));
    // The ranges are set before the loop gives the spins their positions, so each SetPos meets the
    // range of the current room.
    SetPositionRanges(width, length);
    for (int point = 0; point < kSoundFieldPointCount; ++point) {
        const SoundFieldPosition p = g.points[static_cast<size_t>(point)];
        panel_->SetPointPosition(point, p.x, p.y);
        ShowPoint(point, p.x, p.y, true);
    }
    ShowLevels();
}

// The boxes are always rewritten. The spins are set only when asked: a step passes false, because
// the stepped spin already holds the value. Spins count tenths of a metre, as PositionTenths
// gives.
void CSSVCDlg::ShowPoint(int point, float x, float y, bool setSpins)
{
    const size_t p = static_cast<size_t>(point);
    xEdits_[p]->setText(PositionText(x));
    yEdits_[p]->setText(PositionText(y));
    if (setSpins) {
        xSpins_[p]->SetPos(PositionTenths(x));
        ySpins_[p]->SetPos(PositionTenths(y));
    }
}

void CSSVCDlg::ShowLevels()
{
    // Only speakers get a level; the listener (point 0) is skipped.
    for (int point = 1; point < kSoundFieldPointCount; ++point) {
        panel_->SetSpeakerLevel(point, SpeakerLevel(*SpeakerOfPoint(point)));
    }
}

void CSSVCDlg::SetPositionRanges(int width, int length)
{
    // The room width bounds every X spin and the length bounds every Y spin.
    const int xLimit = PositionSpinLimit(width);
    const int yLimit = PositionSpinLimit(length);
    for (int point = 0; point < kSoundFieldPointCount; ++point) {
        // The held positions stay as they are: a point outside a smaller room is not moved,
        // and a step starts from where it is.
        const size_t p = static_cast<size_t>(point);
        // In tenths, within the point's setting: the room's half size.
        const std::string setting = SoundFieldPointSettingName(point);
        // Rebinding on each room change ties both spins of a point to that point's setting; the
        // room-derived range is then set after the binding.
        BindSetting(xSpins_[p], setting, StepMap(setting), BoundRange::Within);
        BindSetting(ySpins_[p], setting, StepMap(setting), BoundRange::Within);
        xSpins_[p]->SetRange(-xLimit, xLimit);
        ySpins_[p]->SetRange(-yLimit, yLimit);
    }
}

// The panel has already moved the point itself, so only the geometry, the boxes and spins, and the
// levels need updating.
void CSSVCDlg::OnPointMoved(int point, float x, float y)
{
    MoveSoundFieldPoint(point, {x, y}, SoundFieldMove::Dragged);
    ShowPoint(point, x, y, true);
    ShowLevels();
}

// Both boxes of the point are parsed, not just the one edited. The result is limited to the room
// and then shown in the boxes and drawing, stored as a typed move, and followed by new levels.
void CSSVCDlg::ApplyTypedPosition(int point, bool setSpins)
{
    const size_t p = static_cast<size_t>(point);
    const SoundFieldPosition typed{ParseSoundFieldPosition(xEdits_[p]->text().toStdString()),
                                   ParseSoundFieldPosition(yEdits_[p]->text().toStdString())};
    // The room size comes from the spins, which hold the last applied size, so unapplied text in
    // the room boxes has no effect here.
    const SoundFieldPosition at = LimitToRoom(typed, widthSpin_->GetPos(), lengthSpin_->GetPos());
    // The boxes are rewritten with the limited value, so an entry outside the room is replaced by
    // where the point actually went.
    ShowPoint(point, at.x, at.y, setSpins);
    panel_->SetPointPosition(point, at.x, at.y);
    MoveSoundFieldPoint(point, at, SoundFieldMove::Typed);
    ShowLevels();
}

// A step arrives in tenths: for example, 15 is written as 1.5 metres into the box of that axis.
// The box takes focus, and the spin is not set again because it already holds the value.
void CSSVCDlg::OnPositionStepped(int point, bool yAxis, int tenths)
{
    const size_t p = static_cast<size_t>(point);
    QLineEdit* edit = yAxis ? yEdits_[p] : xEdits_[p];
    edit->setText(PositionText(static_cast<float>(tenths) / 10.0f));
    edit->setFocus();
    ApplyTypedPosition(point, false);
}

// Each size is limited before any control or the geometry sees it. The position ranges are redone
// last, from the same limited sizes.
void CSSVCDlg::ApplyRoomSize(int width, int length)
{
    const int w = LimitRoomMetres(width);
    const int l = LimitRoomMetres(length);
    widthEdit_->setText(RoomText(w));
    lengthEdit_->setText(RoomText(l));
    widthSpin_->SetPos(w);
    lengthSpin_->SetPos(l);
    panel_->SetRoomSize(w, l);
    SetSoundFieldRoomSize(w, l);
    SetPositionRanges(w, l);
}

// Modify applies whatever both room boxes currently hold.
void CSSVCDlg::OnModify()
{
    ApplyRoomSize(ParseRoomMetres(widthEdit_->text().toStdString()),
                  ParseRoomMetres(lengthEdit_->text().toStdString()));
}

// Puts the listener at 0,0 metres, which is the centre lines' crossing in the drawing, and updates
// the drawing, geometry, boxes and levels.
void CSSVCDlg::OnCenter()
{
    panel_->SetPointPosition(SF_LISTENER, 0.0f, 0.0f);
    CenterSoundFieldListener();
    ShowPoint(SF_LISTENER, 0.0f, 0.0f, true);
    ShowLevels();
}

void CSSVCDlg::OnDelays()
{
    SetDelaysFromPositions();
    // The notice text follows the current language through TextPair::Text and stays for
    // kDelaysNoticeMs.
    shell_->ShowInfo(QString::fromUtf8(kDelaysSetText.Text()), kDelaysNoticeMs);
}

void CSSVCDlg::OnReset()
{
    // After the reset, the whole page is reloaded so that every box, spin and the drawing match
    // the reset geometry.
    ResetSoundField();
    LoadFromGeometry();
}

bool CSSVCDlg::eventFilter(QObject* watched, QEvent* event)
{
    // Reacts to key release, for both Return and the keypad Enter. The event is consumed only when
    // it comes from one of the position boxes; everything else goes to the base filter.
    if (event->type() == QEvent::KeyRelease) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            for (int point = 0; point < kSoundFieldPointCount; ++point) {
                const size_t p = static_cast<size_t>(point);
                if (watched == xEdits_[p] || watched == yEdits_[p]) {
                    ApplyTypedPosition(point, true);
                    return true;
                }
            }
        }
    }
    return CPageBase::eventFilter(watched, event);
}

// A static registration hands the page registry a factory for PageKind::SoundField, which builds
// this page with the shell passed in.
static const PageRegistration g_soundFieldPage(PageKind::SoundField,
                                               [](PageShell& shell, QWidget* parent) -> CPageBase* {
                                                   return new CSSVCDlg(&shell, parent);
                                               });
