// Trial listening: the first characters of the text page, of a role, of a voice sample or of a
// long-text document are synthesised and played. One trial runs at a time; a voice sample
// asked for while another trial stops waits as the pending trial.

#include "engine/CBLLMain.h"

#include <cstdint>
#include <vector>

#include "engine/CSpeechScript.h"
#include "engine/IMainWindow.h"
#include "engine/IPageLogic.h"
#include "engine/IRoleList.h"
#include "engine/TrialListenTexts.h"

namespace {

// Source numbers as they pass through StartTryListenTask to the task; only 0 and 4 are picker
// requests, whose segment comes from the caller's voiceUse instead of the role list.
constexpr int kSourcePickerTile = 0;
constexpr int kSourceTextPage = 2;
constexpr int kSourcePickerEmotion = 4;

bool FromPicker(int source) { return source == kSourcePickerTile || source == kSourcePickerEmotion; }

// The low and high 16 bits of a picker request, signed: tile and emotion.
int LowHalf(int value) { return static_cast<int16_t>(value & 0xffff); }
// The request is shifted as unsigned so a negative value cannot sign-extend into the mask; for
// example 0x0003FFFF gives LowHalf -1 and HighHalf 3.
int HighHalf(int value) { return static_cast<int16_t>((static_cast<uint32_t>(value) >> 16) & 0xffff); }

}  // namespace

// The first listed substring found in the voice's acoustic text selects the Chinese sample; a
// voice matching none gets the English one.
std::wstring CBLLMain::TrialSampleSentence(const CDalAnchor& voice) {
    for (const wchar_t* chinese : {L"中文", L"中英文", L"粤语", L"粤英文", L"通用"})
        if (voice.acoustic.find(chinese) != std::wstring::npos)
            return L"Tarvo文字语音转换软件，您的文字语音转换助手";
    return L"Tarvo text to speech conversion software, your text to speech conversion assistant.";
}

// While a trial runs, a picker request replaces any earlier pending one and returns 0; any other
// source goes to GuardTrial(true) and also returns 0. It returns 1 only once a new trial is
// queued.
int CBLLMain::TryListenAnchor(int request, int source, const CAnchorParam& voiceUse) {
    if (!m_mainWnd)
        return 0;
    if (HasState(kStateTrial)) {
        if (FromPicker(source)) {
            m_pendingTrial.request = request;
            m_pendingTrial.source = source;
            m_pendingTrial.voiceUse = voiceUse;
            return 0;
        }
        GuardTrial(true);
        return 0;
    }
    // The script is emptied first so this trial speaks segment 0 alone.
    m_taskMgr.ClearSegments();
    CAnchorParam segment = FromPicker(source) ? voiceUse : m_mainWnd->GetRoleList().GetRole(request);
    if (!CSpeechScript::HasSomethingToSpeak(segment.text))
        segment.text = TrialSampleSentence(segment.anchor);
    m_taskMgr.SetSegment(0, segment);
    // The trial's pcm format and trial mode stay in m_runSettings after the call; the context is
    // copied in before PrepareScript so the script is prepared for the trial run.
    m_runSettings.m_audioFormat = L"pcm";
    m_runSettings.m_mode = CConvertSettings::kModeTrial;
    m_taskMgr.SetTaskContext(m_runSettings);
    PrepareScriptOptions();
    m_taskMgr.PrepareScript();
    // The state is set before the task is queued, so a second request arriving meanwhile takes the
    // running-trial branch above.
    AddState(kStateTrial);
    if (FromPicker(source))
        m_mainWnd->GetPageLogic().UpdateVoicePickerListen(LowHalf(request), HighHalf(request), 0);
    m_taskMgr.StartTryListenTask(m_runSettings, source, request, MainHwnd());
    return 1;
}

bool CBLLMain::StopTryListen(bool showTip) {
    // Clearing the pending source means a picker request stored while this trial ran is dropped
    // with the stop.
    m_pendingTrial.source = -1;
    return GuardTrial(showTip);
}

void CBLLMain::TryListenText() {
    if (!m_mainWnd || !GuardTrial(true))
        return;
    m_taskMgr.ClearSegments();
    if (m_mainWnd->IsChildSelected(L"btn_text2audio_one")) {
        m_taskMgr.SetSegment(0, MakeSingleVoiceSegment(true));
    } else {
        IRoleList& roles = m_mainWnd->GetRoleList();
        // With no roles the call returns before the trial state is set, so nothing is left marked
        // as running.
        if (roles.GetRowCount() == 0) {
            ShowTip(L"请先添加角色", L"");
            return;
        }
        std::vector<CAnchorParam> segments = roles.GetRoles();
        // Roles of blanks and markers alone are as empty ones: the first speaks the sample.
        if (!CSpeechScript::HasSomethingToSpeak(segments))
            segments.front().text = TrialSampleSentence(segments.front().anchor);
        m_taskMgr.SetSegments(segments);
    }
    AddState(kStateTrial);
    PrepareScriptOptions();
    m_runSettings.m_audioFormat = L"pcm";
    m_runSettings.m_mode = CConvertSettings::kModeTrial;
    m_taskMgr.SetTaskContext(m_runSettings);
    m_taskMgr.PrepareScript();
    m_mainWnd->GetPageLogic().SetTryListenButton(kTrialButtonLoading);
    m_taskMgr.StartTryListenTask(m_runSettings, kSourceTextPage, -1, MainHwnd());
}

// The selected long-text row is tried; no selection or a row past the end falls back to row 0.
void CBLLMain::TryListenLongText() {
    if (!m_mainWnd || !GuardTrial(true) || !GuardLongTextTrial())
        return;
    int row = m_mainWnd->GetListSelectedRow(L"lv_longtext");
    if (row < 0 || row >= m_taskMgr.GetLongTextJobCount())
        row = 0;
    const CLongTextJob job = m_taskMgr.GetLongTextJobAt(row);
    // The page's long-text options replace the audio settings; unlike the other two trials the
    // format is not set to pcm here.
    m_runSettings.m_audio = m_mainWnd->GetPageLogic().GetLongTextOptions();
    m_runSettings.m_mode = CConvertSettings::kModeTrial;
    m_taskMgr.SetTaskContext(m_runSettings);
    AddState(kStateTrial);
    m_mainWnd->GetPageLogic().SetTryListenButton(kTrialButtonLoading);
    m_taskMgr.StartLongTextTryListenTask(job, m_runSettings, MainHwnd());
}
