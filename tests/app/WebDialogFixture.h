#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/CBLLStatistics.h"
#include "app/SDlgWke.h"
#include "app/UiDefinitions.h"
#include "engine/CBLLAccount.h"
#include "engine/CBLLAccountLoader.h"
#include "platform/kit/SLayoutSize.h"
#include "platform/win/WinMessages.h"
#include "tests/app/AppResourceFixture.h"
#include "tests/engine/fakes/CRecordingAccountRoot.h"
#include "tests/support/CRecordingTipBox.h"
#include "tests/support/CRecordingUrlOpener.h"
#include "tests/support/CRecordingUsageReporter.h"
#include "tests/ui/kit/UiKitTestFixture.h"
#include "ui/kit/CDlgStackMgr.h"
#include "ui/kit/SWkeWebkit.h"
#include "ui/kit/ThemeStyle.h"
#include "ui/kit/UiKitControls.h"

namespace SOUI {

// The web dialog on the program's resources and the headless back end: the account service is
// a recording library on "https://app.test/", the statistics are switched on with a recording
// reporter, addresses go to a recording opener, and the main window is a message window that
// records what is posted to it.
class WebDialogTest : public AppResourceTest {
public:
    // What a run ends with when no step gave a result.
    static constexpr int kNoResult = 777;
    using Step = std::function<void(SDlgWke&)>;

protected:
    void SetUp() override {
        m_oldUnit = SLayoutSize::GetDefaultUnit();
        SLayoutSize::SetDefaultUnit(LayoutUnit::Dp);
        SetCurrentThemeName(m_theme);
        ASSERT_TRUE(InstallProgramResources(m_app, m_folder)) << LogText();
        ASSERT_TRUE(LoadUiDefinitions(m_definitions, m_folder, m_theme)) << LogText();
        RegisterUiKitControls(m_app);
        CDlgStackMgr::Instance()->Reset();
        auto root = std::make_unique<CRecordingAccountRoot>();
        m_root = root.get();
        m_account = std::make_unique<CBLLAccount>(std::make_unique<CBLLAccountLoader>(
            [&root]() -> std::unique_ptr<IAccountRoot> { return std::move(root); }));
        m_account->SetProductText(ProductText::AppServerUrl, L"https://app.test/");
        m_account->SetFeedbackSite(L"https://feedback.test/", L"WEBKEY");
        m_reporter.server[IUsageReporter::kServerStatisticsSwitch] = L"1";
        m_mainWnd = CreateMessageWindow([this](HWND, UINT msg, WPARAM wp, LPARAM) -> LRESULT {
            m_mainMessages.push_back({msg, wp});
            return 0;
        });
        CDlgStackMgr::Instance()->SetMainWnd(m_mainWnd);
        m_registrationPath = SDlgWke::GetRegistrationPath();
    }
    void TearDown() override {
        SDlgWke::SetRegistrationPath(m_registrationPath);
        CDlgStackMgr::Instance()->SetMainWnd(nullptr);
        CDlgStackMgr::Instance()->Reset();
        DestroyWindow(m_mainWnd);
        ReleaseUiDefinitions(m_definitions);
        SetCurrentThemeName(L"default");
        SLayoutSize::SetDefaultUnit(m_oldUnit);
    }

    // Runs a dialog of the page type modally; each step runs inside its loop once what the
    // step before posted was handled. A run the steps did not end gives kNoResult.
    int Run(int pageType, std::vector<Step> steps) {
        Scripted<SDlgWke> dialog(*m_account, m_statistics, m_opener);
        dialog.SetTipBox(m_tips);
        dialog.SetPageType(pageType);
        size_t next = 0;
        dialog.script = [&](Scripted<SDlgWke>& d) {
            if (next == steps.size()) {
                d.EndDialog(kNoResult);
                return;
            }
            steps[next++](d);
            PostMessageW(d.GetHwnd(), kRunScriptMsg, 0, 0);
        };
        const int result = static_cast<int>(dialog.DoModal(nullptr));
        EXPECT_EQ(next, steps.size()) << "the run ended before its last step";
        return result;
    }

    // The newest page of the headless back end.
    SHeadlessWebView& Page() {
        EXPECT_FALSE(m_backend.GetWebViews().empty());
        return *m_backend.GetWebViews().back();
    }
    // The page loads with a content size of width x height CSS pixels at the dialog's scale.
    void LoadWithContent(SDlgWke& d, int width, int height) {
        const int scale = d.GetScale();
        Page().SetContentSize(CSize(width * scale / 100, height * scale / 100));
        Page().Begin();
        Page().Finish();
    }
    CSize WindowSize(SDlgWke& d) {
        const CRect rect = m_backend.GetRect(d.GetHwnd());
        return CSize(rect.Width(), rect.Height());
    }

    std::wstring m_theme = L"default";
    SUiDefinitions m_definitions;
    LayoutUnit m_oldUnit = LayoutUnit::Px;
    CRecordingAccountRoot* m_root = nullptr;
    std::unique_ptr<CBLLAccount> m_account;
    CRecordingUsageReporter m_reporter;
    CBLLStatistics m_statistics{&m_reporter};
    CRecordingUrlOpener m_opener;
    CRecordingTipBox m_tips;
    HWND m_mainWnd = nullptr;
    struct Posted {
        UINT msg;
        WPARAM wParam;
    };
    std::vector<Posted> m_mainMessages;
    std::wstring m_registrationPath;
};

}  // namespace SOUI
