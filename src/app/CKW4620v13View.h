#pragma once
// The main view: hosts the current page, keeps the ribbon's master controls in step with the
// parameter store, opens the tool windows, switches the language and answers the keyboard
// commands.

#include "app/CPageHost.h"
#include "app/MasterControls.h"
#include "app/ShortcutFilter.h"
#include "pageapi/PageRegistry.h"

#include <QPointer>
#include <QWidget>

#include <array>

class AppSettings;
class CCompareDlg;
class CInfoDlg;
struct Setting;
class CPhoneRemoteDlg;
class PhoneRemote;
class CRibbonBar;

class CKW4620v13View : public QWidget, public PageShell, public ShortcutTarget
{
    Q_OBJECT
public:
    CKW4620v13View(CRibbonBar& ribbon, DeviceSession& session, UiPort& ui, AppSettings& settings,
                   QWidget* parent = nullptr);
    ~CKW4620v13View() override;

    // PageShell
    void ShowPage(PageKind kind, int group = -1) override;
    void ShowInfo(const QString& text, int ms) override;
    void MasterVolumesChanged() override { RefreshRibbonControls(); }
    // The output shown by the output group's pages: g_nOutputKind, its one place.
    int OutputGroup() const override;
    void SetOutputGroup(int group) override;
    DeviceSession& Session() override { return session_; }
    UiPort& Ui() override { return ui_; }

    CPageBase* CurrentPage() const;
    CPageHost* Host() const { return host_; }
    CInfoDlg* InfoDlg();
    // The room remote: "手机遥控" / "Phone remote" switches it on and opens its window.
    void OpenPhoneRemote();
    PhoneRemote& Remote() { return *remote_; }
    CPhoneRemoteDlg* PhoneRemoteDlg() const;

    void RefreshAll();
    void RefreshRibbonControls();
    // The ticked state of the ribbon's boxes from the store (the idle update).
    void UpdateRibbonBoxes();
    void RefreshMusicSource();
    void CloseToolWindows();
    void OpenToolWindow(ToolKind kind);
    CToolWindowBase* ToolWindow(ToolKind kind) const;
    void SwitchLanguage();
    // MSG_REMOTE_KEY: a remote key was learned; the remote-control window shows it.
    void OnRemoteKey(int key);

    MasterControls& Master() { return master_; }
    // Tests shorten the pause of the music fade-in.
    void SetPause(PauseFn pause);

    // The status bar's bypass box and reset button act on the current page.
    bool PageHasEqBypass() const;
    void ToggleEqBypass();
    void AskResetEq();

    // ShortcutTarget
    void OnRecallModeKey(int mode) override;
    void OnStoreModeKey(int mode) override;
    void OnNoiseGateKey() override;
    void OnMachineSettingsKey() override;
    void OnPickBandKey(int band) override;
    void OnBypassKey() override;
    void OnVolumeKey(MasterVolume channel, bool up, bool leftCtrl) override;
    void OnMuteKey(MasterVolume channel) override;
    void OnOpenKey() override;
    void OnSaveKey() override;
    void OnRibbonKey() override;
    void OnUndoKey() override { Undo(); }
    void OnRedoKey() override { Redo(); }

    // Takes the last step of the history back, or does it again; the pages, the ribbon and
    // the tool windows redraw. False when there was nothing to do.
    bool Undo();
    bool Redo();
    // The ribbon's undo and redo buttons from the history (the idle update), and its A/B
    // button.
    void UpdateUndoRedo();

    // A/B listening: the first switch begins it with the setting now as B; later ones switch
    // the processor to the other side. Deferred until the click's history step has ended.
    void SwitchAb();
    // A/B with a mode file as B (after the open dialog); ends it keeping the side heard.
    void BeginAbFromFile();
    void BeginAbFromFile(const std::string& path);
    void EndAb();
    // "与文件比较…": asks for a file and shows how the setting differs from it.
    void CompareWithFile();
    CCompareDlg* CompareWithFile(const std::string& path);
    // The page or tool window that shows a setting.
    void ShowSettingPage(const Setting& setting);

signals:
    void LanguageSwitched();
    void StatusChanged();

private:
    void ConnectRibbon();
    void OnCommand(int id);
    void OnCategoryChanged(int category);
    void OnVolumeMoved(MasterVolume channel, int position);
    void OnMuteClicked(MasterVolume channel, bool fromKey);
    void OnInputLevelMoved(MusicInput input, int position);
    void OnInputClicked(MusicInput input);
    void OnNoiseGateMoved(int position);
    void OnPitchMoved(int position);
    bool KeysForLink() const;

    CRibbonBar& ribbon_;
    DeviceSession& session_;
    UiPort& ui_;
    AppSettings& settings_;
    MasterControls master_;
    PauseFn pause_;
    CPageHost* host_;
    QPointer<CInfoDlg> info_;
    PhoneRemote* remote_;
    QPointer<CPhoneRemoteDlg> remoteDlg_;
    std::array<QPointer<CToolWindowBase>, kToolKindCount> tools_{};
    QPointer<CToolWindowBase> noiseGate_;
    QPointer<CCompareDlg> compare_;
};
