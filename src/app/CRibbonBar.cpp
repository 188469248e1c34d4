/*
 * Builds the two-tab ribbon and sends its clicks out as signals. Each category has its own full
 * copy of eight panels (four volumes, music inputs, noise gate and pitch, load, save), built by
 * BuildCategory from the ids in kIds and shown one at a time in the stack. The Show methods write
 * each value into both copies with signals blocked, so a model update never comes back as a user
 * move. User actions leave as CommandTriggered with an id or as typed signals such as VolumeMoved;
 * menus are refilled from the providers each time they open, and Relabel replays the stored undo,
 * redo and A/B state in the current language.
 */
#include "app/CRibbonBar.h"

#include "app/AppIcons.h"
#include "app/AppText.h"
#include "app/MasterControls.h"
#include "i18n/DialogIds.h"
#include "i18n/DialogTexts.h"

#include <QActionGroup>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWidgetAction>

#include <algorithm>

namespace {
// One category's command ids; kIds holds one set per category, indexed by the category number.
struct CategoryIds
{
    // Array index v is MasterVolume v and index i is MusicInput i, matching the casts in
    // BuildCategory.
    std::array<int, 4> volumeLabel, volumeSlider, muteBox;
    std::array<int, 3> inputSlider, inputLabel, inputBox;
    int noiseGateLabel, noiseGateSlider, pitchSlider;
    int loadMode, loadFile, saveMode, saveFile;
};

// Each id becomes both the object name cmd<id> and the commandId property of its control, so
// FindCommand can reach controls in either copy by id.
constexpr std::array<CategoryIds, 2> kIds = {{
    {{32832, 32833, 32837, 32834},
     {32829, 32830, 32806, 32831},
     {32847, 32848, 32849, 32850},
     {32851, 32852, 32853},
     {32854, 32855, 32856},
     {32843, 32844, 32845},
     32842,
     32846,
     32841,
     32815,
     ribbon_id::kLoadFileInput,
     32819,
     ribbon_id::kSaveFileInput},
    {{32857, 32860, 32863, 32866},
     {32858, 32861, 32864, 32867},
     {32859, 32862, 32865, 32868},
     {32870, 32873, 32876},
     {32869, 32872, 32875},
     {32871, 32874, 32877},
     32878,
     32879,
     32880,
     32900,
     ribbon_id::kLoadFileOutput,
     32904,
     ribbon_id::kSaveFileOutput},
}};

const QColor kGlyphColour(0x1d, 0x5f, 0xc4);
const QColor kSideGlyphColour(0xe8, 0xf0, 0xff);

// Captions by zero-based panel index; any other index gives an empty string.
QString PanelCaption(int panel)
{
    switch (panel) {
    case 0:
        return PairText("话筒音量", "Mic Vol");
    case 1:
        return PairText("混响音量", "Reverb Vol");
    case 2:
        return PairText("回声音量", "Echo Vol");
    case 3:
        return PairText("音乐音量", "Music Vol");
    case 4:
        return PairText("音乐音源", "Music Source");
    case 5:
        return PairText("音乐变调", "Music pitch");
    case 6:
        return PairText("调用", "Load");
    case 7:
        return PairText("保存", "Save");
    }
    return {};
}

// Value labels use fixed-width digits and keep one width in both languages, so the
// numbers line up and the sliders beside them stay put.
void MakeValueLabel(QLabel* label, int cells)
{
    label->setProperty("valueLabel", true);
    QFont mono(QStringList{"WenQuanYi Micro Hei Mono", "DejaVu Sans Mono", "Monospace"});
    mono.setStyleHint(QFont::Monospace);
    mono.setPixelSize(11);
    label->setFont(mono);
    // The minimum width is that of `cells` zeros in the monospace font, e.g. 15 for a volume
    // label, so the label does not resize as its text changes.
    label->setMinimumWidth(QFontMetrics(mono).horizontalAdvance(QString(cells, '0')));
}

void SetId(QWidget* w, int id)
{
    // FindCommand looks controls up by this object name; the property holds the same id as an int.
    w->setObjectName(QString("cmd%1").arg(id));
    w->setProperty("commandId", id);
}

void SetBoxSilently(QCheckBox* box, bool on)
{
    // The earlier block state is restored rather than cleared, so a caller that had already
    // blocked signals keeps its block.
    const bool blocked = box->blockSignals(true);
    box->setChecked(on);
    box->blockSignals(blocked);
}

void SetSliderSilently(QSlider* slider, int value)
{
    const bool blocked = slider->blockSignals(true);
    slider->setValue(value);
    slider->blockSignals(blocked);
}

const std::array<const char*, 3> kInputNames = {"SPDIF", "Aux1", "Aux2"};

// Texts of the ribbon's own controls, from the language table.
QString RibbonText(int controlId)
{
    // The text is looked up under IDC-style control ids of the IDD_RIBBON dialog and converted
    // from std::string.
    return QString::fromStdString(DialogCaptionText(IDD_RIBBON, controlId));
}
} // namespace

CRibbonPanel::CRibbonPanel(QWidget* parent)
    : QFrame(parent), body_(new QWidget(this)), caption_(new QLabel(this))
{
    // Panel contents go into Body(); the caption sits beneath it.
    setObjectName("ribbonPanel");
    caption_->setObjectName("panelCaption");
    caption_->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(3, 4, 3, 2);
    layout->setSpacing(2);
    layout->addWidget(body_, 1);
    layout->addWidget(caption_);
}

CRibbonBar::CRibbonBar(Providers providers, QWidget* parent)
    : QWidget(parent), providers_(std::move(providers))
{
    setObjectName("ribbon");
    // WA_StyledBackground lets a style sheet paint this plain QWidget's background.
    setAttribute(Qt::WA_StyledBackground);

    auto* top = new QWidget(this);
    top_ = top;
    top->setObjectName("ribbonTop");
    top->setAttribute(Qt::WA_StyledBackground);
    auto* topRow = new QHBoxLayout(top);
    topRow->setContentsMargins(6, 4, 6, 0);
    topRow->setSpacing(2);

    appButton_ = new QToolButton(top);
    appButton_->setObjectName("appButton");
    appButton_->setIcon(AppIcon());
    appButton_->setIconSize(QSize(22, 22));
    appButton_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    appButton_->setPopupMode(QToolButton::InstantPopup);
    appMenu_ = new QMenu(appButton_);
    appMenu_->setObjectName("appMenu");
    appButton_->setMenu(appMenu_);
    // The File menu is rebuilt each time it opens, so its recent files and its A/B end item are
    // current.
    connect(appMenu_, &QMenu::aboutToShow, this, &CRibbonBar::FillAppMenu);
    topRow->addWidget(appButton_);
    topRow->addSpacing(4);
    // Undo and redo, where a ribbon keeps its quick commands.
    for (const auto& [id, glyph, button] : {std::tuple{ribbon_id::kUndo, Glyph::Undo, &undo_},
                                            std::tuple{ribbon_id::kRedo, Glyph::Redo, &redo_}}) {
        auto* b = new QToolButton(top);
        SetId(b, id);
        b->setProperty("sideButton", true);
        b->setProperty("quickButton", true);
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setIcon(GlyphIcon(glyph, kSideGlyphColour));
        b->setIconSize(QSize(16, 16));
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
        // Disabled until ShowUndoRedo gets a non-empty title.
        b->setEnabled(false);
        connect(b, &QToolButton::clicked, this, [this, id] { emit CommandTriggered(id); });
        topRow->addWidget(b);
        *button = b;
    }
    // A/B listening: a click begins and then switches; the File menu holds the rest.
    ab_ = new QToolButton(top);
    ab_->setObjectName("abButton");
    SetId(ab_, ribbon_id::kAbSwitch);
    ab_->setProperty("sideButton", true);
    ab_->setProperty("quickButton", true);
    ab_->setAutoRaise(true);
    ab_->setFocusPolicy(Qt::NoFocus);
    ab_->setCheckable(true);
    ab_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The click has already toggled the button; setting it back to abHearingB_ keeps the check
    // unchanged until ShowAb reports the new state.
    connect(ab_, &QToolButton::clicked, this, [this] {
        ab_->setChecked(abHearingB_); // the view decides what is heard
        emit CommandTriggered(ribbon_id::kAbSwitch);
    });
    topRow->addWidget(ab_);
    topRow->addSpacing(8);

    for (int c = 0; c < 2; ++c) {
        auto* tab = new QToolButton(top);
        tab->setObjectName(c == INPUT ? "tabInput" : "tabOutput");
        tab->setProperty("ribbonTab", true);
        tab->setCheckable(true);
        tab->setAutoRaise(true);
        // Installed so double clicks on the tabs reach eventFilter.
        tab->installEventFilter(this);
        connect(tab, &QToolButton::clicked, this, [this, c] {
            // Clicking a tab opens a collapsed ribbon before switching the shown copy.
            SetCollapsed(false);
            SelectCategory(c);
        });
        tabs_[static_cast<size_t>(c)] = tab;
        topRow->addWidget(tab, 0, Qt::AlignBottom);
    }
    topRow->addStretch(1);

    const std::array<std::pair<int, Glyph>, 6> side = {
        {{ribbon_id::kFeatures, Glyph::Features},
         {ribbon_id::kReset, Glyph::Reset},
         {ribbon_id::kRemote, Glyph::Remote},
         {ribbon_id::kPhoneRemote, Glyph::PhoneRemote},
         {ribbon_id::kLanguage, Glyph::Language},
         {ribbon_id::kAbout, Glyph::About}}};
    for (size_t i = 0; i < side.size(); ++i) {
        side_[i] = MakeSideButton(side[i].first, static_cast<int>(side[i].second));
        // MakeSideButton parents to the ribbon; the button is moved into top so it lives with the
        // other top-row buttons.
        side_[i]->setParent(top);
        topRow->addWidget(side_[i]);
    }
    // The last side button, About, shows only its icon; Relabel puts its text in the tooltip.
    side_[5]->setToolButtonStyle(Qt::ToolButtonIconOnly);

    collapse_ = new QToolButton(top);
    collapse_->setObjectName("ribbonCollapse");
    collapse_->setProperty("sideButton", true);
    collapse_->setAutoRaise(true);
    collapse_->setFocusPolicy(Qt::NoFocus);
    collapse_->setIconSize(QSize(12, 12));
    connect(collapse_, &QToolButton::clicked, this, [this] { SetCollapsed(!collapsed_); });
    topRow->addWidget(collapse_);

    stack_ = new QStackedWidget(this);
    stack_->setObjectName("ribbonBody");
    for (int c = 0; c < 2; ++c) {
        BuildCategory(c);
        // BuildCategory must run first since it creates copy.page; stack index c then matches
        // category c, which SelectCategory relies on.
        stack_->addWidget(copies_[static_cast<size_t>(c)].page);
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(top);
    layout->addWidget(stack_);

    UpdateTabs();
    Relabel();
    // Shows the body; CollapsedChanged is emitted only if this differs from collapsed_'s starting
    // value.
    SetCollapsed(false);
}

QToolButton* CRibbonBar::MakeSideButton(int id, int glyph)
{
    auto* b = new QToolButton(this);
    SetId(b, id);
    b->setProperty("sideButton", true);
    b->setAutoRaise(true);
    // Side buttons use the light glyph colour; big panel buttons use kGlyphColour.
    b->setIcon(GlyphIcon(static_cast<Glyph>(glyph), kSideGlyphColour));
    b->setIconSize(QSize(16, 16));
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    connect(b, &QToolButton::clicked, this, [this, id] { emit CommandTriggered(id); });
    return b;
}

QToolButton* CRibbonBar::MakeBigButton(QWidget* parent, int id, int glyph)
{
    auto* b = new QToolButton(parent);
    SetId(b, id);
    b->setProperty("bigButton", true);
    b->setAutoRaise(true);
    b->setIcon(GlyphIcon(static_cast<Glyph>(glyph), kGlyphColour));
    b->setIconSize(QSize(22, 22));
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The Minimum horizontal policy keeps a big button from shrinking below its icon and text.
    b->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    return b;
}

void CRibbonBar::BuildCategory(int category)
{
    const CategoryIds& ids = kIds[static_cast<size_t>(category)];
    RibbonCategory& copy = copies_[static_cast<size_t>(category)];
    // Made without a parent; adding it to the stack afterwards gives the stack ownership.
    copy.page = new QWidget;
    copy.page->setObjectName(category == INPUT ? "categoryInput" : "categoryOutput");
    auto* row = new QHBoxLayout(copy.page);
    row->setContentsMargins(0, 2, 0, 2);
    row->setSpacing(0);
    for (size_t p = 0; p < copy.panels.size(); ++p) {
        copy.panels[p] = new CRibbonPanel(copy.page);
        // The property counts panels from 1, while the code indexes them from 0.
        copy.panels[p]->setProperty("panelIndex", static_cast<int>(p) + 1);
        row->addWidget(copy.panels[p]);
    }
    row->addStretch(1);

    // Panels 1..4: value label, slider, mute box.
    for (size_t v = 0; v < 4; ++v) {
        const auto channel = static_cast<MasterVolume>(v);
        QWidget* body = copy.panels[v]->Body();
        auto* box = new QVBoxLayout(body);
        box->setContentsMargins(0, 0, 0, 0);
        box->setSpacing(4);
        auto* label = new QLabel(body);
        SetId(label, ids.volumeLabel[v]);
        MakeValueLabel(label, 15);
        // Volume sliders run 0 to 99, the range wheelEvent clamps volumes to.
        auto* slider = new CStepSlider(ids.volumeSlider[v], 0, 99, body);
        slider->setMinimumWidth(84);
        auto* mute = new QCheckBox(body);
        SetId(mute, ids.muteBox[v]);
        mute->setProperty("muteBox", true);
        mute->setFocusPolicy(Qt::NoFocus);
        box->addWidget(label);
        box->addWidget(slider);
        box->addWidget(mute);
        box->addStretch(1);
        copy.volumeLabel[v] = label;
        copy.volumeSlider[v] = slider;
        copy.muteBox[v] = mute;
        connect(slider, &CStepSlider::Moved, this,
                [this, channel](int pos) { emit VolumeMoved(channel, pos); });
        connect(mute, &QCheckBox::clicked, this, [this, channel] { emit MuteClicked(channel); });
    }

    // Panel 5: one row per music input.
    {
        QWidget* body = copy.panels[4]->Body();
        auto* grid = new QGridLayout(body);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setHorizontalSpacing(3);
        grid->setVerticalSpacing(2);
        for (size_t i = 0; i < 3; ++i) {
            const auto input = static_cast<MusicInput>(i);
            auto* on = new QCheckBox(QString::fromLatin1(kInputNames[i]), body);
            SetId(on, ids.inputBox[i]);
            on->setFocusPolicy(Qt::NoFocus);
            on->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
            // Input levels and the noise gate run 0 to 100 and pitch runs -5 to 5; wheelEvent
            // clamps to the same ranges.
            auto* slider = new CStepSlider(ids.inputSlider[i], 0, 100, body);
            slider->setMinimumWidth(56);
            auto* label = new QLabel(body);
            SetId(label, ids.inputLabel[i]);
            MakeValueLabel(label, 13);
            grid->addWidget(on, static_cast<int>(i), 0);
            grid->addWidget(slider, static_cast<int>(i), 1);
            grid->addWidget(label, static_cast<int>(i), 2);
            copy.inputBox[i] = on;
            copy.inputSlider[i] = slider;
            copy.inputLabel[i] = label;
            connect(slider, &CStepSlider::Moved, this,
                    [this, input](int pos) { emit InputLevelMoved(input, pos); });
            connect(on, &QCheckBox::clicked, this, [this, input] { emit InputClicked(input); });
        }
    }

    // Panel 6: music noise gate and pitch.
    {
        QWidget* body = copy.panels[5]->Body();
        auto* box = new QVBoxLayout(body);
        box->setContentsMargins(0, 0, 0, 0);
        box->setSpacing(4);
        copy.noiseGateLabel = new QLabel(body);
        SetId(copy.noiseGateLabel, ids.noiseGateLabel);
        MakeValueLabel(copy.noiseGateLabel, 16);
        copy.noiseGateSlider = new CStepSlider(ids.noiseGateSlider, 0, 100, body);
        copy.pitchSlider = new CStepSlider(ids.pitchSlider, -5, 5, body);
        copy.pitchSlider->setProperty("pitchSlider", true);
        copy.pitchSlider->setTickPosition(QSlider::TicksBelow);
        copy.pitchSlider->setTickInterval(1);
        copy.noiseGateSlider->setMinimumWidth(96);
        box->addWidget(copy.noiseGateLabel);
        box->addWidget(copy.noiseGateSlider);
        // The pitch range at the ends of its slider.
        auto* pitchRow = new QHBoxLayout;
        pitchRow->setSpacing(4);
        // The minus mark goes in, then the slider with stretch 1, then the plus mark, giving "-5
        // [slider] +5".
        for (const char* end : {"-5", "+5"}) {
            auto* mark = new QLabel(QString::fromLatin1(end), body);
            mark->setObjectName("pitchMark");
            pitchRow->addWidget(mark);
            if (end[0] == '-') {
                pitchRow->addWidget(copy.pitchSlider, 1);
            }
        }
        box->addLayout(pitchRow);
        box->addStretch(1);
        connect(copy.noiseGateSlider, &CStepSlider::Moved, this, &CRibbonBar::NoiseGateMoved);
        connect(copy.pitchSlider, &CStepSlider::Moved, this, &CRibbonBar::PitchMoved);
    }

    // Panels 7 and 8: mode and file buttons.
    const auto addButtons = [this](CRibbonPanel* panel, QToolButton*& mode, QToolButton*& file,
                                   int modeId, int fileId, bool load) {
        QWidget* body = panel->Body();
        // The two buttons one above the other, icon beside text, so the panel stays narrow.
        auto* box = new QVBoxLayout(body);
        box->setContentsMargins(0, 0, 0, 0);
        box->setSpacing(2);
        mode =
            MakeBigButton(body, modeId, static_cast<int>(load ? Glyph::LoadMode : Glyph::SaveMode));
        auto* menu = new QMenu(mode);
        // A mode menu's items take ids firstItem to firstItem + 3, one per mode.
        const int firstItem = load ? ribbon_id::kLoadModeFirst : ribbon_id::kSaveModeFirst;
        connect(menu, &QMenu::aboutToShow, this,
                [this, menu, firstItem] { FillModeMenu(menu, firstItem); });
        mode->setMenu(menu);
        mode->setPopupMode(QToolButton::InstantPopup);
        file = MakeBigButton(body, fileId, static_cast<int>(load ? Glyph::Open : Glyph::Save));
        connect(file, &QToolButton::clicked, this,
                [this, fileId] { emit CommandTriggered(fileId); });
        box->addWidget(mode);
        box->addWidget(file);
        box->addStretch(1);
    };
    addButtons(copy.panels[6], copy.loadMode, copy.loadFile, ids.loadMode, ids.loadFile, true);
    addButtons(copy.panels[7], copy.saveMode, copy.saveFile, ids.saveMode, ids.saveFile, false);
}

// Always four items, M1 to M4. A missing provider or a short name list falls back to "ModeN", e.g.
// names {"Pop"} give "M1: Pop", "M2: Mode2" and so on; with no currentMode provider, M1 is
// checked.
void CRibbonBar::FillModeMenu(QMenu* menu, int firstId)
{
    // Clearing deletes the menu's old actions and with them their connections, so refilling does
    // not stack duplicate items or signals.
    menu->clear();
    const QStringList names = providers_.modeNames ? providers_.modeNames() : QStringList{};
    const int current = providers_.currentMode ? providers_.currentMode() : 0;
    for (int m = 0; m < 4; ++m) {
        const QString name = m < names.size() ? names[m] : QString("Mode%1").arg(m + 1);
        QAction* item = menu->addAction(QString("M%1: %2").arg(m + 1).arg(name));
        item->setCheckable(true);
        // No action group is used; the check marks only show which mode is current.
        item->setChecked(m == current);
        item->setData(firstId + m);
        const int id = firstId + m;
        connect(item, &QAction::triggered, this, [this, id] { emit CommandTriggered(id); });
    }
}

void CRibbonBar::FillAppMenu()
{
    appMenu_->clear();
    auto addCommand = [this](const QString& text, int id, Glyph glyph) {
        QAction* a = appMenu_->addAction(GlyphIcon(glyph, kGlyphColour), text);
        a->setData(id);
        connect(a, &QAction::triggered, this, [this, id] { emit CommandTriggered(id); });
    };
    addCommand(PairText("打开(&O)", "Open(&O)"), ribbon_id::kOpen, Glyph::Open);
    addCommand(PairText("保存(&S)", "Save(&S)"), ribbon_id::kSave, Glyph::Save);
    // The heading of the recent files: a label, since menu sections show no text in every
    // style.
    appMenu_->addSeparator();
    auto* heading =
        new QLabel(PairText("最近的文档(Last documents)", "Last documents(最近的文档)"));
    heading->setObjectName("recentHeading");
    auto* headingAction = new QWidgetAction(appMenu_);
    headingAction->setDefaultWidget(heading);
    appMenu_->addAction(headingAction);
    const QStringList files = providers_.recentFiles ? providers_.recentFiles() : QStringList{};
    int n = 0;
    for (const QString& path : files) {
        ++n;
        // Entry n gets the mnemonic n % 10: the tenth file takes &0 and the eleventh repeats &1.
        const QString shown = QString("&%1 %2").arg(n % 10).arg(QFileInfo(path).fileName());
        QAction* a = appMenu_->addAction(shown);
        a->setToolTip(path);
        a->setData(path);
        connect(a, &QAction::triggered, this, [this, path] { emit RecentFileChosen(path); });
    }
    appMenu_->addSeparator();
    addCommand(RibbonText(IDC_RIBBON_COMPARE), ribbon_id::kCompare, Glyph::Open);
    addCommand(RibbonText(IDC_RIBBON_AB_FILE), ribbon_id::kAbFromFile, Glyph::Open);
    // The end item appears only while an A/B session is active, as last set by ShowAb.
    if (abActive_) {
        addCommand(RibbonText(IDC_RIBBON_AB_END), ribbon_id::kAbEnd, Glyph::Exit);
    }
    appMenu_->addSeparator();
    addCommand(PairText("退出(&X)", "Exit(&X)"), ribbon_id::kExit, Glyph::Exit);
    appMenu_->setMinimumWidth(300);
}

QString CRibbonBar::ActiveCategoryCaption() const
{
    return active_ == OUTPUT ? PairText("输出调节", "Output") : PairText("输入控制", "Input");
}

void CRibbonBar::SelectCategory(int category)
{
    // Any value other than OUTPUT is taken as INPUT.
    active_ = category == OUTPUT ? OUTPUT : INPUT;
    stack_->setCurrentIndex(active_);
    UpdateTabs();
    emit CategoryChanged(active_);
}

void CRibbonBar::UpdateTabs()
{
    for (int c = 0; c < 2; ++c) {
        tabs_[static_cast<size_t>(c)]->setChecked(c == active_);
    }
}

bool CRibbonBar::eventFilter(QObject* watched, QEvent* event)
{
    // A double click on a category tab does nothing (the ribbon never collapses).
    if (event->type() == QEvent::MouseButtonDblClick &&
        (watched == tabs_[0] || watched == tabs_[1])) {
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void CRibbonBar::ShowVolume(MasterVolume channel, int value)
{
    const auto v = static_cast<size_t>(channel);
    // Both copies get the value so switching tabs shows the same state; blocked signals keep
    // VolumeMoved from coming back.
    for (auto& copy : copies_) {
        SetSliderSilently(copy.volumeSlider[v], value);
        copy.volumeLabel[v]->setText(MasterControls::VolumeLabel(channel, value));
    }
}

void CRibbonBar::ShowMute(MasterVolume channel, bool muted)
{
    for (auto& copy : copies_) {
        SetBoxSilently(copy.muteBox[static_cast<size_t>(channel)], muted);
    }
}

void CRibbonBar::ShowInputLevel(MusicInput input, int value, bool afterMove)
{
    const auto i = static_cast<size_t>(input);
    for (auto& copy : copies_) {
        SetSliderSilently(copy.inputSlider[i], value);
        copy.inputLabel[i]->setText(MasterControls::InputLabel(value, afterMove));
    }
}

void CRibbonBar::ShowInputOn(MusicInput input, bool on)
{
    for (auto& copy : copies_) {
        SetBoxSilently(copy.inputBox[static_cast<size_t>(input)], on);
    }
}

void CRibbonBar::ShowNoiseGate(int value)
{
    for (auto& copy : copies_) {
        SetSliderSilently(copy.noiseGateSlider, value);
        copy.noiseGateLabel->setText(MasterControls::NoiseGateLabel(value));
    }
}

void CRibbonBar::ShowPitch(int value)
{
    for (auto& copy : copies_) {
        SetSliderSilently(copy.pitchSlider, value);
        // Pitch has no value label: its value goes into panel 6's caption.
        copy.panels[5]->Caption()->setText(MasterControls::PitchCaption(value));
    }
}

void CRibbonBar::SetMusicSourceCaption(const QString& caption)
{
    // The early return avoids rewriting the same caption; Relabel clears the stored text first so
    // the default caption is still written.
    if (caption == musicSourceCaption_) {
        return;
    }
    musicSourceCaption_ = caption;
    for (auto& copy : copies_) {
        copy.panels[4]->Caption()->setText(caption);
    }
}

QString CRibbonBar::MusicSourceCaption() const
{
    return musicSourceCaption_;
}

void CRibbonBar::ShowUndoRedo(const QString& undoTitle, const QString& redoTitle)
{
    undoTitle_ = undoTitle;
    redoTitle_ = redoTitle;
    // With caption text T and title X the tooltip reads "T X (Ctrl+Z)"; with no title the button
    // is disabled and the tooltip is T alone.
    const auto show = [](QToolButton* b, int caption, const QString& title, const char* keys) {
        const QString text = RibbonText(caption);
        b->setText(text);
        b->setEnabled(!title.isEmpty());
        b->setToolTip(title.isEmpty() ? text : text + " " + title + " (" + keys + ")");
    };
    show(undo_, IDC_RIBBON_UNDO, undoTitle, "Ctrl+Z");
    show(redo_, IDC_RIBBON_REDO, redoTitle, "Ctrl+Y");
}

void CRibbonBar::ShowAb(bool active, bool hearingB)
{
    abActive_ = active;
    // hearingB counts only while active, so an inactive A/B never leaves the button checked.
    abHearingB_ = active && hearingB;
    // The text is "A/B" when inactive, otherwise the side now heard.
    ab_->setText(!active    ? QStringLiteral("A/B")
                 : hearingB ? QStringLiteral("B")
                            : QStringLiteral("A"));
    ab_->setChecked(abHearingB_);
    ab_->setToolTip(RibbonText(!active    ? IDC_RIBBON_AB_BEGIN
                               : hearingB ? IDC_RIBBON_AB_HEARING_B
                                          : IDC_RIBBON_AB_HEARING_A));
}

void CRibbonBar::Relabel()
{
    appButton_->setText(PairText("文件", "File"));
    tabs_[0]->setText(PairText("输入控制", "Input"));
    tabs_[1]->setText(PairText("输出调节", "Output"));
    side_[0]->setText(PairText("特色功能", "Features"));
    side_[1]->setText(PairText("机器复位", "Reset"));
    side_[2]->setText(PairText("遥控学习", "Remote control"));
    side_[3]->setText(RibbonText(IDC_RIBBON_PHONE));
    side_[4]->setText("中/EN");
    side_[5]->setToolTip(PairText("关于", "About"));
    for (auto& copy : copies_) {
        for (int p = 0; p < 8; ++p) {
            // Panels 4 and 5 are skipped: SetMusicSourceCaption writes panel 4's caption and
            // ShowPitch writes panel 5's.
            if (p != 4 && p != 5) {
                copy.panels[static_cast<size_t>(p)]->Caption()->setText(PanelCaption(p));
            }
        }
        for (auto* mute : copy.muteBox) {
            mute->setText(PairText("静音", "Mute"));
        }
        copy.loadMode->setText(PairText("载入模式", "LoadMode"));
        copy.loadFile->setText(PairText("载入文件", "LoadFile"));
        copy.saveMode->setText(PairText("保存模式", "SaveMode"));
        copy.saveFile->setText(PairText("保存文件", "SaveFile"));
    }
    // Cleared so SetMusicSourceCaption below does not skip writing the default caption into both
    // copies.
    musicSourceCaption_.clear();
    SetMusicSourceCaption(PanelCaption(4));
    collapse_->setToolTip(RibbonText(collapsed_ ? IDC_RIBBON_EXPAND : IDC_RIBBON_COLLAPSE));
    // Replaying the stored state rewrites the undo, redo and A/B texts and tooltips in the new
    // language.
    ShowUndoRedo(undoTitle_, redoTitle_);
    ShowAb(abActive_, abHearingB_);
}

void CRibbonBar::SetCollapsed(bool collapsed)
{
    // CollapsedChanged fires only on a real change, but the widgets are set on every call.
    const bool changed = collapsed != collapsed_;
    collapsed_ = collapsed;
    stack_->setVisible(!collapsed);
    collapse_->setArrowType(collapsed ? Qt::DownArrow : Qt::UpArrow);
    collapse_->setToolTip(RibbonText(collapsed ? IDC_RIBBON_EXPAND : IDC_RIBBON_COLLAPSE));
    if (changed) {
        emit CollapsedChanged(collapsed);
    }
}

// The width is the widest minimum size hint of the top row and both category pages, the hidden
// page included, so switching tabs never needs more room.
int CRibbonBar::MinimumWidth() const
{
    int width = top_->minimumSizeHint().width();
    for (const RibbonCategory& copy : copies_) {
        width = std::max(width, copy.page->minimumSizeHint().width());
    }
    return width;
}

QWidget* CRibbonBar::FindCommand(int id) const
{
    return findChild<QWidget*>(QString("cmd%1").arg(id));
}

QRect CRibbonBar::RectIn(QWidget* w) const
{
    // Maps the widget's origin into ribbon coordinates, the space the wheel position is given in.
    return QRect(w->mapTo(this, QPoint(0, 0)), w->size());
}

void CRibbonBar::wheelEvent(QWheelEvent* event)
{
    // Accepted first, so wheel turns over the ribbon never reach a parent, even where no control
    // is hit. Only signals are emitted here; the sliders move when the Show methods write the new
    // value back.
    event->accept();
    const QPoint delta = event->angleDelta();
    // A horizontal wheel counts when there is no vertical delta; only the sign is used, so each
    // event moves one step.
    const int d = delta.y() != 0 ? delta.y() : delta.x();
    if (d == 0) {
        return;
    }
    const int step = d > 0 ? 1 : -1;
    const QPoint pos = event->position().toPoint();
    const RibbonCategory& copy = ActiveCopy();
    for (size_t v = 0; v < 4; ++v) {
        // Only the shown copy is tested and the first hit wins. Volumes match anywhere over their
        // whole panel; pitch, noise gate and inputs only over their sliders. E.g. a wheel up over
        // a volume panel at 99 emits 99 again.
        if (RectIn(copy.panels[v]).contains(pos)) {
            emit VolumeMoved(static_cast<MasterVolume>(v),
                             std::clamp(copy.volumeSlider[v]->value() + step, 0, 99));
            return;
        }
    }
    if (RectIn(copy.pitchSlider).contains(pos)) {
        emit PitchMoved(std::clamp(copy.pitchSlider->value() + step, -5, 5));
        return;
    }
    if (RectIn(copy.noiseGateSlider).contains(pos)) {
        emit NoiseGateMoved(std::clamp(copy.noiseGateSlider->value() + step, 0, 100));
        return;
    }
    for (size_t i = 0; i < 3; ++i) {
        if (RectIn(copy.inputSlider[i]).contains(pos)) {
            emit InputLevelMoved(static_cast<MusicInput>(i),
                                 std::clamp(copy.inputSlider[i]->value() + step, 0, 100));
            return;
        }
    }
}
