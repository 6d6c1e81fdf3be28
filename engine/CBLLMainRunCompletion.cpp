// The end of a run on the UI thread: a task's start and end update its row and the export
// result, the trial's state reaches its button, and the pool's idle notice clears the run's
// bits, ends the progress dialog, reports usage and shows the summary. Also the main window's
// map of the engine's messages, which frees every record it is handed exactly once.

#include "engine/CBLLMain.h"

#include <cstdint>
#include <cwchar>
#include <memory>
#include <utility>

#include "engine/CBLLAccount.h"
#include "engine/CTaskResult.h"
#include "engine/EngineMessages.h"
#include "engine/FeatureNames.h"
#include "engine/IEngineDialogs.h"
#include "engine/IFailedFilesBox.h"
#include "engine/IMainWindow.h"
#include "engine/IPageLogic.h"
#include "engine/IProgressDialog.h"
#include "engine/IResultBox.h"
#include "engine/ITask.h"
#include "engine/IWaitBox.h"
#include "engine/TaskKind.h"
#include "engine/TrialListenTexts.h"
#include "foundation/CChildProcess.h"
#include "foundation/OutputFiles.h"
#include "foundation/StrFormat.h"
#include "foundation/SystemActions.h"
#include "foundation/WebAddress.h"
#include "platform/account/IAccountServerConfig.h"
#include "platform/win/WinMessages.h"

namespace {

constexpr wchar_t kStartText[] = L"开始转换";
constexpr wchar_t kTitle[] = L"提示";
// Bits of the two file-list runs; when one of them ends, the run ends with the list summary.
constexpr uint32_t kFileListBits = CBLLMain::kStateMediaList | CBLLMain::kStateLongText;
// Bits of runs that end with the single summary: a media row and both text-to-speech runs.
constexpr uint32_t kSingleBits =
    CBLLMain::kStateMediaRow | CBLLMain::kStateMultiVoiceRun | CBLLMain::kStateSingleVoiceRun;
// The text runs, the only ones that show the progress dialog.
constexpr uint32_t kTextBits = CBLLMain::kStateMultiVoiceRun | CBLLMain::kStateSingleVoiceRun;

// Whether a trial task is queued that was not asked to stop. Stops and state notices are both
// handled on this thread, so a "停止播放" that crossed the user's stop finds its task stopped.
bool HasUnstoppedTrial(const CBLLTaskMgr& manager) {
    const std::wstring prefix = TaskKindPrefix(static_cast<int>(TaskKind::TryListen));
    // A trial task's key starts with the trial kind's prefix; rfind at position 0 tests that start
    // only.
    for (const std::wstring& key : manager.GetTaskIds())
        if (key.rfind(prefix, 0) == 0 && !(manager.GetTaskState(key) & (ITask::kStopRequested | ITask::kStopped)))
            return true;
    return false;
}

bool DefaultOpenUrl(const std::wstring& url) {
    CChildProcess child;
    const int started = child.Create(L"xdg-open", {url});
    child.CloseProcessHandle();  // the browser belongs to the desktop
    // True only when the child process was started; the handle is closed either way.
    return started == CChildProcess::kStarted;
}

}  // namespace

// The source picks which control the value belongs to; every branch answers 0.
int CBLLMain::OnTryListenState(WPARAM source, LPARAM value) {
    if (!m_mainWnd)
        return 0;
    IPageLogic& page = m_mainWnd->GetPageLogic();
    const int request = static_cast<int>(value);
    switch (static_cast<int>(source)) {
    case 0:
    case 4:
        // For sources 0 and 4 the value packs two signed 16-bit numbers, low half first. Example:
        // 0x00030002 gives 2 and 3, and a low half of 0xffff gives -1.
        page.UpdateVoicePickerListen(static_cast<int16_t>(request & 0xffff),
                                     static_cast<int16_t>((static_cast<uint32_t>(request) >> 16) & 0xffff), 1);
        break;
    case 1:
        page.SetRoleListenIdle(request);
        break;
    case 2:
        // For source 2 the value is a pointer to the button's text; 0 carries none and changes
        // nothing.
        if (value == 0)
            break;
        // The playing notice of a trial stopped while it loaded: the button keeps "加载中" until
        // the end notice that follows.
        if (std::wcscmp(reinterpret_cast<const wchar_t*>(value), kTrialButtonPlaying) == 0 &&
            !HasUnstoppedTrial(m_taskMgr))
            break;
        page.SetTryListenButton(reinterpret_cast<const wchar_t*>(value));
        break;
    default:
        break;
    }
    return 0;
}

// The record is freed when this returns; media rows only change status, while long-text rows also
// count one file in the export result.
int CBLLMain::OnTaskStarted(std::unique_ptr<CTaskResult> record, LPARAM) {
    if (!record || !m_mainWnd)
        return 0;
    IPageLogic& page = m_mainWnd->GetPageLogic();
    if (record->kind == CTaskResult::kKindMedia) {
        m_taskMgr.GetVoiceJobs().SetStatus(record->key, STATUS_RUNNING);
        page.RefreshFileList(kFeatureAudio);
    } else {
        // Only long-text starts add to the file count.
        m_exportResult.AddFileCount(record->key, 1);
        m_taskMgr.GetLongTextJobs().SetStatus(record->key, STATUS_RUNNING);
        page.RefreshFileList(kFeatureLongText);
    }
    return 0;
}

// Returns 1 when the record, the list view or the main window is missing; otherwise the result is
// filed and 0 returned.
int CBLLMain::OnTaskDone(const CTaskResult* record, IMediaListView* adapter) {
    if (!record || !adapter || !m_mainWnd)
        return 1;
    // A text run has no row: its result is filed under an empty key and nothing in the lists
    // changes.
    if (record->kind == CTaskResult::kKindText) {
        if (record->cancelled)
            m_exportResult.AddCancelled(L"", L"");
        else if (!record->success)
            m_exportResult.AddFailureReason(L"", record->errorText);
        else
            m_exportResult.AddSuccess(L"");
        return 0;
    }
    IPageLogic& page = m_mainWnd->GetPageLogic();
    const bool media = record->kind == CTaskResult::kKindMedia;
    const wchar_t* feature = media ? kFeatureAudio : kFeatureLongText;
    const std::wstring& key = record->key;
    const auto setRow = [&](int status, bool resetProgress) {
        if (media) {
            m_taskMgr.GetVoiceJobs().SetStatus(key, status);
            if (resetProgress)
                m_taskMgr.GetVoiceJobs().SetProgress(key, 0.0);
        } else {
            m_taskMgr.GetLongTextJobs().SetStatus(key, status);
            if (resetProgress)
                m_taskMgr.GetLongTextJobs().SetProgress(key, 0.0);
        }
        page.RefreshFileList(feature);
    };
    // Whatever the outcome, the row's button offers a re-run before its status is set.
    if (media)
        m_taskMgr.GetVoiceJobs().SetActionState(key, ACTION_RERUN);
    else
        m_taskMgr.GetLongTextJobs().SetActionState(key, ACTION_RERUN);
    page.RefreshFileList(feature);

    // A cancelled row reads stopped with its progress reset to 0; finished rows keep the progress
    // they reached.
    if (record->cancelled) {
        m_exportResult.AddCancelled(key, L"");
        setRow(STATUS_STOPPED, true);
        return 0;
    }
    if (record->success)
        m_exportResult.AddSuccess(key);
    else
        m_exportResult.AddFailureReason(key, record->errorText);
    // Only the first successful output of a run is recorded; OpenRunOutputFolder opens its folder.
    // Media rows carry the output path in secondText, long-text rows in the job's outputFile.
    if (record->success && m_runOutputFolder.empty()) {
        const std::wstring output = media ? record->secondText : m_taskMgr.GetLongTextJobs().Get(key).outputFile;
        if (!output.empty())
            m_runOutputFolder = GetFileDir(output, false);
    }
    setRow(record->success ? STATUS_DONE : STATUS_FAILED, false);
    if (media) {
        CMediaTextJob job = m_taskMgr.GetVoiceJob(key);
        job.extraText = record->resultText;
        m_taskMgr.SetVoiceJob(key, job);
        // The report names the list button or the row icon by whether the list run's bit is still
        // set.
        m_usageEvents.ReportVoiceToText(job, HasState(kStateMediaList) ? L"<开始转换>按钮" : L"列表中的<单个转换>icon",
                                        m_runSettings.m_recognitionLanguage, record->success ? 1 : 0,
                                        record->errorText);
    }
    return 0;
}

int CBLLMain::OnTranslateDone(std::unique_ptr<CTaskResult> record) {
    // A cancelled or missing translation returns 1 with nothing recorded.
    if (!record || record->cancelled)
        return 1;
    if (record->success != 0) {
        // Shown when the run ends, once its wait box has closed, as a failed row is.
        m_translationFailure = TranslationFailure{record->key, record->errorText};
        return 1;
    }
    // A translation with an empty result leaves the job as it is.
    if (record->resultText.empty())
        return 1;
    CMediaTextJob job = m_taskMgr.GetVoiceJob(record->key);
    m_usageEvents.ReportTranslate(job, record->resultText);
    job.extraText = record->resultText;
    m_taskMgr.SetVoiceJob(record->key, job);
    return 0;
}

// Returns the bits it cleared. Example: with kStateMediaRow and kStateTrial set, no voice task
// queued but a trial still active, only kStateMediaRow is cleared and returned.
uint32_t CBLLMain::ClearIdleRunBits() {
    // A bit whose kind has nothing queued any more belongs to a run that has ended, whichever
    // run the idle notice was meant for: a row re-run during a list run, a long-text list
    // started during a trial.
    const struct {
        uint32_t bits;
        TaskKind kind;
    } runs[] = {
        {kTextBits, TaskKind::Text},          {kStateMediaRow | kStateMediaList, TaskKind::Voice},
        {kStateTrial, TaskKind::TryListen},   {kStateTranslating, TaskKind::Translate},
        {kStateLongText, TaskKind::LongText},
    };
    // The bits are read once, so each later test uses the state from before this call.
    const uint32_t before = GetState();
    for (const auto& run : runs)
        if ((before & run.bits) && !m_taskMgr.IsKindActive(static_cast<int>(run.kind), true))
            RemoveState(before & run.bits);
    return before & ~GetState();
}

bool CBLLMain::ShutdownAfterRun() {
    // Never while the user is closing the program: the quit finishes first and alone.
    if (!m_common.isclose || HasState(kStateQuitPending))
        return false;
    // Asked first: a refused shutdown leaves the program running and the summary to show.
    const bool accepted = m_services.shutdownComputer ? m_services.shutdownComputer() : ShutdownWindows(1, true);
    // The program exits only once the shutdown was accepted.
    if (accepted)
        Exit();
    return accepted;
}

int CBLLMain::OnAllTasksFinished(const CConvertSettings* settings, LPARAM) {
    if (HasState(kStateQuitPending)) {
        Exit();
        HideBusy();
        return 0;
    }
    // The pool's idle notice passes no settings, so the settings of the last started run are used.
    const CConvertSettings& run = settings ? *settings : m_runSettings;
    HideBusy();
    // While work of the run's mode is still active the notice ends nothing; the busy indicator is
    // hidden anyway.
    if (m_taskMgr.IsKindActive(run.m_mode, true))
        return 0;
    const uint32_t ended = ClearIdleRunBits();

    if (ended & kStateTrial) {
        // A trial asked for while another was playing starts now; the slot is emptied first, so
        // that call can fill it again.
        if (m_pendingTrial.source != -1) {
            const PendingTrial pending = m_pendingTrial;
            m_pendingTrial.source = -1;
            TryListenAnchor(pending.request, pending.source, pending.voiceUse);
        }
    }
    if (ended & kStateTranslating) {
        // The translation's wait box is closed through its OK command before any failure is shown,
        // so the failure box is not hidden behind it.
        if (m_waitBox && IsWindow(m_waitBox->GetHwnd()))
            SendMessageW(m_waitBox->GetHwnd(), WM_COMMAND, IWaitBox::kOkCommand, 0);
        ShowTranslationFailure();
    }
    // A run that only played a trial or translated shows no summary.
    if (!(ended & (kFileListBits | kSingleBits)))
        return 0;

    IPageLogic* page = m_mainWnd ? &m_mainWnd->GetPageLogic() : nullptr;
    // When a list run and a single run end together, only the list summary is shown.
    if (ended & kFileListBits) {
        if (page)
            page->SetStartButtonText(kStartText);
        if (ended & kStateLongText)
            m_usageEvents.ReportLongTextToVoice(m_exportResult, run.m_audio);
        if (ShutdownAfterRun())
            return 0;
        // Answers 1 when no summary was shown, such as a run where every row was cancelled.
        return ShowListSummary() ? 0 : 1;
    }

    if (ended & kTextBits) {
        // Ending the progress dialog ends its modal loop in StartTextToVoice.
        const HWND dialog = m_progressHwnd.load();
        if (dialog && IsWindow(dialog))
            SendMessageW(dialog, WM_PROGRESS_END, 0, 0);
        m_usageEvents.ReportTextToVoice(run, m_taskMgr.GetSpeechScript());
        if (page)
            page->SetStartButtonText(kStartText);
    }
    if (ShutdownAfterRun())
        return 0;
    ShowSingleSummary();
    return 0;
}

// Returns false, showing nothing, when no row succeeded or failed. Example: s = 3, f = 1, c = 0
// gives the box with "成功3个，失败1个" and the folder button.
bool CBLLMain::ShowListSummary() {
    const int s = m_exportResult.GetSuccessCount();
    const int f = m_exportResult.GetFailureCount();
    const int c = m_exportResult.GetCancelCount();
    if (!m_services.dialogs || (s == 0 && f == 0))
        return false;
    const HWND owner = BestOwner();
    if (f == 0 && c == 0) {
        if (m_services.dialogs->GetResultBox().Show(owner, IResultBox::kPageSuccess, L"", L"", kTitle, L"确认",
                                                    L"取消") == 1)
            OpenRunOutputFolder();
        return true;
    }
    IFailedFilesBox::Content content;
    content.reasons = m_exportResult.GetReasons();
    content.title = kTitle;
    content.okOnlyCloses = true;
    if (s == 0 && c == 0) {
        content.mode = IFailedFilesBox::kModeExport;
        content.message = L"导出失败，失败原因如下";
        m_services.dialogs->GetFailedFilesBox().Show(owner, content);
        return true;
    }
    content.mode = IFailedFilesBox::kModeExportWithFolder;
    content.message = c > 0 ? StrFormat(L"导出完成！成功%d个，失败%d个，用户取消%d个，失败原因如下", s, f, c)
                            : StrFormat(L"导出完成！成功%d个，失败%d个，失败原因如下", s, f);
    if (m_services.dialogs->GetFailedFilesBox().Show(owner, content) == 1)
        OpenRunOutputFolder();
    return true;
}

// Only two outcomes show anything: one failure with no success, or one success with no failure.
void CBLLMain::ShowSingleSummary() {
    const int s = m_exportResult.GetSuccessCount();
    const int f = m_exportResult.GetFailureCount();
    if (!m_services.dialogs)
        return;
    const HWND owner = BestOwner();
    if (f == 1 && s == 0) {
        // A failure with no recorded reason offers the customer service page instead of a reasons
        // list.
        if (m_exportResult.GetReasons().empty()) {
            if (m_services.dialogs->GetResultBox().Show(owner, IResultBox::kPageFailure, L"", L"", kTitle, L"确认",
                                                        L"取消") == 1)
                OpenCustomerService();
            return;
        }
        IFailedFilesBox::Content content;
        content.mode = IFailedFilesBox::kModeExport;
        content.message = L"导出失败，失败原因如下";
        content.reasons = m_exportResult.GetReasons();
        content.title = kTitle;
        content.okOnlyCloses = true;
        m_services.dialogs->GetFailedFilesBox().Show(owner, content);
        return;
    }
    if (s == 1 && f == 0 &&
        m_services.dialogs->GetResultBox().Show(owner, IResultBox::kPageSuccess, L"", L"", kTitle, L"确认", L"取消") ==
            1) {
        OpenRunOutputFolder();
    }
}

void CBLLMain::ShowTranslationFailure() {
    // The stored failure is taken out, so each one is shown at most once.
    const std::optional<TranslationFailure> failure = std::exchange(m_translationFailure, std::nullopt);
    if (!failure || !m_services.dialogs)
        return;
    IFailedFilesBox::Content content;
    content.mode = IFailedFilesBox::kModeExport;
    content.message = L"翻译失败，失败原因如下";
    // Filed as a run files a failed row: an empty reason reads "未知错误".
    CExportResult result;
    result.AddFailureReason(failure->key, failure->reason);
    content.reasons = result.GetReasons();
    content.title = kTitle;
    content.okOnlyCloses = true;
    m_services.dialogs->GetFailedFilesBox().Show(BestOwner(), content);
}

void CBLLMain::ResetRunResult() {
    // Called by every run start, so the summary and the folder button reflect only the newest run.
    m_exportResult.Reset();
    m_runOutputFolder.clear();
}

void CBLLMain::OpenRunOutputFolder() {
    // Outputs next to their inputs are not in the output folder: the button goes where one is.
    if (m_common.outputType == 0 && !m_runOutputFolder.empty() && m_services.dialogs)
        OpenFolderInExplorer(m_services.dialogs->GetTipBox(), BestOwner(), m_runOutputFolder);
    else
        OpenOutputFolder(BestOwner());
}

void CBLLMain::OpenCustomerService() {
    // Without a server config the address is empty, which leads to the "no address" tip.
    IAccountServerConfig* config = Account().GetServerConfig();
    const std::wstring url = config ? config->GetCustomerServiceUrl() : std::wstring();
    // A press that opens nothing says why: no page is configured, or no browser could start.
    const bool web = IsWebAddress(url);
    // An injected opener takes priority over starting xdg-open.
    if (web && (m_services.openUrl ? m_services.openUrl(url) : DefaultOpenUrl(url)))
        return;
    if (m_services.dialogs)
        TellPageNotOpened(m_services.dialogs->GetTipBox(), BestOwner(),
                          web ? PageNotOpened::NotStarted : PageNotOpened::NoAddress, url);
}

// Returns false for a message it does not handle, leaving it to the caller; result is written only
// when given.
bool CBLLMain::HandleEngineMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    // A sent record belongs to this handler from here on, whatever becomes of it.
    const auto adopt = [wParam] { return std::unique_ptr<CTaskResult>(reinterpret_cast<CTaskResult*>(wParam)); };
    LRESULT answer = 0;
    switch (message) {
    case WM_TRYLISTEN_STATE:
        answer = OnTryListenState(wParam, lParam);
        break;
    case WM_TASK_DONE: {
        // The record is held here until OnTaskDone, which only reads it, returns, and is freed on
        // leaving this case.
        const std::unique_ptr<CTaskResult> record = adopt();
        answer = OnTaskDone(record.get(), m_mainWnd ? &m_mainWnd->GetMediaListView() : nullptr);
        break;
    }
    case WM_TRANSLATE_DONE:
        answer = OnTranslateDone(adopt());
        break;
    case WM_TASK_STARTED:
        answer = OnTaskStarted(adopt(), lParam);
        break;
    case WM_POOL_IDLE:
        answer = OnAllTasksFinished(nullptr, lParam);
        break;
    case WM_VOICE_ROW_PROGRESS:
        // wParam is the row and lParam a percentage: 50 becomes 0.5.
        m_taskMgr.UpdateVoiceItemProgress(static_cast<int>(static_cast<intptr_t>(wParam)), lParam / 100.0);
        break;
    case WM_LONG_ROW_PROGRESS:
        m_taskMgr.UpdateLongTextItemProgress(static_cast<int>(static_cast<intptr_t>(wParam)), lParam / 100.0);
        break;
    default:
        return false;
    }
    if (result)
        *result = answer;
    return true;
}
