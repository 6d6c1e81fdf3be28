/*
 * The main window's page logic. FindControls looks up the named controls, logging each missing
 * one, builds the role adapter and attaches the voice and long-text adapters to their lists;
 * BindPages then fills the speed table and binds the text page and the output lists. OnEvent
 * routes clicks by control name through a fixed table of member handlers, then the pause buttons,
 * then the editor's focus and change notices, before the dialog base sees the event. The left
 * bar's check state records the current feature: page switches set it, and CurrentFileFeature,
 * SetStartButtonText and the removal handlers read it back. Most actions end in a call to the
 * engine.
 */
#include "ui/main/window/CUIMain.h"

#include <algorithm>
#include <cwctype>

#include "engine/CBLLMain.h"
#include "engine/FeatureNames.h"
#include "engine/SsmlMarkup.h"
#include "foundation/ITipBox.h"
#include "foundation/SystemActions.h"
#include "platform/kit/SKitLog.h"
#include "ui/kit/SComboBoxEx.h"
#include "ui/kit/SMCListViewEx.h"
#include "ui/main/files/CDropTarget.h"
#include "ui/main/voices/SDlgAnchors.h"
#include "ui/main/roles/CListAnchorsAdapter.h"
#include "platform/kit/controls/SEdit.h"
#include "platform/kit/controls/SListView.h"
#include "platform/kit/controls/SSliderBar.h"
#include "platform/kit/controls/STabCtrl.h"
#include "platform/kit/controls/STabPage.h"

namespace SOUI {
namespace {

// Order gives the m_leftBar indexes that FindControls fills.
constexpr const wchar_t* kLeftBarNames[] = {CUIMain::kSingleVoiceButton, CUIMain::kMultiVoiceButton,
                                            CUIMain::kLongTextButton, CUIMain::kAudioButton, CUIMain::kVideoButton};

// The pause buttons and the seconds their marker holds.
struct PauseButton {
    const wchar_t* name;
    const wchar_t* seconds;
};
// Each pause button's name and the seconds text OnInsertPause gets.
constexpr PauseButton kPauseButtons[] = {
    {L"btn_sec05", L"0.5s"}, {L"btn_sec1", L"1s"}, {L"btn_sec2", L"2s"}, {L"btn_sec3", L"3s"}, {L"btn_sec5", L"5s"}};

}  // namespace

// The dialog base loads the layout named here.
CUIMain::CUIMain(CBLLMain& engine) : SDlgBaseWnd(L"LAYOUT:XML_MAINWND"), m_engine(engine) {}

CUIMain::~CUIMain() {
    // The lists go with the window, after the adapters: they must not keep them.
    for (const wchar_t* name : {L"lv_voice", L"lv_longtext"})
        if (auto* list = FindChildByName2<SMCListViewEx>(name))
            list->SetAdapter(nullptr);
    // The list view outlives this object's members; it must not keep the adapter.
    if (auto* list = dynamic_cast<SListView*>(m_roleListView))
        list->SetAdapter(nullptr);
}

// The control is returned unchanged so lookups chain; a null one is logged with its name.
SWindow* CUIMain::Required(const wchar_t* name, SWindow* found) const {
    if (!found)
        KitLog(std::wstring(L"main window: no control \"") + name + L"\"");
    return found;
}

SWindow* CUIMain::Find(const wchar_t* name) const { return Required(name, FindChildByName(name)); }

SWindow* CUIMain::FindInPage(int page, const wchar_t* name) const {
    // A missing main tab or a page index the tab doesn't have gives null, which is logged like any
    // other missing control.
    STabPage* tabPage = m_mainTab ? m_mainTab->GetItem(page) : nullptr;
    return Required(name, tabPage ? tabPage->FindChildByName(name) : nullptr);
}

void CUIMain::FindControls() {
    m_roleListView = Find(L"lv_anchors");
    if (auto* list = dynamic_cast<SListView*>(m_roleListView)) {
        // The role adapter gets the same "txt_count" label that m_charCount holds below.
        m_roleAdapter = std::make_unique<CListAnchorsAdapter>(list, &m_engine, m_owner, Find(L"txt_count"));
        list->SetAdapter(m_roleAdapter.get());
        m_roleAdapter->SetListener(this);
        // One given before the controls were found stays.
        if (!m_roleSettings)
            SetRoleSettingsTarget(m_roleAdapter.get());
        if (!m_roleStore)
            SetRoleStore(m_roleAdapter.get());
    }
    for (int i = 0; i < 5; ++i)
        m_leftBar[i] = Find(kLeftBarNames[i]);
    CheckLeftBar(kAudioButton);  // the layout opens the main tab on the audio/video page

    m_mainTab = dynamic_cast<STabCtrl*>(Find(L"tab_main"));
    m_textTab = dynamic_cast<STabCtrl*>(Find(L"tab_anchor"));
    m_voiceTab = dynamic_cast<STabCtrl*>(Find(L"tab_voice"));
    if ((m_pausePopup = Find(L"wnd_stop")))
        m_pausePopup->SetVisible(false, false);
    m_charCount = Find(L"txt_count");
    if ((m_editor = Find(L"edit_one")))
        m_editor->SSendMessage(EM_SETEVENTMASK, 0, ENM_CHANGE);
    m_textDelay = Find(L"wnd_txtdelay");
    m_musicDelay = Find(L"wnd_bgmdelay");
    m_tryButton = Find(L"btn_trylisten");
    m_longTryButton = Find(L"btn_long_listen");
    m_voiceList = Find(L"lv_voice");
    m_longList = Find(L"lv_longtext");
    CBLLTaskMgr& tasks = Engine().GetTaskMgr();
    // The adapters read the engine's job lists in place, so those lists and the task manager must
    // outlive them.
    m_voiceAdapter.SetJobList(&tasks.GetVoiceJobs(), &tasks);
    m_longAdapter.SetJobList(&tasks.GetLongTextJobs(), &tasks);
    m_voiceAdapter.SetListener(this);
    m_longAdapter.SetListener(this);
    if (auto* list = dynamic_cast<SMCListViewEx*>(m_voiceList))
        list->SetAdapter(&m_voiceAdapter);
    if (auto* list = dynamic_cast<SMCListViewEx*>(m_longList))
        list->SetAdapter(&m_longAdapter);
    // Comes after the lists are found, because the registration looks up both lists and the
    // add-file buttons by name.
    RegisterDropTargets();

    m_longTab = dynamic_cast<STabCtrl*>(Find(L"tab_long"));
    m_voiceLabel = Find(L"wnd_anchortype");
    m_addRoleButton = Find(L"btn_addanchor");
    m_editorHint = Find(L"text_tip");
    m_startVoiceButton = Find(L"btn_startvoice");

    struct OutputRow {
        int page;  // -1: anywhere
        const wchar_t* list;
        const wchar_t* button;
    };
    // Row order is the OutputFolderList index; the text and long-text pages use the same control
    // names, so those two are searched inside their own page, and the voice row in the whole
    // window.
    const OutputRow rows[] = {{kTextPage, L"cbx_outdir", L"btn_text_open"},
                              {kLongTextPage, L"cbx_outdir", L"btn_text_open"},
                              {-1, L"cbx_voice_outdir", L"btn_voice_open"}};
    for (int i = 0; i < 3; ++i) {
        const OutputRow& row = rows[i];
        SWindow* list = row.page < 0 ? Find(row.list) : FindInPage(row.page, row.list);
        SWindow* button = row.page < 0 ? Find(row.button) : FindInPage(row.page, row.button);
        m_outputLists[i] = dynamic_cast<SComboBoxEx*>(list);
        if (m_outputLists[i])
            m_openButtons[m_outputLists[i]] = button;
    }
}

void CUIMain::BindPages() {
    // Index 1 maps to "50" and index 16 to "200", in steps of 10.
    for (int index = 1; index <= 16; ++index)
        m_speedTable[index] = std::to_wstring(40 + 10 * index);
    // The audio/video and long-text tabs change pages only through the page logic.
    for (STabCtrl* tab : {m_voiceTab, m_longTab})
        if (tab)
            tab->SubscribeEvent(EVT_TAB_SELCHANGED, [](EventArgs*) { return true; });
    BindTextPage();
    BindOutputLists();
}

const std::vector<CUIMain::ClickRow>& CUIMain::ClickTable() {
    // Built once; names are compared in order and the first match wins, and several names share
    // one handler.
    static const std::vector<ClickRow> table = {
        {kSingleVoiceButton, &CUIMain::OnSingleVoicePage},
        {kMultiVoiceButton, &CUIMain::OnMultiVoicePage},
        {kLongTextButton, &CUIMain::OnLongTextPage},
        {kAudioButton, &CUIMain::OnAudioPage},
        {kVideoButton, &CUIMain::OnVideoPage},
        {L"btn_pinyin", &CUIMain::OnInsertPolyphone},
        {L"btn_addanchor", &CUIMain::OnAddRole},
        {L"btn_replace", &CUIMain::OnReplaceVoice},
        {L"btn_txt_reduce", &CUIMain::OnTextDelayDown},
        {L"btn_txt_add", &CUIMain::OnTextDelayUp},
        {L"btn_bgm_reduce", &CUIMain::OnMusicDelayDown},
        {L"btn_bgm_add", &CUIMain::OnMusicDelayUp},
        {L"btn_convert", &CUIMain::OnConvert},
        {L"btn_startvoice", &CUIMain::OnStartVoice},
        {L"btn_long_convert", &CUIMain::OnStartLongText},
        {L"btn_long_listen", &CUIMain::OnLongTryListen},
        {L"btn_trylisten", &CUIMain::OnTryListen},
        {L"btn_addfile", &CUIMain::OnAddFiles},
        {L"btn_audio_addfile", &CUIMain::OnAddFiles},
        {L"btn_video_addfile", &CUIMain::OnAddFiles},
        {L"btn_long_addfile", &CUIMain::OnAddFiles},
        {L"btn_addfolder", &CUIMain::OnAddFolder},
        {L"btn_delete", &CUIMain::OnClearList},
        {L"btn_voice_open", &CUIMain::OnOpenOutputFolder},
        {L"btn_text_open", &CUIMain::OnOpenOutputFolder},
        {L"radio_zh", &CUIMain::OnRecognitionLanguage},
        {L"radio_eng", &CUIMain::OnRecognitionLanguage},
        {L"btn_bgmvolume", &CUIMain::OnMusicVolumeButton},
        {L"btn_addbgm", &CUIMain::OnAddMusic},
        {L"btn_delete_text", &CUIMain::OnClearText},
        {L"btn_initset", &CUIMain::OnResetSettings},
        {L"btn_long_initset", &CUIMain::OnResetSettings},
        {L"check_addbgm", &CUIMain::OnMusicCheck},
    };
    return table;
}

bool CUIMain::DispatchPause(const std::wstring& name) {
    for (const PauseButton& button : kPauseButtons)
        if (name == button.name) {
            OnInsertPause(button.seconds);
            return true;
        }
    return false;
}

BOOL CUIMain::OnEvent(EventArgs* evt) {
    const std::wstring& name = evt->nameFrom;
    if (evt->GetID() == EVT_CMD) {
        for (const ClickRow& row : ClickTable())
            if (name == row.name) {
                evt->handled++;
                (this->*row.handler)();
                return 1;
            }
        // Pause buttons are only tried after no table row matched.
        if (DispatchPause(name)) {
            evt->handled++;
            return 1;
        }
    }
    // Editor events are checked whatever the event ID, so focus loss and change notices reach
    // their handlers.
    if (name == L"edit_one") {
        if (evt->GetID() == EVT_KILLFOCUS) {
            evt->handled++;
            OnEditorKillFocus();
            return 1;
        }
        if (evt->GetID() == EVT_RE_NOTIFY) {
            evt->handled++;
            OnEditorNotify(evt);
            return 1;
        }
    }
    return SDlgBaseWnd::OnEvent(evt);
}

// ---- left bar ----

void CUIMain::CheckLeftBar(const wchar_t* name) {
    // The named button is checked and every other one unchecked; a name not in the bar unchecks
    // all five.
    for (SWindow* button : m_leftBar)
        if (button)
            button->SetCheck(button->GetName() == name);
}

bool CUIMain::IsLeftBarChecked(const wchar_t* name) const {
    for (SWindow* button : m_leftBar)
        if (button && button->GetName() == name)
            return button->IsChecked();
    return false;
}

void CUIMain::OnSingleVoicePage() {
    // When the engine refuses the switch nothing changes, the left bar included.
    if (!Engine().CanSwitchModule())
        return;
    CheckLeftBar(kSingleVoiceButton);
    if (m_addRoleButton)
        m_addRoleButton->SetVisible(false);
    SetMainPage(kTextPage);
    if (m_textTab)
        m_textTab->SetCurSel(kSingleVoiceEditor);
    ApplySingleVoiceSettings();
    // The count below the editor is the page's own again, not the roles' total.
    if (m_charCount) {
        std::wstring text = GetEditorText();
        // The count shown is StripMarkup's number for the editor text.
        m_charCount->SetWindowText(std::to_wstring(StripMarkup(text)));
    }
}

void CUIMain::OnMultiVoicePage() {
    if (!Engine().CanSwitchModule())
        return;
    CheckLeftBar(kMultiVoiceButton);
    if (m_addRoleButton)
        m_addRoleButton->SetVisible(true);
    SetMainPage(kTextPage);
    if (m_textTab)
        m_textTab->SetCurSel(kRoleList);
    SelectFirstRole();
}

void CUIMain::OnLongTextPage() {
    // Unlike the two text pages, this page and the audio and video pages do nothing when their
    // button is already checked, so a second click does not redo the switch.
    if (IsLeftBarChecked(kLongTextButton) || !Engine().CanSwitchModule())
        return;
    CheckLeftBar(kLongTextButton);
    const struct {
        const wchar_t* name;
        bool visible;
    } panel[] = {{L"wnd_anchor", false}, {L"wnd_anchor_long", true}, {L"wnd_delay1", false}, {L"wnd_delay2", false}};
    for (const auto& row : panel)
        if (SWindow* window = FindInPage(kLongTextPage, row.name))
            window->SetVisible(row.visible);
    SetMainPage(kLongTextPage);
}

void CUIMain::OnAudioPage() {
    if (IsLeftBarChecked(kAudioButton) || !Engine().CanSwitchModule())
        return;
    CheckLeftBar(kAudioButton);
    SetMainPage(kMediaPage);
    SetVoicePage(kVoicePageAudioDrop);
}

void CUIMain::OnVideoPage() {
    if (IsLeftBarChecked(kVideoButton) || !Engine().CanSwitchModule())
        return;
    CheckLeftBar(kVideoButton);
    SetMainPage(kMediaPage);
    SetVoicePage(kVoicePageVideoDrop);
}

void CUIMain::SetMainPage(int index) {
    if (m_mainTab)
        m_mainTab->SetCurSel(index);
}

std::wstring CUIMain::CurrentFileFeature() const {
    // Anything but audio or video, the text pages included, counts as long text.
    if (IsLeftBarChecked(kAudioButton))
        return kFeatureAudio;
    if (IsLeftBarChecked(kVideoButton))
        return kFeatureVideo;
    return kFeatureLongText;
}

// ---- file pages ----

void CUIMain::SetVoicePage(int index) {
    if (m_voiceTab)
        m_voiceTab->SetCurSel(index);
}

void CUIMain::SetLongPage(int index) {
    if (m_longTab)
        m_longTab->SetCurSel(index);
    // The reset button shows only on the long-text list page.
    if (SWindow* reset = FindInPage(kLongTextPage, L"btn_long_initset"))
        reset->SetVisible(index == kLongPageList);
}

void CUIMain::SetStartButtonText(const std::wstring& text) {
    // With long text checked the long page's convert button is relabelled; otherwise the voice
    // start button is.
    SWindow* button =
        IsLeftBarChecked(kLongTextButton) ? FindInPage(kLongTextPage, L"btn_long_convert") : m_startVoiceButton;
    if (button)
        button->SetWindowText(text);
}

void CUIMain::RefreshFileList(const std::wstring& feature) {
    // Any feature other than long text refreshes the voice list.
    if (feature == kFeatureLongText)
        m_longAdapter.notifyDataSetChanged();
    else
        m_voiceAdapter.notifyDataSetChanged();
}

void CUIMain::RefreshAndSelectRow(int row, const std::wstring& feature) {
    RefreshFileList(feature);
    SelectRow(row, feature);
}

int CUIMain::GetSelectedRow(const std::wstring& feature) const {
    // Any feature other than long text reads the voice list; a missing list gives -1.
    auto* list = dynamic_cast<SMCListViewEx*>(feature == kFeatureLongText ? m_longList : m_voiceList);
    return list ? list->GetSel() : -1;
}

void CUIMain::SelectRow(int row, const std::wstring& feature) {
    if (auto* list = dynamic_cast<SMCListViewEx*>(feature == kFeatureLongText ? m_longList : m_voiceList))
        list->SetSel(row, false);
}

bool CUIMain::NetworkUp() {
    // The tip shows only when a tip box was given; false is returned either way.
    if (CheckNetworkState())
        return true;
    if (m_tipBox)
        m_tipBox->ShowTip(m_owner, L"提示", L"请检查当前网络情况！", L"", L"", L"确定", L"");
    return false;
}

void CUIMain::OnAddFiles() { Engine().AddFiles(); }
void CUIMain::OnAddFolder() { Engine().AddFolder(); }
// Clears the list of the feature the left bar currently shows.
void CUIMain::OnClearList() { Engine().RemoveAllFiles(CurrentFileFeature()); }
void CUIMain::OnOpenOutputFolder() { Engine().OpenOutputFolder(m_owner); }

// A press on a start button that reads "停止转换" stops its run: no network is needed for that.
static bool PressStops(const SWindow* button) { return button && button->GetWindowText() == L"停止转换"; }

void CUIMain::OnStartVoice() {
    // A stopping press short-circuits the network check.
    if (PressStops(m_startVoiceButton) || NetworkUp())
        Engine().StartVoiceToText();
}

void CUIMain::OnStartLongText() {
    if (PressStops(FindInPage(kLongTextPage, L"btn_long_convert")) || NetworkUp())
        Engine().StartLongText();
}

void CUIMain::OnLongTryListen() {
    // With any other label, or no button, the press stops the running trial instead of starting
    // one.
    if (!m_longTryButton || m_longTryButton->GetWindowText() != L"试听前30字") {
        Engine().StopTryListen(false);
        return;
    }
    // The network is checked first; the audio output check runs only when the network is up.
    if (NetworkUp() && AudioOutputReady())
        Engine().TryListenLongText();
}

bool CUIMain::OnVoiceRemoveItem(int row) {
    // A removal counts as audio when the audio button is checked, otherwise as video.
    return Engine().RemoveFile(row, IsLeftBarChecked(kAudioButton) ? kFeatureAudio : kFeatureVideo);
}

int CUIMain::OnVoiceItemButton(int row, const std::wstring& jobKey, int action) {
    return Engine().StartVoiceToTextItem(row, jobKey, action);
}

bool CUIMain::OnLongRemoveItem(int row) { return Engine().RemoveFile(row, kFeatureLongText); }

int CUIMain::OnLongItemButton(int row, const std::wstring& jobKey, int action) {
    return Engine().StartLongTextItem(row, jobKey, action);
}

int CUIMain::OnDropFiles(const std::vector<std::wstring>& paths) { return Engine().AddDroppedFiles(paths); }

void CUIMain::RegisterDropTargets() {
    // Adopt takes over the first reference of the new target, and that one target serves all five
    // controls.
    SAutoRefPtr<IKitDropTarget> target = SAutoRefPtr<IKitDropTarget>::Adopt(new CDropTarget(this));
    for (const wchar_t* name :
         {L"btn_audio_addfile", L"btn_video_addfile", L"btn_long_addfile", L"lv_voice", L"lv_longtext"})
        m_dropTargets.Register(Find(name), target.get());
}

bool CUIMain::OnDropFiles(const std::vector<std::wstring>& paths, CPoint pt) {
    DWORD effect = KIT_DROPEFFECT_NONE;
    // The control under the point takes the drop, with copy and link offered as allowed effects.
    return m_dropTargets.Drop(HitTest(pt), paths, KIT_DROPEFFECT_COPY | KIT_DROPEFFECT_LINK, pt, &effect);
}

}  // namespace SOUI
