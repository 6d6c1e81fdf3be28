#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/ProgramResources.h"
#include "app/UiDefinitions.h"
#include "platform/kit/SApplication.h"
#include "platform/kit/SHeadlessBackend.h"
#include "platform/kit/SKitLog.h"
#include "platform/kit/SLayoutSize.h"
#include "platform/win/UnicodeCodec.h"
#include "platform/win/WinMessages.h"
#include "tests/support/CFakeAccountService.h"
#include "tests/support/CFakeUpdateCheck.h"
#include "tests/support/CRecordingAdBridge.h"
#include "tests/support/CRecordingSplashChannel.h"
#include "tests/support/CRecordingTipBox.h"
#include "tests/support/CRecordingUrlOpener.h"
#include "tests/support/CRecordingWebDialogs.h"
#include "ui/kit/CDlgStackMgr.h"
#include "ui/kit/SCtrlPart.h"
#include "ui/kit/SDlgBaseWnd.h"
#include "ui/kit/ThemeStyle.h"
#include "ui/kit/UiKitControls.h"
#include "ui/main/bars/CMainBarServices.h"
#include "ui/main/bars/SPartBottom.h"
#include "ui/main/bars/SPartCaption.h"

namespace SOUI {

// The main window's shape for the bars: its layout, the two parts registered
// as listeners. Records the messages that reach its own handling after the
// parts had them, and keeps WM_CLOSE from destroying it.
class SRecordingMainWnd : public SDlgBaseWnd {
public:
    using SDlgBaseWnd::SDlgBaseWnd;
    std::vector<UINT> reached;
    std::vector<WPARAM> commands;

    int Count(UINT msg) const { return static_cast<int>(std::count(reached.begin(), reached.end(), msg)); }

    BOOL ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override {
        if (msg == WM_CLOSE) {
            reached.push_back(msg);
            result = 0;
            return 1;
        }
        const BOOL handled = SDlgBaseWnd::ProcessWindowMessage(hwnd, msg, wp, lp, result);
        if (!handled && (msg >= WM_USER || msg == WM_COMMAND)) {
            reached.push_back(msg);
            if (msg == WM_COMMAND)
                commands.push_back(wp);
        }
        return handled;
    }
};

// The program's application on the headless back end: its resource folder
// (built beside the test programs), global skins, styles and theme styles,
// the kit's and the program's controls, the default theme, dp units, an
// empty dialog stack, and the kit's debug lines collected.
class MainWindowTest : public ::testing::Test {
protected:
    MainWindowTest() : m_app(&m_backend, L"MainWindowTestHost") {
        m_oldSink = SetKitLogSink([this](const std::wstring& line) { m_log.push_back(line); });
        SLayoutSize::SetDefaultUnit(LayoutUnit::Dp);
        SetCurrentThemeName(L"default");
        CDlgStackMgr::Instance()->Reset();
        RegisterUiKitControls(m_app);
        EXPECT_TRUE(InstallProgramResources(m_app, GetProgramResourceFolder())) << LogText();
        EXPECT_TRUE(LoadUiDefinitions(m_definitions, GetProgramResourceFolder(), L"default")) << LogText();
    }
    ~MainWindowTest() override {
        CDlgStackMgr::Instance()->Reset();
        ReleaseUiDefinitions(m_definitions);
        SetCurrentThemeName(L"default");
        SetKitLogSink(m_oldSink);
        SetThreadBackend(nullptr);
    }

    std::string LogText() const {
        std::string all;
        for (const std::wstring& line : m_log)
            all += platform::WideToUtf8(line) + "\n";
        return all;
    }

    // The services made of this fixture's fakes; the tip box answers OK.
    CMainBarServices Fakes() {
        CMainBarServices services;
        services.splash = &m_splash;
        services.account = &m_account;
        services.update = &m_update;
        services.webDialogs = &m_web;
        services.webViews = &m_ad;
        services.adBridge = &m_ad;
        services.opener = &m_opener;
        services.tipBox = &m_tips;
        services.settings.appServerUrl = "https://app.test";
        services.settings.webServiceUrl = "https://web.test";
        services.settings.productPageUrl = "https://www.product.test/";
        services.settings.tutorialPageUrl = "https://www.product.test/tutorial";
        services.settings.communityPageUrl = "https://community.test/";
        return services;
    }

    // The main window as its initialisation builds it: layout, parts as
    // listeners, the bars handed to the parts with their layouts loaded.
    // The window stays hidden.
    // `prepare` runs on the bottom bar before its part initialises it;
    // without `loadLayouts` the parts stay empty.
    void BuildMainWindow(const CMainBarServices& services, const std::function<void(SPartBottom&)>& prepare = nullptr,
                         bool loadLayouts = true) {
        m_main = std::make_unique<SRecordingMainWnd>(L"LAYOUT:XML_MAINWND");
        ASSERT_NE(m_main->Create(nullptr, 0, 0), nullptr) << LogText();
        m_captionPart = m_main->FindChildByName2<SCtrlPart>(L"part_caption");
        m_bottomPart = m_main->FindChildByName2<SCtrlPart>(L"part_bottom");
        ASSERT_NE(m_captionPart, nullptr);
        ASSERT_NE(m_bottomPart, nullptr);
        m_main->AddListener(m_captionPart);
        m_main->AddListener(m_bottomPart);
        m_caption = std::make_unique<SPartCaption>(m_main.get(), m_captionPart, services);
        m_bottom = std::make_unique<SPartBottom>(m_main.get(), m_bottomPart, services);
        if (loadLayouts) {
            m_captionPart->SetAttribute(L"src", L"LAYOUTGLOBAL:part_main_caption", false);
            m_bottomPart->SetAttribute(L"src", L"LAYOUTGLOBAL:part_main_bottom", false);
        }
        if (prepare)
            prepare(*m_bottom);
        m_captionPart->SetHandler(m_caption.get());
        m_bottomPart->SetHandler(m_bottom.get());
    }

    HWND MainHwnd() const { return m_main->GetHwnd(); }
    SWindow* Find(const wchar_t* name) const { return m_main->FindChildByName(name); }
    // Handles whatever was posted, until nothing is left (bounded).
    void Drain() {
        for (int i = 0; i < 8 && DispatchPendingMessages(); ++i) {
        }
    }

    SHeadlessBackend m_backend;
    SApplication m_app;
    SUiDefinitions m_definitions;
    std::vector<std::wstring> m_log;
    KitLogSink m_oldSink;

    CRecordingSplashChannel m_splash;
    CFakeAccountService m_account;
    CFakeUpdateCheck m_update;
    CRecordingWebDialogs m_web;
    CRecordingAdBridge m_ad;
    CRecordingUrlOpener m_opener;
    CRecordingTipBox m_tips;

    // Bars before the window: the window goes first.
    std::unique_ptr<SPartCaption> m_caption;
    std::unique_ptr<SPartBottom> m_bottom;
    std::unique_ptr<SRecordingMainWnd> m_main;
    SCtrlPart* m_captionPart = nullptr;
    SCtrlPart* m_bottomPart = nullptr;
};

}  // namespace SOUI
