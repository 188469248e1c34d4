/*
 * The central widget of the main window. It hosts the current page and routes ribbon signals,
 * commands and keys to MasterControls, the device session and the pages. It also owns the tool
 * windows, the info pop-up, the phone remote and its dialog, the compare dialog and the A/B
 * listening controls. Pages and tool windows come from the PageRegistry factories, with
 * placeholders when a factory returns nothing. After a change to the setting as a whole (undo,
 * redo, an A/B switch, a phone-remote refresh), RefreshAll redraws the ribbon, the page and the
 * machine-settings and features windows. StatusChanged is emitted after most such steps.
 */
#include "app/CKW4620v13View.h"

#include "app/AppSettings.h"
#include "app/AppText.h"
#include "app/CAboutDlg.h"
#include "app/CCompareDlg.h"
#include "app/CInfoDlg.h"
#include "app/CPhoneRemoteDlg.h"
#include "app/CPlaceholderPage.h"
#include "app/CRibbonBar.h"
#include "app/DeviceSession.h"
#include "app/PhoneRemote.h"
#include "app/QtTranslations.h"
#include "app/WindowPause.h"
#include "app/WindowPlacement.h"
#include "files/ModeFile.h"
#include "history/AbListening.h"
#include "history/EditHistory.h"
#include "i18n/DialogTexts.h"
#include "link/controller/UiPort.h"
#include "model/Outputs.h"
#include "pageapi/OutputGroup.h"

#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <chrono>
#include <sstream>

namespace {
// The default pause handed to MasterControls; SetPause may replace it.
void WindowThreadPause(int ms)
{
    PauseRepainting(std::chrono::milliseconds(ms));
}
} // namespace

// The MasterControls hooks capture this and do their work when called. The pause hook reads pause_
// each time it runs, so a later SetPause takes effect, and it does nothing while pause_ is empty.
CKW4620v13View::CKW4620v13View(CRibbonBar& ribbon, DeviceSession& session, UiPort& ui,
                               AppSettings& settings, QWidget* parent)
    : QWidget(parent), ribbon_(ribbon), session_(session), ui_(ui), settings_(settings),
      master_(MasterControls::Hooks{[this](const QString& text, int ms) { ShowInfo(text, ms); },
                                    [this] { return session_.MicMaxVolume(); },
                                    [this] { return session_.MusicMaxVolume(); },
                                    [this](int ms) {
                                        if (pause_) {
                                            pause_(ms);
                                        }
                                    }}),
      pause_(WindowThreadPause), host_(new CPageHost(this)),
      remote_(new PhoneRemote(
          session, [this] { RefreshAll(); }, this))
{
    setObjectName("CKW4620v13View");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(host_);
    ConnectRibbon();
}

CKW4620v13View::~CKW4620v13View()
{
    // The server ends first: no request reaches a view being taken down.
    delete remoteDlg_.data();
    delete remote_;
    for (auto& tool : tools_) {
        delete tool.data();
    }
    delete info_.data();
}

void CKW4620v13View::SetPause(PauseFn pause)
{
    pause_ = std::move(pause);
}

void CKW4620v13View::ConnectRibbon()
{
    connect(&ribbon_, &CRibbonBar::VolumeMoved, this, &CKW4620v13View::OnVolumeMoved);
    connect(&ribbon_, &CRibbonBar::MuteClicked, this,
            [this](MasterVolume channel) { OnMuteClicked(channel, false); });
    connect(&ribbon_, &CRibbonBar::InputLevelMoved, this, &CKW4620v13View::OnInputLevelMoved);
    connect(&ribbon_, &CRibbonBar::InputClicked, this, &CKW4620v13View::OnInputClicked);
    connect(&ribbon_, &CRibbonBar::NoiseGateMoved, this, &CKW4620v13View::OnNoiseGateMoved);
    connect(&ribbon_, &CRibbonBar::PitchMoved, this, &CKW4620v13View::OnPitchMoved);
    connect(&ribbon_, &CRibbonBar::CommandTriggered, this, &CKW4620v13View::OnCommand);
    connect(&ribbon_, &CRibbonBar::CategoryChanged, this, &CKW4620v13View::OnCategoryChanged);
    connect(&ribbon_, &CRibbonBar::RecentFileChosen, this,
            [this](const QString& path) { session_.OpenDocument(path.toStdString()); });
}

// Null when the host shows no page or shows a widget that is not a CPageBase.
CPageBase* CKW4620v13View::CurrentPage() const
{
    return dynamic_cast<CPageBase*>(host_->Page());
}

// Created on first use and parented to the top-level window, on which ShowInfo centres it.
CInfoDlg* CKW4620v13View::InfoDlg()
{
    if (!info_) {
        info_ = new CInfoDlg(window());
    }
    return info_;
}

void CKW4620v13View::ShowInfo(const QString& text, int ms)
{
    InfoDlg()->ShowInfo(text, ms);
}

// The output group is held in the global g_nOutputKind, not in the view.
int CKW4620v13View::OutputGroup() const
{
    return g_nOutputKind.load();
}

void CKW4620v13View::SetOutputGroup(int group)
{
    g_nOutputKind = group;
}

// Asking for the page already shown keeps that page and only refreshes it. Any other kind builds a
// new page from its factory, or a placeholder page, and hands it to the host. For pages in the
// output group, a group of 0 or more first becomes the shared group, and the page always receives
// the current group. So ShowPage(kind, -1) keeps the output shown before, while
// ShowPage(PageKind::Output, 2) switches the shared group to 2.
void CKW4620v13View::ShowPage(PageKind kind, int group)
{
    CPageBase* page = CurrentPage();
    const bool same = page && page->Kind() == kind;
    if (!same) {
        page = nullptr;
        if (const PageFactory& factory = PageRegistry::Instance().Page(kind)) {
            page = factory(*this, nullptr);
        }
        if (!page) {
            page = new CPlaceholderPage(kind, nullptr);
        }
    }
    // The pages of the output group share the output shown.
    if (page->InOutputGroup()) {
        if (group >= 0) {
            SetOutputGroup(group);
        }
        page->SetOutputGroup(OutputGroup());
    }
    if (same) {
        page->Refresh();
    } else {
        host_->SetPage(page);
    }
    emit StatusChanged();
}

void CKW4620v13View::RefreshRibbonControls()
{
    // Four master volume channels and three music inputs, cast from their indices. Showing a
    // stored level passes false as the last argument, while a user's move of the level
    // (OnInputLevelMoved) passes true.
    for (int v = 0; v < 4; ++v) {
        const auto channel = static_cast<MasterVolume>(v);
        ribbon_.ShowVolume(channel, MasterControls::Volume(channel));
        ribbon_.ShowMute(channel, MasterControls::Muted(channel));
    }
    for (int i = 0; i < 3; ++i) {
        const auto input = static_cast<MusicInput>(i);
        ribbon_.ShowInputLevel(input, MasterControls::InputLevel(input), false);
        ribbon_.ShowInputOn(input, MasterControls::InputOn(input));
    }
    ribbon_.ShowNoiseGate(MasterControls::NoiseGate());
    ribbon_.ShowPitch(MasterControls::Pitch());
}

// Only the mute and input-on boxes are updated; the sliders keep their positions.
void CKW4620v13View::UpdateRibbonBoxes()
{
    for (int v = 0; v < 4; ++v) {
        const auto channel = static_cast<MasterVolume>(v);
        ribbon_.ShowMute(channel, MasterControls::Muted(channel));
    }
    for (int i = 0; i < 3; ++i) {
        const auto input = static_cast<MusicInput>(i);
        ribbon_.ShowInputOn(input, MasterControls::InputOn(input));
    }
}

void CKW4620v13View::RefreshMusicSource()
{
    // A non-zero status byte 14 switches the caption to the DTS/AC3 one.
    const bool coded = session_.StatusByte(14) != 0;
    ribbon_.SetMusicSourceCaption(coded ? PairText("音乐音源:DTS/AC3", "Music Source:DTS/AC3")
                                        : PairText("音乐音源", "Music Source"));
}

void CKW4620v13View::RefreshAll()
{
    RefreshRibbonControls();
    if (CPageBase* page = CurrentPage()) {
        page->Refresh();
    }
    // Only the machine-settings and features windows are refreshed here; other open tool windows
    // keep what they show.
    for (auto& tool : tools_) {
        if (tool &&
            (tool->Kind() == ToolKind::MachineSettings || tool->Kind() == ToolKind::Features)) {
            tool->Refresh();
        }
    }
    emit StatusChanged();
}

void CKW4620v13View::CloseToolWindows()
{
    // One of them may be waiting in a dialog of its own right now (a processor arrives while
    // the remote window learns a key): it goes once that dialog has returned.
    for (auto& tool : tools_) {
        // The slot is cleared before Dismiss, so anything that runs during Dismiss finds no window
        // there, and OpenToolWindow would build a new one.
        if (CToolWindowBase* window = tool) {
            tool = nullptr;
            window->Dismiss();
        }
    }
}

// Indexed by the tool kind's value; null when that tool window is not open.
CToolWindowBase* CKW4620v13View::ToolWindow(ToolKind kind) const
{
    return tools_[static_cast<size_t>(kind)];
}

// One window per kind is built and then reused while it stays open; it deletes itself when closed.
// Each call fits it again, centred on the main window, into the screen's available area and no
// smaller than its minimum size. It is then refreshed, relabelled and brought to the front.
// Without a screen, FitWindow gets an empty rectangle.
void CKW4620v13View::OpenToolWindow(ToolKind kind)
{
    auto& slot = tools_[static_cast<size_t>(kind)];
    if (!slot) {
        CToolWindowBase* tool = nullptr;
        if (const ToolFactory& factory = PageRegistry::Instance().Tool(kind)) {
            tool = factory(*this, window());
        }
        if (!tool) {
            tool = new CPlaceholderTool(kind, window());
        }
        tool->setAttribute(Qt::WA_DeleteOnClose);
        tool->setModal(false);
        slot = tool;
    }
    const QRect frame = window()->geometry();
    slot->adjustSize();
    // Centred on the main window, and all of it (with its title bar) on the screen.
    const QRect centred(frame.center() - QPoint(slot->width() / 2, slot->height() / 2),
                        slot->size());
    const QScreen* screen = window()->screen();
    slot->setGeometry(FitWindow(centred, kGuessedFrame,
                                screen ? screen->availableGeometry() : QRect(),
                                slot->minimumSizeHint().expandedTo(slot->minimumSize())));
    slot->Refresh();
    slot->Relabel();
    slot->show();
    slot->raise();
    slot->activateWindow();
}

// The dialog is made once and reused until it closes. Opening it switches the remote on when it is
// off, with the network choice from the settings. A failure shows as a 2.5 s notice, and the
// dialog opens regardless.
void CKW4620v13View::OpenPhoneRemote()
{
    if (!remoteDlg_) {
        remoteDlg_ = new CPhoneRemoteDlg(*remote_, settings_, window());
        remoteDlg_->setAttribute(Qt::WA_DeleteOnClose);
        remoteDlg_->setModal(false);
    }
    // The button switches the remote on; the window's box switches it off.
    if (!remote_->IsOn()) {
        QString error;
        remote_->SwitchOn(settings_.RemoteOnNetwork(), &error);
        if (!error.isEmpty()) {
            ShowInfo(error, 2500);
        }
    }
    remoteDlg_->Refresh();
    remoteDlg_->adjustSize();
    const QRect frame = window()->geometry();
    remoteDlg_->move(frame.center() - QPoint(remoteDlg_->width() / 2, remoteDlg_->height() / 2));
    remoteDlg_->show();
    remoteDlg_->raise();
    remoteDlg_->activateWindow();
}

// After the global switch, the settings keep the new language and every open window is relabelled.
// The page's minimum size is recomputed because the new texts may be wider.
void CKW4620v13View::SwitchLanguage()
{
    // Flips the language index and loads the new table.
    ::SwitchLanguage();
    ApplyQtTranslations(AppLanguage());
    settings_.SetLanguage(AppLanguage());
    ribbon_.Relabel();
    RefreshRibbonControls();
    RefreshMusicSource();
    if (info_) {
        info_->Relabel();
    }
    if (remoteDlg_) {
        remoteDlg_->Relabel();
    }
    for (auto& tool : tools_) {
        if (tool) {
            tool->Relabel();
        }
    }
    if (compare_) {
        compare_->Relabel();
    }
    if (CPageBase* page = CurrentPage()) {
        page->Relabel();
        host_->UpdatePageMinimum();
    }
    emit LanguageSwitched();
    emit StatusChanged();
}

// Loading and saving modes each use four consecutive ids, so kLoadModeFirst + 2 recalls mode 2.
// Unknown ids are ignored. The remote tool window opens only while a processor is connected.
void CKW4620v13View::OnCommand(int id)
{
    using namespace ribbon_id;
    if (id >= kLoadModeFirst && id < kLoadModeFirst + 4) {
        session_.RecallMode(id - kLoadModeFirst);
        return;
    }
    if (id >= kSaveModeFirst && id < kSaveModeFirst + 4) {
        session_.StoreMode(id - kSaveModeFirst, false);
        return;
    }
    switch (id) {
    case kOpen:
    case kLoadFileInput:
    case kLoadFileOutput:
        session_.LoadModeFile();
        break;
    case kSave:
    case kSaveFileInput:
    case kSaveFileOutput:
        session_.SaveModeFile();
        break;
    case kExit:
        window()->close();
        break;
    case kAbout: {
        CAboutDlg about(session_, window());
        about.exec();
        break;
    }
    case kFeatures:
        OpenToolWindow(ToolKind::Features);
        break;
    case kReset:
        session_.RestartProcessor();
        break;
    case kRemote:
        if (session_.IsConnected()) {
            OpenToolWindow(ToolKind::Remote);
        }
        break;
    case kPhoneRemote:
        OpenPhoneRemote();
        break;
    case kLanguage:
        SwitchLanguage();
        break;
    case kAbSwitch:
        SwitchAb();
        break;
    case kAbFromFile:
        BeginAbFromFile();
        break;
    case kAbEnd:
        EndAb();
        break;
    case kCompare:
        CompareWithFile();
        break;
    case kUndo:
        Undo();
        break;
    case kRedo:
        Redo();
        break;
    default:
        break;
    }
}

// Returns false, with nothing redrawn, when there is no history or nothing to undo. Otherwise the
// whole view is refreshed, because the undone step may have changed any setting.
bool CKW4620v13View::Undo()
{
    EditHistory* history = session_.History();
    if (!history || !history->Undo()) {
        return false;
    }
    RefreshAll();
    UpdateUndoRedo();
    emit StatusChanged();
    return true;
}

// Same as Undo, in the other direction.
bool CKW4620v13View::Redo()
{
    EditHistory* history = session_.History();
    if (!history || !history->Redo()) {
        return false;
    }
    RefreshAll();
    UpdateUndoRedo();
    emit StatusChanged();
    return true;
}

void CKW4620v13View::UpdateUndoRedo()
{
    EditHistory* history = session_.History();
    const int language = AppLanguage();
    // Titles come in the current language. Without a history, both titles are empty.
    const auto title = [language](const StepTitle& t) {
        return QString::fromStdString(t.Text(language));
    };
    ribbon_.ShowUndoRedo(history ? title(history->UndoTitle()) : QString(),
                         history ? title(history->RedoTitle()) : QString());
    const AbListening* ab = session_.Ab();
    ribbon_.ShowAb(ab && ab->Active(), ab && ab->Hearing() == AbSide::B);
}

// Does nothing without A/B listening. While a history step is still open, it retries every 10 ms.
// The first call flushes the history and begins A/B. Later calls switch sides through the history
// and refresh everything, because the heard setting has changed.
void CKW4620v13View::SwitchAb()
{
    AbListening* ab = session_.Ab();
    EditHistory* history = session_.History();
    if (!ab) {
        return;
    }
    if (history && history->InStep()) {
        // The click that asked is still a step of the history: switch once it has ended.
        QTimer::singleShot(10, this, &CKW4620v13View::SwitchAb);
        return;
    }
    if (!ab->Active()) {
        if (history) {
            history->Flush();
        }
        ab->Begin();
    } else {
        ab->Switch(history);
        RefreshAll();
    }
    UpdateUndoRedo();
    emit StatusChanged();
}

void CKW4620v13View::BeginAbFromFile()
{
    const std::string path = ui_.AskOpenModeFile();
    if (!path.empty()) {
        BeginAbFromFile(path);
    }
}

// The file is read first, so an unreadable file changes nothing. If B is being heard, the view
// switches back to A, so the captured setting is A's and the file becomes the new B. The snapshot
// joins the current setting with the file's.
void CKW4620v13View::BeginAbFromFile(const std::string& path)
{
    AbListening* ab = session_.Ab();
    ModeSetting file;
    // A file that cannot be read says so (the file message boxes) and begins nothing.
    if (!ab || !ReadModeFileSetting(path, file).Ok()) {
        return;
    }
    if (EditHistory* history = session_.History()) {
        history->Flush();
    }
    if (ab->Active() && ab->Hearing() == AbSide::B) {
        ab->Switch(session_.History()); // back to A: the file replaces B
        RefreshAll();
    }
    ab->Begin(SnapshotWithModeSetting(CaptureSetting(), file));
    UpdateUndoRedo();
    emit StatusChanged();
}

void CKW4620v13View::EndAb()
{
    if (AbListening* ab = session_.Ab()) {
        ab->End();
    }
    UpdateUndoRedo();
}

void CKW4620v13View::CompareWithFile()
{
    const std::string path = ui_.AskOpenModeFile();
    if (!path.empty()) {
        CompareWithFile(path);
    }
}

// Returns null and opens nothing when the file cannot be read. An open compare dialog is closed,
// and so deletes itself, before the new one is made. A click on a row goes to ShowSettingPage.
CCompareDlg* CKW4620v13View::CompareWithFile(const std::string& path)
{
    ModeSetting file;
    if (!ReadModeFileSetting(path, file).Ok()) {
        return nullptr;
    }
    if (compare_) {
        compare_->close();
    }
    compare_ =
        new CCompareDlg(QString::fromStdString(path), CompareWithModeSetting(file), window());
    compare_->setAttribute(Qt::WA_DeleteOnClose);
    connect(compare_, &CCompareDlg::SettingChosen, this,
            [this](const Setting* s) { ShowSettingPage(*s); });
    compare_->show();
    return compare_;
}

// The setting's name is split at the dots. For example, "eq.echoDelay" gives "eq" and "echoDelay",
// which selects the effects page instead of the music page. For outputs, the first entry of
// AllOutputs whose name equals any part supplies the group. If none matches, the group stays -1
// and the current output stays shown.
void CKW4620v13View::ShowSettingPage(const Setting& setting)
{
    std::vector<std::string> parts;
    std::stringstream in(setting.name);
    for (std::string part; std::getline(in, part, '.');) {
        parts.push_back(part);
    }
    const bool efx = parts.size() > 1 && parts[0] == "eq" &&
                     (parts[1].starts_with("echo") || parts[1].starts_with("reverb"));
    switch (GroupOfSetting(setting)) {
    case CompareGroup::Inputs:
    case CompareGroup::Master:
        ribbon_.SelectCategory(CRibbonBar::INPUT);
        ShowPage(efx ? PageKind::Efx : PageKind::Music);
        break;
    case CompareGroup::Outputs: {
        int group = -1;
        const auto& outputs = AllOutputs();
        for (size_t i = 0; i < outputs.size() && group < 0; ++i) {
            for (const std::string& part : parts) {
                if (part == outputs[i].name) {
                    group = outputs[i].pageKind;
                }
            }
        }
        ribbon_.SelectCategory(CRibbonBar::OUTPUT);
        ShowPage(PageKind::Output, group);
        break;
    }
    case CompareGroup::Delay:
        ribbon_.SelectCategory(CRibbonBar::OUTPUT);
        ShowPage(PageKind::Delay);
        break;
    case CompareGroup::Compressor:
        ribbon_.SelectCategory(CRibbonBar::OUTPUT);
        ShowPage(PageKind::Comp);
        break;
    case CompareGroup::SoundField:
        ribbon_.SelectCategory(CRibbonBar::OUTPUT);
        ShowPage(PageKind::SoundField);
        break;
    case CompareGroup::Features:
        OpenToolWindow(ToolKind::Features);
        break;
    case CompareGroup::NoiseGate:
        OnNoiseGateKey();
        break;
    }
}

// The output category reopens the output page on the current group; every other category shows the
// music page.
void CKW4620v13View::OnCategoryChanged(int category)
{
    if (category == CRibbonBar::OUTPUT) {
        ShowPage(PageKind::Output, OutputGroup());
    } else {
        ShowPage(PageKind::Music);
    }
    RefreshRibbonControls();
    RefreshMusicSource();
}

// The ribbon shows the value MasterControls returns for the move, not the raw position.
void CKW4620v13View::OnVolumeMoved(MasterVolume channel, int position)
{
    ribbon_.ShowVolume(channel, master_.MoveVolume(channel, position));
}

// fromKey is false for a ribbon click and true for the mute key (OnMuteKey).
void CKW4620v13View::OnMuteClicked(MasterVolume channel, bool fromKey)
{
    ribbon_.ShowMute(channel, master_.ToggleMute(channel, fromKey));
}

void CKW4620v13View::OnInputLevelMoved(MusicInput input, int position)
{
    ribbon_.ShowInputLevel(input, master_.MoveInputLevel(input, position), true);
}

void CKW4620v13View::OnInputClicked(MusicInput input)
{
    ribbon_.ShowInputOn(input, master_.ToggleInput(input));
}

void CKW4620v13View::OnNoiseGateMoved(int position)
{
    ribbon_.ShowNoiseGate(master_.MoveNoiseGate(position));
}

void CKW4620v13View::OnPitchMoved(int position)
{
    ribbon_.ShowPitch(master_.MovePitch(position));
}

bool CKW4620v13View::PageHasEqBypass() const
{
    // Every page with an EQ has its bypass.
    CPageBase* page = CurrentPage();
    return page && page->Eq();
}

// Flips the bypass of the current page's EQ; a page without an EQ is left alone.
void CKW4620v13View::ToggleEqBypass()
{
    if (!PageHasEqBypass()) {
        return;
    }
    PageEq* eq = CurrentPage()->Eq();
    eq->SetEqBypass(!eq->EqBypass());
    emit StatusChanged();
}

void CKW4620v13View::AskResetEq()
{
    if (!PageHasEqBypass()) {
        return;
    }
    if (ui_.AskUser(PairText("您确定重置当前均衡吗?", "Are you sure reset the EQ?").toStdString(),
                    PairText("提示", "Information").toStdString(), UiButtons::YesNo,
                    UiIcon::Question) == UiAnswer::Yes) {
        // The page and its EQ are checked again after the question, because the page may have
        // changed while the question was open.
        if (CPageBase* page = CurrentPage(); page && page->Eq()) {
            page->Eq()->ResetEq();
        }
    }
}

void CKW4620v13View::OnRemoteKey(int key)
{
    // The key is already in the remote key table; the open learning dialog shows it.
    if (CToolWindowBase* remote = ToolWindow(ToolKind::Remote)) {
        remote->OnRemoteKey(key);
    }
}

// Mode keys and the noise-gate key act only while the session accepts mode keys.
bool CKW4620v13View::KeysForLink() const
{
    return session_.AcceptsModeKeys();
}

void CKW4620v13View::OnRecallModeKey(int mode)
{
    if (KeysForLink()) {
        session_.OnModeKey(mode, false);
    }
}

void CKW4620v13View::OnStoreModeKey(int mode)
{
    if (KeysForLink()) {
        session_.OnModeKey(mode, true);
    }
}

// Ignored while noiseGate_ is set. The dialog runs modally with exec and is deleted when it
// returns.
void CKW4620v13View::OnNoiseGateKey()
{
    if (!KeysForLink() || noiseGate_) {
        return;
    }
    CToolWindowBase* dialog = nullptr;
    if (const ToolFactory& factory = PageRegistry::Instance().Tool(ToolKind::NoiseGate)) {
        dialog = factory(*this, window());
    }
    if (!dialog) {
        dialog = new CPlaceholderTool(ToolKind::NoiseGate, window());
    }
    noiseGate_ = dialog;
    dialog->Refresh();
    dialog->Relabel();
    dialog->exec();
    delete dialog;
}

void CKW4620v13View::OnMachineSettingsKey()
{
    // The machine-settings window is not opened while the session's synchronisation dialog is
    // shown.
    if (!session_.SyncDialogShown()) {
        OpenToolWindow(ToolKind::MachineSettings);
    }
}

void CKW4620v13View::OnPickBandKey(int band)
{
    // Nothing happens on a page without an EQ.
    if (CPageBase* page = CurrentPage(); page && page->Eq()) {
        page->Eq()->PickEqBand(band);
    }
}

void CKW4620v13View::OnBypassKey()
{
    ToggleEqBypass();
}

void CKW4620v13View::OnVolumeKey(MasterVolume channel, bool up, bool leftCtrl)
{
    // up and leftCtrl go to StepVolume, and the ribbon shows the volume it returns.
    ribbon_.ShowVolume(channel, master_.StepVolume(channel, up, leftCtrl));
}

void CKW4620v13View::OnMuteKey(MasterVolume channel)
{
    OnMuteClicked(channel, true);
}

void CKW4620v13View::OnOpenKey()
{
    session_.LoadModeFile();
}

void CKW4620v13View::OnSaveKey()
{
    session_.SaveModeFile();
}

void CKW4620v13View::OnRibbonKey()
{
    ribbon_.SetCollapsed(!ribbon_.IsCollapsed());
}

CPhoneRemoteDlg* CKW4620v13View::PhoneRemoteDlg() const
{
    return remoteDlg_;
}
