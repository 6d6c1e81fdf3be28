/*
 * Runs the program's whole start-up, wWinMain, on the headless backend with hooks. The hooks
 * replace its boxes, process exit, splash, tip box, URL opener, engine and main-window bar
 * services with recording objects. Each test installs hooks with SetProgramEntryHooks, usually a
 * beforeLoop or afterStart that posts a quit message, so the loop ends at once and wWinMain
 * returns the quit code. XDG_DATA_HOME and XDG_RUNTIME_DIR point into a temporary folder, so each
 * test sees a fresh data folder.
 */
#include "app/ProgramEntry.h"

#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/CBLLDumpCatchUpload.h"
#include "app/CBLLStatistics.h"
#include "engine/CBLLAccount.h"
#include "engine/CBLLMain.h"
#include "engine/CBLLUsageEvents.h"
#include "foundation/CSingleExe.h"
#include "foundation/CSingleton.h"
#include "foundation/WindowActivation.h"
#include "net/CServiceSettings.h"
#include "platform/account/IAccountUser.h"
#include "platform/account/CAccountService.h"
#include "platform/kit/SApplication.h"
#include "platform/kit/SHeadlessBackend.h"
#include "platform/win/UnicodeCodec.h"
#include "platform/win/WinMessages.h"
#include "tests/engine/fakes/CDesktopRecorder.h"
#include "tests/engine/fakes/CEngineStandIns.h"
#include "tests/engine/fakes/CFakeEngineDialogs.h"
#include "tests/support/CCrashLogStandIn.h"
#include "tests/support/CFakeAccountService.h"
#include "tests/support/CFakeUpdateCheck.h"
#include "tests/support/CRecordingAdBridge.h"
#include "tests/support/CRecordingSplashChannel.h"
#include "tests/support/CRecordingTipBox.h"
#include "tests/support/CRecordingUrlOpener.h"
#include "tests/support/CScopedEnv.h"
#include "tests/support/CTempFolder.h"
#include "ui/kit/SDlgToast.h"
#include "ui/kit/SMgrTooltip.h"
#include "ui/kit/SSkinGif.h"
#include "ui/main/bars/CMainBarServices.h"
#include "ui/main/bars/CWebViewScripts.h"
#include "ui/main/window/CMainDlg.h"

namespace {

namespace fs = std::filesystem;

// The headless back end, telling when the web views are given their storage and when it is
// taken back, and which of the program's classes the kit had then.
class CWebStorageRecordingBackend : public SOUI::SHeadlessBackend {
public:
    explicit CWebStorageRecordingBackend(std::vector<std::wstring>* events) : m_events(events) {}
    // Records each storage change as one event: a non-empty cookie file is a start naming that
    // file, an empty one a stop. It then notes which of two program classes the factory already
    // has, or "no application" when no singleton exists. This shows whether storage starts between
    // those classes' registrations and stops after the kit is gone.
    void SetWebStorage(const std::wstring& cookieFile, const std::wstring& storageFolder) override {
        SHeadlessBackend::SetWebStorage(cookieFile, storageFolder);
        std::wstring event = cookieFile.empty() ? L"web views stop" : L"web views start " + cookieFile;
        if (SOUI::SApplication* app = SOUI::SApplication::getSingletonPtr()) {
            const SOUI::SObjectFactory& factory = app->GetFactory();
            event += factory.HasClass(L"listviewexhor", SOUI::ObjType_Window) ? L", listviewexhor" : L"";
            event += factory.HasClass(L"wkeWebkit", SOUI::ObjType_Window) ? L", wkeWebkit" : L"";
        } else {
            event += L", no application";
        }
        m_events->push_back(event);
    }

private:
    // Owned by the test, which must keep the vector alive for as long as the backend runs.
    std::vector<std::wstring>* m_events;
};

// The start-up on the headless back end with a data folder of its own, the system's boxes,
// the process's end and the tip box recorded, and the engine with the maker's services as
// local stand-ins.
class ProgramEntryTest : public ::testing::Test {
protected:
    // Each object takes a pointer to the one made before it: account service on the temporary data
    // folder, account on that service, engine on services from the desktop recorder. Audio start
    // and stop become no-ops returning 0, so no audio device is needed.
    ProgramEntryTest() {
        CAccountService::Options options;
        options.dataFolder = DataFolder();
        m_service = std::make_unique<CAccountService>(options);
        m_account = std::make_unique<CBLLAccount>(m_service.get());
        CBLLMain::Services services = m_desktop.MakeServices(&m_dialogs, m_account.get());
        services.initAudio = [] { return 0; };
        services.terminateAudio = [] {};
        m_engine = std::make_unique<CBLLMain>(services);
    }

    // Clears the hooks, so no later run calls lambdas that capture this destroyed fixture.
    ~ProgramEntryTest() override { SetProgramEntryHooks({}); }

    // XDG_DATA_HOME points at m_home/data, so this folder is the one the tests expect the start-up
    // to use.
    std::string DataFolder() const { return m_home.File("data/TarvoTextVoiceConverter"); }

    // The hooks of a run; the main window's bars are fakes.
    CProgramEntryHooks Hooks() {
        CProgramEntryHooks hooks;
        hooks.createBackend = [] { return std::make_unique<SOUI::SHeadlessBackend>(); };
        // Every system box is recorded as "caption: text" and answered at once with IDOK, so no
        // run waits on a box.
        hooks.messageBox = [this](HWND, const std::wstring& text, const std::wstring& caption, UINT) {
            m_boxes.push_back(caption + L": " + text);
            return SOUI::IDOK;
        };
        // Records the exit code instead of ending the process; the tests expect this list to stay
        // empty.
        hooks.exitProcess = [this](int code) { m_exits.push_back(code); };
        hooks.startSplash = [this] { ++m_splashStarts; };
        hooks.tipBox = &m_tips;
        hooks.opener = &m_opener;
        hooks.engine = m_engine.get();
        hooks.dialogs = &m_dialogs;
        // Points every service the main window's bars use at recording objects; m_ad serves both
        // as the ad bridge and as the web views.
        hooks.adjustBars = [this](CMainBarServices& bars) {
            bars.splash = &m_splash;
            bars.account = &m_accountService;
            bars.update = &m_update;
            bars.adBridge = &m_ad;
            bars.webViews = &m_ad;
            bars.tipBox = &m_tips;
            bars.opener = &m_opener;
        };
        return hooks;
    }

    // The installer's part: the data folder and its "config.ini".
    void Install() {
        fs::create_directories(DataFolder());
        // An empty file is enough; the incomplete-installation test shows that even a folder named
        // config.ini counts as present.
        ASSERT_TRUE(m_home.WriteFile("data/TarvoTextVoiceConverter/config.ini", ""));
    }

    // Leftovers of an earlier run: a file in each work folder and "Error.log".
    void LeaveWorkFiles() {
        // Fills the pcm and temp work folders and writes Error.log, so the tests can tell whether
        // start-up cleared them.
        fs::create_directories(DataFolder() + "/pcm");
        fs::create_directories(DataFolder() + "/temp");
        ASSERT_TRUE(m_home.WriteFile("data/TarvoTextVoiceConverter/pcm/a.pcm", "x"));
        ASSERT_TRUE(m_home.WriteFile("data/TarvoTextVoiceConverter/temp/b.tmp", "x"));
        ASSERT_TRUE(m_home.WriteFile("data/TarvoTextVoiceConverter/Error.log", "x"));
    }

    // False for a missing path, so a passing check proves the folder was emptied but kept.
    bool IsEmptyFolder(const std::string& path) const { return fs::is_directory(path) && fs::is_empty(path); }

    CTempFolder m_home;
    // Built after m_home, whose paths they use; members are made in declaration order, so these
    // must stay below m_home.
    CScopedEnv m_xdg{"XDG_DATA_HOME", m_home.File("data")};
    CScopedEnv m_runtime{"XDG_RUNTIME_DIR", m_home.Path()};
    CEngineStandIns m_standIns;
    std::unique_ptr<CAccountService> m_service;
    std::unique_ptr<CBLLAccount> m_account;
    CFakeEngineDialogs m_dialogs;
    CDesktopRecorder m_desktop;
    // Declared after the dialogs, desktop recorder and account it points to, so it is destroyed
    // before them.
    std::unique_ptr<CBLLMain> m_engine;
    CRecordingTipBox m_tips;
    CRecordingUrlOpener m_opener;
    CRecordingSplashChannel m_splash;
    CFakeAccountService m_accountService;
    CFakeUpdateCheck m_update;
    CRecordingAdBridge m_ad;
    std::vector<std::wstring> m_boxes;
    std::vector<int> m_exits;
    int m_splashStarts = 0;
};

TEST_F(ProgramEntryTest, StartAndQuitEndsWithTheLoopsCodeAndTidiesTheWorkFolders) {
    Install();
    LeaveWorkFiles();
    CProgramEntryHooks hooks = Hooks();
    HWND shown = nullptr;
    // beforeLoop gets the main window; quit code 7 ends the loop at its first turn and becomes
    // wWinMain's result.
    hooks.beforeLoop = [&](HWND mainWnd) {
        shown = mainWnd;
        PostQuitMessage(7);
    };
    SetProgramEntryHooks(std::move(hooks));

    EXPECT_EQ(wWinMain(nullptr, nullptr, L"", 1), 7);
    EXPECT_EQ(m_splashStarts, 1);
    EXPECT_NE(shown, nullptr);
    // By the time wWinMain returns, the main window has been destroyed.
    EXPECT_FALSE(IsWindow(shown));
    EXPECT_TRUE(m_tips.GetShown().empty());
    EXPECT_TRUE(m_exits.empty());
    // The start-up empties pcm and temp but keeps the folders, and deletes Error.log.
    EXPECT_TRUE(IsEmptyFolder(DataFolder() + "/pcm"));
    EXPECT_TRUE(IsEmptyFolder(DataFolder() + "/temp"));
    EXPECT_FALSE(fs::exists(DataFolder() + "/Error.log"));
}

TEST_F(ProgramEntryTest, TheToastsHiddenWindowIsMadeOnceTheSplashHasEnded) {
    // Nothing shows the toast: its window waits until the main window is on the screen.
    Install();
    CProgramEntryHooks hooks = Hooks();
    SOUI::SDlgToast* toast = CSingleton<SOUI::SDlgToast>::GetInstance();
    // A non-null sentinel, so the nullptr check below fails if beforeLoop never ran.
    HWND toastBeforeLoop = reinterpret_cast<HWND>(1);
    HWND toastAfterStart = nullptr;
    std::vector<std::string> splashAfterStart;
    hooks.beforeLoop = [&](HWND) { toastBeforeLoop = toast->GetHwnd(); };
    // afterStart runs once start-up is over; by then the splash's last line must be "exit" and the
    // toast's window must exist.
    hooks.afterStart = [&] {
        toastAfterStart = toast->GetHwnd();
        splashAfterStart = m_splash.lines;
        PostQuitMessage(0);
    };
    SetProgramEntryHooks(std::move(hooks));

    EXPECT_EQ(wWinMain(nullptr, nullptr, L"", 1), 0);
    EXPECT_EQ(toastBeforeLoop, nullptr);
    EXPECT_NE(toastAfterStart, nullptr);
    ASSERT_FALSE(splashAfterStart.empty());
    EXPECT_EQ(splashAfterStart.back(), "exit");
    EXPECT_EQ(toast->GetHwnd(), nullptr);  // gone with the kit it was made on
}

TEST_F(ProgramEntryTest, WebViewsStartJustBeforeTheirClassAndStopAfterTheKit) {
    Install();
    std::vector<std::wstring> events;
    CProgramEntryHooks hooks = Hooks();
    hooks.createBackend = [&events] { return std::make_unique<CWebStorageRecordingBackend>(&events); };
    hooks.beforeLoop = [&events](HWND) {
        events.push_back(L"main window");
        PostQuitMessage(0);
    };
    SetProgramEntryHooks(std::move(hooks));

    EXPECT_EQ(wWinMain(nullptr, nullptr, L"", 1), 0);
    const std::wstring cookies = platform::Utf8ToWide(DataFolder()) + L"/cookie.dat";
    // Storage starts once listviewexhor is registered but before wkeWebkit. The main window comes
    // next. Storage stops only after the application singleton is gone.
    EXPECT_EQ(events, (std::vector<std::wstring>{L"web views start " + cookies + L", listviewexhor", L"main window",
                                                 L"web views stop, no application"}));
}

TEST_F(ProgramEntryTest, TheMainWindowHasTheProgramsTooltipsGifSkinsWebViewsAndStatistics) {
    Install();
    CProgramEntryHooks hooks = Hooks();
    bool programScripts = false;
    // Wraps the fixture's adjustBars and looks first, so it sees the web-view scripts the start-up
    // built before the wrapped call swaps in the recorder.
    hooks.adjustBars = [&programScripts, adjust = hooks.adjustBars](CMainBarServices& bars) {
        programScripts = dynamic_cast<CWebViewScripts*>(bars.webViews) != nullptr;
        adjust(bars);
    };
    bool programTooltips = false;
    bool gifSkin = false;
    bool statistics = false;
    hooks.beforeLoop = [&](HWND mainWnd) {
        // While the program runs, usage events must report to the CBLLStatistics instance, and
        // that instance must have a reporter.
        statistics = CBLLUsageEvents::GetStatistics() == &CBLLStatistics::Instance() &&
                     CBLLStatistics::Instance().GetReporter() != nullptr;
        // FromHwnd maps the native handle back to the kit's host; the cast gives null for any host
        // that is not the main dialog.
        auto* mainDlg = dynamic_cast<SOUI::CMainDlg*>(SOUI::SHostWnd::FromHwnd(mainWnd));
        programTooltips = mainDlg && dynamic_cast<SOUI::SMgrTooltip*>(mainDlg->GetToolTip()) != nullptr;
        SOUI::SkinPtr skin = SOUI::SApplication::getSingleton().GetSkinPool().GetSkin(L"skin.gif.loading");
        gifSkin = dynamic_cast<SOUI::SSkinGif*>(skin.get()) != nullptr;
        PostQuitMessage(0);
    };
    SetProgramEntryHooks(std::move(hooks));

    EXPECT_EQ(wWinMain(nullptr, nullptr, L"", 1), 0);
    EXPECT_TRUE(programScripts);
    EXPECT_TRUE(programTooltips);
    EXPECT_TRUE(gifSkin);
    EXPECT_TRUE(statistics);
    // After wWinMain returns, both links are undone.
    EXPECT_EQ(CBLLUsageEvents::GetStatistics(), nullptr);
    EXPECT_EQ(CBLLStatistics::Instance().GetReporter(), nullptr);
}

TEST_F(ProgramEntryTest, IncompleteInstallationOffersTheDownloadAndMakesNoWindow) {
    const char* kPage = "https://www.product.test/download";
    // complete says whether the run should reach the main window; answer is how the tip box
    // replies.
    const struct {
        const char* name;
        bool dataFolder;
        bool configFolder;  // "config.ini" is a folder
        int answer;
        bool complete;
    } rows[] = {
        {"no data folder", false, false, ITipBox::kOk, false},
        {"no config.ini, download", true, false, ITipBox::kOk, false},
        {"no config.ini, cancel", true, false, ITipBox::kCancel, false},
        {"config.ini is a folder", true, true, ITipBox::kOk, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Every row starts with no data folder, so one row's files cannot leak into the next.
        fs::remove_all(m_home.File("data"));
        // A new recorder answering row.answer, so each row checks only its own tip.
        m_tips = CRecordingTipBox(row.answer);
        m_opener.opened.clear();
        if (row.dataFolder) {
            fs::create_directories(DataFolder());
            LeaveWorkFiles();
            // service.ini supplies the page the download button opens; without a data folder there
            // is none.
            ASSERT_TRUE(m_home.WriteFile("data/TarvoTextVoiceConverter/service.ini",
                                         std::string("[Account]\nProductPageUrl=") + kPage + "\n"));
            if (row.configFolder)
                fs::create_directories(DataFolder() + "/config.ini");
        }
        CProgramEntryHooks hooks = Hooks();
        bool loopRan = false;
        hooks.beforeLoop = [&](HWND) {
            loopRan = true;
            PostQuitMessage(0);
        };
        SetProgramEntryHooks(std::move(hooks));

        EXPECT_EQ(wWinMain(nullptr, nullptr, L"", 1), 0);
        EXPECT_EQ(loopRan, row.complete);
        if (row.complete) {
            EXPECT_TRUE(m_tips.GetShown().empty());
            continue;
        }
        ASSERT_EQ(m_tips.GetShown().size(), 1u);
        const CRecordingTipBox::Shown& tip = m_tips.GetShown()[0];
        EXPECT_EQ(tip.owner, nullptr);
        EXPECT_EQ(tip.title, L"Tarvo文字语音转换软件");
        EXPECT_EQ(tip.firstLine, L"检测到程序不完整，请重新下载安装！");
        EXPECT_EQ(tip.secondLine, L"");
        EXPECT_EQ(tip.iconSkin, L"");
        EXPECT_EQ(tip.okText, L"下载软件");
        EXPECT_EQ(tip.cancelText, L"取消");
        // Without a data folder nothing names the product page.
        const bool opens = row.answer == ITipBox::kOk && row.dataFolder;
        EXPECT_EQ(m_opener.opened, opens ? std::vector<std::wstring>{L"https://www.product.test/download"}
                                         : std::vector<std::wstring>{});
        // With the data folder present, an incomplete installation still empties the work folders
        // and deletes Error.log before telling the user.
        EXPECT_FALSE(fs::exists(DataFolder() + "/Error.log"));
        if (row.dataFolder) {
            EXPECT_TRUE(IsEmptyFolder(DataFolder() + "/pcm"));
            EXPECT_TRUE(IsEmptyFolder(DataFolder() + "/temp"));
        }
        EXPECT_TRUE(m_exits.empty());
    }
}

TEST_F(ProgramEntryTest, MissingCrashLibraryIsToldAndStartUpGoesOn) {
    Install();
    CProgramEntryHooks hooks = Hooks();
    // A folder with no libraries, so the crash library cannot load. The run must say so in a box
    // and still reach the loop, returning quit code 3.
    hooks.sideLibraryFolder = m_home.File("nolibs");
    bool loopRan = false;
    hooks.beforeLoop = [&](HWND) {
        loopRan = true;
        PostQuitMessage(3);
    };
    SetProgramEntryHooks(std::move(hooks));

    EXPECT_EQ(wWinMain(nullptr, nullptr, L"", 1), 3);
    EXPECT_TRUE(loopRan);
    ASSERT_FALSE(m_boxes.empty());
    EXPECT_EQ(m_boxes[0], L"提示: 无法加载DLL,catchhelper.so");
}

// A crash report names whoever is signed in to the program's own account at the crash: the
// start-up hands the report that account's user, and takes it back before the account goes.
TEST_F(ProgramEntryTest, ACrashReportNamesTheUserSignedInToTheProgramsAccount) {
    Install();
    CCrashLogStandIn log(m_standIns.Server());
    // Copies the current settings and points only the log server at the local server, so every
    // report lands there and is counted.
    CServiceSettings settings = *CServiceSettings::Current();
    settings.logServerUrl = m_standIns.Server().BaseUrl();
    CServiceSettings::Replace(settings);
    // The user id a report sent now carries.
    const auto reportedUser = [] {
        // A fresh upload each time reads the user at the moment of the report; its "uid" field is
        // the id it sends.
        CBLLDumpCatchUpload upload({}, [](const std::wstring&, const std::wstring&) {});
        upload.OnException(nullptr, "crash");
        return upload.GetFields()["uid"];
    };
    std::vector<std::string> users;
    CProgramEntryHooks hooks = Hooks();
    hooks.beforeLoop = [&](HWND) {
        // The quit is posted first, and the checks then run before the loop takes its next turn.
        PostQuitMessage(0);
        users.push_back(reportedUser());
        IAccountUser* user = CBLLAccount::Instance().GetUserInfo();
        ASSERT_NE(user, nullptr);
        user->Login(L"u-crash-42", 0);
        users.push_back(reportedUser());
        user->Logout();
        users.push_back(reportedUser());
    };
    SetProgramEntryHooks(std::move(hooks));

    EXPECT_EQ(wWinMain(nullptr, nullptr, L"", 1), 0);
    users.push_back(reportedUser());
    // Empty before sign-in, the id while signed in, and empty after sign-out. Empty again after
    // wWinMain returns, once the account has been taken back. All four reports reach the server.
    EXPECT_EQ(users, (std::vector<std::string>{"", "u-crash-42", "", ""}));
    EXPECT_EQ(log.Bodies().size(), 4u);
}

TEST_F(ProgramEntryTest, ASecondInstanceAsksTheFirstToComeForwardAndTouchesNothing) {
    Install();
    LeaveWorkFiles();
    int activations = 0;
    // Holds the program's mutex and window class in this process, so the run finds an instance
    // already present. It must return 0 with no splash and no loop, activate first once and leave
    // the leftovers untouched.
    CSingleExe first(kProgramMutexName, kProgramWindowClass, kProgramName);
    first.SetActivateHandler([&activations] { ++activations; });
    ASSERT_TRUE(first.Create()) << first.GetErrorText();
    CProgramEntryHooks hooks = Hooks();
    bool loopRan = false;
    hooks.beforeLoop = [&](HWND) { loopRan = true; };
    SetProgramEntryHooks(std::move(hooks));

    EXPECT_EQ(wWinMain(nullptr, nullptr, L"", 1), 0);
    EXPECT_FALSE(loopRan);
    EXPECT_EQ(m_splashStarts, 0);
    EXPECT_EQ(activations, 1);
    EXPECT_TRUE(m_tips.GetShown().empty());
    EXPECT_TRUE(fs::exists(DataFolder() + "/pcm/a.pcm"));
    EXPECT_TRUE(fs::exists(DataFolder() + "/temp/b.tmp"));
    EXPECT_TRUE(fs::exists(DataFolder() + "/Error.log"));
}

TEST_F(ProgramEntryTest, TheRunningInstanceBringsItsMainWindowForwardWhenALaterOneStarts) {
    Install();
    std::vector<HWND> raised;
    // Records each raise instead of doing it; reset after the run so later tests raise for real.
    SetBringToFrontFunction([&raised](HWND hwnd) { raised.push_back(hwnd); });
    CProgramEntryHooks hooks = Hooks();
    HWND mainWnd = nullptr;
    hooks.beforeLoop = [&](HWND hwnd) {
        mainWnd = hwnd;
        // Made inside the running instance's beforeLoop: creation fails because the first holds
        // the mutex, and it sends its activation request.
        CSingleExe second(kProgramMutexName, kProgramWindowClass, kProgramName);
        second.SetWaitTime(kProgramWaitMs);
        EXPECT_FALSE(second.Create());
        // The request was posted before the running instance answered; it comes first.
        PostQuitMessage(0);
    };
    SetProgramEntryHooks(std::move(hooks));

    EXPECT_EQ(wWinMain(nullptr, nullptr, L"", 1), 0);
    SetBringToFrontFunction({});
    ASSERT_NE(mainWnd, nullptr);
    // Exactly one raise, of the running instance's own main window.
    EXPECT_EQ(raised, std::vector<HWND>{mainWnd});
}

// Skips argv[0], the program, and reads only argc entries: argc 0 and 1 give empty text, and argc
// 2 joins just "--a".
TEST(ProgramArgumentsTest, ArgumentsAfterTheProgramAreJoinedByBlanks) {
    char program[] = "/opt/tvc/TarvoTextVoiceConverter";
    char first[] = "--a";
    // An argument holding a blank is joined as it is, with no quotes added.
    char second[] = "文字 b";
    char* argv[] = {program, first, second, nullptr};
    const struct {
        int argc;
        const wchar_t* line;
    } rows[] = {{0, L""}, {1, L""}, {2, L"--a"}, {3, L"--a 文字 b"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.argc);
        EXPECT_EQ(JoinArguments(row.argc, argv), row.line);
    }
}

}  // namespace
