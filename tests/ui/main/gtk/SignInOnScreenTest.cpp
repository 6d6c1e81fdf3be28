// The caption bar's "登录" and the head image beside it clicked on the screen, as a person
// clicks them, in the main window over the program's account service (against the account
// stand-in) and its web dialogs on WebKit: each click opens the user centre's page, which the
// stand-in serves, in a web dialog over the window. At 100 and 150 percent, with and without a
// compositor.
#include <chrono>
#include <string>

#include "app/CBLLStatistics.h"
#include "app/CWebDialogRunner.h"
#include "app/SDlgWke.h"
#include "platform/account/IAccountUser.h"
#include "tests/support/CAppAccountStandIn.h"
#include "tests/support/CRecordingTipBox.h"
#include "tests/support/CRecordingUrlOpener.h"
#include "tests/support/CRecordingUsageReporter.h"
#include "tests/support/StandInSettings.h"
#include "tests/ui/main/gtk/PersonOnScreenFixture.h"
#include "ui/kit/CDlgStackMgr.h"
#include "ui/kit/SWkeWebkit.h"
#include "ui/main/bars/CAccountServiceAdapter.h"

namespace SOUI {
namespace {

constexpr const char* kUserCentre = "/Index/UserLogin/UserCenterMid";

class SignInOnScreenTest : public PersonOnScreenTest {
protected:
    void SetUp() override {
        PersonOnScreenTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_backend->SetWebStorage(platform::Utf8ToWide(m_home.File("cookie.dat")),
                                 platform::Utf8ToWide(m_home.File("cookie")));
        ASSERT_TRUE(m_standIns.IsRunning());
        m_accountStandIn = std::make_unique<CAppAccountStandIn>(m_standIns.Server(), kTestAppServerKey);
        m_accountStandIn->SetConfig({{"account_switch", "1"}});
    }
    void TearDown() override {
        m_accountStandIn.reset();
        PersonOnScreenTest::TearDown();
    }

    // Whether the picture shows a page's text: some dark pixels and, where the page's own
    // background is asked for, a third of it white. The stand-in's page has no background: over
    // a compositor the window below shows through it, as the dialog's design wants; without one a
    // browser's white stands in for it.
    static bool ShowsAPage(const CKitBitmap* shot, bool withBackground) {
        if (!shot)
            return false;
        int white = 0, dark = 0;
        for (int y = 0; y < shot->GetHeight(); ++y)
            for (int x = 0; x < shot->GetWidth(); ++x) {
                const uint32_t p = shot->GetPixel(x, y) & 0xFFFFFF;
                white += p == 0xFFFFFF;
                dark += ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 3 * 100;
            }
        return (!withBackground || white * 3 >= shot->GetWidth() * shot->GetHeight()) && dark > 20 &&
               dark * 4 < shot->GetWidth() * shot->GetHeight();
    }

    // Clicks the control of the caption bar and, in the web dialog's own loop, waits until it
    // has loaded the stand-in's page; its picture is kept under `name` and the dialog closed.
    // False when no such dialog came within 15 s, or it did not show the page within 45 s more.
    bool ClickAndSeeTheUserCentre(CMainDlg& dlg, const wchar_t* control, const std::string& name) {
        struct Watch {
            SGtkBackend* backend;
            CStandInServer* server;
            size_t served;
            bool withBackground;
            bool opened = false;
            std::chrono::steady_clock::time_point openedAt{};
            bool done = false;
            bool givenUp = false;
            BitmapPtr shot{};
            std::wstring url{};
        } watch{m_backend.get(), &m_standIns.Server(), m_standIns.Server().RequestCount(kUserCentre),
                !m_backend->IsComposited(dlg.GetHwnd())};
        const guint source = g_timeout_add(
            30,
            [](gpointer data) -> gboolean {
                auto* w = static_cast<Watch*>(data);
                auto* web = dynamic_cast<SDlgWke*>(SHostWnd::FromHwnd(CDlgStackMgr::Instance()->BestOwner()));
                if (web && !w->opened) {
                    w->opened = true;
                    w->openedAt = std::chrono::steady_clock::now();
                }
                // A page that does not show within 45 s ends its dialog: the test fails, it does not hang.
                if (web && std::chrono::steady_clock::now() - w->openedAt > std::chrono::seconds(45)) {
                    w->url = web->GetPageUrl();
                    web->EndDialog(0);
                    w->givenUp = true;
                    return G_SOURCE_REMOVE;
                }
                if (!web || !web->IsWindowVisible() || w->backend->GetDrawCount(web->GetHwnd()) == 0 ||
                    web->GetLoadResult() != kWebLoadOk || w->server->RequestCount(kUserCentre) <= w->served)
                    return G_SOURCE_CONTINUE;
                // The web process paints on its own time: the screen is read until it shows the
                // page (or the dialog is given up above).
                gdk_display_sync(gdk_display_get_default());
                // The page's own part of the dialog: the dialog's margin shows the main window's
                // text, which a page not yet painted must not pass for its own.
                SWkeWebkit* view = web->GetWebView();
                if (!view)
                    return G_SOURCE_CONTINUE;
                CRect page = view->GetWindowRect();
                page.OffsetRect(web->GetNativeRect().TopLeft());
                CRect shown = ScreenRect();
                shown.IntersectRect(shown, page);
                // The view has no size while the dialog's loading panel stands in its place.
                if (shown.IsRectEmpty())
                    return G_SOURCE_CONTINUE;
                w->shot = CaptureScreen(shown);
                if (!ShowsAPage(w->shot.get(), w->withBackground))
                    return G_SOURCE_CONTINUE;
                w->url = web->GetPageUrl();
                web->EndDialog(1);
                w->done = true;
                return G_SOURCE_REMOVE;
            },
            &watch);
        SWindow* target = dlg.FindChildByName(control);
        EXPECT_NE(target, nullptr) << platform::WideToUtf8(control);
        if (target)
            ClickAt(ScreenMiddleOf(dlg, *target));
        // A click that opens nothing is told within seconds; a page that loads gets longer.
        const bool opened = PumpUntil([&] { return watch.opened; }, std::chrono::seconds(15));
        const bool done =
            opened && PumpUntil([&] { return watch.done || watch.givenUp; }, std::chrono::seconds(50)) && watch.done;
        if (!watch.done && !watch.givenUp)
            g_source_remove(source);
        if (!opened)
            return false;
        KeepShot(watch.shot.get(), name);
        EXPECT_TRUE(ShowsAPage(watch.shot.get(), watch.withBackground)) << "the page is not readable on the screen";
        EXPECT_NE(watch.url.find(platform::Utf8ToWide(kUserCentre)), std::wstring::npos)
            << platform::WideToUtf8(watch.url);
        return done;
    }

    std::unique_ptr<CAppAccountStandIn> m_accountStandIn;
    CRecordingUsageReporter m_reporter;
    CBLLStatistics m_statistics{&m_reporter};
    CRecordingUrlOpener m_opener;
    CRecordingTipBox m_tips;
};

TEST_F(SignInOnScreenTest, TheLoginButtonAndTheHeadImageOpenTheUserCentrePage) {
    OnEveryScreenAtTwoScales([this](int scale, const std::string& tag) {
        CAccountServiceAdapter account(*m_account);
        CWebDialogRunner webDialogs(*m_account, m_statistics, m_opener);
        CMainBarServices bars;
        bars.account = &account;
        bars.webDialogs = &webDialogs;
        bars.opener = &m_opener;
        bars.tipBox = &m_tips;
        bars.settings.appServerUrl = m_standIns.Server().BaseUrl() + "/";
        bars.settings.appServerKey = kTestAppServerKey;
        {
            Program program;
            CMainDlg* dlg = Show(program, scale, &bars);
            ASSERT_NE(dlg, nullptr);
            SWindow* sign = dlg->FindChildByName(L"btn_sign");
            SWindow* head = dlg->FindChildByName(L"img_head");
            ASSERT_TRUE(sign && head);
            ASSERT_TRUE(sign->IsVisible(true));
            ASSERT_TRUE(head->IsVisible(true));
            EXPECT_EQ(sign->GetWindowText(), L"登录");
            ASSERT_TRUE(m_account->GetUserInfo() && !m_account->GetUserInfo()->GetUserId().empty())
                << "the account stand-in issued no user";
            KeepShot(ShotOf(*dlg, *sign->GetParent()).get(), "sign-in-caption-" + tag);
            // A click that does nothing ends the test: the next screens would only wait for it again.
            ASSERT_TRUE(ClickAndSeeTheUserCentre(*dlg, L"btn_sign", "sign-in-from-button-" + tag))
                << "no web dialog from 登录";
            ASSERT_TRUE(ClickAndSeeTheUserCentre(*dlg, L"img_head", "sign-in-from-head-" + tag))
                << "no web dialog from the head image";
            EXPECT_TRUE(m_tips.GetShown().empty());
        }
        CDlgStackMgr::Instance()->Reset();
    });
}

}  // namespace
}  // namespace SOUI
