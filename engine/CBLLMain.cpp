#include "engine/CBLLMain.h"

#include <unistd.h>

#include <portaudio.h>

#include <algorithm>

#include "engine/CBLLAccount.h"
#include "engine/CDalAnchorArray.h"
#include "engine/EngineMessages.h"
#include "engine/IBusyDialog.h"
#include "engine/IDialogStack.h"
#include "engine/IEngineDialogs.h"
#include "engine/IMainWindow.h"
#include "engine/IPageLogic.h"
#include "engine/IProgressDialog.h"
#include "engine/IWaitBox.h"
#include "foundation/ITipBox.h"
#include "foundation/PathHelpers.h"
#include "foundation/ProductDataFolder.h"
#include "foundation/SystemActions.h"
#include "platform/account/CAccountService.h"
#include "platform/win/WinMessages.h"

namespace {

constexpr wchar_t kTipTitle[] = L"提示";
constexpr wchar_t kOkText[] = L"确定";

CAccountService* ServiceOf(CBLLAccount* account) { return account ? account->GetInstallInfo() : nullptr; }

}  // namespace

CBLLMain& CBLLMain::GetInstance() {
    // Never deleted: the object lives until the process ends, and nothing may run its
    // destructor while a window could still call it.
    static CBLLMain* s_instance = new CBLLMain();
    return *s_instance;
}

CBLLMain::CBLLMain() : CBLLMain(Services()) {}

CBLLMain::CBLLMain(Services services) : m_services(std::move(services)), m_credentials(ServiceOf(m_services.account)) {}

CBLLMain::~CBLLMain() {
    // Tasks may use the dialogs' windows and the credentials: stop them first.
    m_taskMgr.StopAll(true);
    m_progressHwnd.store(nullptr);
    m_progressDialog.reset();
    m_busyDialog.reset();
    m_waitBox.reset();
    if (m_audioInitialised) {
        if (m_services.terminateAudio)
            m_services.terminateAudio();
        else
            Pa_Terminate();
    }
}

void CBLLMain::SetServices(Services services) {
    // The account is taken at construction: the credentials already use it.
    services.account = m_services.account;
    m_services = std::move(services);
}

int CBLLMain::SetMainWnd(IMainWindow* mainWindow) {
    m_mainWnd = mainWindow;
    m_mainHwnd.store(mainWindow ? mainWindow->GetHwnd() : nullptr);
    // FIXME: hand the window to the task manager once it takes one.
    return 1;
}

CBLLAccount& CBLLMain::Account() const { return m_services.account ? *m_services.account : CBLLAccount::Instance(); }

HWND CBLLMain::MainHwnd() const { return m_mainHwnd.load(); }

std::wstring CBLLMain::GetErrorLogPath() {
    const std::wstring folder = GetDataFolder();
    return folder.empty() ? std::wstring() : folder + L"Error.log";
}

void CBLLMain::SetCommonSettings(const CCommonSettings& common) {
    m_common = common;
    m_engineContext.SetDoneCreatDir(common.doneCreatDir);
}

int CBLLMain::ShowTip(const std::wstring& firstLine, const std::wstring& secondLine, const std::wstring& cancelText) {
    IEngineDialogs* dialogs = m_services.dialogs;
    if (!dialogs)
        return ITipBox::kClose;
    return dialogs->GetTipBox().ShowTip(dialogs->GetDialogStack().BestOwner(), kTipTitle, firstLine, secondLine, L"",
                                        kOkText, cancelText);
}

void CBLLMain::Init() {
    if (m_initialised)
        return;
    m_initialised = true;

    SetCommonSettings(CCommonSettings());
    m_pendingTrial.source = -1;
    m_caretRole = 0;
    m_caretPosition = 0;

    // Once for the whole process: tasks and players rely on it and never do it themselves.
    const int audio = m_services.initAudio ? m_services.initAudio() : Pa_Initialize();
    m_audioInitialised = audio == 0;

    // FIXME: hand this object to the task manager as its progress handler once it takes one.

    m_progressHwnd.store(nullptr);
    m_progressDialog.reset();
    m_waitBox.reset();
    m_serverData = 0;

    m_serverData = m_credentials.FetchAli();
    m_credentials.FetchBaidu();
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
    m_catalogue->Load();

    CreateDataFolders();
    m_configFile.SetFile(GetUserSettingIniPath());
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
    if (m_taskMgr.IsBusy(true)) {
        AddState(kStateQuitPending);
        m_taskMgr.StopAll(false);
        ShowBusy(IBusyDialog::kClosingSoftware);
        return;
    }
    SaveSettings();
    // FIXME: empty the audio/video job list and the speech script once the task manager has them.
    ClearWorkFolders();
    const std::wstring errorLog = GetErrorLogPath();
    if (!errorLog.empty())
        DeleteFileIfExists(errorLog);
    PostMessageW(MainHwnd(), WM_QUIT, 0, 0);
}

void CBLLMain::ShowBusy(int reason) {
    if (m_mainWnd)
        m_mainWnd->SetChildAttribute(L"bkgnd_hm", L"size", L"-2,-2");
    if (!m_busyDialog)
        return;
    m_busyDialog->SetStatus(reason);
    const HWND owner = m_services.dialogs ? m_services.dialogs->GetDialogStack().BestOwner() : MainHwnd();
    m_busyDialog->CenterOver(owner);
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
    if (m_mainWnd)
        m_mainWnd->GetPageLogic().SaveSettings();
    m_configFile.SetConvertSettings(m_runSettings);
    m_configFile.Save(m_common);
    return 1;
}

bool CBLLMain::OnProgress(int percent) {
    const HWND dialog = m_progressHwnd.load();
    if (dialog && IsWindow(dialog))
        SendMessageW(dialog, WM_PROGRESS_VALUE, static_cast<WPARAM>(percent), 0);
    return true;
}

bool CBLLMain::OnVoiceItemProgress(const std::wstring&, int, int) {
    // FIXME: the row comes from the task manager's audio/video list.
    return true;
}

bool CBLLMain::OnVoiceItemProgressCapped(const std::wstring&, int, int) { return true; }

bool CBLLMain::OnLongTextItemProgress(const std::wstring&, int, int) { return true; }
