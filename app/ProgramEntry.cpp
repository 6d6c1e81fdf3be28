#include "app/ProgramEntry.h"

#include <unistd.h>

#include <functional>
#include <string>
#include <utility>

#include "app/CAccountUsageReporter.h"
#include "app/CBLLAdvertiseUI.h"
#include "app/CBLLAppSelfCheck.h"
#include "app/CBLLDumpCatchUpload.h"
#include "app/CBLLStatistics.h"
#include "app/CBLLUpdateCheck.h"
#include "app/CCatchHelperDll.h"
#include "app/CNullToolTipFactory.h"
#include "app/CProgramContext.h"
#include "app/CSideLibraryHooks.h"
#include "app/CSplashPipe.h"
#include "app/CWebDialogRunner.h"
#include "app/ProcessFontConfig.h"
#include "app/ProgramClasses.h"
#include "app/ProgramResources.h"
#include "app/UiDefinitions.h"
#include "engine/CBLLAccount.h"
#include "engine/CBLLMain.h"
#include "engine/CBLLUsageEvents.h"
#include "foundation/CSingleExe.h"
#include "foundation/CSingleton.h"
#include "foundation/ProductDataFolder.h"
#include "foundation/WindowActivation.h"
#include "platform/account/IAccountUser.h"
#include "platform/kit/SApplication.h"
#include "platform/kit/SLayoutSize.h"
#include "platform/kit/SWindowHelpers.h"
#include "platform/kit/gtk/SGtkBackend.h"
#include "platform/kit/gtk/SGtkMessageBox.h"
#include "platform/kit/gtk/SGtkStartup.h"
#include "platform/win/Process.h"
#include "platform/win/UnicodeCodec.h"
#include "platform/win/WinMessages.h"
#include "ui/kit/CDlgStackMgr.h"
#include "ui/kit/CKitTipBox.h"
#include "ui/kit/SDlgToast.h"
#include "ui/kit/ThemeStyle.h"
#include "ui/kit/WkeStartUp.h"
#include "ui/main/bars/CAccountServiceAdapter.h"
#include "ui/main/bars/CWebViewScripts.h"
#include "ui/main/bars/CXdgUrlOpener.h"
#include "ui/main/bars/UrlOpening.h"
#include "ui/main/dialogs/CKitEngineDialogs.h"
#include "ui/main/dialogs/CKitWaitBox.h"
#include "ui/main/window/CMainDlg.h"

using namespace SOUI;

namespace {

// The version the update check compares with the server's, and what the updater is told.
constexpr const wchar_t* kLocalVersion = L"303";
constexpr const wchar_t* kVersionInformation = L"3.0.3";

CProgramEntryHooks& Hooks() {
    static CProgramEntryHooks hooks;
    return hooks;
}

// The engine's tip box. A box over a window that is not on the screen yet (the start-up's
// "获取服务器数据失败！") ends the splash first: nothing of the start-up stands in front of it.
class CProgramTipBox : public ITipBox {
public:
    explicit CProgramTipBox(ITipBox& box) : m_box(box) {}
    int ShowTip(HWND owner, const std::wstring& title, const std::wstring& firstLine, const std::wstring& secondLine,
                const std::wstring& iconSkin, const std::wstring& okText, const std::wstring& cancelText) override {
        const SHostWnd* host = owner ? SHostWnd::FromHwnd(owner) : nullptr;
        if (!host || !host->IsWindowVisible())
            CSplashPipe::Instance()->Exit();
        return m_box.ShowTip(owner, title, firstLine, secondLine, iconSkin, okText, cancelText);
    }

private:
    ITipBox& m_box;
};

// The program's dialogs for the engine, with the wait box as the program's tip box.
class CProgramDialogs : public CKitEngineDialogs {
public:
    CProgramDialogs() : CKitEngineDialogs(static_cast<IEngineDialogs&>(*this)) {}
    ITipBox& GetTipBox() override { return m_tipBox; }
    std::unique_ptr<IWaitBox> CreateWaitBox(const std::wstring& title, const std::wstring& okText,
                                            const std::wstring& cancelText) override {
        return std::make_unique<CKitWaitBox>(title, okText, cancelText);
    }

private:
    CProgramTipBox m_tipBox{CKitEngineDialogs::GetTipBox()};
};

// Brings the main window to the front when a later instance asks for it. The request arrives
// on the single-instance listener's thread and is posted to a message window of the UI thread,
// which raises the main window once there is one.
class CActivationWindow {
public:
    CActivationWindow() {
        m_hwnd = CreateMessageWindow([this](HWND hwnd, UINT msg, WPARAM, LPARAM) -> LRESULT {
            if (msg == WM_SINGLE_EXE_ACTIVATE && mainWnd)
                BringToFrontIfWindow(mainWnd);
            return 0;
        });
    }
    ~CActivationWindow() {
        if (m_hwnd)
            DestroyWindow(m_hwnd);
    }
    CActivationWindow(const CActivationWindow&) = delete;
    CActivationWindow& operator=(const CActivationWindow&) = delete;

    HWND GetHwnd() const { return m_hwnd; }
    HWND mainWnd = nullptr;  // UI thread only

private:
    HWND m_hwnd = nullptr;
};

// For the run of the main window the statistics report through the account service, and the
// engine's usage events go through the statistics.
class CStatisticsForRun {
public:
    explicit CStatisticsForRun(IUsageReporter& reporter) {
        CBLLStatistics::Instance().SetReporter(&reporter);
        m_previous = CBLLUsageEvents::SetStatistics(&CBLLStatistics::Instance());
    }
    ~CStatisticsForRun() {
        CBLLUsageEvents::SetStatistics(m_previous);
        CBLLStatistics::Instance().SetReporter(nullptr);
    }
    CStatisticsForRun(const CStatisticsForRun&) = delete;
    CStatisticsForRun& operator=(const CStatisticsForRun&) = delete;

private:
    IUsageStatistics* m_previous = nullptr;
};

void EndProcess(int code) {
    if (Hooks().exitProcess)
        Hooks().exitProcess(code);
    else
        _exit(code);
}

void SystemBox(const std::wstring& text, const std::wstring& caption) {
    MessageBoxW(nullptr, text, caption, MB_OK | MB_SYSTEMMODAL);
}

// The product data folder's "Error.log", deleted when it is there.
void DeleteErrorLog() {
    const std::wstring folder = GetDataFolder();
    if (!folder.empty())
        unlink(platform::WideToUtf8(folder + L"Error.log").c_str());
}

// The program's engine over its dialogs and the account (both borrowed; they outlive it).
std::unique_ptr<CBLLMain> MakeProgramEngine(IEngineDialogs& dialogs, CBLLAccount& account) {
    CBLLMain::Services services;
    services.dialogs = &dialogs;
    services.account = &account;
    services.exitProcess = [](int code) { EndProcess(code); };
    return std::make_unique<CBLLMain>(std::move(services));
}

// The run's splash channel. The caption bar ends the splash once the main window's first frame
// is on the screen (or once the start has stopped short of it): the start is over then, and the
// work that can wait for it runs, once, after the splash has gone.
class CSplashWithStartEnd : public ISplashChannel {
public:
    explicit CSplashWithStartEnd(ISplashChannel& splash) : m_splash(splash) {}
    void SendState(const std::string& utf8Text) override { m_splash.SendState(utf8Text); }
    void SendProgress(int percent) override { m_splash.SendProgress(percent); }
    void Exit() override {
        m_splash.Exit();
        if (m_afterStart)
            std::exchange(m_afterStart, nullptr)();
    }
    void SetAfterStart(std::function<void()> work) { m_afterStart = std::move(work); }

private:
    ISplashChannel& m_splash;
    std::function<void()> m_afterStart;
};

// The main window over the run's context with the bars' services (borrowed; they outlive the
// window), and the thread's loop until it ends. Returns the loop's exit code.
int RunMainWindow(CProgramContext& context, SApplication& app, const CMainBarServices& bars,
                  CActivationWindow& activation, CSplashWithStartEnd& splash) {
    const CProgramEntryHooks& hooks = Hooks();
    CMainDlgServices services;
    services.dialogs = &context.dialogs;
    services.bars = bars;
    services.systemBox = SystemBox;
    // The splash follows the start-up: the main window's making is its longest step.
    bars.splash->SendProgress(20);
    context.mainWindow = std::make_unique<CMainDlg>(context.engine, std::move(services));
    CMainDlg& mainDlg = *context.mainWindow;
    mainDlg.CreateAndInitialise();
    const HWND mainWnd = mainDlg.GetHwnd();
    context.dialogStack.AddWindow(mainWnd);
    context.dialogStack.SetMainWnd(mainWnd);
    // Once the main window is on the screen: the audio library's start (a long one, on a thread
    // of its own) and the toast, which the program never shows (its hidden window).
    SDlgToast* toast = CSingleton<SDlgToast>::GetInstance();
    splash.SetAfterStart([toast, &hooks, &context] {
        context.engine.StartAudio();
        if (!toast->GetHwnd())
            toast->CreateHidden();
        if (hooks.afterStart)
            hooks.afterStart();
    });
    activation.mainWnd = mainWnd;
    if (hooks.beforeLoop)
        hooks.beforeLoop(mainWnd);
    const int code = app.Run(mainWnd);
    activation.mainWnd = nullptr;
    // The toast and the main window go with the kit they were made on.
    if (toast->GetHwnd())
        toast->DestroyWindow();
    if (IsWindow(mainWnd))
        mainDlg.DestroyWindow();
    context.dialogStack.RemoveWindow(mainWnd);
    context.dialogStack.SetMainWnd(nullptr);
    // The window goes before its services, the caller's locals.
    context.mainWindow.reset();
    return code;
}

// The running part of a first instance: the installation check, then the main window and
// its loop. Returns the exit code.
int RunFirstInstance(SApplication& app, CSideLibraryHooks& sideHooks, CActivationWindow& activation) {
    const CProgramEntryHooks& hooks = Hooks();
    CBLLAccount& account = CBLLAccount::Instance();
    // A crash report names whoever is signed in when it is sent; the source goes before the account.
    CBLLDumpCatchUpload::SetUserIdSource([&account] {
        IAccountUser* user = account.GetUserInfo();
        return user ? user->GetUserId() : std::wstring();
    });
    // Start-up goes on whether or not the splash program came up.
    if (hooks.startSplash)
        hooks.startSplash();
    else
        CSplashPipe::Instance()->Start(L"loading_uires");

    CKitTipBox kitTipBox;
    ITipBox& tipBox = hooks.tipBox ? *hooks.tipBox : kitTipBox;
    IUrlOpener& opener = hooks.opener ? *hooks.opener : CXdgUrlOpener::Instance();
    CAccountServiceAdapter accountService(account);
    CBLLAppSelfCheck selfCheck;
    if (!selfCheck.Check()) {
        // The product page lives on the server; without its data the settings' page serves.
        if (CBLLAppSelfCheck::ShowIncompleteTip(tipBox) == ITipBox::kOk)
            OpenProductWebPage(nullptr, accountService, opener,
                               platform::WideToUtf8(CAccountSettings::Load().productPageUrl));
        return 0;
    }

    CreateDataFolders();
    CAccountUsageReporter usageReporter(accountService, account);
    CStatisticsForRun statistics(usageReporter);
    // The run's engine and its dialogs: the hooks' own, or the program's, made here and gone
    // with the run (the engine before its dialogs).
    std::unique_ptr<CProgramDialogs> programDialogs = hooks.dialogs ? nullptr : std::make_unique<CProgramDialogs>();
    IEngineDialogs& dialogs = hooks.dialogs ? *hooks.dialogs : *programDialogs;
    std::unique_ptr<CBLLMain> programEngine = hooks.engine ? nullptr : MakeProgramEngine(dialogs, account);
    CBLLMain& engine = hooks.engine ? *hooks.engine : *programEngine;
    CProgramContext context{engine, account, *CDlgStackMgr::Instance(), dialogs, CMainBarSettings::Load()};
    CBLLUpdateCheck update(accountService, tipBox, {kLocalVersion, kVersionInformation});
    CMainBarServices bars;
    CWebViewScripts webViews;
    bars.webViews = &webViews;
    CBLLAdvertiseUI adBridge(&webViews, sideHooks, hooks.sideLibraryFolder);
    bars.splash = CSplashPipe::Instance();
    bars.account = &accountService;
    bars.update = &update;
    bars.adBridge = &adBridge;
    bars.tipBox = &tipBox;
    bars.opener = &opener;
    CWebDialogRunner webDialogs(context.account, CBLLStatistics::Instance(), opener);
    bars.webDialogs = &webDialogs;
    webDialogs.LinkFailedFilesBox(programDialogs.get());
    bars.settings = context.settings;
    if (hooks.adjustBars)
        hooks.adjustBars(bars);
    CSplashWithStartEnd splash(*bars.splash);
    bars.splash = &splash;

    return RunMainWindow(context, app, bars, activation, splash);
}

}  // namespace

CProgramEntryHooks SetProgramEntryHooks(CProgramEntryHooks hooks) { return std::exchange(Hooks(), std::move(hooks)); }

int wWinMain(void*, void*, const wchar_t*, int) {
    const CProgramEntryHooks& hooks = Hooks();
    const MessageBoxPresenter previousBox =
        SetMessageBoxPresenter(hooks.messageBox ? hooks.messageBox : MessageBoxPresenter(&SGtkMessageBox::Show));
    CSideLibraryHooks sideHooks{SystemBox, [](int code) { EndProcess(code); }};
    const CBLLAccount::LoadFailureHandler previousFailure =
        CBLLAccount::SetLoadFailureHandler([](const std::wstring& text, const std::wstring& caption, int code) {
            SystemBox(text, caption);
            EndProcess(code);
        });

    SLayoutSize::SetDefaultUnit(LayoutUnit::Dp);
    // The crash library stays loaded and its observer registered until the process ends.
    static CCatchHelperDll* catchHelper = nullptr;
    if (!catchHelper) {
        catchHelper = new CCatchHelperDll(sideHooks, hooks.sideLibraryFolder);
        CBLLDumpCatchUpload::RegisterForProcess(*catchHelper);
    }
    int exitCode = 0;
    // Side programs and libraries are named by full path in the program folder; the current
    // folder is made that folder all the same, as the program's relative paths expect.
    const std::string programFolder = GetProgramFolder();
    if (!programFolder.empty()) {
        // A folder that cannot be entered changes nothing: every path the program uses is full.
        [[maybe_unused]] const int changed = chdir(programFolder.c_str());
    }

    std::unique_ptr<IKitBackend> backend;
    if (hooks.createBackend) {
        backend = hooks.createBackend();
    } else {
        std::string error;
        // GTK and the kit share one font configuration, read once, before GTK's start.
        UseKitFontConfigForProcess();
        if (SGtkStartup::Init())
            backend = SGtkBackend::Create(&error);
        SetBringToFrontFunction([](HWND hwnd) { SOUI::BringWindowToFront(hwnd); });
    }
    if (!backend) {
        SystemBox(L"无法打开图形显示，程序无法启动。", kProgramName);
        CBLLAccount::SetLoadFailureHandler(previousFailure);
        SetMessageBoxPresenter(previousBox);
        return 1;
    }
    auto app = std::make_unique<SApplication>(backend.get(), kProgramWindowClass);
    // The kit's own tips show nothing; every window built on the program's window bases puts
    // SMgrTooltip in their place (its factory is installed with the program's classes).
    CNullToolTipFactory toolTips;
    app->SetToolTipFactory(&toolTips);
    // The web views keep their cookies and local storage in the product data folder.
    bool webViewsStarted = false;
    RegisterProgramClasses(*app, [&webViewsStarted] { webViewsStarted = WkeStartUp(GetDataFolder()); });
    SetCurrentThemeName(L"default");
    InstallProgramResources(*app, GetProgramResourceFolder());
    SUiDefinitions definitions;
    LoadUiDefinitions(definitions, GetProgramResourceFolder(), L"default");

    CActivationWindow activation;
    {
        CSingleExe singleExe(kProgramMutexName, kProgramWindowClass, kProgramName);
        singleExe.SetWaitTime(kProgramWaitMs);
        singleExe.SetActivateWindow(activation.GetHwnd());
        if (singleExe.Create()) {
            exitCode = RunFirstInstance(*app, sideHooks, activation);
            ClearWorkFolders();
            DeleteErrorLog();
        }
        // A later instance: Create has already asked the running one to come to the front.
    }

    CBLLDumpCatchUpload::SetUserIdSource({});
    CBLLAccount::DestroyInstance();
    ReleaseUiDefinitions(definitions);
    app.reset();
    if (webViewsStarted)
        WkeShutDown();
    backend.reset();
    SetThreadBackend(nullptr);
    CBLLAccount::SetLoadFailureHandler(previousFailure);
    SetMessageBoxPresenter(previousBox);
    return exitCode;
}

std::wstring JoinArguments(int argc, char** argv) {
    std::wstring line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            line += L' ';
        line += platform::Utf8ToWide(argv[i]);
    }
    return line;
}

int WinMainFromArguments(int argc, char** argv) {
    const std::wstring commandLine = JoinArguments(argc, argv);
    return wWinMain(nullptr, nullptr, commandLine.c_str(), 1);
}
