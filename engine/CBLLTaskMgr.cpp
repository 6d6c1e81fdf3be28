/*
 * Runs the engine's task pool: each feature's task is built with an environment taken from the
 * borrowed window, context, error log, player factory and output placement, then queued under its
 * kind's prefix followed by an id. Kind-wide stop, pause, resume and activity checks work by
 * matching that prefix against every queued key. The speech script and both job lists are members
 * the tasks are pointed at, so callers fill them and the task context before a start, and the
 * destructor stops every task before they go. File and folder choices gather paths through the
 * dialogs or a recursive walk and hand them to the main window in a posted WM_IMPORT_FILES message
 * that owns the list.
 */
#include "engine/CBLLTaskMgr.h"

#include <dirent.h>
#include <pthread.h>
#include <sys/stat.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "engine/CAnchorParam.h"
#include "engine/CTaskConvert.h"
#include "engine/CTaskLongConvert.h"
#include "engine/CTaskLongTry.h"
#include "engine/CTaskTranslate.h"
#include "engine/CTaskTryListen.h"
#include "engine/CTaskVoice.h"
#include "engine/EngineMessages.h"
#include "engine/FeatureNames.h"
#include "engine/IComboBox.h"
#include "engine/IEngineDialogs.h"
#include "engine/IFileDialog.h"
#include "engine/IMainWindow.h"
#include "engine/IOutputPlacement.h"
#include "engine/IPageLogic.h"
#include "engine/SelectComboItemByData.h"
#include "engine/TaskKind.h"
#include "foundation/GeneralHelpers.h"
#include "foundation/OutputFiles.h"
#include "foundation/PathHelpers.h"
#include "foundation/StrConvert.h"
#include "foundation/StrFormat.h"
#include "platform/win/UniqueDir.h"
#include "platform/win/WinMessages.h"

namespace {

// Every trial queues under this one id, so its key depends only on the settings' mode.
constexpr const wchar_t* kTrialId = L"试听";
// The id of the text run started without progress; each such run shares it.
constexpr const wchar_t* kUnnamedTextRunId = L"文字转语音";

// The three output-folder lists ChooseOutputFolder updates, in this order.
constexpr OutputFolderList kOutputFolderLists[] = {OutputFolderList::TextPage, OutputFolderList::LongTextPage,
                                                   OutputFolderList::MediaPage};

// An empty prefix matches nothing, so a kind number without a prefix never stops, pauses or counts
// every queued task.
bool StartsWith(const std::wstring& text, const std::wstring& prefix) {
    return !prefix.empty() && text.compare(0, prefix.size(), prefix) == 0;
}

// Each extension is lowered in ASCII; two that differ only in case collapse into one set entry.
CBLLTaskMgr::ExtensionSet Extensions(const std::set<std::wstring>& extensions) {
    CBLLTaskMgr::ExtensionSet lowered;
    for (std::wstring extension : extensions) {
        StrLowerAscii(extension);
        lowered.insert(extension);
    }
    return lowered;
}

// Whole percent of a fraction, truncated toward zero.
int Percent(double fraction) { return static_cast<int>(fraction * 100); }

// The row is checked before anything is stored. With a stored 0.421, a new 0.425 gives 42 both
// times and returns false. A fraction of 1.0099 gives 100 and is stored, 1.01 gives 101 and is
// refused. A negative fraction is not refused: -0.005 truncates to 0.
template <typename LIST>
bool UpdateItemProgress(LIST& list, int row, double fraction) {
    const int count = list.Count();
    if (count == 0)
        return false;
    const int percent = Percent(fraction);
    if (percent > 100 || row < 0 || row >= count)
        return false;
    // The new whole percent is compared with the whole percent of the value SetProgressAt hands
    // back.
    return Percent(list.SetProgressAt(row, fraction)) != percent;
}

}  // namespace

// The extension sets are lowered once here and only read afterwards, which is what lets
// IsAcceptedExtension run on another thread.
CBLLTaskMgr::CBLLTaskMgr()
    : m_audioExtensions(Extensions(GetAudioExtensions())),
      m_videoExtensions(Extensions(GetVideoExtensions())),
      m_longTextExtensions(Extensions(GetLongTextExtensions())) {
    // One worker: queued tasks run one after another.
    SetMaxWorkers(1);
}

CBLLTaskMgr::~CBLLTaskMgr() {
    // The tasks borrow the script and the lists: they end before the members go.
    StopAll(true);
}

int CBLLTaskMgr::SetMainWnd(IMainWindow* mainWindow) {
    m_mainWindow = mainWindow;
    return 1;
}

// ---- Task keys ----

std::wstring CBLLTaskMgr::GetKindPrefix(int kind) { return TaskKindPrefix(kind); }

// For example, the prefix "voice|" and the id "a.mp3" give the key "voice|a.mp3".
std::wstring CBLLTaskMgr::MakeTaskKey(const std::wstring& id, int kind) { return GetKindPrefix(kind) + id; }

void CBLLTaskMgr::AddTask(const std::wstring& id, int kind, std::shared_ptr<ITask> task) {
    Add(MakeTaskKey(id, kind), std::move(task));
}

void CBLLTaskMgr::StopTask(const std::wstring& id, int kind) { Stop(MakeTaskKey(id, kind)); }

bool CBLLTaskMgr::StopTaskAndWait(const std::wstring& id, int kind, std::chrono::milliseconds bound) {
    const std::wstring key = MakeTaskKey(id, kind);
    // The task is held before Stop so it can still be inspected after the stop has taken it from
    // the queue.
    const std::shared_ptr<ITask> task = GetById(key);
    Stop(key);
    // A task that never started left the queue with the stop; only a started one has a run.
    if (!task || !task->HasAll(ITask::kStarted) || task->HasRunEnded())
        return true;
    // Without the queue thread's id nothing could wake the wait, so it reports false at once.
    const uint64_t me = GetQueueThreadId();
    if (!me)
        return false;
    // The run's end wakes this thread; the registration is cleared again before returning.
    task->SetRunEndWaiter(me);
    // Wakes the wait when the bound has passed; ends early once the wait is over.
    std::mutex mutex;
    std::condition_variable over;
    bool finished = false;  // guarded by mutex
    std::atomic<bool> timedOut{false};
    // The timer waits up to bound. If finished is still unset by then, it marks the timeout and
    // wakes the waiting thread so WaitServingSends checks its predicate again. The lambda captures
    // locals by reference, so the join below must come before they leave scope.
    std::thread timer([&] {
        pthread_setname_np(pthread_self(), "tvc-stop-wait");
        std::unique_lock lock(mutex);
        if (!over.wait_for(lock, bound, [&] { return finished; })) {
            timedOut.store(true);
            WakeThread(me);
        }
    });
    WaitServingSends([&] { return task->HasRunEnded() || timedOut.load(); });
    {
        std::lock_guard lock(mutex);
        finished = true;
    }
    over.notify_one();
    timer.join();
    task->SetRunEndWaiter(0);
    // The answer is read after the wait, so a wait that timed out still returns true if the run
    // ended in the meantime.
    return task->HasRunEnded();
}

bool CBLLTaskMgr::HasTask(const std::wstring& id, int kind) const { return Contains(MakeTaskKey(id, kind)); }

void CBLLTaskMgr::PauseTask(const std::wstring& id, int kind) { Pause(MakeTaskKey(id, kind)); }

void CBLLTaskMgr::ResumeTask(const std::wstring& id, int kind) { Resume(MakeTaskKey(id, kind)); }

// Each key carrying the kind's prefix is stopped; keys of other kinds are untouched.
void CBLLTaskMgr::StopTasksOfKind(int kind) {
    for (const std::wstring& key : GetTaskIds())
        if (StartsWith(key, GetKindPrefix(kind)))
            Stop(key);
}

void CBLLTaskMgr::PauseTasksOfKind(int kind) {
    for (const std::wstring& key : GetTaskIds())
        if (StartsWith(key, GetKindPrefix(kind)))
            Pause(key);
}

void CBLLTaskMgr::ResumeTasksOfKind(int kind) {
    for (const std::wstring& key : GetTaskIds())
        if (StartsWith(key, GetKindPrefix(kind)))
            Resume(key);
}

// With any, the first matching key returns true whatever its state. Without it, paused and
// pause-requested tasks are skipped: a kind whose only task is paused gives false, or true when
// any is set.
bool CBLLTaskMgr::IsKindActive(int kind, bool any) const {
    for (const std::wstring& key : GetTaskIds()) {
        if (!StartsWith(key, GetKindPrefix(kind)))
            continue;
        const int state = GetTaskState(key);
        if (any || (state != ITask::kPauseRequested && state != ITask::kPaused))
            return true;
    }
    return false;
}

// ---- Start operations ----

CTaskEnvironment CBLLTaskMgr::MakeEnvironment(bool withProgress) const {
    // Progress goes only to runs that report it (trials, translations and the unnamed text run
    // pass false). The placement's output type and folder flag are copied as they are at queue
    // time.
    CTaskEnvironment environment;
    environment.mainWindow = m_mainWindow ? m_mainWindow->GetHwnd() : nullptr;
    environment.context = m_engineContext;
    environment.progress = withProgress ? m_progress : nullptr;
    environment.errorLog = m_errorLog;
    environment.makePlayer = m_playerFactory;
    if (m_placement) {
        environment.outputType = m_placement->GetOutputType();
        environment.doneCreatDir = m_placement->GetDoneCreatDir();
    }
    return environment;
}

int CBLLTaskMgr::StartTextToVoiceTask(const CAnchorParam& segment, const CConvertSettings& settings, HWND window) {
    SetNotifyWindow(window);
    // The task gets a pointer to the member script rather than a copy of it.
    auto task = std::make_shared<CTaskConvert>(MakeEnvironment(true), settings);
    task->SetSpeechScript(&m_script);
    // The segment index in decimal is the id, for example index 3 gives "3"; the settings' mode
    // serves as the task kind.
    AddTask(StrFormat(L"%d", segment.segmentIndex), settings.m_mode, task);
    return 1;
}

int CBLLTaskMgr::StartTryListenTask(const CConvertSettings& settings, int source, int request, HWND window) {
    SetNotifyWindow(window);
    auto task = std::make_shared<CTaskTryListen>(MakeEnvironment(false), settings, source, request);
    task->SetSpeechScript(&m_script);
    AddTask(kTrialId, settings.m_mode, task);
    return 1;
}

int CBLLTaskMgr::StartVoiceToTextTask(const CMediaTextJob& job, const CConvertSettings& settings, HWND window) {
    SetNotifyWindow(window);
    // A voice task is keyed by its input path, and the task reads the shared media list through
    // the pointer it is given.
    auto task = std::make_shared<CTaskVoice>(MakeEnvironment(true), settings, job.path);
    task->SetMediaJobs(&m_mediaJobs);
    AddTask(job.path, settings.m_mode, task);
    return 1;
}

int CBLLTaskMgr::StartLongTextTask(const CLongTextJob& job, const CConvertSettings& settings, HWND window) {
    SetNotifyWindow(window);
    auto task = std::make_shared<CTaskLongConvert>(MakeEnvironment(true), settings, job.path);
    task->SetLongTextJobs(&m_longJobs);
    AddTask(job.path, settings.m_mode, task);
    return 1;
}

int CBLLTaskMgr::StartLongTextTryListenTask(const CLongTextJob& job, const CConvertSettings& settings, HWND window) {
    SetNotifyWindow(window);
    auto task = std::make_shared<CTaskLongTry>(MakeEnvironment(false), settings, job.path);
    task->SetLongTextJobs(&m_longJobs);
    AddTask(job.path, settings.m_mode, task);
    return 1;
}

int CBLLTaskMgr::StartTranslateTask(const std::wstring& key, const std::wstring& secondText, const std::wstring& appId,
                                    const std::wstring& appKey, const std::string& targetLanguage, int tries,
                                    HWND window) {
    SetNotifyWindow(window);
    CTaskTranslate::Request request;
    request.keyText = key;
    request.secondText = secondText;
    // The recognised text is copied from the job now; later edits to the job do not reach this
    // request.
    request.sourceText = m_mediaJobs.Get(key).extraText;
    request.targetLanguage = targetLanguage;
    request.appId = appId;
    request.appKey = appKey;
    request.tries = tries;
    AddTask(key, static_cast<int>(TaskKind::Translate),
            std::make_shared<CTaskTranslate>(MakeEnvironment(false), std::move(request)));
    return 1;
}

int CBLLTaskMgr::StartAllVoiceToTextTasks(HWND window) {
    // One copy of the context is taken here and used for every row started below.
    const CConvertSettings settings = GetTaskContext();
    for (int i = 0; i < m_mediaJobs.Count(); ++i) {
        const CMediaTextJob job = m_mediaJobs.GetAt(i);
        // The first row without an input path ends the loop; later rows are not started.
        if (job.path.empty())
            break;
        StartVoiceToTextTask(job, settings, window);
    }
    return 1;
}

int CBLLTaskMgr::StartAllLongTextTasks(HWND window) {
    const CConvertSettings settings = GetTaskContext();
    for (int i = 0; i < m_longJobs.Count(); ++i) {
        const CLongTextJob job = m_longJobs.GetAt(i);
        // As above, the first long-text row without a path ends the loop.
        if (job.path.empty())
            break;
        StartLongTextTask(job, settings, window);
    }
    return 1;
}

int CBLLTaskMgr::StartAllTextToVoiceTasks(HWND window) {
    // The count is read again on every pass.
    for (int i = 0; i < m_script.Count(); ++i)
        StartTextToVoiceTaskAt(i, window);
    return 1;
}

int CBLLTaskMgr::StartTextToVoiceTaskAt(int index, HWND window) {
    // Default settings in text mode are used here, not the stored task context.
    CConvertSettings settings;
    settings.m_mode = CConvertSettings::kModeText;
    return StartTextToVoiceTask(m_script.Get(index), settings, window);
}

int CBLLTaskMgr::StartTextToVoiceTaskWithoutProgress(const CConvertSettings& settings, HWND window) {
    SetNotifyWindow(window);
    auto task = std::make_shared<CTaskConvert>(MakeEnvironment(false), settings);
    task->SetSpeechScript(&m_script);
    AddTask(kUnnamedTextRunId, settings.m_mode, task);
    return 1;
}

// ---- Task context and speech script ----

void CBLLTaskMgr::SetTaskContext(const CConvertSettings& settings) {
    // The whole context is copied under the mutex, both in and out, so no caller ever holds a
    // reference to the member.
    std::lock_guard lock(m_contextMutex);
    m_taskContext = settings;
}

CConvertSettings CBLLTaskMgr::GetTaskContext() const {
    std::lock_guard lock(m_contextMutex);
    return m_taskContext;
}

void CBLLTaskMgr::GetSegment(int index, CAnchorParam& copy) const { copy = m_script.Get(index); }

void CBLLTaskMgr::SetSegment(int index, const CAnchorParam& segment) { m_script.Set(index, segment); }

void CBLLTaskMgr::SetSegments(const std::vector<CAnchorParam>& segments) { m_script.SetAll(segments); }

void CBLLTaskMgr::ClearSegments() { m_script.Clear(); }

int CBLLTaskMgr::GetSegmentCount() const { return m_script.Count(); }

int CBLLTaskMgr::RemoveSegment(int index) { return m_script.RemoveAt(index); }

int CBLLTaskMgr::PrepareScript() {
    m_script.Prepare();
    return 1;
}

// ---- Job lists ----

CMediaTextJob CBLLTaskMgr::GetVoiceJobAt(int index) const { return m_mediaJobs.GetAt(index); }
CMediaTextJob CBLLTaskMgr::GetVoiceJob(const std::wstring& key) const { return m_mediaJobs.Get(key); }
void CBLLTaskMgr::RemoveVoiceJobAt(int index) { m_mediaJobs.RemoveAt(index); }
void CBLLTaskMgr::RemoveVoiceJob(const std::wstring& key) { m_mediaJobs.Remove(key); }
void CBLLTaskMgr::ClearVoiceJobs() { m_mediaJobs.Clear(); }
int CBLLTaskMgr::GetVoiceJobCount() const { return m_mediaJobs.Count(); }
bool CBLLTaskMgr::SetVoiceJob(const std::wstring& key, const CMediaTextJob& job) { return m_mediaJobs.Set(key, job); }
int CBLLTaskMgr::IndexOfVoiceJob(const std::wstring& key) const { return m_mediaJobs.IndexOf(key); }
void CBLLTaskMgr::AddVoiceJob(const std::wstring& inputPath) { m_mediaJobs.Add(CMediaTextJob(inputPath)); }
void CBLLTaskMgr::ResetVoiceJobProgress(const std::wstring& key) { m_mediaJobs.SetProgress(key, 0.0); }

CLongTextJob CBLLTaskMgr::GetLongTextJobAt(int index) const { return m_longJobs.GetAt(index); }
CLongTextJob CBLLTaskMgr::GetLongTextJob(const std::wstring& key) const { return m_longJobs.Get(key); }
void CBLLTaskMgr::RemoveLongTextJobAt(int index) { m_longJobs.RemoveAt(index); }
void CBLLTaskMgr::RemoveLongTextJob(const std::wstring& key) { m_longJobs.Remove(key); }
void CBLLTaskMgr::ClearLongTextJobs() { m_longJobs.Clear(); }
int CBLLTaskMgr::GetLongTextJobCount() const { return m_longJobs.Count(); }
bool CBLLTaskMgr::SetLongTextJob(const std::wstring& key, const CLongTextJob& job) { return m_longJobs.Set(key, job); }
int CBLLTaskMgr::IndexOfLongTextJob(const std::wstring& key) const { return m_longJobs.IndexOf(key); }
void CBLLTaskMgr::AddLongTextJob(const std::wstring& inputPath) { m_longJobs.Add(CLongTextJob(inputPath)); }
void CBLLTaskMgr::ResetLongTextJobProgress(const std::wstring& key) { m_longJobs.SetProgress(key, 0.0); }

bool CBLLTaskMgr::UpdateVoiceItemProgress(int row, double fraction) {
    return UpdateItemProgress(m_mediaJobs, row, fraction);
}

bool CBLLTaskMgr::UpdateLongTextItemProgress(int row, double fraction) {
    return UpdateItemProgress(m_longJobs, row, fraction);
}

// ---- File and folder choice ----

const CBLLTaskMgr::ExtensionSet& CBLLTaskMgr::GetExtensions(const std::wstring& feature) const {
    // Any name other than the audio and video features, the empty name included, selects the
    // long-text set.
    if (feature == kFeatureAudio)
        return m_audioExtensions;
    if (feature == kFeatureVideo)
        return m_videoExtensions;
    return m_longTextExtensions;
}

bool CBLLTaskMgr::IsAcceptedExtension(const std::wstring& path, const std::wstring& feature) const {
    // Both sides are lowered in ASCII, so case never decides acceptance.
    std::wstring extension = GetFileExt(path);
    StrLowerAscii(extension);
    return GetExtensions(feature).count(extension) > 0;
}

std::unique_ptr<IFileDialog> CBLLTaskMgr::NewFileDialog(int pick, bool multiSelect) const {
    // Without dialogs no dialog is made; callers treat that as nothing chosen.
    if (!m_dialogs)
        return nullptr;
    std::unique_ptr<IFileDialog> dialog = m_dialogs->CreateFileDialog();
    if (dialog) {
        dialog->SetPickFolders(pick);
        dialog->SetMultiSelect(multiSelect);
        dialog->SetFileMustExist(true);
    }
    return dialog;
}

bool CBLLTaskMgr::BuildFileFilters(HWND owner, PathList& paths, const std::wstring& feature) {
    std::unique_ptr<IFileDialog> dialog = NewFileDialog(IFileDialog::kPickFiles, true);
    if (!dialog)
        return false;
    std::wstring all;
    // The "All Support" pattern joins the extensions in set order, each followed by ";":
    // {"mp3","wav"} gives "*.mp3;*.wav;".
    for (const std::wstring& extension : GetExtensions(feature))
        all += L"*." + extension + L";";
    dialog->AddFilter(L"All Support", all);
    if (feature == kFeatureAudio) {
        dialog->AddFilter(L"MP3", L"*.mp3");
        dialog->AddFilter(L"M4A", L"*.m4a");
        dialog->AddFilter(L"WAV", L"*.wav");
        dialog->AddFilter(L"AMR", L"*.amr");
    } else if (feature == kFeatureVideo) {
        dialog->AddFilter(L"MP4", L"*.mp4");
        dialog->AddFilter(L"AVI", L"*.avi");
        dialog->AddFilter(L"MPEG", L"*.mpeg");
        dialog->AddFilter(L"WMV", L"*.wmv");
    } else {
        dialog->AddFilter(L"TXT", L"*.txt");
        dialog->AddFilter(L"WORD", L"*.doc;*.docx");
    }
    // Paths are appended, so entries already in the list are kept and count toward the result.
    for (std::wstring& path : dialog->Show(owner))
        paths.push_back(std::move(path));
    return !paths.empty();
}

bool CBLLTaskMgr::PostImportFiles(std::unique_ptr<PathList> paths, const std::wstring& feature) const {
    // With no main window the target is null.
    const HWND target = m_mainWindow ? m_mainWindow->GetHwnd() : nullptr;
    const auto wParam = reinterpret_cast<WPARAM>(paths.get());
    const auto lParam = reinterpret_cast<LPARAM>(FileFeatureConstant(feature));
    // The message owns the list from here on, whether the post succeeds or not.
    return PostMessageWithPayload(target, WM_IMPORT_FILES, wParam, lParam, CMessagePayload::Adopt(std::move(paths)));
}

int CBLLTaskMgr::ChooseInputFiles(HWND owner, const std::wstring& feature) {
    auto paths = std::make_unique<PathList>();
    // When nothing is chosen the list is freed with its pointer and nothing is posted.
    if (!BuildFileFilters(owner, *paths, feature))
        return 0;
    // The post's result is not checked; the call returns 1 either way.
    PostImportFiles(std::move(paths), feature);
    return 1;
}

int CBLLTaskMgr::ChooseInputFolder(HWND owner, const std::wstring& feature) {
    std::unique_ptr<IFileDialog> dialog = NewFileDialog(IFileDialog::kPickFolders, true);
    if (!dialog)
        return 0;
    // Each chosen folder is walked; the list is posted even when the walk finds no file.
    const PathList folders = dialog->Show(owner);
    if (folders.empty())
        return 0;
    auto paths = std::make_unique<PathList>();
    for (const std::wstring& folder : folders)
        CollectFilesRecursive(folder, *paths);
    PostImportFiles(std::move(paths), feature);
    return 1;
}

int CBLLTaskMgr::AddDroppedFiles(const std::vector<std::wstring>& drop, const std::wstring& feature) {
    auto paths = std::make_unique<PathList>();
    // Paths after the first empty one in the drop are ignored.
    for (const std::wstring& path : drop) {
        if (path.empty())
            break;
        CollectFilesRecursive(path, *paths);
    }
    if (paths->empty())
        return 0;
    PostImportFiles(std::move(paths), feature);
    return 1;
}

int CBLLTaskMgr::ChooseBgmFile(HWND owner) {
    PathList paths;
    // A cancel leaves the list empty and returns 1 with nothing changed.
    BuildFileFilters(owner, paths, kFeatureAudio);
    if (paths.size() > 1)
        return 0;
    if (!paths.empty() && m_mainWindow)
        m_mainWindow->GetPageLogic().SetBgmPath(paths.front());
    return 1;
}

int CBLLTaskMgr::ChooseOutputFolder(HWND owner) {
    std::unique_ptr<IFileDialog> dialog = NewFileDialog(IFileDialog::kPickFolders, false);
    // A missing dialog is treated like a cancel.
    const PathList chosen = dialog ? dialog->Show(owner) : PathList();
    if (!chosen.empty() && m_placement)
        m_placement->SetChosenOutputFolder(TrimTrailingSlash(chosen.front()));
    // Without a main window the lists are not touched, but the chosen folder is already stored.
    if (!m_mainWindow)
        return 1;
    for (OutputFolderList which : kOutputFolderLists) {
        IComboBox* list = m_mainWindow->GetOutputFolderList(which);
        if (!chosen.empty()) {
            // Entry data 0 is the list's custom folder.
            SelectComboItemByData(list, 0, false);
            m_mainWindow->SetShownOutputFolderData(which, 0);
        } else {
            SelectComboItemByData(list, m_mainWindow->GetShownOutputFolderData(which), false);
        }
    }
    // The combos are refreshed only after each list's entry has been chosen above.
    if (m_placement)
        m_mainWindow->GetPageLogic().UpdateOutputFolderCombos(m_placement->GetOutputFolder());
    return 1;
}

// A path that is not a folder is appended only if it exists; a missing path adds nothing.
void CBLLTaskMgr::CollectFilesRecursive(const std::wstring& path, PathList& paths) {
    if (path.empty())
        return;
    if (!PathIsDir(path)) {
        if (PathIsExist(path))
            paths.push_back(path);
        return;
    }
    std::wstring folder = path;
    // The trailing slash is dropped so joined entries do not get a double slash; a lone "/" is
    // kept.
    if (folder.size() > 1 && folder.back() == L'/')
        folder.pop_back();
    const UniqueDir dir(::opendir(PathToSystem(folder).c_str()));
    if (!dir)
        return;
    // Every name is read before any is examined or walked.
    PathList entries;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        entries.push_back(folder + L"/" + Utf82Unicode(name));
    }
    for (const std::wstring& entry : entries) {
        struct stat info {};
        // lstat does not follow links, so a link to a folder is reported as a link and never
        // walked; an entry that cannot be examined is skipped.
        if (::lstat(PathToSystem(entry).c_str(), &info) != 0)
            continue;
        if (S_ISDIR(info.st_mode)) {
            CollectFilesRecursive(entry, paths);
        } else if (!S_ISLNK(info.st_mode) || (PathIsExist(entry) && !PathIsDir(entry))) {
            // A link counts only as the file it names: never as a folder, so no loop is walked.
            paths.push_back(entry);
        }
    }
}
