// The stand-in services' user-centre page in the web dialog on the GTK back end with WebKit,
// as a person trying the program meets it: once the page has loaded the dialog shows no caption
// of its own, the page's close control shows in its top right corner, and a click on it through
// the X server ends the run as a close. At 100 and 150 percent.
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include <gtk/gtk.h>

#include "app/CBLLStatistics.h"
#include "app/SDlgWke.h"
#include "engine/CBLLAccount.h"
#include "engine/CBLLAccountLoader.h"
#include "platform/kit/render/CPngWriter.h"
#include "platform/win/UnicodeCodec.h"
#include "tests/app/ProgramUiSetUp.h"
#include "tests/engine/fakes/CRecordingAccountRoot.h"
#include "tests/platform/kit/gtk/GtkKitFixture.h"
#include "tests/platform/kit/gtk/XTestInput.h"
#include "tests/support/CPageServerStandIn.h"
#include "tests/support/CRecordingUrlOpener.h"
#include "tests/support/CRecordingUsageReporter.h"
#include "tests/support/CTempFolder.h"
#include "tests/support/pictures/PictureComparison.h"
#include "tests/ui/kit/gtk/ScreenPictures.h"
#include "ui/kit/CDlgStackMgr.h"
#include "ui/kit/SWkeWebkit.h"

namespace SOUI {
namespace {

// A web process and a network process start with the first page.
constexpr guint kRunLimitMs = 60000;
// From the run's start until the page's close control shows on the screen.
constexpr auto kShowLimit = std::chrono::seconds(30);
// From the click on the close control until the run has ended.
constexpr auto kCloseLimit = std::chrono::seconds(10);
constexpr guint kWatchTickMs = 40;
constexpr int kNeverShown = -102;
constexpr int kNotClosed = -101;
constexpr int kRunTimedOut = -100;

// The share of the picture's pixels in the close control's colour.
double CloseColourShare(const CKitBitmap& picture) {
    constexpr uint32_t kColour = 0xFF2F7BF5;  // CPageServerStandIn::kCloseColour
    int count = 0;
    for (int y = 0; y < picture.GetHeight(); ++y)
        for (int x = 0; x < picture.GetWidth(); ++x)
            count += PixelChannelDistance(picture.GetPixel(x, y), kColour) <= kPictureChannelTolerance;
    return static_cast<double>(count) / (picture.GetWidth() * picture.GetHeight());
}

// Inside the dialog's loop, a tick at a time: waits until the page has loaded at its size and
// the screen shows its close control, moves the pointer there, clicks, and gives the run a
// bound to end in. A run the page never lets close ends with kNeverShown or kNotClosed.
struct CloseWatch {
    enum class Stage { Waiting, Pointed, Clicked, GivenUp };

    SDlgWke* dialog = nullptr;
    CPageServerStandIn::Page page;
    int scale = 100;
    Stage stage = Stage::Waiting;
    std::chrono::steady_clock::time_point since = std::chrono::steady_clock::now();
    CPoint target;
    BitmapPtr shot;  // the close control as the screen showed it before the click
    double share = 0;
    bool captionShown = true;
    bool ticking = true;  // the tick's GLib source is still there

    // Where the close control lies on the screen now, a few pixels in from its edges (its
    // corners are rounded); empty until the page has loaded at its size.
    CRect CloseRect() const {
        SWkeWebkit* web = dialog->GetWebView();
        if (dialog->GetLoadResult() != kWebLoadOk || !web)
            return CRect();
        const CRect view = web->GetWindowRect();
        if (view.Width() < page.width * scale / 100 || view.Height() < page.height * scale / 100)
            return CRect();
        const CPageServerStandIn::Box box = CPageServerStandIn::CloseBox(page);
        const CRect frame = dialog->GetNativeRect();
        const int inset = 3 * scale / 100 + 1;
        return CRect(frame.left + view.left + box.left * scale / 100 + inset,
                     frame.top + view.top + box.top * scale / 100 + inset,
                     frame.left + view.left + (box.left + box.width) * scale / 100 - inset,
                     frame.top + view.top + (box.top + box.height) * scale / 100 - inset);
    }

    static gboolean Tick(gpointer data) {
        auto* w = static_cast<CloseWatch*>(data);
        const gboolean again = w->Step();
        w->ticking = again != G_SOURCE_REMOVE;
        return again;
    }

    gboolean Step() {
        const auto now = std::chrono::steady_clock::now();
        switch (stage) {
        case Stage::Waiting: {
            if (now - since > kShowLimit) {
                stage = Stage::GivenUp;
                dialog->EndDialog(kNeverShown);
                return G_SOURCE_REMOVE;
            }
            const CRect rect = CloseRect();
            if (rect.IsRectEmpty())
                return G_SOURCE_CONTINUE;
            gdk_display_sync(gdk_display_get_default());
            BitmapPtr read = CaptureScreen(rect);
            // The web process paints on its own time: the control counts once the screen shows it.
            if (!read || CloseColourShare(*read) < 0.5)
                return G_SOURCE_CONTINUE;
            shot = read;
            share = CloseColourShare(*read);
            SWindow* caption = dialog->FindChildByName(L"caption_wke");
            captionShown = caption && caption->IsVisible(true);
            target = rect.CenterPoint();
            XTestInput::MovePointer(target.x, target.y);
            stage = Stage::Pointed;
            return G_SOURCE_CONTINUE;
        }
        case Stage::Pointed:
            XTestInput::Click(1, 1);
            stage = Stage::Clicked;
            since = now;
            return G_SOURCE_CONTINUE;
        case Stage::Clicked:
            if (now - since <= kCloseLimit)
                return G_SOURCE_CONTINUE;
            stage = Stage::GivenUp;
            dialog->EndDialog(kNotClosed);
            return G_SOURCE_REMOVE;
        case Stage::GivenUp:
            break;
        }
        return G_SOURCE_REMOVE;
    }
};

class StandInPagesOnScreenTest : public GtkKitTest {
protected:
    void SetUp() override {
        GtkKitTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(SetUpProgramUi(*m_app, m_definitions));
        m_backend->SetWebStorage(platform::Utf8ToWide(m_folder.File("cookie.dat")),
                                 platform::Utf8ToWide(m_folder.File("cookie")));
        std::string error;
        m_server = CStandInServer::Start(StandInScheme::Http, &error);
        ASSERT_TRUE(m_server) << error;
        m_pages = std::make_unique<CPageServerStandIn>(*m_server);
        m_pages->ServeAccountPages();
        m_account = std::make_unique<CBLLAccount>(std::make_unique<CBLLAccountLoader>(
            []() -> std::unique_ptr<IAccountRoot> { return std::make_unique<CRecordingAccountRoot>(); }));
        m_account->SetProductText(ProductText::AppServerUrl, m_pages->WideUrl("/"));
        m_account->SetFeedbackSite(m_pages->WideUrl("/"), L"WEBKEY");
        g_object_get(gtk_settings_get_default(), "gtk-xft-dpi", &m_oldDpi, nullptr);
    }
    void TearDown() override {
        XTestInput::MovePointer(0, 0);
        if (m_app) {
            g_object_set(gtk_settings_get_default(), "gtk-xft-dpi", m_oldDpi, nullptr);
            CDlgStackMgr::Instance()->Reset();
            ReleaseUiDefinitions(m_definitions);
        }
        m_pages.reset();
        m_server.reset();
        GtkKitTest::TearDown();
    }

    // Runs the dialog modally with the watch; a run that has not ended within the limit ends
    // with kRunTimedOut.
    static int Run(SDlgWke& dialog, CloseWatch& watch) {
        struct Limit {
            SDlgWke* dialog;
            bool hit = false;
        } limit{&dialog};
        const guint timer = g_timeout_add(
            kRunLimitMs,
            [](gpointer data) -> gboolean {
                auto* l = static_cast<Limit*>(data);
                l->hit = true;
                l->dialog->EndDialog(kRunTimedOut);
                return G_SOURCE_REMOVE;
            },
            &limit);
        const guint ticks = g_timeout_add(kWatchTickMs, &CloseWatch::Tick, &watch);
        const int result = static_cast<int>(dialog.DoModal(nullptr));
        if (!limit.hit)
            g_source_remove(timer);
        if (watch.ticking)
            g_source_remove(ticks);
        return result;
    }

    SUiDefinitions m_definitions;
    CTempFolder m_folder;
    std::unique_ptr<CStandInServer> m_server;
    std::unique_ptr<CPageServerStandIn> m_pages;
    std::unique_ptr<CBLLAccount> m_account;
    CRecordingUsageReporter m_reporter;
    CBLLStatistics m_statistics{&m_reporter};
    CRecordingUrlOpener m_opener;
    gint m_oldDpi = 0;
};

TEST_F(StandInPagesOnScreenTest, TheUserCentresCloseControlClickedOnTheScreenEndsTheDialog) {
    const char* const path = "/Index/UserLogin/UserCenterMid";
    CPageServerStandIn::Page userCentre;
    for (const auto& [at, page] : CPageServerStandIn::AccountPages())
        if (at == path)
            userCentre = page;
    ASSERT_FALSE(userCentre.closeCall.empty()) << "the user centre has no close control";
    for (int scale : {100, 150}) {
        SCOPED_TRACE(scale);
        g_object_set(gtk_settings_get_default(), "gtk-xft-dpi", scale * 96 * 1024 / 100, nullptr);
        SDlgWke dialog(*m_account, m_statistics, m_opener);
        dialog.SetPageType(4);
        CloseWatch watch;
        watch.dialog = &dialog;
        watch.page = userCentre;
        watch.scale = scale;
        const int result = Run(dialog, watch);
        EXPECT_NE(result, kNeverShown) << "the close control never showed on the screen";
        EXPECT_NE(result, kNotClosed) << "the click on the close control did not end the dialog";
        EXPECT_EQ(result, 8);
        EXPECT_EQ(watch.stage, CloseWatch::Stage::Clicked);
        EXPECT_EQ(dialog.GetScale(), scale);
        if (!watch.shot)
            continue;
        // What the person saw when clicking: the page's control, and no caption of the dialog.
        EXPECT_FALSE(watch.captionShown) << "the dialog shows a caption of its own";
        EXPECT_GE(watch.share, 0.5);
        if (const char* dir = std::getenv("TVC_GTK_SHOT_DIR"))
            CPngWriter::WriteFile(*watch.shot,
                                  std::string(dir) + "/user-centre-close-" + std::to_string(scale) + ".png");
    }
    EXPECT_TRUE(m_opener.opened.empty());
}

}  // namespace
}  // namespace SOUI
