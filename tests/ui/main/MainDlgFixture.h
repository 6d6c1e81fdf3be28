#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/CBLLAccount.h"
#include "engine/CBLLMain.h"
#include "platform/account/CAccountService.h"
#include "tests/engine/fakes/CDesktopRecorder.h"
#include "tests/engine/fakes/CEngineStandIns.h"
#include "tests/engine/fakes/CFakeEngineDialogs.h"
#include "tests/support/CTempHome.h"
#include "tests/ui/main/MainWindowFixture.h"
#include "ui/main/window/CMainDlg.h"

namespace SOUI {

// The main window with what reaches it recorded: every message that gets past
// the two bars to the window's own handling, and the engine's WM_QUIT, which is
// kept from ending the test's loop.
class CRecordingMainDlg : public CMainDlg {
public:
    using CMainDlg::CMainDlg;
    std::vector<UINT> reached;
    std::vector<UINT> ownHandled;  // what reached the window's own handlers
    int quits = 0;
    bool keepQuits = true;
    // The import dialog: set by the test.
    bool importRunning = false;
    std::vector<std::vector<std::wstring>> imports;
    std::vector<std::wstring> importFeatures;
    int importCloses = 0;

    int Count(UINT msg) const { return static_cast<int>(std::count(reached.begin(), reached.end(), msg)); }

    BOOL ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override {
        if (msg == WM_QUIT && keepQuits) {
            ++quits;
            return 1;
        }
        if (msg >= WM_USER || msg == WM_CLOSE || msg == WM_QUIT)
            reached.push_back(msg);
        return CMainDlg::ProcessWindowMessage(hwnd, msg, wp, lp, result);
    }

protected:
    bool IsImportRunning() const override { return importRunning; }
    void RunImportDialog(const std::vector<std::wstring>& paths, const std::wstring& feature) override {
        imports.push_back(paths);
        importFeatures.push_back(feature);
    }
    void CloseImportDialog() override { ++importCloses; }

public:
    // The voice picker: recorded (mode, row), and run only when the test asks for the real one.
    std::vector<std::pair<int, int>> pickers;
    bool runPickers = false;
    int RunVoicePicker(int mode, int row) override {
        pickers.emplace_back(mode, row);
        return runPickers ? CMainDlg::RunVoicePicker(mode, row) : 8;
    }
    bool OnWindowMessage(UINT msg, WPARAM wp, LPARAM lp) override {
        ownHandled.push_back(msg);
        return CMainDlg::OnWindowMessage(msg, wp, lp);
    }
};

// The engine's dialogs whose tip box a test may replace.
class CSwitchableDialogs : public CFakeEngineDialogs {
public:
    ITipBox& GetTipBox() override { return tipOverride ? *tipOverride : tipBox; }
    ITipBox* tipOverride = nullptr;
};

// The program's application and resources (MainWindowTest), the engine with
// the maker's services as local stand-ins and a temporary data folder, the
// engine's dialogs as recording fakes, and the bars' services as fakes.
class MainDlgTest : public MainWindowTest {
protected:
    MainDlgTest() {
        CAccountService::Options options;
        options.dataFolder = m_home.File("data/TarvoTextVoiceConverter");
        m_service = std::make_unique<CAccountService>(options);
        m_bllAccount = std::make_unique<CBLLAccount>(m_service.get());
        NewEngine();
    }
    ~MainDlgTest() override { m_dlg.reset(); }

    // A new engine over the same data folder and stand-ins, without an audio device.
    void NewEngine() {
        CBLLMain::Services services = m_desktop.MakeServices(&m_dialogs, m_bllAccount.get());
        services.initAudio = [] { return 0; };
        services.terminateAudio = [] {};
        m_engine = std::make_unique<CBLLMain>(services);
    }

    CMainDlgServices DlgServices() {
        CMainDlgServices services;
        services.dialogs = &m_dialogs;
        services.bars = Fakes();
        services.systemBox = [this](const std::wstring& text, const std::wstring&) { m_systemBoxes.push_back(text); };
        // Trials start as where a device is there; the engine's players still find none.
        services.audioOutput = [] { return true; };
        return services;
    }

    // The main window made and initialised as the program makes it; hidden.
    void MakeMainDlg() {
        m_dlg = std::make_unique<CRecordingMainDlg>(*m_engine, DlgServices());
        ASSERT_TRUE(m_dlg->CreateAndInitialise()) << LogText();
        m_dialogs.dialogStack.bestOwner = m_dlg->GetHwnd();
    }

    SWindow* Child(const wchar_t* name) const { return m_dlg->FindChildByName(name); }
    void Click(const wchar_t* name) {
        SWindow* window = Child(name);
        ASSERT_NE(window, nullptr) << platform::WideToUtf8(name);
        EventCmd evt(window);
        window->FireEvent(evt);
    }

    CTempHome m_home;
    CEngineStandIns m_standIns;
    std::unique_ptr<CAccountService> m_service;
    std::unique_ptr<CBLLAccount> m_bllAccount;
    CSwitchableDialogs m_dialogs;
    CDesktopRecorder m_desktop;
    std::vector<std::wstring> m_systemBoxes;
    std::unique_ptr<CBLLMain> m_engine;
    std::unique_ptr<CRecordingMainDlg> m_dlg;
};

}  // namespace SOUI
