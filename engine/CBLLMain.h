#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/CAnchorParam.h"
#include "engine/CBLLConfigFile.h"
#include "engine/CBLLUsageEvents.h"
#include "engine/CCommonSettings.h"
#include "engine/CConvertSettings.h"
#include "engine/CErrorLog.h"
#include "engine/CExportResult.h"
#include "engine/CBLLTaskMgr.h"
#include "engine/CRefetchNotifyingContext.h"
#include "engine/IOutputPlacement.h"
#include "engine/TaskKind.h"
#include "engine/IProgressHandler.h"
#include "foundation/CStateUtil.h"
#include "net/CCloudCredentials.h"
#include "platform/win/WinTypes.h"

class CBLLAccount;
class CTaskResult;
class IMediaListView;
class CDalAnchorArray;
class IBusyDialog;
class IEngineDialogs;
class IMainWindow;
class IProgressDialog;
class IWaitBox;

// The one business object of the program: the page logic forwards every conversion request to
// it. It owns the credentials, the voice catalogue, the settings file, the run settings, the
// task manager and the engine's dialogs, keeps the run-state bits that say which run is under
// way, and turns worker progress into window messages.
//
// Threads: everything runs on the UI thread, except the IProgressHandler callbacks, which run on
// a pool worker and only read the window handles and the locked job lists, and send messages.
// Failures: a failed credential fetch at start-up shows "获取服务器数据失败！" and ends the process
// with -1 (through the exit hook); catalogue and settings failures leave the defaults.
// The process-wide object lives until the process ends; tests make their own with injected
// services.
class CBLLMain : public CStateUtil, public IProgressHandler, public IOutputPlacement {
public:
    // Run-state bits.
    static constexpr uint32_t kStateQuitPending = 0x1;
    static constexpr uint32_t kStateSingleVoiceRun = 0x2;
    static constexpr uint32_t kStateMultiVoiceRun = 0x4;
    static constexpr uint32_t kStateMediaRow = 0x8;
    static constexpr uint32_t kStateMediaList = 0x10;
    static constexpr uint32_t kStateTrial = 0x20;
    static constexpr uint32_t kStateTranslating = 0x40;
    static constexpr uint32_t kStateLongText = 0x200;

    // What the business object needs of the world around it. Empty hooks take the program's own
    // behaviour; tests replace them.
    struct Services {
        IEngineDialogs* dialogs = nullptr;  // borrowed; required before Init
        CBLLAccount* account = nullptr;     // borrowed; null: the process-wide wrapper
        // Ends the process at once with the code (no settings saved). Empty: _exit.
        std::function<void(int)> exitProcess;
        // Initialise and terminate the audio library, once each. Empty: PortAudio's own.
        std::function<int()> initAudio;
        std::function<void()> terminateAudio;
        // Shuts the computer down after a run; true when the request was accepted. Empty: the
        // system's own request.
        std::function<bool()> shutdownComputer;
        // Opens an http or https address in the desktop's browser; true when that was started.
        // Empty: "xdg-open" with the address as its one argument.
        std::function<bool(const std::wstring& url)> openUrl;
    };

    // A trial request that arrived while another trial was stopping; source -1: none.
    struct PendingTrial {
        int request = 0;
        int source = -1;
        CAnchorParam voiceUse;
    };

    // The process-wide object, made on the first call with the program's own services (the
    // window kit sets its dialogs with SetServices before Init). UI thread only.
    static CBLLMain& GetInstance();

    CBLLMain();
    explicit CBLLMain(Services services);
    ~CBLLMain() override;
    CBLLMain(const CBLLMain&) = delete;
    CBLLMain& operator=(const CBLLMain&) = delete;

    void SetServices(Services services);

    // Stores the main window (borrowed; it outlives the engine's use of it) and hands it to the
    // task manager. Returns 1.
    int SetMainWnd(IMainWindow* mainWindow);
    IMainWindow* GetMainWnd() const { return m_mainWnd; }

    // Start-up: credentials, catalogue, settings, hidden busy dialog. Runs once; a second call
    // does nothing. The audio library is initialised by StartAudio.
    void Init();
    // Starts the audio library's initialisation on a thread of its own (it opens every sound
    // plugin the system configures, a large part of a start, beside which the window's start is
    // slower); the program calls it once its main window is on the screen. Once per process:
    // later calls do nothing. Any thread.
    void StartAudio() const;
    // Waits for the audio library's initialisation, starting it when nothing has yet; true when
    // it is initialised. Any thread, after Init; players and the output-device check call it first.
    bool WaitForAudio() const;
    // Quits now, or, while a worker is active or paused, marks the quit pending, stops every task
    // and shows the busy dialog; the run completion calls Exit again when the pool is idle.
    void Exit();

    // Busy overlay over the main window, with the busy dialog's reason.
    void ShowBusy(int reason);
    void HideBusy();
    // The page logic puts the settings into the controls; 1.
    int LoadSettingsToUi();
    // The page logic reads the controls back; the settings file is written. 1.
    int SaveSettings();

    // The caret the page logic reports: role -1 the single-voice editor, n role row n.
    void SetCaret(int role, int position) {
        m_caretRole = role;
        m_caretPosition = position;
    }
    int GetCaretRole() const { return m_caretRole; }
    int GetCaretPosition() const { return m_caretPosition; }

    // Whether the voice picker is open: set by its opener and by its close; nothing reads it.
    void SetVoicePickerOpen(int open) { m_voicePickerOpen = open; }
    int GetVoicePickerOpen() const { return m_voicePickerOpen; }

    int GetServerDataFlag() const { return m_serverData; }
    const CCommonSettings& GetCommonSettings() const { return m_common; }
    void SetCommonSettings(const CCommonSettings& common);
    CConvertSettings& GetRunSettings() { return m_runSettings; }
    CBLLConfigFile& GetConfigFile() { return m_configFile; }
    std::shared_ptr<CDalAnchorArray> GetCatalogue() const { return m_catalogue; }
    CCloudCredentials& GetCredentials() { return m_credentials; }
    // What the tasks read of the engine (credentials, tokens, gateways).
    IEngineContext& GetEngineContext() { return m_engineContext; }
    CExportResult& GetExportResult() { return m_exportResult; }
    const PendingTrial& GetPendingTrial() const { return m_pendingTrial; }
    CBLLTaskMgr& GetTaskMgr() { return m_taskMgr; }
    IBusyDialog* GetBusyDialog() const { return m_busyDialog.get(); }

    // Progress of the workers (pool worker thread): sent to the progress dialog or main window.
    bool OnProgress(int percent) override;
    bool OnVoiceItemProgress(const std::wstring& key, int done, int total) override;
    bool OnVoiceItemProgressCapped(const std::wstring& key, int done, int total) override;
    bool OnLongTextItemProgress(const std::wstring& key, int done, int total) override;

    // Guards of the start operations. Each answers whether the start may go on; when it may
    // not, it has already done what the refusal does: a stop request of the running kind with the
    // busy overlay ("正在停止转换..."), or a tip box.
    // A text run: a running text run is stopped; a trial refuses it.
    bool GuardTextToVoice();
    // The audio/video list, and the long-text list: a running run of the list is stopped.
    bool GuardVoiceToTextList();
    bool GuardLongTextList();
    // Removing a file while an audio/video task is registered is refused.
    bool GuardRemoveFile();
    // A long-text trial while the long-text list converts is refused.
    bool GuardLongTextTrial();
    // Any trial while a trial is under way (bit 0x20): every trial is stopped, and with showTip
    // "正在停止其他试听音频..." is shown.
    bool GuardTrial(bool showTip);

    // Output placement, as the task manager copies it into every task it queues.
    int GetOutputType() const override { return m_common.outputType; }
    int GetDoneCreatDir() const override { return m_common.doneCreatDir; }
    std::wstring GetOutputFolder() const override { return m_runSettings.m_outputFolder; }
    void SetChosenOutputFolder(const std::wstring& folder) override;

    // The run's "Error.log"; the credentials are registered as its secrets once fetched.
    CErrorLog& GetErrorLog() { return m_errorLog; }

    // ---- Runs, their completion, page operations and file-list commands (UI thread) ----

    // Text page: starts a single- or multi-voice run and runs the progress dialog until it ends;
    // while a text run is registered the click stops it instead.
    void StartTextToVoice();
    // The progress dialog's cancel or close: stops the registered text run; never starts one.
    void StopTextToVoice();
    // Inserts a marker at the caret of the text box that last held it; a pause "[%s]".
    void InsertTextAtCaret(const std::wstring& marker);
    void InsertPause(const std::wstring& seconds);

    // Audio/video list: start or stop the whole list; a row's button (returns its new action).
    void StartVoiceToText();
    int StartVoiceToTextItem(int row, const std::wstring& key, int action);
    // Removes a row of the long-text ("LONG_TEXT") or audio/video list after asking.
    bool RemoveFile(int row, const std::wstring& feature);
    // Long-text list: start or stop the whole list; a row's button (returns its new action).
    void StartLongText();
    int StartLongTextItem(int row, const std::wstring& key, int action);

    // Trial listening: of a voice use (sources 0 and 4) or a role row (source 1); 1 when queued.
    int TryListenAnchor(int request, int source, const CAnchorParam& voiceUse);
    // Drops a pending trial and stops a running one; true when none was under way.
    bool StopTryListen(bool showTip);
    void TryListenText();
    void TryListenLongText();
    // The sample sentence for a voice whose text is empty, by its acoustic description.
    static std::wstring TrialSampleSentence(const CDalAnchor& voice);

    // Completion handlers of the engine's window messages.
    int OnTryListenState(WPARAM source, LPARAM value);
    // Updates the row and the export result; the caller frees the record. 1 when it is missing.
    int OnTaskDone(const CTaskResult* record, IMediaListView* adapter);
    // Updates the row; frees the record.
    int OnTaskStarted(std::unique_ptr<CTaskResult> record, LPARAM lParam);
    // A translation applies its text to its row; a failure's reason is kept for the run's end,
    // which shows it. 1 when nothing was applied; frees the record.
    int OnTranslateDone(std::unique_ptr<CTaskResult> record);
    // The pool has no active worker: ends the run (bits, progress dialog, usage, summary, quit).
    int OnAllTasksFinished(const CConvertSettings* settings, LPARAM lParam);
    // The main window's map for the engine's messages: true when the message is one of them.
    // A record carried by a sent message is freed here exactly once.
    bool HandleEngineMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

    // The text page's music, delays, output folder and name prefix into the speech script.
    void PrepareScriptOptions();
    void OpenOutputFolder(HWND owner);
    int ChooseBgmFile();
    int ChooseOutputFolder();
    // A voice chosen in the picker: mode 0 adds a role, 1 changes a role's voice, else the
    // single-voice page's voice.
    void UseAnchor(const CDalAnchor& voice, const CAnchorLabel& emotion, int mode, int row);

    // File lists: add files, a folder or a drop to the list of the shown page; empty a list;
    // whether the page may change now.
    int AddFiles();
    int AddFolder();
    int AddDroppedFiles(const std::vector<std::wstring>& drop);
    int RemoveAllFiles(const std::wstring& feature);
    bool CanSwitchModule();

    // No page offers these yet. A translation of a transcribed row under a wait box that the
    // completion closes (its cancel asks before the translation is stopped); the edited text of
    // a row saved as its transcript and converted into its output again. 0 when refused, and
    // when the text or its output was not written (a tip says so; no success box).
    int StartTranslate(const std::wstring& key, const std::wstring& secondText, const std::wstring& appId,
                       const std::wstring& appKey, const std::string& targetLanguage);
    int SaveEditedText(const std::wstring& key, const std::wstring& text);

private:
    // A tip box over the best owner ("提示", no icon); its result.
    int ShowTip(const std::wstring& firstLine, const std::wstring& secondLine,
                const std::wstring& cancelText = std::wstring());
    CBLLAccount& Account() const;
    HWND MainHwnd() const;
    // A registered task of the kind means the click is a stop: busy overlay, every task of the
    // kind asked to stop; true then.
    bool StopRunningKind(TaskKind kind);
    // Sends a row's percent to the main window; a missing row is sent as -1, which it ignores.
    bool SendRowProgress(UINT message, int row, double fraction);
    // Every credential and service key becomes a secret of the error log. UI thread, or the
    // worker that has just fetched the credentials again.
    void RegisterSecrets();

    // Run helpers.
    CAnchorParam MakeSingleVoiceSegment(bool sampleWhenEmpty) const;
    // The feature of a list command, from the left bar: "AUDIO", "VIDEO" or "LONG_TEXT".
    std::wstring ListFeature() const;
    HWND BestOwner() const;
    // A row's button: true when the row is to start now (its output folder is ready); else
    // answer holds the row's next action (a cancel has stopped the row's task).
    bool RowClickStarts(const std::wstring& key, int action, TaskKind kind, uint32_t listRun, int* answer);
    // While any of the run bits is set: the running box, and true.
    bool RefusedWhileRunning(uint32_t bits);
    // Removes every run bit whose kind has no queued task; returns the bits it removed.
    uint32_t ClearIdleRunBits();
    // The optional shutdown after a run, asked for before anything ends; true when it was
    // accepted, and only then does the program quit.
    bool ShutdownAfterRun();
    // The summary box of a list run; false when it ended with nothing to report.
    bool ShowListSummary();
    void ShowSingleSummary();
    void OpenCustomerService();
    // The failed-files box of a translation that failed, once; nothing after a success or a stop.
    void ShowTranslationFailure();
    // A new run's export result, and no output folder of its own yet.
    void ResetRunResult();
    // Where the summary's folder button goes: the folder of the run's first file output when
    // the outputs went next to their inputs (outputType 0), else the output folder.
    void OpenRunOutputFolder();

    Services m_services;
    bool m_initialised = false;
    // Set once by StartAudio, under m_audioOnce; read only after m_audioOnce has been passed, and
    // each waiter waits on its own copy.
    mutable std::once_flag m_audioOnce;
    mutable std::shared_future<int> m_audioStart;
    mutable std::atomic<bool> m_audioStarted{false};

    int m_caretRole = 0;
    int m_caretPosition = 0;
    int m_voicePickerOpen = 0;
    IMainWindow* m_mainWnd = nullptr;
    std::atomic<HWND> m_mainHwnd{nullptr};  // read by the progress callbacks
    std::shared_ptr<CDalAnchorArray> m_catalogue;
    CCloudCredentials m_credentials;
    // A refetch by a worker registers the new values as secrets of the error log.
    CRefetchNotifyingContext m_engineContext{&m_credentials, [this] { RegisterSecrets(); }};
    CErrorLog m_errorLog{CErrorLog::DefaultPath()};
    CBLLTaskMgr m_taskMgr;  // borrows the context, the log and the credentials above
    CConvertSettings m_runSettings;
    CBLLConfigFile m_configFile;
    CCommonSettings m_common;
    int m_serverData = 0;
    PendingTrial m_pendingTrial;
    std::unique_ptr<IProgressDialog> m_progressDialog;
    std::atomic<HWND> m_progressHwnd{nullptr};  // read by the progress callbacks
    CExportResult m_exportResult;
    std::wstring m_runOutputFolder;  // the folder of the run's first file output; empty: none
    std::unique_ptr<IBusyDialog> m_busyDialog;
    std::unique_ptr<IWaitBox> m_waitBox;
    // The last translation's failure, kept from its record until its run ends.
    struct TranslationFailure {
        std::wstring key;
        std::wstring reason;
    };
    std::optional<TranslationFailure> m_translationFailure;
    CBLLUsageEvents m_usageEvents;
    bool m_inProgressModal = false;  // the progress dialog's modal loop is on the stack
};
