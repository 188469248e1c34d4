/*
 * Carries out the processor's user-mode actions and the mode-file handling for the connection
 * controller. Each action clamps the mode and checks the link through the controller, asks through
 * its UiPort, and sends commands with SendCommand. Recall, reset and file loads then start a read
 * or write synchronisation on the controller. The globals g_nCurMode, g_bParamChanged and
 * DeviceInfoBytes carry the current mode and setting. A loaded file's name can choose a pending
 * mode that RunPendingMode stores into later, and a file opened with no processor or during a
 * synchronisation is held until PushHeldDocument. saved_ is the baseline that HasUnsavedChanges
 * compares the present setting with.
 */
#include "link/controller/DeviceModes.h"

#include "files/ModeFile.h"
#include "i18n/Language.h"
#include "link/LinkState.h"
#include "link/Protocol.h"
#include "link/controller/ConnectionController.h"
#include "link/controller/ModeFileNames.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <initializer_list>
#include <system_error>

namespace {

// Each pair holds the Chinese and the English wording, and Text() returns one of them.
constexpr TextPair kInfoCaption = {"信息", "Information"};
// The store and recall questions have no %s: the mode number and "?" are appended to them.
constexpr TextPair kStoreQuestion = {"确定要保存至机器模式", "Save to machine mode "};
constexpr TextPair kRecallQuestion = {"参数已更改，确定要直接载入模式",
                                      "Setting changed ! Are you sure load mode"};
constexpr TextPair kStoringNotice = {"正在储存模式%s,请稍等", "Saving Mode %s ……"};
constexpr TextPair kNotConnected = {"请先连接设备!", "Please connect device!"};
constexpr TextPair kRestartQuestion = {"您确定要将机器复位吗? \n机器复位后将自动重新启动并连接.",
                                       "Are you sure reset machine? "};
constexpr TextPair kRestartCaption = {"提示", "Information"};
constexpr TextPair kRestarting = {"机器正在重启……", "Restarting……"};
constexpr TextPair kClosePrompt = {
    "参数已改动，请问是否需要保存?\r\n提示：保存成电脑文件并同时保存至机器的当前模式",
    "parameter value is changed, do you want save it ?\r\nNote: it is saved as a file on the "
    "computer and also into the current mode of the machine"};
constexpr TextPair kCloseCaption = {"保存?", "Save?"};
// Resetting a stored mode cannot be undone: say which mode and what becomes of it.
constexpr TextPair kResetQuestion = {"确定要将机器模式%s[%s]恢复为出厂设置吗?",
                                     "Reset machine mode %s [%s] to its factory setting?"};
constexpr TextPair kUnsavedLostToo = {"\n当前未保存的改动也将丢失。",
                                      "\nThe changes not yet saved are lost too."};
constexpr TextPair kUnsavedWillBeLost = {"\n未保存的改动将会丢失。",
                                         "\nThe changes not yet saved will be lost."};
constexpr TextPair kSentWhenConnected = {"未连接设备，文件将在设备连接后发送。",
                                         "No processor is connected: the file will be sent when "
                                         "one is connected."};
constexpr int kSentWhenConnectedMs = 5000;
constexpr TextPair kUnreadCaption = {"读取不完整", "Incomplete read"};
constexpr TextPair kUnreadValues = {"%d 个数值无法读取，显示的设置与机器不一致。",
                                    "%d values could not be read: the setting shown is not in "
                                    "step with the processor."};
constexpr TextPair kSaveNotInStep = {"%d 个数值无法读取，设置与机器不一致。仍要保存吗?",
                                     "%d values could not be read: the setting is not in step "
                                     "with the processor. Save it anyway?"};
constexpr const char* kNoSuchFile = "文件不存在！";
constexpr const char* kOpenErrorCaption = "文件打开错误";

// Display times in milliseconds for ShowInfo notices.
constexpr int kNotConnectedMs = 1100;
constexpr int kStoringNoticeMs = 2500;
constexpr int kRestartingMs = 20000;

// One entry per mode, indexed directly, so callers pass a mode that has already gone through
// ClampMode.
constexpr std::array<TextPair, kLinkModeCount> kModeNumbers = {{
    {"一", "1"},
    {"二", "2"},
    {"三", "3"},
    {"四", "4"},
}};

// Replaces the first %d with the count, e.g. kUnreadValues with 3 gives "3 values could not be
// read: ...".
std::string WithCount(const TextPair& text, int count)
{
    std::string s = text.Text();
    s.replace(s.find("%d"), 2, std::to_string(count));
    return s;
}

// Keeps the mode an index into the per-mode arrays, e.g. -1 becomes 0 and 7 becomes kLinkModeCount
// - 1.
int ClampMode(int mode)
{
    return std::clamp(mode, 0, kLinkModeCount - 1);
}

std::string ModeNumber(int mode)
{
    return kModeNumbers[static_cast<size_t>(mode)].Text();
}

// Replaces the %s of `format` in order.
std::string Fill(std::string text, std::initializer_list<std::string> values)
{
    // The search resumes after each inserted value, so a value that itself contains %s is not
    // filled again. Extra values are dropped, and unused %s stay. Example: kResetQuestion with
    // {"2", "Film"} gives "Reset machine mode 2 [Film] to its factory setting?".
    size_t at = 0;
    for (const std::string& value : values) {
        at = text.find("%s", at);
        if (at == std::string::npos) {
            break;
        }
        text.replace(at, 2, value);
        at += value.size();
    }
    return text;
}

std::string StoringNotice(int mode)
{
    return Fill(kStoringNotice.Text(), {ModeNumber(mode)});
}

// Only the file's device-info block is read, into DeviceInfoBytes at offset 0. On failure
// DeviceInfoBytes is left untouched.
bool ReadIntoSetting(const std::string& path)
{
    ModeFileDeviceInfo info{};
    if (!ReadModeFile(path, info).Ok()) {
        return false; // the reader has told the user
    }
    DeviceInfoBytes.Write(0, info);
    return true;
}

} // namespace

// The question is asked only when there are unsaved changes. Any answer but Yes keeps the present
// setting.
void DeviceModes::RecallMode(int mode)
{
    mode = ClampMode(mode);
    if (!controller_.IsConnected()) {
        return;
    }
    UiPort& ui = controller_.Ui();
    if (HasUnsavedChanges() &&
        ui.AskUser(kRecallQuestion.Text() + ModeNumber(mode) + "?", kInfoCaption.Text(),
                   UiButtons::YesNo, UiIcon::Question) != UiAnswer::Yes) {
        return;
    }
    RecallModeUnasked(mode);
}

void DeviceModes::RecallModeUnasked(int mode)
{
    mode = ClampMode(mode);
    if (!controller_.IsConnected()) {
        return;
    }
    // The current mode is set, the load command sent, and the read synchronisation then brings
    // that mode's setting into the program.
    g_nCurMode = mode;
    SendCommand({kCmdLoadMode, mode, -1});
    controller_.StartSynchronisation(SyncDirection::Read);
}

// ConfirmNotInStep comes before the store question, so a setting with unread values needs two Yes
// answers. After the store, MarkSaved makes the present setting the new baseline.
void DeviceModes::StoreMode(int mode, bool fromKey)
{
    mode = ClampMode(mode);
    if (!controller_.IsConnected()) {
        return;
    }
    UiPort& ui = controller_.Ui();
    if (!ConfirmNotInStep()) {
        return;
    }
    if (ui.AskUser(kStoreQuestion.Text() + ModeNumber(mode) + "?", kInfoCaption.Text(),
                   UiButtons::YesNo, UiIcon::Question) != UiAnswer::Yes) {
        return;
    }
    g_nCurMode = mode;
    g_bParamChanged = 0;
    SendCommand({kCmdStoreMode, mode, -1});
    MarkSaved();
    // The key path shows the notice and then pauses (storeKey, 1500 ms by default). The menu path
    // pauses first (storeMenu, 500 ms) and shows the notice afterwards.
    if (fromKey) {
        ui.ShowInfo(StoringNotice(mode), kStoringNoticeMs);
        controller_.Pause(controller_.Pauses().storeKey);
    } else {
        controller_.Pause(controller_.Pauses().storeMenu);
        ui.ShowInfo(StoringNotice(mode), kStoringNoticeMs);
    }
}

// The order is store command, then the menu pause, then the notice.
void DeviceModes::StoreModeUnasked(int mode)
{
    mode = ClampMode(mode);
    if (!controller_.IsConnected()) {
        return;
    }
    g_nCurMode = mode;
    g_bParamChanged = 0;
    SendCommand({kCmdStoreMode, mode, -1});
    controller_.Pause(controller_.Pauses().storeMenu);
    controller_.Ui().ShowInfo(StoringNotice(mode), kStoringNoticeMs);
}

// Reset always asks, with a warning icon. The question names both the mode number and its stored
// name, and the line about unsaved changes is added only when there are some.
void DeviceModes::ResetMode(int mode)
{
    mode = ClampMode(mode);
    if (!controller_.IsConnected()) {
        return;
    }
    std::string question = Fill(kResetQuestion.Text(),
                                {ModeNumber(mode), g_szModeName[static_cast<size_t>(mode)].Utf8()});
    if (HasUnsavedChanges()) {
        question += kUnsavedLostToo.Text();
    }
    if (controller_.Ui().AskUser(question, kInfoCaption.Text(), UiButtons::YesNo,
                                 UiIcon::Warning) != UiAnswer::Yes) {
        return;
    }
    g_nCurMode = mode;
    SendCommand({kCmdResetMode, mode, -1});
    controller_.StartSynchronisation(SyncDirection::Read);
}

// This has no connection check of its own. The pause goes through PauseBetweenWrites, so queued
// writes delay the writer rather than the window.
void DeviceModes::SelectAndStoreMode(int mode)
{
    mode = ClampMode(mode);
    g_nCurMode = mode;
    SendCommand({kCmdSelectMode, mode, -1});
    controller_.PauseBetweenWrites(controller_.Pauses().selectToStore);
    g_bParamChanged = 0;
    SendCommand({kCmdStoreMode, mode, -1});
    MarkSaved();
}

// The name is cut to kModeNameMaxChars UTF-16 units before both the command and the local copy, so
// the two stay equal.
void DeviceModes::WriteModeName(int mode, const std::u16string& name)
{
    mode = ClampMode(mode);
    const std::u16string cut = name.substr(0, std::min(name.size(), kModeNameMaxChars));
    ::WriteModeName(mode, cut);
    g_szModeName[static_cast<size_t>(mode)].Set(cut);
}

// The restart notice stays up for 20 s unless EndRestartNotice hides it sooner, once the processor
// has been read again.
void DeviceModes::RestartProcessor()
{
    if (!controller_.IsConnected()) {
        return;
    }
    UiPort& ui = controller_.Ui();
    std::string question = kRestartQuestion.Text();
    if (HasUnsavedChanges()) {
        question += kUnsavedWillBeLost.Text();
    }
    if (ui.AskUser(question, kRestartCaption.Text(), UiButtons::YesNo, UiIcon::Question) !=
        UiAnswer::Yes) {
        return;
    }
    SendCommand({kCmdRestart, 0xAA, -1});
    ui.ShowInfo(kRestarting.Text(), kRestartingMs);
}

void DeviceModes::LoadModeFile()
{
    UiPort& ui = controller_.Ui();
    if (!controller_.IsConnected()) {
        ui.ShowInfo(kNotConnected.Text(), kNotConnectedMs);
        return;
    }
    const std::string path = ui.AskOpenModeFile();
    // An empty path means the file dialog was cancelled.
    if (path.empty()) {
        return;
    }
    LoadModeFileNamed(path);
}

// The mode name is taken from the path before the read. FileLoading and FileLoaded are told in
// pairs even when the read fails.
bool DeviceModes::LoadModeFileNamed(const std::string& path)
{
    UiPort& ui = controller_.Ui();
    if (!controller_.IsConnected()) {
        ui.ShowInfo(kNotConnected.Text(), kNotConnectedMs);
        return false;
    }
    const std::u16string modeName = ModeNameFromFileName(path);
    controller_.Tell(SettingEvent::FileLoading, path);
    const bool read = ReadIntoSetting(path);
    controller_.Tell(SettingEvent::FileLoaded, path);
    if (!read) {
        return false; // the pending mode stays as it was
    }
    // A base name that chooses no mode gives its name to the current mode at once. Otherwise the
    // name waits in pendingName_ until RunPendingMode stores the setting there.
    pendingMode_ = PendingModeFromBaseName(ModeFileBaseName(path));
    if (pendingMode_ == kNoPendingMode) {
        WriteModeName(g_nCurMode.load(), modeName);
    } else {
        pendingName_ = modeName; // named once the setting is stored there
    }
    controller_.StartSynchronisation(SyncDirection::Write);
    ui.AddRecentFile(path);
    return true;
}

// pendingMode_ is cleared before the store, so a second call does nothing.
void DeviceModes::RunPendingMode()
{
    if (pendingMode_ == kNoPendingMode) {
        return;
    }
    const int mode = pendingMode_;
    pendingMode_ = kNoPendingMode;
    SelectAndStoreMode(mode);
    WriteModeName(mode, pendingName_);
    pendingName_.clear();
}

// The store command goes out and the baseline is marked saved before the file is written. The
// result reports only whether the file write succeeded.
bool DeviceModes::SaveTo(const std::string& path)
{
    // Into the current mode first, without asking.
    g_bParamChanged = 0;
    SendCommand({kCmdStoreMode, ClampMode(g_nCurMode.load()), -1});
    MarkSaved();
    return WriteModeFile(path, DeviceInfoBytes.Snapshot()).Ok();
}

void DeviceModes::SaveModeFile()
{
    UiPort& ui = controller_.Ui();
    if (!controller_.IsConnected()) {
        ui.ShowInfo(kNotConnected.Text(), kNotConnectedMs);
        return;
    }
    if (!ConfirmNotInStep()) {
        return;
    }
    const std::string path = ui.AskSaveModeFile("name");
    if (path.empty()) {
        return;
    }
    // A file that could not be written is not offered again from the recent-file list.
    if (SaveTo(path)) {
        ui.AddRecentFile(path);
    }
}

// exists() with an error_code returns false when the query fails, so an unreadable path is
// reported as missing. Files without the mode-file extension are ignored without a message.
void DeviceModes::OpenDocument(const std::string& path)
{
    UiPort& ui = controller_.Ui();
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        ui.AskUser(kNoSuchFile, kOpenErrorCaption, UiButtons::Ok, UiIcon::Information);
        return;
    }
    if (!HasModeFileExtension(path)) {
        return;
    }
    // When connected and no wait dialog is shown, only the device-info block is read and sent at
    // once by a write synchronisation.
    if (controller_.IsConnected() && !controller_.SyncDialogShown()) {
        controller_.Tell(SettingEvent::FileLoading, path);
        const bool read = ReadIntoSetting(path);
        controller_.Tell(SettingEvent::FileLoaded, path);
        if (read) {
            controller_.StartSynchronisation(SyncDirection::Write);
        }
        return;
    }
    // Read now, so that a damaged file is told at once; sent when a processor has been read.
    ModeSetting setting;
    if (!ReadModeFileSetting(path, setting).Ok()) {
        return;
    }
    held_ = HeldDocument{path, setting, false};
    if (!controller_.IsConnected() && controller_.ConnectAttempted()) {
        TellHeldDocumentWaits();
    }
}

void DeviceModes::TellHeldDocumentWaits()
{
    // The told flag limits the notice to one per held file.
    if (!held_ || held_->told) {
        return;
    }
    held_->told = true;
    controller_.Ui().ShowInfo(kSentWhenConnected.Text(), kSentWhenConnectedMs);
}

bool DeviceModes::PushHeldDocument()
{
    if (!held_ || !controller_.IsConnected()) {
        return false;
    }
    // The held slot is emptied before anything is applied, so the synchronisation started below
    // finds nothing held. Both the full mode setting and its device info are applied.
    const HeldDocument document = std::move(*held_);
    held_.reset();
    controller_.Tell(SettingEvent::FileLoading, document.path);
    ApplyModeSetting(document.setting);
    DeviceInfoBytes.Write(0, document.setting.deviceInfo);
    controller_.Tell(SettingEvent::FileLoaded, document.path);
    controller_.StartSynchronisation(SyncDirection::Write);
    return true;
}

bool DeviceModes::ConfirmClose()
{
    // With no unsaved changes, closing goes ahead without a prompt. Answering No also closes,
    // without saving.
    if (!HasUnsavedChanges()) {
        return true;
    }
    UiPort& ui = controller_.Ui();
    const UiAnswer answer = ui.AskUser(kClosePrompt.Text(), kCloseCaption.Text(),
                                       UiButtons::YesNoCancel, UiIcon::Question);
    if (answer == UiAnswer::Cancel) {
        return false;
    }
    if (answer == UiAnswer::Yes) {
        // A cancelled dialog or a file that could not be written keeps the program open:
        // the user asked for the setting to be kept.
        const std::string path = ui.AskSaveModeFile("preset");
        if (path.empty() || !SaveTo(path)) {
            return false;
        }
    }
    return true;
}

void DeviceModes::EndRestartNotice()
{
    controller_.Ui().HideInfo(kRestarting.Text());
}

void DeviceModes::TellUnreadValues(int count)
{
    controller_.Ui().AskUser(WithCount(kUnreadValues, count), kUnreadCaption.Text(), UiButtons::Ok,
                             UiIcon::Warning);
}

// The question is asked only when some values were left unread.
bool DeviceModes::ConfirmNotInStep()
{
    const int unread = g_nUnreadValues.load();
    return unread == 0 ||
           controller_.Ui().AskUser(WithCount(kSaveNotInStep, unread), kUnreadCaption.Text(),
                                    UiButtons::YesNo, UiIcon::Warning) == UiAnswer::Yes;
}

// Until the first MarkSaved there is no baseline, so nothing counts as unsaved. A change reported
// by the processor counts even when the snapshot still matches.
bool DeviceModes::HasUnsavedChanges() const
{
    if (!saved_) {
        return false;
    }
    return g_bChangedOnProcessor.load() != 0 || CaptureSetting() != *saved_;
}

void DeviceModes::MarkSaved()
{
    MarkSaved(CaptureSetting());
}

// Clearing g_bChangedOnProcessor keeps an earlier processor-side change from counting against the
// new baseline.
void DeviceModes::MarkSaved(const SettingSnapshot& setting)
{
    saved_ = setting;
    g_bChangedOnProcessor = 0;
}
