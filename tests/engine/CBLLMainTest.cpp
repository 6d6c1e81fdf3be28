#include "engine/CBLLMain.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <portaudio.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "engine/CBLLAccount.h"
#include "engine/CDalAnchorArray.h"
#include "engine/EngineMessages.h"
#include "engine/ITask.h"
#include "engine/CTaskResult.h"
#include "engine/TaskKind.h"
#include "foundation/CFileIni.h"
#include "foundation/ProductDataFolder.h"
#include "foundation/StrConvert.h"
#include "net/CServiceSettings.h"
#include "platform/account/CAccountService.h"
#include "platform/win/WinMessages.h"
#include "tests/engine/fakes/CEngineStandIns.h"
#include "tests/engine/fakes/CFakeEngineDialogs.h"
#include "tests/engine/fakes/CFakeMainWindow.h"
#include "tests/support/BoundedLoop.h"
#include "tests/support/CScopedEnv.h"
#include "tests/support/CTempFolder.h"

namespace {

// A task that runs until it is told to stop.
class CBlockingTask : public ITask {
public:
    // Blocks the worker thread that runs it, which keeps the task pool busy until Stop is called.
    // It sets m_started before waiting so WaitStarted can see it, and it returns true however it
    // is released.
    bool Run() override {
        std::unique_lock lock(m_mutex);
        m_started = true;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_stop; });
        return true;
    }
    // Stop is the only place that sets m_stop, so this is the only way Run returns. notify_all
    // wakes both a blocked Run and any WaitStarted waiter, which share the same condition
    // variable.
    bool Stop() override {
        std::lock_guard lock(m_mutex);
        m_stop = true;
        m_changed.notify_all();
        return true;
    }
    // Reports whether anything has asked the task to stop. Tests use it to check whether the
    // engine stopped a registered task, without depending on whether Run has returned yet.
    bool WasStopped() {
        std::lock_guard lock(m_mutex);
        return m_stop;
    }
    // Waits at most 20 seconds for Run to begin and returns false on timeout. A task that never
    // starts therefore fails an ASSERT instead of hanging the test.
    bool WaitStarted() {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(20), [this] { return m_started; });
    }

private:
    // One mutex guards both flags, and one condition variable serves both waits: Run waits on
    // m_stop and WaitStarted waits on m_started.
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_started = false;
    bool m_stop = false;
};

// Members are initialised in declaration order. m_xdg and m_dataFolder use m_home, m_service uses
// m_dataFolder, and m_account uses m_service. Destruction runs in reverse, so m_engine, declared
// last, is destroyed before the window, dialogs and account it points to.
class CBLLMainTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_standIns.IsRunning());
        m_dialogs.dialogStack.bestOwner = m_window.GetHwnd();
        MakeEngine();
    }

    // initAudio: the audio library's start; empty, one that counts and succeeds.
    void MakeEngine(std::function<int()> initAudio = {}) {
        // Replaces m_engine. The new engine is constructed before the old one is released by the
        // assignment, so audio terminations of a started old engine also count toward
        // m_audioTerminations.
        CBLLMain::Services services;
        services.dialogs = &m_dialogs;
        services.account = &m_account;
        // Records the exit code instead of ending the test process, so a failing start-up can be
        // checked for its -1.
        services.exitProcess = [this](int code) { m_exitCodes.push_back(code); };
        // An empty initAudio falls back to a start that counts the call and returns 0. A supplied
        // one lets tests block the start or make it fail.
        services.initAudio = initAudio ? std::move(initAudio) : [this] {
            ++m_audioInits;
            return 0;
        };
        services.terminateAudio = [this] { ++m_audioTerminations; };
        // Returns false so the engine sees the shutdown as not done. The ADD_FAILURE marks the
        // test failed if any code path reaches it.
        services.shutdownComputer = [] {
            ADD_FAILURE() << "a test must never shut the computer down";
            return false;
        };
        m_engine = std::make_unique<CBLLMain>(services);
        // Set after construction, because the engine takes its main window through SetMainWnd
        // rather than through Services.
        m_engine->SetMainWnd(&m_window);
    }

    // Joins a name onto the data folder with one slash, e.g. DataFile("pcm") gives m_dataFolder +
    // "/pcm".
    std::string DataFile(const std::string& name) const { return m_dataFolder + "/" + name; }

    // F_OK tests existence only, not permissions, so a removed file or folder reads as false.
    static bool Exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

    CTempFolder m_home;
    // Points the engine's data location into the temporary home. m_dataFolder is the folder below
    // it that the engine is expected to use.
    CScopedEnv m_xdg{"XDG_DATA_HOME", m_home.File("data")};
    const std::string m_dataFolder = m_home.File("data/TarvoTextVoiceConverter");
    CEngineStandIns m_standIns;
    // The account service is given the same data folder as the engine, so both read and write
    // files under the temporary home.
    CAccountService m_service{CAccountService::Options{m_dataFolder}};
    CBLLAccount m_account{&m_service};
    CFakeMainWindow m_window;
    CFakeEngineDialogs m_dialogs;
    std::vector<int> m_exitCodes;
    int m_audioInits = 0;
    int m_audioTerminations = 0;
    // Declared last so it is destroyed first, while every service it was given is still alive.
    std::unique_ptr<CBLLMain> m_engine;
};

}  // namespace

// Seeds a usersetting.ini before Init, then checks that one start-up fetches credentials, loads
// the catalogue and reads the seeded settings.
TEST_F(CBLLMainTest, InitAgainstWorkingServicesLoadsCredentialsCatalogueAndSettings) {
    // The data folders must exist before CFileIni can write the seeded file into them.
    ASSERT_TRUE(CreateDataFolders());
    CFileIni ini;
    ini.SetFile(Utf82Unicode(DataFile("usersetting.ini")));
    ini.SetSection(L"COMMON");
    ini.WriteInt(L"isclose", 1);
    ini.WriteInt(L"outputType", 1);
    ini.WriteInt(L"doneCreatDir", 0);
    ini.WriteString(L"dir", L"/srv/out/");
    ini.SetSection(L"ONE_ANCHOR");
    ini.WriteString(L"anchor_ui_name", L"小刚");
    ini.WriteString(L"anchor_api_name", L"xiaogang");

    m_engine->Init();

    EXPECT_EQ(m_engine->GetServerDataFlag(), 1);
    EXPECT_EQ(m_engine->GetCredentials().first.AccessKeyID, "id-trial");
    EXPECT_EQ(m_engine->GetCredentials().second.Appkey, "app-commercial");
    EXPECT_EQ(m_engine->GetCredentials().BaiduAPIKey, "baidu-api-key");
    ASSERT_TRUE(m_engine->GetCatalogue());
    EXPECT_EQ(m_engine->GetCatalogue()->FindAnchor(L"艾琪", L"").ah_id, 13);
    // The anchor was seeded only by its UI and API names. Its ah_id of 12 can only come from
    // looking those names up in the loaded catalogue.
    EXPECT_EQ(m_engine->GetConfigFile().GetOneAnchor().anchor.ah_id, 12);
    EXPECT_EQ(m_engine->GetCommonSettings().isclose, 1);
    EXPECT_EQ(m_engine->GetCommonSettings().outputType, 1);
    EXPECT_EQ(m_engine->GetCommonSettings().doneCreatDir, 0);
    EXPECT_EQ(m_engine->GetEngineContext().GetDoneCreatDir(), 0);  // what the workers read
    EXPECT_EQ(m_engine->GetDoneCreatDir(), 0);                     // what each task is queued with
    // The seeded "/srv/out/" comes back as "/srv/out", so the trailing slash is dropped when the
    // folder is loaded.
    EXPECT_EQ(m_engine->GetRunSettings().m_outputFolder, L"/srv/out");
    EXPECT_EQ(m_engine->GetRunSettings().m_mode, CConvertSettings::kModeNone);
    EXPECT_EQ(m_engine->GetPendingTrial().source, -1);

    // Start-up creates exactly one busy dialog, parented and centred over the main window but
    // never shown.
    ASSERT_EQ(m_dialogs.busyDialogs.size(), 1u);
    const auto& busy = *m_dialogs.LastBusy();
    EXPECT_EQ(busy.parent, m_window.GetHwnd());
    EXPECT_EQ(busy.centredOver, std::vector<HWND>{m_window.GetHwnd()});
    EXPECT_FALSE(busy.visible);
    EXPECT_EQ(busy.shows, 0);
    EXPECT_TRUE(m_dialogs.tipBox.GetShown().empty());
    EXPECT_TRUE(m_exitCodes.empty());
    // This first wait is what starts the audio library here, giving exactly one initAudio call.
    EXPECT_TRUE(m_engine->WaitForAudio());
    EXPECT_EQ(m_audioInits, 1);
    // The fetched accounts never reach "Error.log".
    const std::wstring line = m_engine->GetErrorLog().Redact(L"failed with secret-trial and baidu-secret\n");
    EXPECT_EQ(line.find(L"secret-trial"), std::wstring::npos) << Unicode2Utf8(line);
    EXPECT_EQ(line.find(L"baidu-secret"), std::wstring::npos) << Unicode2Utf8(line);

    // Start-up runs once.
    const size_t accountRequests = m_standIns.Server().RequestCount(CAppServerStandIn::kAliPath);
    // A second Init repeats nothing: no account request, no audio start and no second busy dialog.
    m_engine->Init();
    EXPECT_EQ(m_standIns.Server().RequestCount(CAppServerStandIn::kAliPath), accountRequests);
    EXPECT_EQ(m_audioInits, 1);
    EXPECT_EQ(m_dialogs.busyDialogs.size(), 1u);

    // Destroying the engine ends the audio library once and destroys the busy dialog. The `busy`
    // reference is read afterwards, so the fakes must outlive the engine.
    m_engine.reset();
    EXPECT_EQ(m_audioTerminations, 1);
    EXPECT_TRUE(busy.destroyed);
}

// Makes the audio start block until the promise is set. Init must still return, while WaitForAudio
// has to block until the start finishes.
TEST_F(CBLLMainTest, StartDoesNotWaitForTheAudioLibraryButItsUsersDo) {
    std::promise<void> release;
    const std::shared_future<void> released = release.get_future().share();
    // The lambda captures a copy of the shared future, so it stays valid however long the start
    // blocks.
    MakeEngine([released] {
        released.wait();
        return 0;
    });
    m_engine->Init();  // would never return if it waited for the audio library
    EXPECT_TRUE(m_exitCodes.empty());

    // Runs WaitForAudio on another thread so the test thread can observe that it is still blocked
    // after 100 ms.
    auto ready = std::async(std::launch::async, [this] { return m_engine->WaitForAudio(); });
    EXPECT_EQ(ready.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
    // Releasing the blocked start lets WaitForAudio return the start's success (0 means true).
    release.set_value();
    EXPECT_TRUE(ready.get());
    m_engine.reset();
    EXPECT_EQ(m_audioTerminations, 1);
}

// First shows that Init alone never starts the audio library, then runs two variants where it is
// started exactly once.
TEST_F(CBLLMainTest, TheAudioLibraryStartsWhenAskedOrFirstWaitedForNotWithTheStart) {
    // Never asked for: never started, so nothing is terminated either.
    MakeEngine();
    m_engine->Init();
    m_engine.reset();
    EXPECT_EQ(m_audioInits, 0);
    EXPECT_EQ(m_audioTerminations, 0);

    // In the first row, StartAudio is called twice before the waits. In the second row, only
    // WaitForAudio is called. Each row expects one start and one termination.
    struct Row {
        const char* name;
        bool startFirst;
    } rows[] = {{"started, then waited for", true}, {"only waited for", false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The counters are reset per row because the fixture keeps them across engines.
        m_audioInits = 0;
        m_audioTerminations = 0;
        MakeEngine();
        m_engine->Init();
        if (r.startFirst) {
            m_engine->StartAudio();
            m_engine->StartAudio();
        }
        EXPECT_TRUE(m_engine->WaitForAudio());
        EXPECT_TRUE(m_engine->WaitForAudio());
        EXPECT_EQ(m_audioInits, 1);
        m_engine.reset();
        EXPECT_EQ(m_audioTerminations, 1);
    }
}

TEST_F(CBLLMainTest, AnAudioLibraryThatFailsToStartIsNeitherUsedNorTerminated) {
    // A start that returns -1 makes WaitForAudio report false, and the destructor must not
    // terminate a library that never started.
    MakeEngine([] { return -1; });
    m_engine->Init();
    EXPECT_FALSE(m_engine->WaitForAudio());
    m_engine.reset();
    EXPECT_EQ(m_audioTerminations, 0);
}

// Each row breaks the application server a different way. The engine must then show one tip and
// exit with -1, stopping before the catalogue, settings or busy dialog.
TEST_F(CBLLMainTest, FailingApplicationServerShowsTheTipAndExitsWithMinusOne) {
    const struct {
        const char* name;
        std::function<void(CEngineStandIns&)> breakIt;
    } rows[] = {
        {"refused", [](CEngineStandIns& s) { s.AppServer().SetErrno("1002"); }},
        {"server error", [](CEngineStandIns& s) { s.Server().SetFault("", StandInFault::ErrorStatus); }},
        {"garbage", [](CEngineStandIns& s) { s.Server().SetFault("", StandInFault::Garbage); }},
        {"closed", [](CEngineStandIns& s) { s.Server().SetFault("", StandInFault::CloseWithoutAnswer); }},
        {"silent", [](CEngineStandIns& s) { s.Server().SetFault("", StandInFault::Stall); }},
        {"not configured",
         [](CEngineStandIns&) {
             // Copies the current settings, clears the application server URL and installs the
             // copy, so start-up has no server to ask.
             CServiceSettings settings = *CServiceSettings::Current();
             settings.appServerUrl.clear();
             CServiceSettings::Replace(settings);
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CEngineStandIns standIns;
        ASSERT_TRUE(standIns.IsRunning());
        row.breakIt(standIns);
        // Clears what earlier rows recorded before a new engine is built.
        m_dialogs.tipBox = CRecordingTipBox();
        m_dialogs.busyDialogs.clear();
        m_exitCodes.clear();
        MakeEngine();

        m_engine->Init();

        // The exit callback must be called exactly once, with -1.
        EXPECT_EQ(m_exitCodes, std::vector<int>{-1});
        ASSERT_EQ(m_dialogs.tipBox.GetShown().size(), 1u);
        const auto& tip = m_dialogs.tipBox.GetShown()[0];
        EXPECT_EQ(tip.owner, m_window.GetHwnd());
        EXPECT_EQ(tip.title, L"提示");
        EXPECT_EQ(tip.firstLine, L"获取服务器数据失败！");
        EXPECT_EQ(tip.secondLine, L"");
        EXPECT_EQ(tip.iconSkin, L"");
        EXPECT_EQ(tip.okText, L"确定");
        EXPECT_EQ(tip.cancelText, L"");
        EXPECT_EQ(m_engine->GetServerDataFlag(), 0);
        // With no server URL configured, there is nothing to request, so the long-text account
        // count is checked only for the other rows.
        if (std::string(row.name) != "not configured") {
            // The long-text account was asked for all the same.
            EXPECT_EQ(standIns.Server().RequestCount(CAppServerStandIn::kBaiduPath), 1u);
        }
        // Nothing after the tip: no catalogue, no settings, no busy dialog.
        EXPECT_FALSE(m_engine->GetCatalogue());
        EXPECT_TRUE(m_dialogs.busyDialogs.empty());
        // No usersetting.ini exists afterwards, so a failed start-up writes no settings.
        EXPECT_FALSE(Exists(DataFile("usersetting.ini")));
    }
}

// With no run in progress, Exit has to save settings, delete the error log and the pcm and temp
// files, and post WM_QUIT at once.
TEST_F(CBLLMainTest, ExitWhileIdleSavesCleansAndQuits) {
    m_engine->Init();
    ASSERT_EQ(m_engine->GetServerDataFlag(), 1);
    ASSERT_TRUE(m_home.WriteFile("data/TarvoTextVoiceConverter/Error.log", "TextToVoice errorMessage:x\n"));
    ASSERT_EQ(::mkdir(DataFile("pcm").c_str(), 0700), 0);
    ASSERT_EQ(::mkdir(DataFile("temp").c_str(), 0700), 0);
    ASSERT_TRUE(m_home.WriteFile("data/TarvoTextVoiceConverter/pcm/voice_pcm.pcm", "pcm"));
    ASSERT_TRUE(m_home.WriteFile("data/TarvoTextVoiceConverter/temp/a.txt", "text"));
    // The save hook changes the transcript format. Finding "docx" in the saved file proves the
    // page logic's save ran before settings were written.
    m_window.pageLogic.onSaveSettings = [this] { m_engine->GetRunSettings().m_transcriptFormat = L"docx"; };

    m_engine->Exit();

    EXPECT_EQ(m_window.pageLogic.saveCalls, 1);
    CFileIni ini;
    ini.SetFile(Utf82Unicode(DataFile("usersetting.ini")));
    ini.SetSection(L"VOICE_TO_TEXT");
    EXPECT_EQ(ini.GetString(L"format", L""), L"docx");
    EXPECT_FALSE(Exists(DataFile("Error.log")));
    EXPECT_FALSE(Exists(DataFile("pcm/voice_pcm.pcm")));
    EXPECT_FALSE(Exists(DataFile("temp/a.txt")));
    // An idle exit leaves no pending-quit state behind.
    EXPECT_FALSE(m_engine->HasState(CBLLMain::kStateQuitPending));
    EXPECT_TRUE(m_window.WaitFor(WM_QUIT, 1));
}

// A blocking task keeps the pool busy. Exit must then only mark the quit as pending and show the
// closing overlay, and the real quit follows WM_POOL_IDLE.
TEST_F(CBLLMainTest, ExitDuringARunQuitsOnlyWhenThePoolIsIdle) {
    m_engine->Init();
    ASSERT_TRUE(m_home.WriteFile("data/TarvoTextVoiceConverter/Error.log", "line\n"));
    // The run completion: a pending quit is finished when the pool reports idle.
    m_window.SetHandler([this](UINT message, WPARAM, LPARAM) -> LRESULT {
        // Mirrors the run completion: a second Exit once the pool is idle performs the save, clean
        // and quit, and HideBusy removes the overlay.
        if (message == WM_POOL_IDLE && m_engine->HasState(CBLLMain::kStateQuitPending)) {
            m_engine->Exit();
            m_engine->HideBusy();
        }
        return 0;
    });
    auto task = std::make_shared<CBlockingTask>();
    // The task manager reports pool state to the fake window, which is where WM_POOL_IDLE reaches
    // the handler above.
    m_engine->GetTaskMgr().SetNotifyWindow(m_window.GetHwnd());
    m_engine->GetTaskMgr().Add(L"voice|/a.mp3", task);
    // Exit must be called while the task is really running, or the pool could already be idle.
    ASSERT_TRUE(task->WaitStarted());

    m_engine->Exit();

    EXPECT_TRUE(m_engine->HasState(CBLLMain::kStateQuitPending));
    const auto& busy = *m_dialogs.LastBusy();
    EXPECT_EQ(busy.statuses, std::vector<int>{IBusyDialog::kClosingSoftware});
    EXPECT_TRUE(busy.visible);
    // "-2,-2" is the overlay size shown while the busy dialog is up; it is set back to "0,0" once
    // the dialog is hidden.
    EXPECT_EQ(m_window.attributes[L"bkgnd_hm"][L"size"], L"-2,-2");
    EXPECT_EQ(m_window.pageLogic.saveCalls, 0);
    EXPECT_TRUE(Exists(DataFile("Error.log")));
    EXPECT_EQ(m_window.Count(WM_QUIT), 0);

    // The test never calls Stop on the task, so the pool can only reach idle because the exit path
    // stopped it.
    ASSERT_TRUE(m_window.WaitFor(WM_QUIT, 1));
    const auto received = m_window.Received();
    // If either message were missing, find_if would return end(). The comparison then checks that
    // WM_POOL_IDLE came before WM_QUIT in the received order.
    const auto idle = std::find_if(received.begin(), received.end(),
                                   [](const CFakeMainWindow::Message& m) { return m.message == WM_POOL_IDLE; });
    const auto quit = std::find_if(received.begin(), received.end(),
                                   [](const CFakeMainWindow::Message& m) { return m.message == WM_QUIT; });
    EXPECT_LT(idle - received.begin(), quit - received.begin());
    EXPECT_FALSE(m_engine->GetTaskMgr().IsBusy(true));
    EXPECT_EQ(m_window.pageLogic.saveCalls, 1);
    EXPECT_TRUE(Exists(DataFile("usersetting.ini")));
    EXPECT_FALSE(Exists(DataFile("Error.log")));
    EXPECT_FALSE(busy.visible);
    EXPECT_EQ(m_window.attributes[L"bkgnd_hm"][L"size"], L"0,0");
    // Quitting does not clear the pending-quit state.
    EXPECT_TRUE(m_engine->HasState(CBLLMain::kStateQuitPending));  // never removed
}

TEST_F(CBLLMainTest, BusyDialogIsNotShownOverAMinimisedOwner) {
    m_engine->Init();
    // Marks the owner window as minimised in the fake dialog stack before the busy dialog is asked
    // for.
    m_dialogs.dialogStack.minimised.insert(m_window.GetHwnd());
    m_engine->ShowBusy(IBusyDialog::kStoppingRun);
    EXPECT_EQ(m_dialogs.LastBusy()->statuses, std::vector<int>{IBusyDialog::kStoppingRun});
    EXPECT_FALSE(m_dialogs.LastBusy()->visible);
    // The status and the overlay size are still set; only showing the dialog is skipped.
    EXPECT_EQ(m_window.attributes[L"bkgnd_hm"][L"size"], L"-2,-2");
}

TEST_F(CBLLMainTest, ProgressGoesToTheProgressDialogOnly) {
    // Without Init there is no progress dialog. OnProgress still returns true but sends the window
    // nothing.
    EXPECT_TRUE(m_engine->OnProgress(40));  // no dialog: nothing is sent
    EXPECT_TRUE(m_window.Received().empty());
}

// Two calls return the same address, so GetInstance hands back one shared object.
TEST(CBLLMainInstanceTest, OneProcessWideObject) { EXPECT_EQ(&CBLLMain::GetInstance(), &CBLLMain::GetInstance()); }

// Builds an engine with no dialogs and supplies them later through SetServices. The task manager
// must then use the late dialogs when choosing a folder.
TEST_F(CBLLMainTest, DialogsSetAfterConstructionReachTheTaskManager) {
    CBLLMain::Services services;
    services.account = &m_account;
    CBLLMain engine(services);
    engine.SetMainWnd(&m_window);
    services.dialogs = &m_dialogs;
    engine.SetServices(services);
    // Queues the answer the fake file dialog gives to the next request.
    m_dialogs.fileDialogAnswers.push_back({L"/late/out"});
    engine.GetTaskMgr().ChooseOutputFolder(m_window.GetHwnd());
    EXPECT_EQ(m_dialogs.fileDialogs.size(), 1u);
    EXPECT_EQ(engine.GetRunSettings().m_outputFolder, L"/late/out");
}

// The audio library is started by the business object itself and ended with it, here on an
// ALSA configuration whose default device is a file.
TEST(CBLLMainAudioTest, StartUpInitialisesPortAudioOnceAndTheEndTerminatesIt) {
    // Writes an ALSA configuration whose default device writes to a file, so PortAudio can find a
    // device without sound hardware.
    CTempFolder folder;
    ASSERT_TRUE(folder.WriteFile("asound.conf", "pcm.!default {\n  type file\n  slave.pcm \"null\"\n  file \"" +
                                                    folder.File("captured.raw") +
                                                    "\"\n  format \"raw\"\n}\npcm.null {\n  type null\n}\n"));
    CScopedEnv alsa("ALSA_CONFIG_PATH", folder.File("asound.conf"));
    // Keeps a JACK server from being started while PortAudio probes for devices.
    CScopedEnv jack("JACK_NO_START_SERVER", "1");
    CScopedEnv xdg("XDG_DATA_HOME", folder.File("data"));
    CEngineStandIns standIns;
    CAccountService service(CAccountService::Options{folder.File("data/TarvoTextVoiceConverter")});
    CBLLAccount account(&service);
    CFakeMainWindow window;
    CFakeEngineDialogs dialogs;
    dialogs.dialogStack.bestOwner = window.GetHwnd();
    {
        CBLLMain::Services services;
        services.dialogs = &dialogs;
        services.account = &account;
        // No initAudio is given, so the engine's own audio start is used. Any exit during start-up
        // fails the test.
        services.exitProcess = [](int code) { ADD_FAILURE() << "exit " << code; };
        CBLLMain engine(services);
        engine.SetMainWnd(&window);
        // Before Init, PortAudio is not initialised, and Pa_GetDeviceCount returns a negative
        // error.
        EXPECT_LT(Pa_GetDeviceCount(), 0);  // not initialised yet
        engine.Init();
        EXPECT_TRUE(engine.WaitForAudio());  // the library starts beside the rest of the start
        EXPECT_GE(Pa_GetDeviceCount(), 1);
    }
    // The engine was destroyed at the closing brace, and its destructor terminated PortAudio.
    EXPECT_EQ(Pa_GetDeviceCount(), paNotInitialized);
}

// Each row registers a running task of some kind, or none, and sets a state. The row then checks
// whether the guard lets the action pass, shows the stopping overlay, shows a tip, or stops the
// task.
TEST_F(CBLLMainTest, GuardsStopTheRunningKindOrRefuseWithATip) {
    m_engine->Init();
    using Guard = std::function<bool(CBLLMain&)>;
    const Guard text = [](CBLLMain& e) { return e.GuardTextToVoice(); };
    const Guard mediaList = [](CBLLMain& e) { return e.GuardVoiceToTextList(); };
    const Guard longList = [](CBLLMain& e) { return e.GuardLongTextList(); };
    const Guard remove = [](CBLLMain& e) { return e.GuardRemoveFile(); };
    const Guard longTrial = [](CBLLMain& e) { return e.GuardLongTextTrial(); };
    const Guard trial = [](CBLLMain& e) { return e.GuardTrial(true); };
    const Guard quietTrial = [](CBLLMain& e) { return e.GuardTrial(false); };
    const int none = -1;
    const int textKind = static_cast<int>(TaskKind::Text);
    const int longKind = static_cast<int>(TaskKind::LongText);
    const int voiceKind = static_cast<int>(TaskKind::Voice);
    const int trialKind = static_cast<int>(TaskKind::TryListen);
    // For example, the text guard stops a running text task and shows the overlay. During a trial
    // it refuses with a tip and leaves the trial running, and during a media run it passes.
    const struct {
        const char* name;
        Guard guard;
        int registered;  // kind of the registered task, or none
        uint32_t state;
        bool passes;
        bool busy;           // the busy overlay says "正在停止转换..."
        const wchar_t* tip;  // the tip's first line, or null
        bool stopped;        // the registered task was asked to stop
    } rows[] = {
        {"text run, idle", text, none, 0, true, false, nullptr, false},
        {"text run while one runs", text, textKind, 0, false, true, nullptr, true},
        {"text run during a trial", text, trialKind, 0, false, false, L"正在执行试听操作", false},
        {"text run during a media run", text, voiceKind, 0, true, false, nullptr, false},
        {"media list while it runs", mediaList, voiceKind, 0, false, true, nullptr, true},
        {"media list during a trial", mediaList, trialKind, 0, true, false, nullptr, false},
        {"long list while it runs", longList, longKind, 0, false, true, nullptr, true},
        {"long list during a media run", longList, voiceKind, 0, true, false, nullptr, false},
        {"remove during a media run", remove, voiceKind, 0, false, false, L"正在执行转换操作中！", false},
        {"remove during a long run", remove, longKind, 0, true, false, nullptr, false},
        {"long trial during a long run", longTrial, longKind, 0, false, false, L"正在执行转换操作", false},
        {"trial during a trial", trial, trialKind, CBLLMain::kStateTrial, false, false, L"正在停止其他试听音频...",
         true},
        {"quiet trial during a trial", quietTrial, trialKind, CBLLMain::kStateTrial, false, false, nullptr, true},
        {"trial, idle", trial, none, 0, true, false, nullptr, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        m_dialogs.tipBox = CRecordingTipBox();
        // LastBusy exists only because Init created the busy dialog, so this depends on the Init
        // above.
        m_dialogs.LastBusy()->statuses.clear();
        // Sets the whole state word, so a trial state from one row does not leak into the next.
        m_engine->SetState(row.state);
        auto task = std::make_shared<CBlockingTask>();
        if (row.registered != none) {
            // Registers the blocking task under the row's kind. Waiting for it to start makes the
            // guard see a really running task.
            m_engine->GetTaskMgr().AddTask(L"job", row.registered, task);
            ASSERT_TRUE(task->WaitStarted());
        }

        EXPECT_EQ(row.guard(*m_engine), row.passes);

        EXPECT_EQ(m_dialogs.LastBusy()->statuses,
                  row.busy ? std::vector<int>{IBusyDialog::kStoppingRun} : std::vector<int>{});
        ASSERT_EQ(m_dialogs.tipBox.GetShown().size(), row.tip ? 1u : 0u);
        if (row.tip)
            EXPECT_EQ(m_dialogs.tipBox.GetShown()[0].firstLine, row.tip);
        EXPECT_EQ(task->WasStopped(), row.stopped);
        // Stops every task so the next row starts with an idle pool and a released worker.
        m_engine->GetTaskMgr().StopAll(true);
    }
    // Clears the trial state left by the last rows before the fixture is torn down.
    m_engine->SetState(0);
}

// Queues two voice jobs and one long-text job, so /in/a.mp3 is voice row 0, /in/b.mp3 is voice row
// 1, and /in/c.txt is long-text row 0.
TEST_F(CBLLMainTest, RowProgressIsSentToTheMainWindowFromTheWorker) {
    m_engine->Init();
    m_engine->GetTaskMgr().AddVoiceJob(L"/in/a.mp3");
    m_engine->GetTaskMgr().AddVoiceJob(L"/in/b.mp3");
    m_engine->GetTaskMgr().AddLongTextJob(L"/in/c.txt");
    using Report = std::function<bool(CBLLMain&)>;
    const struct {
        const char* name;
        Report report;
        UINT message;
        int row;
        int percent;
    } rows[] = {
        {"two of three", [](CBLLMain& e) { return e.OnVoiceItemProgress(L"/in/b.mp3", 2, 3); }, WM_VOICE_ROW_PROGRESS,
         1, 66},
        {"capped nine of ten", [](CBLLMain& e) { return e.OnVoiceItemProgressCapped(L"/in/a.mp3", 9, 10); },
         WM_VOICE_ROW_PROGRESS, 0, 90},
        {"capped one of three", [](CBLLMain& e) { return e.OnVoiceItemProgressCapped(L"/in/a.mp3", 1, 3); },
         WM_VOICE_ROW_PROGRESS, 0, 34},
        {"capped all", [](CBLLMain& e) { return e.OnVoiceItemProgressCapped(L"/in/b.mp3", 5, 5); },
         WM_VOICE_ROW_PROGRESS, 1, 90},
        {"long text half", [](CBLLMain& e) { return e.OnLongTextItemProgress(L"/in/c.txt", 1, 2); },
         WM_LONG_ROW_PROGRESS, 0, 50},
        {"unknown key", [](CBLLMain& e) { return e.OnVoiceItemProgress(L"/in/gone.mp3", 1, 1); }, WM_VOICE_ROW_PROGRESS,
         -1, 100},
        {"no total", [](CBLLMain& e) { return e.OnLongTextItemProgress(L"/in/c.txt", 3, 0); }, WM_LONG_ROW_PROGRESS, 0,
         0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const int before = m_window.Count(row.message);
        // The report is made from another thread, as a worker would make it. WaitFor comes before
        // join because WaitFor serves the message the report sends.
        std::thread worker([&] { EXPECT_TRUE(row.report(*m_engine)); });
        EXPECT_TRUE(m_window.WaitFor(row.message, before + 1));
        worker.join();
        const CFakeMainWindow::Message last = m_window.Received().back();
        EXPECT_EQ(last.message, row.message);
        // wParam is cast through intptr_t so a row of -1 compares as -1.
        EXPECT_EQ(static_cast<int>(static_cast<intptr_t>(last.wParam)), row.row);
        EXPECT_EQ(last.lParam, row.percent);
    }
}

TEST_F(CBLLMainTest, ChosenOutputFolderBecomesTheRunSettingsFolder) {
    m_engine->Init();
    // The trailing slash of the chosen folder is expected to be dropped in the run settings.
    m_dialogs.fileDialogAnswers.push_back({L"/chosen/out/"});
    // A return of 1 means a folder was chosen. The choice also sets the output type to 1.
    EXPECT_EQ(m_engine->GetTaskMgr().ChooseOutputFolder(m_window.GetHwnd()), 1);
    EXPECT_EQ(m_engine->GetRunSettings().m_outputFolder, L"/chosen/out");
    EXPECT_EQ(m_engine->GetCommonSettings().outputType, 1);
    EXPECT_EQ(m_engine->GetOutputFolder(), L"/chosen/out");
}

// A long-text document is being converted (the text-to-audio service holds its answer) when the
// user closes the program: the quit waits for the pool, then saves, cleans and quits.
TEST_F(CBLLMainTest, ExitDuringALongTextRunQuitsAfterThePoolIsIdle) {
    m_engine->Init();
    ASSERT_EQ(m_engine->GetServerDataFlag(), 1);
    ASSERT_TRUE(m_home.WriteFile("data/TarvoTextVoiceConverter/Error.log", "earlier line\n"));
    ASSERT_EQ(::mkdir(m_home.File("out").c_str(), 0700), 0);
    ASSERT_TRUE(m_home.WriteFile("doc.txt", Unicode2Utf8(L"今天的天气很好。明天也很好。")));
    // Stalls only the text-to-audio path, so the long-text run blocks inside the service call
    // while the account paths still answer.
    m_standIns.Server().SetFault(CBaiduTtsStandIn::kPath, StandInFault::Stall);
    int records = 0;
    // WM_TASK_STARTED and WM_TASK_DONE carry a CTaskResult pointer in wParam that the receiver
    // must delete; records counts how many were freed.
    m_window.SetHandler([&](UINT message, WPARAM wParam, LPARAM) -> LRESULT {
        if (message == WM_TASK_STARTED || message == WM_TASK_DONE) {
            delete reinterpret_cast<CTaskResult*>(wParam);
            ++records;
        }
        // The same pending-quit completion as the earlier exit test: exit again and hide the
        // overlay once the pool is idle.
        if (message == WM_POOL_IDLE && m_engine->HasState(CBLLMain::kStateQuitPending)) {
            m_engine->Exit();
            m_engine->HideBusy();
        }
        return 0;
    });
    const std::wstring input = Utf82Unicode(m_home.File("doc.txt"));
    CBLLTaskMgr& manager = m_engine->GetTaskMgr();
    manager.AddLongTextJob(input);
    manager.AddVoiceJob(L"/in/a.mp3");
    // Copies the run settings and changes only the copy, so the engine's own settings keep their
    // values.
    CConvertSettings settings = m_engine->GetRunSettings();
    settings.m_mode = CConvertSettings::kModeLongText;
    settings.m_outputFolder = Utf82Unicode(m_home.File("out"));
    // Marks a long-text run as in progress, as the run's caller would, before the task starts.
    m_engine->AddState(CBLLMain::kStateLongText);
    // A return of 1 means the task was accepted. The WM_TASK_STARTED wait then confirms a worker
    // picked it up.
    ASSERT_EQ(manager.StartLongTextTask(manager.GetLongTextJobAt(0), settings, m_window.GetHwnd()), 1);
    ASSERT_TRUE(m_window.WaitFor(WM_TASK_STARTED, 1));
    // The document was read and its first piece goes to the text-to-audio service, which holds
    // its answer (the progress reports come by send: this loop serves them).
    ASSERT_TRUE(m_window.WaitFor(WM_LONG_ROW_PROGRESS, 3));

    m_engine->Exit();

    EXPECT_TRUE(m_engine->HasState(CBLLMain::kStateQuitPending));
    EXPECT_EQ(m_dialogs.LastBusy()->statuses, std::vector<int>{IBusyDialog::kClosingSoftware});
    EXPECT_TRUE(m_dialogs.LastBusy()->visible);
    EXPECT_EQ(m_window.pageLogic.saveCalls, 0);
    EXPECT_EQ(m_window.Count(WM_QUIT), 0);

    // The wait allows up to 30 seconds for the stalled run to end and the quit to arrive.
    ASSERT_TRUE(m_window.WaitFor(WM_QUIT, 1, std::chrono::seconds(30)));
    const auto received = m_window.Received();
    // Gives the index of a message's first occurrence in the received list, or the list size if it
    // never arrived.
    const auto position = [&](UINT message) {
        return std::find_if(received.begin(), received.end(),
                            [message](const CFakeMainWindow::Message& m) { return m.message == message; }) -
               received.begin();
    };
    EXPECT_LT(position(WM_TASK_DONE), position(WM_POOL_IDLE));
    EXPECT_LT(position(WM_POOL_IDLE), position(WM_QUIT));
    // Exactly one started record and one done record are freed, so no CTaskResult leaks or is
    // freed twice.
    EXPECT_EQ(records, 2);  // started and done, each freed once
    EXPECT_EQ(m_window.pageLogic.saveCalls, 1);
    EXPECT_TRUE(Exists(DataFile("usersetting.ini")));
    EXPECT_FALSE(Exists(DataFile("Error.log")));
    // Quitting empties the voice job list and the segment list but keeps the long-text document
    // rows.
    EXPECT_EQ(manager.GetVoiceJobCount(), 0);
    EXPECT_EQ(manager.GetLongTextJobCount(), 1);  // the documents stay
    EXPECT_EQ(manager.GetSegmentCount(), 0);
    std::vector<std::string> leftovers;
    for (const char* folder : {"pcm", "temp"}) {
        // A folder that does not exist is skipped, and only regular files count as leftovers.
        if (DIR* dir = ::opendir(DataFile(folder).c_str())) {
            while (const dirent* entry = ::readdir(dir))
                if (entry->d_type == DT_REG)
                    leftovers.push_back(std::string(folder) + "/" + entry->d_name);
            ::closedir(dir);
        }
    }
    // gtest evaluates the streamed message only when the check fails, so front() is read only when
    // leftovers is not empty.
    EXPECT_TRUE(leftovers.empty()) << leftovers.front();
    EXPECT_FALSE(m_dialogs.LastBusy()->visible);
}

TEST_F(CBLLMainTest, CredentialsFetchedAgainByAWorkerStayOutOfTheErrorLog) {
    m_engine->Init();
    m_standIns.AppServer().SetAccounts({"id-trial", "renewed-secret", "app-trial", "en-trial"},
                                       {"id-commercial", "secret-commercial", "app-commercial", "en-commercial"});
    m_standIns.AppServer().SetBaiduAccount("baidu-app", "renewed-key-of-baidu", "baidu-api-key");
    // The refetch runs on a separate thread, as the workers that call it would.
    std::thread worker([this] {
        EXPECT_TRUE(m_engine->GetEngineContext().RefetchSpeechCredentials());
        EXPECT_TRUE(m_engine->GetEngineContext().RefetchBaiduCredentials());
    });
    worker.join();
    // Both renewed secrets share the word "renewed", so one search covers both.
    const std::wstring line = m_engine->GetErrorLog().Redact(L"renewed-secret renewed-key-of-baidu\n");
    EXPECT_EQ(line.find(L"renewed"), std::wstring::npos) << Unicode2Utf8(line);
}
