// The smaller operations the pages call: the text page's options into the speech script, the
// output folder, the music and output-folder choices, and a voice chosen in the voice picker.

#include "engine/CBLLMain.h"

#include <cwchar>

#include "engine/IEngineDialogs.h"
#include "engine/IMainWindow.h"
#include "engine/IPageLogic.h"
#include "engine/IRoleList.h"
#include "foundation/ITipBox.h"
#include "foundation/PathHelpers.h"
#include "foundation/ProductDataFolder.h"
#include "foundation/SystemActions.h"

namespace {

// The leading digits of a field's text; 0 when it has none.
int LeadingNumber(const std::wstring& text) {
    // Reads digits until the first non-digit: "12s" gives 12, "-5" gives 0.
    int value = 0;
    for (const wchar_t c : text) {
        // The cap is checked before the next digit is added, so the result stays at most 100000 *
        // 10 + 9 = 1000009 and cannot overflow an int.
        if (c < L'0' || c > L'9' || value > 100000)
            break;
        value = value * 10 + (c - L'0');
    }
    return value;
}

}  // namespace

void CBLLMain::PrepareScriptOptions() {
    if (!m_mainWnd)
        return;
    IPageLogic& page = m_mainWnd->GetPageLogic();
    CSpeechScript& script = m_taskMgr.GetSpeechScript();
    script.addMusic = page.IsOptionChecked(L"check_addbgm") ? 1 : 0;
    const std::wstring music = page.GetBgmPath(L"AUDIO");
    script.musicFile = music;
    // The music settings are taken only when the box is checked and a music file is chosen;
    // otherwise they are zeroed so an earlier run's values do not reach this script.
    if (script.addMusic && !music.empty()) {
        script.musicVolume = page.GetBgmVolume();
        script.loopMusic = page.IsOptionChecked(L"check_loop") ? 1 : 0;
        script.ducking = page.IsOptionChecked(L"check_low") ? 1 : 0;
        // The tail pause comes from the music delay field and the head pause from the text delay
        // field.
        script.tailPause = LeadingNumber(m_mainWnd->GetChildText(L"wnd_bgmdelay"));
        script.headPause = LeadingNumber(m_mainWnd->GetChildText(L"wnd_txtdelay"));
    } else {
        script.musicFile.clear();
        script.loopMusic = 0;
        script.ducking = 0;
        script.tailPause = 0;
        script.headPause = 0;
    }
    script.outputFolder = m_runSettings.m_outputFolder;
    script.outputFormat = m_runSettings.m_audioFormat;
    // Only the first two tabs set a name prefix; any other tab leaves the script's prefix as it
    // was.
    const int tab = m_mainWnd->GetTabPage(L"tab_anchor");
    if (tab == 0)
        script.namePrefix = L"文字转语音-";
    else if (tab == 1)
        script.namePrefix = L"多主播配音-";
}

void CBLLMain::OpenOutputFolder(HWND owner) {
    std::wstring folder = m_runSettings.m_outputFolder.empty() ? GetDesktopDir() : m_runSettings.m_outputFolder;
    folder = TrimTrailingSlash(folder);
    // When the product subfolder is in use, the run's files are inside it, so the opened folder
    // goes one level deeper.
    if (m_common.doneCreatDir)
        folder += L"/Tarvo文字语音转换软件/";
    // Without the dialogs service nothing opens, since the tip box for a failed open comes from
    // it.
    if (m_services.dialogs)
        OpenFolderInExplorer(m_services.dialogs->GetTipBox(), owner, folder);
}

int CBLLMain::ChooseBgmFile() { return m_taskMgr.ChooseBgmFile(BestOwner()); }

int CBLLMain::ChooseOutputFolder() { return m_taskMgr.ChooseOutputFolder(BestOwner()); }

// Mode 0 adds the voice as a new role, mode 1 puts it on an existing role row, and any other mode
// makes it the single-voice choice.
void CBLLMain::UseAnchor(const CDalAnchor& voice, const CAnchorLabel& emotion, int mode, int row) {
    if (!m_mainWnd)
        return;
    IPageLogic& page = m_mainWnd->GetPageLogic();
    IRoleList& roles = m_mainWnd->GetRoleList();
    if (mode == 0) {
        roles.AddRole(CAnchorParam(voice, emotion, L"", 0, 10, 100, 0));
        // The first role added to an empty list is selected for the user.
        if (roles.GetRowCount() == 1)
            page.SelectFirstRole();
        roles.NotifyDataChanged();
    } else if (mode == 1) {
        // A negative row means no role row to change, so the choice is dropped.
        if (row >= 0) {
            roles.SetRoleVoice(voice, emotion, row);
            page.SetVoiceLabel(voice);
        }
    } else {
        CAnchorParam use = page.GetSingleVoiceUse();
        use.anchor = voice;
        use.emotion = emotion;
        page.SetSingleVoiceUse(use);
        page.SetVoiceLabel(voice);
    }
}
