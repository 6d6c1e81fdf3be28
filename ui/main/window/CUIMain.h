#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/CAnchorParam.h"
#include "engine/IPageLogic.h"
#include "ui/kit/SDlgBaseWnd.h"
#include "ui/kit/SDropTargetMap.h"
#include "ui/main/files/CLongAdapter.h"
#include "ui/main/files/CVoiceAdapter.h"
#include "ui/main/files/IFileDropHandler.h"
#include "ui/main/files/ILongListListener.h"
#include "ui/main/files/IVoiceListListener.h"
#include "ui/main/roles/IAnchorsClickListener.h"

class CBLLMain;
class IRoleSettingsTarget;
class IRoleStore;
class ITipBox;

// The two file lists' listeners have slots of the same names; these give
// each list's slots a name of their own in the page logic.
class CVoiceListSlots : public IVoiceListListener {
public:
    bool OnRemoveItem(int row) final { return OnVoiceRemoveItem(row); }
    int OnItemButton(int row, const std::wstring& jobKey, int action) final {
        return OnVoiceItemButton(row, jobKey, action);
    }

protected:
    virtual bool OnVoiceRemoveItem(int row) = 0;
    virtual int OnVoiceItemButton(int row, const std::wstring& jobKey, int action) = 0;
};

class CLongListSlots : public ILongListListener {
public:
    bool OnRemoveItem(int row) final { return OnLongRemoveItem(row); }
    int OnItemButton(int row, const std::wstring& jobKey, int action) final {
        return OnLongItemButton(row, jobKey, action);
    }

protected:
    virtual bool OnLongRemoveItem(int row) = 0;
    virtual int OnLongItemButton(int row, const std::wstring& jobKey, int action) = 0;
};

namespace SOUI {

class CListAnchorsAdapter;
class SDlgAnchors;
class SComboBoxEx;
class STabCtrl;

// The main window's page logic: finds the controls of the five feature pages
// by name, dispatches every named click to its handler, switches pages from
// the left bar (asking the engine first) and answers the engine's questions
// about the pages (IPageLogic).
//
// The current feature is the checked left-bar button; only this class checks
// them. A control the layout lacks leaves its member null: a debug line names
// it and its uses are skipped.
// UI thread only. The engine is borrowed and outlives the window.
class CUIMain : public SDlgBaseWnd,
                public IAnchorsClickListener,
                public CVoiceListSlots,
                public CLongListSlots,
                public IFileDropHandler,
                public IPageLogic {
public:
    // The left bar, in its order.
    static constexpr const wchar_t* kSingleVoiceButton = L"btn_text2audio_one";
    static constexpr const wchar_t* kMultiVoiceButton = L"btn_text2audio_more";
    static constexpr const wchar_t* kLongTextButton = L"btn_longtext";
    static constexpr const wchar_t* kAudioButton = L"btn_audio2text";
    static constexpr const wchar_t* kVideoButton = L"btn_video2text";
    // Pages of "tab_main" and "tab_anchor".
    static constexpr int kTextPage = 0;
    static constexpr int kMediaPage = 1;
    static constexpr int kLongTextPage = 2;
    static constexpr int kSingleVoiceEditor = 0;
    static constexpr int kRoleList = 1;

    // The engine is borrowed and outlives the window.
    explicit CUIMain(CBLLMain& engine);
    ~CUIMain() override;

    // Finds the controls; once, after the engine's start-up.
    void FindControls();
    // Fills the speed table and subscribes the events the window does not route by name.
    void BindPages();
    BOOL OnEvent(EventArgs* evt) override;

    // Left-bar switches; each asks the engine first.
    void OnSingleVoicePage();
    void OnMultiVoicePage();
    void OnLongTextPage();
    void OnAudioPage();
    void OnVideoPage();
    void SetMainPage(int index);

    // ---- IAnchorsClickListener ----
    bool OnRoleListen(int row) override;
    bool OnRoleSelected(int volume, int speedPercent, int tone, const CAnchorParam& role,
                        const std::wstring& emotionLabel) override;
    bool OnRoleRemove(int roleCount) override;
    bool OnRoleChangeVoice(int row) override;
    // ---- IVoiceListListener and ILongListListener ----
    bool OnVoiceRemoveItem(int row) override;
    int OnVoiceItemButton(int row, const std::wstring& jobKey, int action) override;
    bool OnLongRemoveItem(int row) override;
    int OnLongItemButton(int row, const std::wstring& jobKey, int action) override;
    // ---- IFileDropHandler ----
    int OnDropFiles(const std::vector<std::wstring>& paths) override;
    // Local files dropped on the window: to the drop area or list under the pointer.
    bool OnDropFiles(const std::vector<std::wstring>& paths, CPoint pt) override;
    // The drop areas of the file pages and the two lists take dropped files.
    void RegisterDropTargets();
    SDropTargetMap& GetDropTargets() { return m_dropTargets; }

    // ---- IPageLogic ----
    std::wstring GetAudioFormat() const override;
    std::wstring GetTextOutputFormat() const override;
    std::wstring GetEditorText() const override;
    void SetEditorText(const std::wstring& text, int caret) override;
    int GetVolume() const override;
    int GetTone() const override;
    int GetSpeed() const override;
    std::wstring GetSpeedText(int index) const override;
    std::wstring GetBgmPath(const std::wstring& feature) const override;
    void SetBgmPath(const std::wstring& path) override;
    double GetBgmVolume() const override;
    bool IsOptionChecked(const std::wstring& controlName) const override;
    CAudioFormatSettings GetLongTextOptions() const override;
    void RestoreSettings() override;
    void SaveSettings() override;
    void RememberSliderValues() override;
    void SelectFirstRole() override;
    void SetVoiceLabel(const CDalAnchor& voice) override;
    CAnchorParam GetSingleVoiceUse() const override { return m_singleVoice; }
    void SetSingleVoiceUse(const CAnchorParam& voiceUse) override { m_singleVoice = voiceUse; }
    void RefreshFileList(const std::wstring& feature) override;
    void RefreshAndSelectRow(int row, const std::wstring& feature) override;
    void SetLongPage(int index) override;
    void SetVoicePage(int index) override;
    void SetStartButtonText(const std::wstring& text) override;
    // The selected row of the feature's file list (-1 for none), and selecting one without the selection event.
    int GetSelectedRow(const std::wstring& feature) const;
    void SelectRow(int row, const std::wstring& feature);
    CVoiceAdapter& GetVoiceAdapter() { return m_voiceAdapter; }
    CLongAdapter& GetLongAdapter() { return m_longAdapter; }
    void SetTryListenButton(const std::wstring& text) override;
    void SetRoleListenIdle(int row) override;
    void UpdateOutputFolderCombos(const std::wstring& folder) override;
    void UpdateVoicePickerListen(int tile, int emotion, int reset) override;
    // The voice picker opened last; it may have ended its run (its window is then gone).
    SDlgAnchors* GetVoicePicker() const { return m_voicePicker.get(); }

    // The feature the checked left-bar button names for the file lists: "AUDIO", "VIDEO" or
    // "LONG_TEXT".
    std::wstring CurrentFileFeature() const;

    // The role list the multi-voice page's buttons and the panel's sliders reach; borrowed, may
    // be null (no roles).
    void SetRoleSettingsTarget(IRoleSettingsTarget* roles) { m_roleSettings = roles; }
    // The role list the settings exchange restores into and saves from; borrowed, may be null
    // (no roles kept).
    void SetRoleStore(IRoleStore* roles) { m_roleStore = roles; }
    // The recognition language of the audio/video page: "zh" or "eng".
    void OnLanguageChinese();
    void OnLanguageEnglish();
    // The long-text service's speaker number of "cbx_anchor"'s selection; 0 without one.
    int GetLongTextVoice() const;
    // Fills the three output-folder lists and subscribes their pick; once, from BindPages.
    // Neither this nor UpdateOutputFolderCombos changes the engine's output type: file jobs go
    // next to their input until a person picks a folder.
    void BindOutputLists();
    // A row picked in an output-folder list: every list shows it, "自定义目录" asks for a folder;
    // the folder row picked makes it the chosen folder (output type 1).
    bool OnOutputFolderChanging(EventArgs* evt);
    // The music controls of the settings panel on a page (kTextPage or kLongTextPage) follow
    // its music check box.
    void UpdateMusicControls(int page);
    void ClearEditor();
    void OnTranslateHelpHover();
    void OnTranslateHelpLeave();

    // Read by the engine and the main window.
    STabCtrl* m_textTab = nullptr;
    SWindow* m_charCount = nullptr;
    SWindow* m_leftBar[5] = {};
    std::map<int, std::wstring> m_speedTable;
    SWindow* m_voiceLabel = nullptr;
    SWindow* m_textDelay = nullptr;
    SWindow* m_musicDelay = nullptr;
    SWindow* m_longList = nullptr;
    CVoiceAdapter m_voiceAdapter;
    CLongAdapter m_longAdapter;
    SDropTargetMap m_dropTargets;
    SComboBoxEx* m_outputLists[3] = {};  // text page, long-text page, audio/video page
    std::map<SComboBoxEx*, intptr_t> m_shownOutputData;

protected:
    CBLLMain& Engine() const { return m_engine; }
    // The multi-voice page's role list; null when the layout lacks "lv_anchors".
    CListAnchorsAdapter* GetRoleAdapter() const { return m_roleAdapter.get(); }
    // The main window's own handle, stored by its initialisation before FindControls.
    void SetOwnerHandle(HWND owner) { m_owner = owner; }
    HWND GetOwnerHandle() const { return m_owner; }
    // The tip box of the page's refusals; borrowed.
    void SetTipBox(ITipBox* tipBox) { m_tipBox = tipBox; }
    // Whether a trial can be heard; empty: the default output device asked through PortAudio.
    void SetAudioOutputCheck(std::function<bool()> check) { m_audioOutputCheck = std::move(check); }
    // Whether a trial can be heard; without an output device tells the user so (over `tipOwner`,
    // else the main window) and answers false.
    bool AudioOutputReady(HWND tipOwner = nullptr);
    // Checks exactly one left-bar button.
    void CheckLeftBar(const wchar_t* name);
    bool IsLeftBarChecked(const wchar_t* name) const;
    // A named control, searched depth first from the root or from a page of the main tab.
    SWindow* Find(const wchar_t* name) const;
    SWindow* FindInPage(int page, const wchar_t* name) const;

    // Handlers of the named clicks.
    void OnInsertPolyphone();
    void OnInsertPause(const wchar_t* seconds);
    // Runs an insert at the caret; then the editor, or on the multi-voice page the role's text,
    // has the focus, its caret `caretBack` characters before the insert's end.
    void InsertKeepingTheEditor(const std::function<void()>& insert, int caretBack);
    void OnAddRole();
    // Scrolls the role list to the row and gives its text the keyboard, the caret at `caret`
    // (at the end when negative).
    void RevealRole(int row, int caret = -1);
    void OnReplaceVoice();
    // Opens the voice picker to change a role's voice.
    void OpenVoicePickerForRole(int row);
    // Runs a new voice picker modally over the main window (the previous one goes first): mode 0
    // adds a role, 1 changes the role of `row`, 2 the single voice. Virtual: tests record it.
    virtual int RunVoicePicker(int mode, int row);
    void OnTextDelayDown();
    void OnTextDelayUp();
    void OnMusicDelayDown();
    void OnMusicDelayUp();
    void OnConvert();
    void OnStartVoice();
    void OnStartLongText();
    void OnLongTryListen();
    void OnTryListen();
    void OnAddFiles();
    void OnAddFolder();
    void OnClearList();
    void OnOpenOutputFolder();
    void OnRecognitionLanguage();
    void OnMusicVolumeButton();
    void OnAddMusic();
    void OnClearText();
    void OnResetSettings();
    void OnMusicCheck();
    void OnEditorKillFocus();
    void OnEditorNotify(EventArgs* evt);
    // The single-voice page's sliders and labels from its stored setting.
    void ApplySingleVoiceSettings();
    // Hover handlers of the pause and help pop-ups.
    void OnPauseHover();
    void OnPauseLeave();
    void OnHelpHover();
    void OnHelpLeave();
    // The settings panel's sliders and combo boxes.
    void OnVolumeSlider();
    void OnSpeedSlider();
    void OnToneSlider();
    void OnFormatChanged();
    void OnVoiceKindChanged();
    // Subscribes the text page's and the settings panels' hover, slider and combo events.
    void BindTextPage();
    // The page whose settings panel is in use: kLongTextPage when "btn_longtext" is checked.
    int PanelPage() const;
    // The speed label of a slider index: its speed table entry as a factor; "0.0" when missing.
    std::wstring SpeedLabel(int index) const;
    SWindow* PanelControl(const wchar_t* name) const { return FindInPage(PanelPage(), name); }
    // A panel's volume, speed and tone sliders and their labels (the sliders clamp, the labels
    // show the values given).
    void ShowVoiceSliders(int page, int volume, int speedIndex, int tone);
    // The settings exchange of each page with the engine's settings file.
    void RestoreTextPanel();
    void RestoreLongTextPanel();
    void SaveTextPanel();
    void SaveLongTextPanel();
    // True when the network answers; else a tip box says so.
    bool NetworkUp();

private:
    struct ClickRow {
        const wchar_t* name;
        void (CUIMain::*handler)();
    };
    static const std::vector<ClickRow>& ClickTable();
    // Whether the event was a pause button's click (and inserted its marker).
    bool DispatchPause(const std::wstring& name);
    SWindow* Required(const wchar_t* name, SWindow* found) const;

    CBLLMain& m_engine;
    ITipBox* m_tipBox = nullptr;
    std::function<bool()> m_audioOutputCheck;
    IRoleSettingsTarget* m_roleSettings = nullptr;
    IRoleStore* m_roleStore = nullptr;
    HWND m_owner = nullptr;
    STabCtrl* m_mainTab = nullptr;
    STabCtrl* m_voiceTab = nullptr;
    STabCtrl* m_longTab = nullptr;
    SWindow* m_voiceList = nullptr;
    SWindow* m_addRoleButton = nullptr;
    SWindow* m_editorHint = nullptr;
    CAnchorParam m_singleVoice;
    SWindow* m_editor = nullptr;
    SWindow* m_pausePopup = nullptr;
    SWindow* m_tryButton = nullptr;
    SWindow* m_longTryButton = nullptr;
    SWindow* m_startVoiceButton = nullptr;
    SWindow* m_roleListView = nullptr;
    std::unique_ptr<CListAnchorsAdapter> m_roleAdapter;
    std::unique_ptr<SDlgAnchors> m_voicePicker;  // the picker opened last, kept after its run
    std::map<SComboBoxEx*, SWindow*> m_openButtons;
};

}  // namespace SOUI
