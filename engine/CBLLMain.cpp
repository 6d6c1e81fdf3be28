/*
 * Builds the business object and wires its task manager to the dialogs, engine context, error log
 * and itself as output placement. Init starts the program: it fetches credentials, registers them
 * as error-log secrets, loads the catalogue and the settings file, and makes a hidden busy dialog.
 * The audio library is started once, on a thread of its own, and players and the destructor wait
 * on that shared result. Worker progress reaches the windows as sent messages, through the atomic
 * window handles. Exit either quits at once or marks the quit pending. The guards decide whether a
 * start may go on, or turn the click into a stop.
 */
#include "engine/CBLLMain.h"

#include <unistd.h>

#include <portaudio.h>

#include <algorithm>

#include "engine/CBLLAccount.h"
#include "engine/CDalAnchorArray.h"
#include "engine/EngineMessages.h"
#include "engine/TaskKind.h"
#include "engine/IBusyDialog.h"
#include "engine/IDialogStack.h"
#include "engine/IEngineDialogs.h"
#include "engine/IMainWindow.h"
#include "engine/IPageLogic.h"
#include "engine/IProgressDialog.h"
#include "engine/IWaitBox.h"
#include "foundation/ITipBox.h"
#include "media/AudioLibraryMessages.h"
#include "media/CPlayPcm.h"
#include "foundation/PathHelpers.h"
#include "foundation/ProductDataFolder.h"
#include "foundation/StrConvert.h"
#include "foundation/SystemActions.h"
#include "net/CServiceSettings.h"
#include "platform/account/CAccountService.h"
#include "platform/win/WinMessages.h"

namespace {

constexpr wchar_t kTipTitle[] = L"提示";
constexpr wchar_t kOkText[] = L"确定";

// A null account gives a null service; the credentials and the catalogue are both built from this.
CAccountService* ServiceOf(CBLLAccount* account) { return account ? account->GetService() : nullptr; }

}  // namespace

CBLLMain& CBLLMain::GetInstance() {
    // Never deleted: the object lives until the process ends, and nothing may run its
    // destructor while a window could still call it.
    static CBLLMain* s_instance = new CBLLMain();
    return *s_instance;
}

// Every hook is empty here, so the program's own behaviour is used, and a null account makes
// Account() use CBLLAccount::Instance().
CBLLMain::CBLLMain() : CBLLMain(Services()) {}

CBLLMain::CBLLMain(Services services)
    : m_services(std::move(services)),
      m_credentials(ServiceOf(m_services.account)),
      m_usageEvents(m_services.account) {
    // The task manager only borrows these pointers, so they must outlive it; passing this makes
    // each queued task copy its output type and folder from GetOutputType and GetOutputFolder.
    m_taskMgr.SetDialogs(m_services.dialogs);
    m_taskMgr.SetEngineContext(&m_engineContext);
    m_taskMgr.SetErrorLog(&m_errorLog);
    m_taskMgr.SetOutputPlacement(this);
    // The audio library is initialised by Init for the whole process; players never do it, but
    // wait until it is done.
    m_taskMgr.SetPlayerFactory([this] {
        WaitForAudio();
        return std::make_unique<CPlayPcm>();
    });
}

CBLLMain::~CBLLMain() {
    // Tasks may use the dialogs' windows and the credentials: stop them first.
    m_taskMgr.StopAll(true);
    // Cleared before the dialog is destroyed, so a progress callback on a worker reads null rather
    // than the handle of a destroyed window.
    m_progressHwnd.store(nullptr);
    m_progressDialog.reset();
    m_busyDialog.reset();
    m_waitBox.reset();
    // A library that was never started is not started to be terminated.
    if (m_audioStarted.load() && WaitForAudio()) {
        if (m_services.terminateAudio)
            m_services.terminateAudio();
        else
            Pa_Terminate();
    }
}

void CBLLMain::StartAudio() const {
    // Only the first caller runs the lambda; a concurrent caller waits until it returns, which is
    // only as long as launching the thread. m_audioStart is assigned before m_audioStarted is set.
    std::call_once(m_audioOnce, [this] {
        // Without a hook, the library's messages are quieted first and Pa_Initialize's code is
        // returned, where 0 means success.
        std::function<int()> initAudio = m_services.initAudio ? m_services.initAudio : [] {
            QuietAudioLibraryMessages();
            return int(Pa_Initialize());
        };
        // std::launch::async forces a new thread, and share() lets several waiters each hold a
        // copy and call get.
        m_audioStart = std::async(std::launch::async, std::move(initAudio)).share();
        m_audioStarted.store(true);
    });
}

bool CBLLMain::WaitForAudio() const {
    StartAudio();
    const std::shared_future<int> start = m_audioStart;
    // get blocks until the start has finished; a start that returned, say, -1 makes this false, so
    // the destructor then skips termination.
    return start.valid() && start.get() == 0;
}

void CBLLMain::SetServices(Services services) {
    // The account is taken at construction: the credentials already use it.
    services.account = m_services.account;
    m_services = std::move(services);
    m_taskMgr.SetDialogs(m_services.dialogs);
}

int CBLLMain::SetMainWnd(IMainWindow* mainWindow) {
    m_mainWnd = mainWindow;
    // Stored atomically because the progress callbacks read it from pool workers.
    m_mainHwnd.store(mainWindow ? mainWindow->GetHwnd() : nullptr);
    m_taskMgr.SetMainWnd(mainWindow);
    return 1;
}

CBLLAccount& CBLLMain::Account() const { return m_services.account ? *m_services.account : CBLLAccount::Instance(); }

HWND CBLLMain::MainHwnd() const { return m_mainHwnd.load(); }

void CBLLMain::RegisterSecrets() {
    // Each UTF-8 value is converted to wide text before it is added; the engine context calls this
    // again after a worker refetches the credentials.
    const auto add = [this](const std::string& value) { m_errorLog.AddSecret(Utf82Unicode(value)); };
    for (const CAliAccountSet* set : {&m_credentials.first, &m_credentials.second}) {
        add(set->AccessKeyID);
        add(set->AccessKeySecret);
        add(set->Appkey);
        add(set->EnAppkey);
    }
    add(m_credentials.BaiduAppID);
    add(m_credentials.BaiduSecretKey);
    add(m_credentials.BaiduAPIKey);
    const std::shared_ptr<const CServiceSettings> settings = CServiceSettings::Current();
    add(settings->appServerKey);
    add(settings->webServiceKey);
    add(settings->reportKey);
}

void CBLLMain::SetCommonSettings(const CCommonSettings& common) {
    m_common = common;
    // The engine context keeps its own copy of doneCreatDir, so common settings must change
    // through here to keep both in step.
    m_engineContext.SetDoneCreatDir(common.doneCreatDir);
}

int CBLLMain::ShowTip(const std::wstring& firstLine, const std::wstring& secondLine, const std::wstring& cancelText) {
    IEngineDialogs* dialogs = m_services.dialogs;
    // Without dialogs nothing is shown, and the call answers as a close.
    if (!dialogs)
        return ITipBox::kClose;
    return dialogs->GetTipBox().ShowTip(dialogs->GetDialogStack().BestOwner(), kTipTitle, firstLine, secondLine, L"",
                                        kOkText, cancelText);
}

void CBLLMain::Init() {
    if (m_initialised)
        return;
    // Set before any work, so a nested or repeated call returns at once.
    m_initialised = true;

    SetCommonSettings(CCommonSettings());
    m_pendingTrial.source = -1;
    m_caretRole = 0;
    m_caretPosition = 0;

    m_taskMgr.SetProgressHandler(this);

    m_progressHwnd.store(nullptr);
    m_progressDialog.reset();
    m_waitBox.reset();
    m_serverData = 0;

    // Only the first provider's result decides success; the second fetch's result is not checked.
    m_serverData = m_credentials.FetchAli();
    m_credentials.FetchBaidu();
    RegisterSecrets();
    // On failure the process ends with -1 and no settings are saved; the return is reached only if
    // an injected exit hook comes back.
    if (!m_serverData) {
        if (m_services.dialogs)
            m_services.dialogs->GetTipBox().ShowTip(MainHwnd(), kTipTitle, L"获取服务器数据失败！", L"", L"", kOkText,
                                                    L"");
        if (m_services.exitProcess)
            m_services.exitProcess(-1);
        else
            ::_exit(-1);
        return;
    }

    m_catalogue = std::make_shared<CDalAnchorArray>(ServiceOf(&Account()));
    // The catalogue is loaded before the settings so that stored voice names can be resolved
    // against it.
    m_catalogue->Load();

    CreateDataFolders();
    m_configFile.SetFile(GetUserSettingIniPath());
    // A copy of the current common settings serves as the file's defaults and is then applied
    // through SetCommonSettings.
    CCommonSettings common = m_common;
    m_configFile.Load(m_catalogue.get(), &common);
    SetCommonSettings(common);
    m_runSettings = m_configFile.GetConvertSettings();

    if (m_services.dialogs) {
        m_busyDialog = m_services.dialogs->CreateBusyDialog(MainHwnd());
        if (m_busyDialog) {
            m_busyDialog->CenterOver(MainHwnd());
            m_busyDialog->Hide();
        }
    }
}

void CBLLMain::Exit() {
    // While tasks are active or paused, every task is asked to stop and the quit bit is set; the
    // run's completion calls Exit again.
    if (m_taskMgr.IsBusy(true)) {
        AddState(kStateQuitPending);
        m_taskMgr.StopAll(false);
        ShowBusy(IBusyDialog::kClosingSoftware);
        return;
    }
    // Saving runs before the work folders are cleared and the error log file is deleted; WM_QUIT
    // is only posted, so the message loop ends later.
    SaveSettings();
    // The long-text list stays: its rows are the user's documents.
    m_taskMgr.ClearVoiceJobs();
    m_taskMgr.ClearSegments();
    ClearWorkFolders();
    if (!m_errorLog.GetPath().empty())
        DeleteFileIfExists(m_errorLog.GetPath());
    PostMessageW(MainHwnd(), WM_QUIT, 0, 0);
}

void CBLLMain::ShowBusy(int reason) {
    // The "bkgnd_hm" child gets "-2,-2" here and gets "0,0" back in HideBusy.
    if (m_mainWnd)
        m_mainWnd->SetChildAttribute(L"bkgnd_hm", L"size", L"-2,-2");
    if (!m_busyDialog)
        return;
    m_busyDialog->SetStatus(reason);
    const HWND owner = m_services.dialogs ? m_services.dialogs->GetDialogStack().BestOwner() : MainHwnd();
    m_busyDialog->CenterOver(owner);
    // The dialog is centred over the topmost owner, and it is not shown while that owner is
    // minimised.
    if (!m_services.dialogs || !m_services.dialogs->GetDialogStack().IsMinimised(owner))
        m_busyDialog->Show();
}

void CBLLMain::HideBusy() {
    if (m_busyDialog) {
        m_busyDialog->Hide();
        m_busyDialog->Redraw();
    }
    if (m_mainWnd)
        m_mainWnd->SetChildAttribute(L"bkgnd_hm", L"size", L"0,0");
}

int CBLLMain::LoadSettingsToUi() {
    if (m_mainWnd)
        m_mainWnd->GetPageLogic().RestoreSettings();
    return 1;
}

int CBLLMain::SaveSettings() {
    // The page logic first writes its controls into the settings; then the run settings go into
    // the file, and Save's result is ignored.
    if (m_mainWnd)
        m_mainWnd->GetPageLogic().SaveSettings();
    m_configFile.SetConvertSettings(m_runSettings);
    m_configFile.Save(m_common);
    return 1;
}

bool CBLLMain::OnProgress(int percent) {
    const HWND dialog = m_progressHwnd.load();
    // IsWindow guards against a handle whose dialog has just closed; SendMessageW blocks the
    // worker until the UI thread has handled the message.
    if (dialog && IsWindow(dialog))
        SendMessageW(dialog, WM_PROGRESS_VALUE, static_cast<WPARAM>(percent), 0);
    return true;
}

bool CBLLMain::SendRowProgress(UINT message, int row, double fraction) {
    const HWND window = MainHwnd();
    if (!window)
        return true;
    // Truncated, not rounded: a fraction of 0.456 gives 45, and 1.3 is clamped to 100.
    const int percent = static_cast<int>(std::clamp(fraction, 0.0, 1.0) * 100.0);
    // Passing through intptr_t sign-extends a missing row's -1 into WPARAM.
    SendMessageW(window, message, static_cast<WPARAM>(static_cast<intptr_t>(row)), percent);
    return true;
}

namespace {

// A total of 0 gives 0.0 instead of dividing by zero.
double Fraction(int done, int total) { return total > 0 ? static_cast<double>(done) / total : 0.0; }

}  // namespace

bool CBLLMain::OnVoiceItemProgress(const std::wstring& key, int done, int total) {
    return SendRowProgress(WM_VOICE_ROW_PROGRESS, m_taskMgr.IndexOfVoiceJob(key), Fraction(done, total));
}

bool CBLLMain::OnVoiceItemProgressCapped(const std::wstring& key, int done, int total) {
    // The row never reaches completion from here: done 5 of 10 gives 0.51, or 51, while 10 of 10
    // gives min(1.01, 0.9), which is 90.
    return SendRowProgress(WM_VOICE_ROW_PROGRESS, m_taskMgr.IndexOfVoiceJob(key),
                           std::min(Fraction(done, total) + 0.01, 0.9));
}

bool CBLLMain::OnLongTextItemProgress(const std::wstring& key, int done, int total) {
    return SendRowProgress(WM_LONG_ROW_PROGRESS, m_taskMgr.IndexOfLongTextJob(key), Fraction(done, total));
}

void CBLLMain::SetChosenOutputFolder(const std::wstring& folder) {
    m_runSettings.m_outputFolder = folder;
    // Output type 1 makes GetOutputType send outputs to this chosen folder.
    m_common.outputType = 1;
}

bool CBLLMain::StopRunningKind(TaskKind kind) {
    if (!m_taskMgr.IsKindActive(static_cast<int>(kind), true))
        return false;
    ShowBusy(IBusyDialog::kStoppingRun);
    m_taskMgr.StopTasksOfKind(static_cast<int>(kind));
    return true;
}

bool CBLLMain::GuardTextToVoice() {
    // A running text run is stopped before the trial check, so that click never reaches the tip.
    if (StopRunningKind(TaskKind::Text))
        return false;
    if (m_taskMgr.IsKindActive(static_cast<int>(TaskKind::TryListen), true)) {
        ShowTip(L"正在执行试听操作", L"请在试听结束后再执行此操作。");
        return false;
    }
    return true;
}

bool CBLLMain::GuardVoiceToTextList() { return !StopRunningKind(TaskKind::Voice); }

bool CBLLMain::GuardLongTextList() { return !StopRunningKind(TaskKind::LongText); }

bool CBLLMain::GuardRemoveFile() {
    if (!m_taskMgr.IsKindActive(static_cast<int>(TaskKind::Voice), true))
        return true;
    ShowTip(L"正在执行转换操作中！", L"请在转换完成后再执行此操作。");
    return false;
}

bool CBLLMain::GuardLongTextTrial() {
    if (!m_taskMgr.IsKindActive(static_cast<int>(TaskKind::LongText), true))
        return true;
    ShowTip(L"正在执行转换操作", L"请在转换结束后再执行此操作。");
    return false;
}

bool CBLLMain::GuardTrial(bool showTip) {
    // The start is refused even after the stop request, since the trial tasks end only later.
    if (!HasState(kStateTrial))
        return true;
    m_taskMgr.StopTasksOfKind(static_cast<int>(TaskKind::TryListen));
    if (showTip)
        ShowTip(L"正在停止其他试听音频...", L"");
    return false;
}
