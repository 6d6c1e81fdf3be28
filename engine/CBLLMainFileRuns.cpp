// The runs of the two file lists: audio/video transcription and long-text speech, as whole
// lists or row by row, and removing one file from a list.

#include "engine/CBLLMain.h"

#include <algorithm>
#include <chrono>

#include "engine/FeatureNames.h"
#include "engine/IMainWindow.h"
#include "engine/IPageLogic.h"
#include "foundation/DebugOutput.h"
#include "foundation/OutputFiles.h"
#include "foundation/PathHelpers.h"
#include "foundation/ProductDataFolder.h"

namespace {

// Shown on the start button while a list run is going; OnAllTasksFinished puts the start text back
// once the list's state bit is cleared.
constexpr wchar_t kStopText[] = L"停止转换";
// How long removing a row waits for its stopped worker: a stop ends every blocking call soon.
constexpr auto kWorkerEndBound = std::chrono::seconds(5);

// Every row of a list run: its button cancels, it reads running, from 0.
template <typename JOBS>
void MarkRowsRunning(JOBS& jobs) {
    // Every row is marked before any task is queued, so the refreshed list already shows the whole
    // run as running; OnTaskStarted later sets each row's status again as its own task begins.
    jobs.SetAllActionState(ACTION_CANCEL);
    jobs.SetAllStatus(STATUS_RUNNING);
    jobs.SetAllProgress(0.0);
}

// A row's output folder must exist before its task is queued; an empty one is the desktop.
bool OutputFolderReady(const std::wstring& folder) {
    // Same fallback as OpenOutputFolder: an empty setting means the desktop.
    const std::wstring path = folder.empty() ? GetDesktopDir() : folder;
    // An existing directory passes as it is; otherwise the whole path is created, and a failed
    // creation blocks the start.
    return PathIsDir(path) || CreateFolderPath(path);
}

}  // namespace

// Decides whether a row's button click starts that row's task, and fills answer with the button's
// next action when it does not; answer keeps the caller's action unless the click was a cancel.
bool CBLLMain::RowClickStarts(const std::wstring& key, int action, TaskKind kind, uint32_t listRun, int* answer) {
    // A re-run click always starts; any other click starts only when no task with this key is
    // queued for the current mode and the list run's bit is clear. Example: during a list run a
    // row showing cancel gives false here.
    const bool start = action == ACTION_RERUN || (!m_taskMgr.HasTask(key, m_runSettings.m_mode) && !HasState(listRun));
    if (!start) {
        if (action == ACTION_CANCEL) {
            // The button flips to re-run at once, without waiting for OnTaskDone to report the
            // stopped task.
            m_taskMgr.StopTask(key, static_cast<int>(kind));
            *answer = ACTION_RERUN;
        }
        return false;
    }
    // Checked only for clicks that start, so a stop never depends on the folder.
    if (!OutputFolderReady(m_runSettings.m_outputFolder)) {
        ShowTip(L"该输出目录不存在！", m_runSettings.m_outputFolder);
        return false;
    }
    return true;
}

// Sets the mode and format, hands them to the task context, then sets the state bit, marks the
// rows and only then queues every row, so the idle notice finds the bit when the pool empties.
void CBLLMain::StartVoiceToText() {
    if (!m_mainWnd || !GuardVoiceToTextList())
        return;
    IPageLogic& page = m_mainWnd->GetPageLogic();
    page.SetStartButtonText(kStopText);
    // Empties the export counts and the recorded output folder, so the summary counts only this
    // run.
    ResetRunResult();
    m_runSettings.m_mode = CConvertSettings::kModeMedia;
    m_runSettings.m_transcriptFormat = page.GetTextOutputFormat();
    m_taskMgr.SetTaskContext(m_runSettings);
    // While this bit is set, RowClickStarts refuses to start single rows, and its end leads
    // OnAllTasksFinished to the list summary.
    AddState(kStateMediaList);
    MarkRowsRunning(m_taskMgr.GetVoiceJobs());
    page.RefreshFileList(kFeatureAudio);
    m_taskMgr.StartAllVoiceToTextTasks(MainHwnd());
}

// Returns the action the row's button should show next: the caller's action when the row is out of
// range or the click does not start, ACTION_CANCEL once the task is queued.
int CBLLMain::StartVoiceToTextItem(int row, const std::wstring& key, int action) {
    if (!m_mainWnd || row < 0 || row >= m_taskMgr.GetVoiceJobCount())
        return action;
    int answer = action;
    if (!RowClickStarts(key, action, TaskKind::Voice, kStateMediaList, &answer))
        return answer;
    IPageLogic& page = m_mainWnd->GetPageLogic();
    m_taskMgr.GetVoiceJobs().SetActionStateAt(row, ACTION_CANCEL);
    page.RefreshFileList(kFeatureVideo);
    const CMediaTextJob job = m_taskMgr.GetVoiceJobAt(row);
    m_runSettings.m_transcriptFormat = page.GetTextOutputFormat();
    m_runSettings.m_mode = CConvertSettings::kModeMedia;
    m_taskMgr.SetTaskContext(m_runSettings);
    // A row start drops the results of any earlier run before its own task is queued.
    ResetRunResult();
    m_taskMgr.StartVoiceToTextTask(job, m_runSettings, MainHwnd());
    // kStateMediaRow belongs to the single-run bits, so when it ends alone OnAllTasksFinished
    // shows the single summary.
    AddState(kStateMediaRow);
    return ACTION_CANCEL;
}

bool CBLLMain::RemoveFile(int row, const std::wstring& feature) {
    if (!m_mainWnd || !GuardRemoveFile())
        return false;
    // Only the confirming answer, 1, goes on; the row is range-checked after the question.
    if (ShowTip(L"是否从列表中移除该文件？", L"", L"取消") != 1)
        return false;
    IPageLogic& page = m_mainWnd->GetPageLogic();
    const bool longText = feature == kFeatureLongText;
    const int count = longText ? m_taskMgr.GetLongTextJobCount() : m_taskMgr.GetVoiceJobCount();
    if (row < 0 || row >= count)
        return false;
    if (longText) {
        const CLongTextJob job = m_taskMgr.GetLongTextJobAt(row);
        // Its work files go with the row: a worker that still writes them, or a trial of the row
        // that synthesises or plays them, must end first.
        for (const TaskKind kind : {TaskKind::LongText, TaskKind::TryListen})
            if (!m_taskMgr.StopTaskAndWait(job.path, static_cast<int>(kind), kWorkerEndBound))
                DebugLine(L"RemoveFile: the row's worker did not end in time");
        // The long-text row is found again by its path after the waits rather than by the row
        // number.
        m_taskMgr.RemoveLongTextJobAt(m_taskMgr.GetLongTextJobs().IndexOf(job.path));
    } else {
        const CMediaTextJob job = m_taskMgr.GetVoiceJobAt(row);
        // A voice row's task is asked to stop without waiting, and the row is removed at once.
        m_taskMgr.StopTask(job.path, static_cast<int>(TaskKind::Voice));
        m_taskMgr.RemoveVoiceJobAt(row);
    }
    const int left = longText ? m_taskMgr.GetLongTextJobCount() : m_taskMgr.GetVoiceJobCount();
    // Selects the row that took the removed one's place, or the new last row. Example: removing
    // row 3 of 4 leaves 3 rows and selects min(3, 2) = 2; an emptied list passes -1.
    page.RefreshAndSelectRow(std::min(row, left - 1), feature);
    // An emptied list sends its page back to the drop view; the voice page picks the audio or
    // video drop view by feature.
    if (left == 0) {
        if (longText)
            page.SetLongPage(IPageLogic::kLongPageDrop);
        else
            page.SetVoicePage(feature == kFeatureAudio ? IPageLogic::kVoicePageAudioDrop
                                                       : IPageLogic::kVoicePageVideoDrop);
    }
    return true;
}

void CBLLMain::StartLongText() {
    if (!m_mainWnd || !GuardLongTextList())
        return;
    IPageLogic& page = m_mainWnd->GetPageLogic();
    page.SetStartButtonText(kStopText);
    ResetRunResult();
    // The long-text options are read from the page now; the run keeps these values for all its
    // rows.
    m_runSettings.m_audio = page.GetLongTextOptions();
    m_runSettings.m_mode = CConvertSettings::kModeLongText;
    m_taskMgr.SetTaskContext(m_runSettings);
    AddState(kStateLongText);
    MarkRowsRunning(m_taskMgr.GetLongTextJobs());
    page.RefreshFileList(kFeatureLongText);
    m_taskMgr.StartAllLongTextTasks(MainHwnd());
}

int CBLLMain::StartLongTextItem(int row, const std::wstring& key, int action) {
    if (!m_mainWnd || row < 0 || row >= m_taskMgr.GetLongTextJobCount())
        return action;
    int answer = action;
    if (!RowClickStarts(key, action, TaskKind::LongText, kStateLongText, &answer))
        return answer;
    IPageLogic& page = m_mainWnd->GetPageLogic();
    m_taskMgr.GetLongTextJobs().SetActionStateAt(row, ACTION_CANCEL);
    page.RefreshFileList(kFeatureLongText);
    const CLongTextJob job = m_taskMgr.GetLongTextJobAt(row);
    m_runSettings.m_audio = page.GetLongTextOptions();
    m_runSettings.m_mode = CConvertSettings::kModeLongText;
    m_taskMgr.SetTaskContext(m_runSettings);
    ResetRunResult();
    // A single row sets the same bit as the whole list, so other rows cannot start while it runs
    // and its end shows the list summary.
    AddState(kStateLongText);
    m_taskMgr.StartLongTextTask(job, m_runSettings, MainHwnd());
    return ACTION_CANCEL;
}
