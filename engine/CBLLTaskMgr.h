#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "engine/CConvertSettings.h"
#include "engine/CLockedTaskList.h"
#include "engine/CSpeechScript.h"
#include "engine/CTaskEnvironment.h"
#include "engine/CTaskPool.h"

class CAnchorParam;
class CErrorLog;
class IEngineContext;
class IEngineDialogs;
class IFileDialog;
class IMainWindow;
class IOutputPlacement;
class IProgressHandler;

// The engine's task manager: a pool of at most one active worker that also holds what the tasks
// share (the task context, the speech script and both job lists), creates the task of every
// feature with what it needs, queues it under its kind's prefix and id, and runs the file and
// folder choices with which the user adds input files, background music and the output folder.
//
// Threads: everything runs on the UI thread, except IsAcceptedExtension, which the import
// dialog also calls from its own thread (the extension sets are filled at construction and only
// read afterwards). The task context is copied in and out under its mutex; the job lists and the
// speech script lock themselves; the tasks work on their own copies of the settings.
// Ownership: the window, dialogs, engine context, error log, progress handler and output
// placement are borrowed and outlive the manager; tasks are shared with the pool. The
// destructor stops and joins every task before the script and the lists go.
class CBLLTaskMgr : public CTaskPool {
public:
    using PathList = std::vector<std::wstring>;

    // Extensions of a feature's file-type rows, lower case, in ascending order.
    using ExtensionSet = std::set<std::wstring>;

    CBLLTaskMgr();
    ~CBLLTaskMgr() override;

    // What the tasks and the file choosers need; set by the business object before any start.
    int SetMainWnd(IMainWindow* mainWindow);
    void SetDialogs(IEngineDialogs* dialogs) { m_dialogs = dialogs; }
    void SetProgressHandler(IProgressHandler* handler) { m_progress = handler; }
    void SetEngineContext(IEngineContext* context) { m_engineContext = context; }
    void SetErrorLog(CErrorLog* errorLog) { m_errorLog = errorLog; }
    void SetOutputPlacement(IOutputPlacement* placement) { m_placement = placement; }
    // How a trial makes its player; empty: no trial can play.
    void SetPlayerFactory(PcmPlayerFactory factory) { m_playerFactory = std::move(factory); }

    // ---- Task keys ----
    // The prefix of a kind ("text|", "long_text|", "voice|", "translate|", "trylisten|",
    // "initInfo|"); empty for other numbers.
    static std::wstring GetKindPrefix(int kind);
    static std::wstring MakeTaskKey(const std::wstring& id, int kind);
    void AddTask(const std::wstring& id, int kind, std::shared_ptr<ITask> task);
    void StopTask(const std::wstring& id, int kind);
    // Stops the task and waits, at most bound, until a run that had started has ended (serving
    // incoming sends meanwhile: its last report is one); true when no run of it goes on. UI
    // thread.
    bool StopTaskAndWait(const std::wstring& id, int kind, std::chrono::milliseconds bound);
    bool HasTask(const std::wstring& id, int kind) const;
    void PauseTask(const std::wstring& id, int kind);
    void ResumeTask(const std::wstring& id, int kind);
    // Every queued task of the kind, in the order of the ids.
    void StopTasksOfKind(int kind);
    void PauseTasksOfKind(int kind);
    void ResumeTasksOfKind(int kind);
    // Whether a task of the kind is queued; without any, a task that is only paused (or only
    // asked to pause) does not count.
    bool IsKindActive(int kind, bool any) const;

    // ---- Start operations: each sets the pool's notify window, makes and queues the task; 1 ----
    // A text run of the speech script, under the segment's index.
    int StartTextToVoiceTask(const CAnchorParam& segment, const CConvertSettings& settings, HWND window);
    // A trial of the speech script, under "试听": source and request as CTaskTryListen takes them.
    int StartTryListenTask(const CConvertSettings& settings, int source, int request, HWND window);
    int StartVoiceToTextTask(const CMediaTextJob& job, const CConvertSettings& settings, HWND window);
    int StartLongTextTask(const CLongTextJob& job, const CConvertSettings& settings, HWND window);
    int StartLongTextTryListenTask(const CLongTextJob& job, const CConvertSettings& settings, HWND window);
    // A translation of the audio/video job's recognised text (its extraText), under the key.
    int StartTranslateTask(const std::wstring& key, const std::wstring& secondText, const std::wstring& appId,
                           const std::wstring& appKey, const std::string& targetLanguage, int tries, HWND window);
    // Every row of the list in order with a copy of the task context, up to the first job
    // without an input path.
    int StartAllVoiceToTextTasks(HWND window);
    int StartAllLongTextTasks(HWND window);
    // No feature calls these: a text run of every segment, or of segment i, with default
    // settings; a text run without progress under the id "文字转语音".
    int StartAllTextToVoiceTasks(HWND window);
    int StartTextToVoiceTaskAt(int index, HWND window);
    int StartTextToVoiceTaskWithoutProgress(const CConvertSettings& settings, HWND window);

    // ---- Task context ----
    void SetTaskContext(const CConvertSettings& settings);
    CConvertSettings GetTaskContext() const;

    // ---- Speech script ----
    void GetSegment(int index, CAnchorParam& copy) const;
    void SetSegment(int index, const CAnchorParam& segment);
    void SetSegments(const std::vector<CAnchorParam>& segments);
    void ClearSegments();
    int GetSegmentCount() const;
    int RemoveSegment(int index);
    // Prepares the script for the task context's run (its SSML bodies); 1.
    int PrepareScript();
    CSpeechScript& GetSpeechScript() { return m_script; }

    // ---- Job lists ----
    CMediaTextJob GetVoiceJobAt(int index) const;
    CMediaTextJob GetVoiceJob(const std::wstring& key) const;
    void RemoveVoiceJobAt(int index);
    void RemoveVoiceJob(const std::wstring& key);
    void ClearVoiceJobs();
    int GetVoiceJobCount() const;
    bool SetVoiceJob(const std::wstring& key, const CMediaTextJob& job);
    int IndexOfVoiceJob(const std::wstring& key) const;
    void AddVoiceJob(const std::wstring& inputPath);
    void ResetVoiceJobProgress(const std::wstring& key);

    CLongTextJob GetLongTextJobAt(int index) const;
    CLongTextJob GetLongTextJob(const std::wstring& key) const;
    void RemoveLongTextJobAt(int index);
    void RemoveLongTextJob(const std::wstring& key);
    void ClearLongTextJobs();
    int GetLongTextJobCount() const;
    bool SetLongTextJob(const std::wstring& key, const CLongTextJob& job);
    int IndexOfLongTextJob(const std::wstring& key) const;
    void AddLongTextJob(const std::wstring& inputPath);
    void ResetLongTextJobProgress(const std::wstring& key);

    CMediaTextJobList& GetVoiceJobs() { return m_mediaJobs; }
    CLongTextJobList& GetLongTextJobs() { return m_longJobs; }

    // Stores the row's progress (fraction 0..1); true when its whole percent changed. False for
    // an empty list, a row out of range or more than 100 percent (nothing stored).
    bool UpdateVoiceItemProgress(int row, double fraction);
    bool UpdateLongTextItemProgress(int row, double fraction);

    // ---- File and folder choice (UI thread; each blocks while its dialog is open) ----
    // Input files of a feature: posts WM_IMPORT_FILES with the chosen paths; 0 when none.
    int ChooseInputFiles(HWND owner, const std::wstring& feature);
    // Every file below the chosen folders: posts WM_IMPORT_FILES (also when they hold none); 0
    // when no folder was chosen.
    int ChooseInputFolder(HWND owner, const std::wstring& feature);
    // Every file of a drop, folders walked, up to the first empty path: posts WM_IMPORT_FILES; 0
    // when it held none.
    int AddDroppedFiles(const std::vector<std::wstring>& drop, const std::wstring& feature);
    // One music file into the current page's music path; 0 (nothing changed) for several.
    int ChooseBgmFile(HWND owner);
    // The output folder: a chosen one becomes the run settings' folder (outputType 1) and every
    // output-folder list shows its custom entry; a cancel puts each list back on the entry it
    // showed. The lists are then refreshed from the run settings' folder. 1.
    int ChooseOutputFolder(HWND owner);

    // Runs the open-file dialog with the feature's filters ("All Support" first) for several
    // existing files and appends the chosen paths; true when the list is not empty.
    bool BuildFileFilters(HWND owner, PathList& paths, const std::wstring& feature);
    // Whether the path's extension (any case) belongs to the feature ("AUDIO", "VIDEO", any
    // other name: long text). Any thread.
    bool IsAcceptedExtension(const std::wstring& path, const std::wstring& feature) const;
    // A file that exists is appended; a folder is walked (hidden entries included, "." and ".."
    // skipped) and every file below it appended. Symbolic links met inside a folder are never
    // followed into folders, so a link loop ends; a link to a file is appended as a file.
    static void CollectFilesRecursive(const std::wstring& path, PathList& paths);

    const ExtensionSet& GetExtensions(const std::wstring& feature) const;

private:
    // The environment of a task queued now: the window, context, log, player, and the output
    // placement's two settings as they are now.
    CTaskEnvironment MakeEnvironment(bool withProgress) const;
    std::unique_ptr<IFileDialog> NewFileDialog(int pick, bool multiSelect) const;
    // Posts the list to the main window; false (list freed) when it could not be posted.
    bool PostImportFiles(std::unique_ptr<PathList> paths, const std::wstring& feature) const;

    IProgressHandler* m_progress = nullptr;
    CConvertSettings m_taskContext;  // guarded by m_contextMutex
    CSpeechScript m_script;
    CMediaTextJobList m_mediaJobs;
    CLongTextJobList m_longJobs;
    mutable std::mutex m_contextMutex;
    IMainWindow* m_mainWindow = nullptr;
    const ExtensionSet m_audioExtensions;
    const ExtensionSet m_videoExtensions;
    const ExtensionSet m_longTextExtensions;

    IEngineDialogs* m_dialogs = nullptr;
    IEngineContext* m_engineContext = nullptr;
    CErrorLog* m_errorLog = nullptr;
    IOutputPlacement* m_placement = nullptr;
    PcmPlayerFactory m_playerFactory;
};
