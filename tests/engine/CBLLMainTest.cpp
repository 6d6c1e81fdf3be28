#include "engine/CBLLMain.h"

#include <gtest/gtest.h>

#include <portaudio.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/CBLLAccount.h"
#include "engine/CDalAnchorArray.h"
#include "engine/EngineMessages.h"
#include "engine/ITask.h"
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
    bool Run() override {
        std::unique_lock lock(m_mutex);
        m_started = true;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_stop; });
        return true;
    }
    bool Stop() override {
        std::lock_guard lock(m_mutex);
        m_stop = true;
        m_changed.notify_all();
        return true;
    }
    bool WaitStarted() {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(20), [this] { return m_started; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_started = false;
    bool m_stop = false;
};

class CBLLMainTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_standIns.IsRunning());
        m_dialogs.dialogStack.bestOwner = m_window.GetHwnd();
        MakeEngine();
    }

    void MakeEngine() {
        CBLLMain::Services services;
        services.dialogs = &m_dialogs;
        services.account = &m_account;
        services.exitProcess = [this](int code) { m_exitCodes.push_back(code); };
        services.initAudio = [this] {
            ++m_audioInits;
            return 0;
        };
        services.terminateAudio = [this] { ++m_audioTerminations; };
        services.shutdownComputer = [] {
            ADD_FAILURE() << "a test must never shut the computer down";
            return false;
        };
        m_engine = std::make_unique<CBLLMain>(services);
        m_engine->SetMainWnd(&m_window);
    }

    std::string DataFile(const std::string& name) const { return m_dataFolder + "/" + name; }

    static bool Exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

    CTempFolder m_home;
    CScopedEnv m_xdg{"XDG_DATA_HOME", m_home.File("data")};
    const std::string m_dataFolder = m_home.File("data/TarvoTextVoiceConverter");
    CEngineStandIns m_standIns;
    CAccountService m_service{CAccountService::Options{m_dataFolder}};
    CBLLAccount m_account{&m_service};
    CFakeMainWindow m_window;
    CFakeEngineDialogs m_dialogs;
    std::vector<int> m_exitCodes;
    int m_audioInits = 0;
    int m_audioTerminations = 0;
    std::unique_ptr<CBLLMain> m_engine;
};

}  // namespace

TEST_F(CBLLMainTest, InitAgainstWorkingServicesLoadsCredentialsCatalogueAndSettings) {
    ASSERT_TRUE(CreateDataFolders());
    CFileIni ini;
    ini.SetFile(Utf82Unicode(DataFile("usersetting.ini")));
    ini.SetSection(L"COMMON");
    ini.WriteInt(L"isclose", 1);
    ini.WriteInt(L"outputType", 1);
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
    EXPECT_EQ(m_engine->GetConfigFile().GetOneAnchor().anchor.ah_id, 12);
    EXPECT_EQ(m_engine->GetCommonSettings().isclose, 1);
    EXPECT_EQ(m_engine->GetCommonSettings().outputType, 1);
    EXPECT_EQ(m_engine->GetCommonSettings().doneCreatDir, 1);
    EXPECT_EQ(m_engine->GetRunSettings().m_outputFolder, L"/srv/out");
    EXPECT_EQ(m_engine->GetRunSettings().m_mode, CConvertSettings::kModeNone);
    EXPECT_EQ(m_engine->GetPendingTrial().source, -1);

    ASSERT_EQ(m_dialogs.busyDialogs.size(), 1u);
    const auto& busy = *m_dialogs.LastBusy();
    EXPECT_EQ(busy.parent, m_window.GetHwnd());
    EXPECT_EQ(busy.centredOver, std::vector<HWND>{m_window.GetHwnd()});
    EXPECT_FALSE(busy.visible);
    EXPECT_EQ(busy.shows, 0);
    EXPECT_TRUE(m_dialogs.tipBox.GetShown().empty());
    EXPECT_TRUE(m_exitCodes.empty());
    EXPECT_EQ(m_audioInits, 1);

    // Start-up runs once.
    const size_t accountRequests = m_standIns.Server().RequestCount(CAppServerStandIn::kAliPath);
    m_engine->Init();
    EXPECT_EQ(m_standIns.Server().RequestCount(CAppServerStandIn::kAliPath), accountRequests);
    EXPECT_EQ(m_audioInits, 1);
    EXPECT_EQ(m_dialogs.busyDialogs.size(), 1u);

    m_engine.reset();
    EXPECT_EQ(m_audioTerminations, 1);
    EXPECT_TRUE(busy.destroyed);
}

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
        m_dialogs.tipBox = CRecordingTipBox();
        m_dialogs.busyDialogs.clear();
        m_exitCodes.clear();
        MakeEngine();

        m_engine->Init();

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
        if (std::string(row.name) != "not configured") {
            // The long-text account was asked for all the same.
            EXPECT_EQ(standIns.Server().RequestCount(CAppServerStandIn::kBaiduPath), 1u);
        }
        // Nothing after the tip: no catalogue, no settings, no busy dialog.
        EXPECT_FALSE(m_engine->GetCatalogue());
        EXPECT_TRUE(m_dialogs.busyDialogs.empty());
        EXPECT_FALSE(Exists(DataFile("usersetting.ini")));
    }
}

TEST_F(CBLLMainTest, ExitWhileIdleSavesCleansAndQuits) {
    m_engine->Init();
    ASSERT_EQ(m_engine->GetServerDataFlag(), 1);
    ASSERT_TRUE(m_home.WriteFile("data/TarvoTextVoiceConverter/Error.log", "TextToVoice errorMessage:x\n"));
    ASSERT_EQ(::mkdir(DataFile("pcm").c_str(), 0700), 0);
    ASSERT_EQ(::mkdir(DataFile("temp").c_str(), 0700), 0);
    ASSERT_TRUE(m_home.WriteFile("data/TarvoTextVoiceConverter/pcm/voice_pcm.pcm", "pcm"));
    ASSERT_TRUE(m_home.WriteFile("data/TarvoTextVoiceConverter/temp/a.txt", "text"));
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
    EXPECT_FALSE(m_engine->HasState(CBLLMain::kStateQuitPending));
    EXPECT_TRUE(m_window.WaitFor(WM_QUIT, 1));
}

TEST_F(CBLLMainTest, ExitDuringARunQuitsOnlyWhenThePoolIsIdle) {
    m_engine->Init();
    ASSERT_TRUE(m_home.WriteFile("data/TarvoTextVoiceConverter/Error.log", "line\n"));
    // The run completion: a pending quit is finished when the pool reports idle.
    m_window.SetHandler([this](UINT message, WPARAM, LPARAM) -> LRESULT {
        if (message == WM_POOL_IDLE && m_engine->HasState(CBLLMain::kStateQuitPending)) {
            m_engine->Exit();
            m_engine->HideBusy();
        }
        return 0;
    });
    auto task = std::make_shared<CBlockingTask>();
    m_engine->GetTaskMgr().SetNotifyWindow(m_window.GetHwnd());
    m_engine->GetTaskMgr().Add(L"voice|/a.mp3", task);
    ASSERT_TRUE(task->WaitStarted());

    m_engine->Exit();

    EXPECT_TRUE(m_engine->HasState(CBLLMain::kStateQuitPending));
    const auto& busy = *m_dialogs.LastBusy();
    EXPECT_EQ(busy.statuses, std::vector<int>{IBusyDialog::kClosingSoftware});
    EXPECT_TRUE(busy.visible);
    EXPECT_EQ(m_window.attributes[L"bkgnd_hm"][L"size"], L"-2,-2");
    EXPECT_EQ(m_window.pageLogic.saveCalls, 0);
    EXPECT_TRUE(Exists(DataFile("Error.log")));
    EXPECT_EQ(m_window.Count(WM_QUIT), 0);

    ASSERT_TRUE(m_window.WaitFor(WM_QUIT, 1));
    const auto received = m_window.Received();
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
    EXPECT_TRUE(m_engine->HasState(CBLLMain::kStateQuitPending));  // never removed
}

TEST_F(CBLLMainTest, BusyDialogIsNotShownOverAMinimisedOwner) {
    m_engine->Init();
    m_dialogs.dialogStack.minimised.insert(m_window.GetHwnd());
    m_engine->ShowBusy(IBusyDialog::kStoppingRun);
    EXPECT_EQ(m_dialogs.LastBusy()->statuses, std::vector<int>{IBusyDialog::kStoppingRun});
    EXPECT_FALSE(m_dialogs.LastBusy()->visible);
    EXPECT_EQ(m_window.attributes[L"bkgnd_hm"][L"size"], L"-2,-2");
}

TEST_F(CBLLMainTest, ProgressGoesToTheProgressDialogOnly) {
    EXPECT_TRUE(m_engine->OnProgress(40));  // no dialog: nothing is sent
    EXPECT_TRUE(m_window.Received().empty());
}

TEST(CBLLMainInstanceTest, OneProcessWideObject) { EXPECT_EQ(&CBLLMain::GetInstance(), &CBLLMain::GetInstance()); }

// The audio library is started by the business object itself and ended with it, here on an
// ALSA configuration whose default device is a file.
TEST(CBLLMainAudioTest, StartUpInitialisesPortAudioOnceAndTheEndTerminatesIt) {
    CTempFolder folder;
    ASSERT_TRUE(folder.WriteFile("asound.conf", "pcm.!default {\n  type file\n  slave.pcm \"null\"\n  file \"" +
                                                    folder.File("captured.raw") +
                                                    "\"\n  format \"raw\"\n}\npcm.null {\n  type null\n}\n"));
    CScopedEnv alsa("ALSA_CONFIG_PATH", folder.File("asound.conf"));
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
        services.exitProcess = [](int code) { ADD_FAILURE() << "exit " << code; };
        CBLLMain engine(services);
        engine.SetMainWnd(&window);
        EXPECT_LT(Pa_GetDeviceCount(), 0);  // not initialised yet
        engine.Init();
        EXPECT_GE(Pa_GetDeviceCount(), 1);
    }
    EXPECT_EQ(Pa_GetDeviceCount(), paNotInitialized);
}
