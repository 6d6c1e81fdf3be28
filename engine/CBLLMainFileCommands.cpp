// The file lists' commands (add files, a folder or a drop; empty a list) and the guard of a
// page switch: refused while a run uses the lists, asked before a list is destroyed.

#include "engine/CBLLMain.h"

#include "engine/FeatureNames.h"
#include "engine/IMainWindow.h"
#include "engine/IMediaListView.h"
#include "engine/IPageLogic.h"
#include "foundation/ProductDataFolder.h"

namespace {

// Adding files is refused only during audio/video runs, but emptying a list or switching module is
// also refused during a long-text run.
constexpr uint32_t kMediaRunBits = CBLLMain::kStateMediaRow | CBLLMain::kStateMediaList;
constexpr uint32_t kListRunBits = kMediaRunBits | CBLLMain::kStateLongText;

}  // namespace

// When neither media button is selected, or there is no main window, the long-text list is used.
std::wstring CBLLMain::ListFeature() const {
    if (m_mainWnd && m_mainWnd->IsChildSelected(L"btn_audio2text"))
        return kFeatureAudio;
    if (m_mainWnd && m_mainWnd->IsChildSelected(L"btn_video2text"))
        return kFeatureVideo;
    return kFeatureLongText;
}

bool CBLLMain::RefusedWhileRunning(uint32_t bits) {
    // Any one of the given bits is enough to refuse.
    if ((GetState() & bits) == 0)
        return false;
    ShowTip(L"正在执行转换操作中！", L"请在转换完成后再执行此操作。");
    return true;
}

int CBLLMain::AddFiles() {
    if (RefusedWhileRunning(kMediaRunBits))
        return 0;
    return m_taskMgr.ChooseInputFiles(BestOwner(), ListFeature());
}

int CBLLMain::AddFolder() {
    if (RefusedWhileRunning(kMediaRunBits))
        return 0;
    return m_taskMgr.ChooseInputFolder(BestOwner(), ListFeature());
}

int CBLLMain::AddDroppedFiles(const std::vector<std::wstring>& drop) {
    if (RefusedWhileRunning(kMediaRunBits))
        return 0;
    return m_taskMgr.AddDroppedFiles(drop, ListFeature());
}

int CBLLMain::RemoveAllFiles(const std::wstring& feature) {
    if (RefusedWhileRunning(kListRunBits))
        return 0;
    const bool longText = feature == kFeatureLongText;
    // An empty list returns 1 without asking, and so does a cancelled question.
    if ((longText ? m_taskMgr.GetLongTextJobCount() : m_taskMgr.GetVoiceJobCount()) == 0)
        return 1;
    if (ShowTip(L"是否从列表中移除所有文件？", L"", L"取消") != 1)
        return 1;
    // This stops the tasks of every kind, not only this list's, before its jobs are cleared.
    m_taskMgr.StopAll(false);
    if (!m_mainWnd)
        return 1;
    IPageLogic& page = m_mainWnd->GetPageLogic();
    if (longText) {
        m_taskMgr.ClearLongTextJobs();
        page.RefreshFileList(feature);
        page.SetLongPage(IPageLogic::kLongPageDrop);
    } else {
        m_taskMgr.ClearVoiceJobs();
        page.RefreshFileList(feature);
        page.SetVoicePage(feature == kFeatureAudio ? IPageLogic::kVoicePageAudioDrop : IPageLogic::kVoicePageVideoDrop);
    }
    return 1;
}

bool CBLLMain::CanSwitchModule() {
    if (RefusedWhileRunning(kListRunBits))
        return false;
    // A running trial refuses the switch, and its stop has already been requested.
    if (!StopTryListen(true))
        return false;
    if (!m_mainWnd)
        return true;
    // The text pages leave without asking: segments and work folders are dropped, and the
    // single-voice page keeps its slider values.
    if (m_mainWnd->IsChildSelected(L"btn_text2audio_one") || m_mainWnd->IsChildSelected(L"btn_text2audio_more")) {
        m_taskMgr.ClearSegments();
        ClearWorkFolders();
        if (m_mainWnd->IsChildSelected(L"btn_text2audio_one"))
            m_mainWnd->GetPageLogic().RememberSliderValues();
        return true;
    }
    if (m_mainWnd->IsChildSelected(L"btn_audio2text") || m_mainWnd->IsChildSelected(L"btn_video2text")) {
        // The question is asked only when the media list holds jobs; the view is emptied before
        // the job list.
        if (m_taskMgr.GetVoiceJobCount() == 0)
            return true;
        if (ShowTip(L"切换模块会清空列表文件，是否继续？", L"", L"取消") != 1)
            return false;
        m_mainWnd->GetMediaListView().ClearAll();
        m_taskMgr.ClearVoiceJobs();
        ClearWorkFolders();
        return true;
    }
    return true;
}
