#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/CBLLAccount.h"
#include "engine/CBLLAccountLoader.h"
#include "engine/CBLLMain.h"
#include "foundation/SystemActions.h"
#include "platform/account/CAccountService.h"
#include "tests/engine/fakes/CDesktopRecorder.h"
#include "tests/engine/fakes/CEngineStandIns.h"
#include "tests/engine/fakes/CFakeEngineDialogs.h"
#include "tests/engine/fakes/CFakeMainWindow.h"
#include "tests/engine/fakes/CRecordingAccountRoot.h"
#include "tests/support/CScopedEnv.h"
#include "tests/support/CTempFolder.h"

// The business object as the program has it, for one test: a temporary data folder, the maker's
// servers as stand-ins, an account service there, fake windows that answer as a user would, and
// a desktop that only records (folders and web addresses opened, shutdown requests).
// MakeEngine starts it; TearDown ends it before anything it borrows. Test thread only.
class CEngineTestBed : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_standIns.IsRunning());
        SetFolderOpener([this](const std::wstring& folder) {
            m_openedFolders.push_back(folder);
            return true;
        });
    }
    void TearDown() override {
        m_engine.reset();
        SetFolderOpener({});
    }

    // A started engine whose account service names the customer-service address. With
    // realAudio the audio library is PortAudio's own (point ALSA at a file first).
    void MakeEngine(const std::wstring& customerServiceUrl = L"", bool realAudio = false) {
        m_engine.reset();
        CAccountService::Options options;
        options.dataFolder = m_home.File("data/TarvoTextVoiceConverter");
        options.customerServiceUrl = customerServiceUrl;
        m_account.reset();
        m_service = std::make_unique<CAccountService>(options);
        if (m_recordingAccount) {
            // A recording account library with statistics on; the identity service stays the
            // test's own for the signed requests.
            auto root = std::make_unique<CRecordingAccountRoot>();
            m_accountRoot = root.get();
            auto loader = std::make_unique<CBLLAccountLoader>(
                [&root]() -> std::unique_ptr<IAccountRoot> { return std::move(root); });
            m_account = std::make_unique<CBLLAccount>(std::move(loader), m_service.get());
        } else {
            m_account = std::make_unique<CBLLAccount>(m_service.get());
        }
        m_dialogs.dialogStack.bestOwner = m_window.GetHwnd();
        CBLLMain::Services services = m_desktop.MakeServices(&m_dialogs, m_account.get());
        if (!realAudio) {
            services.initAudio = [] { return 0; };
            services.terminateAudio = [] {};
        }
        m_engine = std::make_unique<CBLLMain>(services);
        m_engine->SetMainWnd(&m_window);
        m_engine->Init();
        ASSERT_EQ(m_engine->GetServerDataFlag(), 1);
    }

    // How many tip boxes had the first line.
    size_t Tips(const std::wstring& firstLine) const {
        size_t n = 0;
        for (const auto& tip : m_dialogs.tipBox.GetShown())
            n += tip.firstLine == firstLine ? 1 : 0;
        return n;
    }

    CTempFolder m_home;
    CScopedEnv m_xdg{"XDG_DATA_HOME", m_home.File("data")};
    CEngineStandIns m_standIns;
    std::unique_ptr<CAccountService> m_service;
    // Set before MakeEngine: the account library is a CRecordingAccountRoot (m_accountRoot,
    // owned by m_account) instead of the program's own.
    bool m_recordingAccount = false;
    CRecordingAccountRoot* m_accountRoot = nullptr;
    std::unique_ptr<CBLLAccount> m_account;
    CFakeMainWindow m_window;
    CFakeEngineDialogs m_dialogs;
    CDesktopRecorder m_desktop;
    std::vector<std::wstring> m_openedFolders;
    std::unique_ptr<CBLLMain> m_engine;
};
