// The text page's runs: single- and multi-voice text to speech under the progress dialog, and
// the pause and pronunciation markers put into the text being edited.

#include "engine/CBLLMain.h"

#include <algorithm>
#include <cwchar>
#include <vector>

#include "engine/CDalAnchorArray.h"
#include "engine/CSpeechScript.h"
#include "engine/IBusyDialog.h"
#include "engine/IDialogStack.h"
#include "engine/IEngineDialogs.h"
#include "engine/IMainWindow.h"
#include "engine/IPageLogic.h"
#include "engine/IProgressDialog.h"
#include "engine/IRoleList.h"
#include "foundation/StrFormat.h"

namespace {

std::wstring WithoutCarriageReturns(std::wstring text) {
    size_t at = 0;
    while ((at = text.find(L"\r\n", at)) != std::wstring::npos)
        text.erase(at, 1);
    return text;
}

// Inserts the marker at the caret; a negative caret counts as 0, one past the end as the end.
std::wstring InsertAt(const std::wstring& text, int caret, const std::wstring& marker) {
    const size_t at = static_cast<size_t>(std::clamp(caret, 0, static_cast<int>(text.size())));
    return text.substr(0, at) + marker + text.substr(at);
}

// The voice's name in the label "kind-name": everything after the last '-' (a label without one
// is the name).
std::wstring VoiceNameOfLabel(const std::wstring& label) {
    const size_t dash = label.rfind(L'-');
    return dash == std::wstring::npos ? label : label.substr(dash + 1);
}

}  // namespace

HWND CBLLMain::BestOwner() const {
    return m_services.dialogs ? m_services.dialogs->GetDialogStack().BestOwner() : MainHwnd();
}

CAnchorParam CBLLMain::MakeSingleVoiceSegment(bool sampleWhenEmpty) const {
    IPageLogic& page = m_mainWnd->GetPageLogic();
    CAnchorParam segment = page.GetSingleVoiceUse();
    segment.text = page.GetEditorText();
    if (sampleWhenEmpty && !CSpeechScript::HasSomethingToSpeak(segment.text))
        segment.text = TrialSampleSentence(segment.anchor);
    segment.volume = page.GetVolume();
    segment.tone = page.GetTone();
    segment.speed = std::wcstol(page.GetSpeedText(page.GetSpeed()).c_str(), nullptr, 10);
    const std::wstring name = VoiceNameOfLabel(m_mainWnd->GetChildText(L"wnd_anchortype"));
    segment.anchor = m_catalogue ? m_catalogue->FindAnchor(name, L"") : CDalAnchor();
    return segment;
}

void CBLLMain::StartTextToVoice() {
    // Inside the progress dialog's loop the only reachable click is its cancel: a stop, and the
    // dialog on the stack must stay alive.
    if (m_inProgressModal) {
        StopTextToVoice();
        return;
    }
    if (!m_mainWnd || !GuardTextToVoice())
        return;
    const bool single = m_mainWnd->IsChildSelected(L"btn_text2audio_one");
    const std::vector<CAnchorParam> segments =
        single ? std::vector<CAnchorParam>{MakeSingleVoiceSegment(false)} : m_mainWnd->GetRoleList().GetRoles();
    // Blanks and markers alone would reach the service as nothing and fail only at the output:
    // said now, before any request, and nothing changes.
    if (!CSpeechScript::HasSomethingToSpeak(segments)) {
        ShowTip(L"请输入文本内容", L"");
        return;
    }
    ResetRunResult();
    m_runSettings.m_audioFormat = m_mainWnd->GetPageLogic().GetAudioFormat();
    m_runSettings.m_mode = CConvertSettings::kModeText;
    m_taskMgr.SetTaskContext(m_runSettings);
    m_taskMgr.ClearSegments();

    if (single) {
        AddState(kStateSingleVoiceRun);
        m_taskMgr.SetSegment(0, segments.front());
    } else {
        AddState(kStateMultiVoiceRun);
        m_taskMgr.SetSegments(segments);
    }
    PrepareScriptOptions();
    m_taskMgr.PrepareScript();
    m_taskMgr.StartTextToVoiceTask(CAnchorParam(), m_runSettings, MainHwnd());

    m_progressHwnd.store(nullptr);
    m_progressDialog.reset();
    if (!m_services.dialogs)
        return;
    m_progressDialog = m_services.dialogs->CreateProgressDialog(MainHwnd());
    if (!m_progressDialog)
        return;
    m_progressHwnd.store(m_progressDialog->GetHwnd());
    m_inProgressModal = true;
    m_progressDialog->DoModal(BestOwner());
    m_inProgressModal = false;
    // The dialog object stays until the next run: a late progress message finds its window.
}

void CBLLMain::StopTextToVoice() { StopRunningKind(TaskKind::Text); }

void CBLLMain::InsertTextAtCaret(const std::wstring& marker) {
    if (!m_mainWnd)
        return;
    const int page = m_mainWnd->GetTabPage(L"tab_anchor");
    const int caretAfter = std::max(m_caretPosition, 0) + static_cast<int>(marker.size());
    if (page == 0) {
        IPageLogic& logic = m_mainWnd->GetPageLogic();
        const std::wstring text = WithoutCarriageReturns(logic.GetEditorText());
        logic.SetEditorText(InsertAt(text, m_caretPosition, marker),
                            std::min(caretAfter, static_cast<int>(text.size() + marker.size())));
    } else if (page == 1) {
        IRoleList& roles = m_mainWnd->GetRoleList();
        if (roles.GetRowCount() == 0) {
            ShowTip(L"请先添加角色", L"");
            return;
        }
        if (m_caretRole < 0)
            m_caretRole = 0;
        CAnchorParam role = roles.GetRole(m_caretRole);
        const std::wstring text = WithoutCarriageReturns(role.text);
        role.text = InsertAt(text, m_caretPosition, marker);
        roles.SetPendingCaret(m_caretRole, std::min(caretAfter, static_cast<int>(role.text.size())));
        roles.SetRole(m_caretRole, role);
    }
}

void CBLLMain::InsertPause(const std::wstring& seconds) { InsertTextAtCaret(StrFormat(L"[%ls]", seconds.c_str())); }
