// The web dialog on the GTK back end with WebKit, on the X display of the test run, showing
// pages of the local page server: the page at its content size, a page's call ending the run,
// an address the page may not open, a page the server refuses, and the stand-in user centre's
// close control clicked as a person clicks it.
#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include <gtk/gtk.h>

#include "app/CBLLStatistics.h"
#include "app/SDlgWke.h"
#include "engine/CBLLAccount.h"
#include "engine/CBLLAccountLoader.h"
#include "foundation/WindowTextUtils.h"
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
#include "tests/ui/kit/ReferencePictures.h"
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

// The screen's colour at a point (0xRRGGBB); -1 when X refuses.
int ScreenColour(CPoint pt) {
    GdkPixbuf* shot = gdk_pixbuf_get_from_window(gdk_get_default_root_window(), pt.x, pt.y, 1, 1);
    if (!shot)
        return -1;
    const guchar* p = gdk_pixbuf_get_pixels(shot);
    const int colour = (p[0] << 16) | (p[1] << 8) | p[2];
    g_object_unref(shot);
    return colour;
}

// The dialog, with what it showed when the page's outcome and result arrived: its place, and
// the screen's colours at the page's top-left corner and at its centre.
class SWatchedDialog : public SDlgWke {
public:
    using SDlgWke::SDlgWke;
    CRect rectAtResult;
    int cornerColour = -1;
    int centreColour = -1;
    BitmapPtr shot;  // the dialog as the screen showed it
    bool errorAtOutcome = false;
    bool closeAfterOutcome = false;
    std::string titleAtOutcome;  // the window's name on the X server when the page's outcome came

    // With a colour set, the result waits until the page's centre shows it (at most 10 s): the
    // web process paints on its own time, and on a busy machine its first frame can reach the
    // screen after the page's script has sent the result.
    int awaitedCentre = -1;

    BOOL ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override {
        if (msg == WM_WEB_PAGE_RESULT) {
            rectAtResult = GetNativeRect();
            gdk_display_sync(gdk_display_get_default());
            const CRect padding = GetStylePadding();
            cornerColour =
                ScreenColour(CPoint(rectAtResult.left + padding.left + 1, rectAtResult.top + padding.top + 1));
            centreColour = ScreenColour(
                CPoint((rectAtResult.left + rectAtResult.right) / 2, (rectAtResult.top + rectAtResult.bottom) / 2));
            if (awaitedCentre >= 0 && centreColour != awaitedCentre) {
                const auto now = std::chrono::steady_clock::now();
                if (!m_waitSince)
                    m_waitSince = now;
                if (now - *m_waitSince < std::chrono::seconds(10)) {
                    // Asked again a moment later, from GLib's loop, so that GTK draws meanwhile.
                    m_repostCode = wp;
                    m_repostSource = g_timeout_add(20, &SWatchedDialog::Repost, this);
                    return TRUE;
                }
            }
            shot = CaptureScreen(rectAtResult);
        }
        const BOOL handled = SDlgWke::ProcessWindowMessage(hwnd, msg, wp, lp, result);
        if (msg == WM_WEB_LOAD_RESULT) {
            errorAtOutcome = IsErrorShown();
            titleAtOutcome = XWindowName();
            if (closeAfterOutcome)
                PostMessageW(hwnd, WM_CLOSE, 0, 0);
        }
        return handled;
    }

    ~SWatchedDialog() override {
        if (m_repostSource)
            g_source_remove(m_repostSource);
    }

private:
    // _NET_WM_NAME of the dialog's X window, as window managers and task bars read it.
    std::string XWindowName() const {
        auto* gtk = dynamic_cast<SGtkBackend*>(GetThreadBackend());
        auto* widget = gtk ? static_cast<GtkWidget*>(gtk->GetNativeWidget(GetHwnd())) : nullptr;
        GdkWindow* window = widget ? gtk_widget_get_window(widget) : nullptr;
        if (!window)
            return "(no window)";
        gdk_display_sync(gdk_display_get_default());
        GdkAtom type = GDK_NONE;
        gint format = 0, length = 0;
        guchar* data = nullptr;
        std::string name = "(no name)";
        if (gdk_property_get(window, gdk_atom_intern_static_string("_NET_WM_NAME"),
                             gdk_atom_intern_static_string("UTF8_STRING"), 0, 1024, FALSE, &type, &format, &length,
                             &data) &&
            data)
            name.assign(reinterpret_cast<const char*>(data), static_cast<size_t>(length));
        g_free(data);
        return name;
    }

    static gboolean Repost(gpointer data) {
        auto* self = static_cast<SWatchedDialog*>(data);
        self->m_repostSource = 0;
        PostMessageW(self->GetHwnd(), WM_WEB_PAGE_RESULT, self->m_repostCode, 0);
        return G_SOURCE_REMOVE;
    }

    std::optional<std::chrono::steady_clock::time_point> m_waitSince;
    WPARAM m_repostCode = 0;
    guint m_repostSource = 0;
};

class WebDialogOnScreenTest : public GtkKitTest {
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
        m_account = std::make_unique<CBLLAccount>(std::make_unique<CBLLAccountLoader>(
            []() -> std::unique_ptr<IAccountRoot> { return std::make_unique<CRecordingAccountRoot>(); }));
        m_account->SetProductText(ProductText::AppServerUrl, m_pages->WideUrl("/"));
        m_account->SetFeedbackSite(m_pages->WideUrl("/"), L"WEBKEY");
        m_reporter.server[IUsageReporter::kServerStatisticsSwitch] = L"1";
        g_object_get(gtk_settings_get_default(), "gtk-xft-dpi", &m_oldDpi, nullptr);
    }
    void TearDown() override {
        if (m_app) {
            g_object_set(gtk_settings_get_default(), "gtk-xft-dpi", m_oldDpi, nullptr);
            CDlgStackMgr::Instance()->Reset();
            ReleaseUiDefinitions(m_definitions);
        }
        m_pages.reset();
        m_server.reset();
        GtkKitTest::TearDown();
    }

    // Windows made from now on are laid out at the scale (percent), as on a screen of that DPI;
    // the screen's own is put back after the test.
    static void UseScale(int scale) {
        g_object_set(gtk_settings_get_default(), "gtk-xft-dpi", scale * 96 * 1024 / 100, nullptr);
    }

    // Runs the dialog modally; a run that has not ended within the limit ends with -100.
    int Run(SWatchedDialog& dialog) {
        struct Limit {
            SWatchedDialog* dialog;
            bool hit = false;
        } limit{&dialog};
        const guint timer = g_timeout_add(
            kRunLimitMs,
            [](gpointer data) -> gboolean {
                auto* l = static_cast<Limit*>(data);
                l->hit = true;
                l->dialog->EndDialog(-100);
                return G_SOURCE_REMOVE;
            },
            &limit);
        const int result = static_cast<int>(dialog.DoModal(nullptr));
        if (!limit.hit)
            g_source_remove(timer);
        return result;
    }

    // A page of the size whose script runs once the page has loaded and the dialog has shown it
    // at its size (the view grows to the page once the dialog has measured it; while the loading
    // panel stands in its place, the view is as small as WebKit keeps it), however long the
    // dialog takes to lay the page out on a busy machine.
    static CPageServerStandIn::Page PageCalling(int width, int height, const std::string& calls) {
        const std::string shown =
            "window.innerWidth>=" + std::to_string(width - 1) + "&&window.innerHeight>=" + std::to_string(height - 1);
        return {width, height,
                "window.addEventListener('load',function(){var go=function(){if(" + shown + "){setTimeout(function(){" +
                    calls + "},200);}else{setTimeout(go,50);}};go();});"};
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

TEST_F(WebDialogOnScreenTest, APageButtonEndsTheRunAtThePagesContentSize) {
    // The page's own button, pressed as the user would.
    m_pages->SetPage("/Index/UserLogin/DoMergeLogin", PageCalling(400, 300,
                                                                  "var b=document.createElement('button');"
                                                                  "b.onclick=function(){jsLoginDlgNotify(-1,'');};"
                                                                  "document.body.appendChild(b);b.click();"));
    for (int scale : {100, 150}) {
        SCOPED_TRACE(scale);
        UseScale(scale);
        SWatchedDialog dialog(*m_account, m_statistics, m_opener);
        dialog.SetPageType(1);
        EXPECT_EQ(Run(dialog), 8);
        EXPECT_EQ(dialog.GetScale(), scale);
        const int pad = ScaleByPercent(7, scale);
        EXPECT_EQ(dialog.rectAtResult.Width(), 400 * scale / 100 + 2 * pad);
        EXPECT_EQ(dialog.rectAtResult.Height(), 300 * scale / 100 + 2 * pad);
    }
    EXPECT_TRUE(m_reporter.reports.empty());
}

TEST_F(WebDialogOnScreenTest, TheRoundedFrameLeavesThePagesCornersToTheBackground) {
    // A red page with a line of text that ends the run once it is shown.
    CPageServerStandIn::Page page = PageCalling(400, 300, "jsLoginDlgNotify(-1,'');");
    page.script =
        "var b=document.getElementById('box');b.style.border='none';b.style.background='#E04040';"
        "b.style.color='#FFFFFF';"
        "b.textContent='网页 web page';" +
        page.script;
    m_pages->SetPage("/Index/UserLogin/DoMergeLogin", page);
    struct Row {
        int type;
        int frame;
        bool cornerIsPage;
    } rows[] = {{1, 0, true}, {7, 17, false}};
    for (int scale : {100, 150}) {
        UseScale(scale);
        for (const Row& r : rows) {
            SCOPED_TRACE(::testing::Message() << "type " << r.type << " at " << scale);
            SWatchedDialog dialog(*m_account, m_statistics, m_opener);
            dialog.SetPageType(r.type);
            dialog.awaitedCentre = 0xE04040;
            EXPECT_EQ(Run(dialog), 8);
            EXPECT_EQ(dialog.centreColour, 0xE04040);
            EXPECT_EQ(dialog.cornerColour == 0xE04040, r.cornerIsPage) << std::hex << dialog.cornerColour;
            ASSERT_TRUE(dialog.shot);
            CheckAgainstReference(*dialog.shot,
                                  "web_dialog_frame_" + std::to_string(r.frame) + "_" + std::to_string(scale));
        }
    }
}

TEST_F(WebDialogOnScreenTest, TheFeedbackPageCannotOpenALocalFile) {
    m_pages->SetPage("/QuestionAdvice/questionAdvice",
                     PageCalling(568, 622, "fb_OpenUrl('file:///etc/passwd');fb_close();"));
    SWatchedDialog dialog(*m_account, m_statistics, m_opener);
    dialog.SetPageType(10);
    EXPECT_EQ(Run(dialog), 8);
    EXPECT_TRUE(m_opener.opened.empty());
}

TEST_F(WebDialogOnScreenTest, AClosedConnectionGivesTheErrorPanelAndOneReport) {
    m_server->SetFault("/Index/UserLogin/About", StandInFault::CloseWithoutAnswer);
    SWatchedDialog dialog(*m_account, m_statistics, m_opener);
    dialog.SetPageType(5);
    dialog.closeAfterOutcome = true;
    EXPECT_EQ(Run(dialog), 2);
    EXPECT_TRUE(dialog.errorAtOutcome);
    ASSERT_EQ(m_reporter.reports.size(), 1u);
    EXPECT_NE(m_reporter.reports[0].second.find(L"load_web_page_fail"), std::wstring::npos);
}

// Each page's window is named after the page on the X server, where task bars and window
// managers read it: the about page is "关于我们", not the login page's "登录".
TEST_F(WebDialogOnScreenTest, EachPagesWindowIsNamedAfterThePage) {
    const struct {
        int type;
        const char* path;
        const char* name;
    } rows[] = {{5, "/Index/UserLogin/About", "关于我们"},
                {1, "/Index/UserLogin/DoMergeLogin", "登录"},
                {10, "/QuestionAdvice/questionAdvice", "问题反馈"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        m_pages->SetPage(row.path, PageCalling(400, 300, ""));
        SWatchedDialog dialog(*m_account, m_statistics, m_opener);
        dialog.SetPageType(row.type);
        dialog.closeAfterOutcome = true;
        EXPECT_EQ(Run(dialog), 2);
        EXPECT_FALSE(dialog.errorAtOutcome);
        EXPECT_EQ(dialog.titleAtOutcome, row.name);
    }
}

// The stand-in services' user centre, as a person trying the program meets it: once the page has
// loaded the dialog shows no caption of its own, the page's close control shows in its top right
// corner, and a click on it through the X server ends the run as a close.
TEST_F(WebDialogOnScreenTest, TheStandInUserCentresCloseControlClickedOnTheScreenEndsTheDialog) {
    m_pages->ServeAccountPages();
    const char* const path = "/Index/UserLogin/UserCenterMid";
    CPageServerStandIn::Page userCentre;
    for (const auto& [at, page] : CPageServerStandIn::AccountPages())
        if (at == path)
            userCentre = page;
    ASSERT_FALSE(userCentre.closeCall.empty()) << "the user centre has no close control";
    for (int scale : {100, 150}) {
        SCOPED_TRACE(scale);
        UseScale(scale);
        SWatchedDialog dialog(*m_account, m_statistics, m_opener);
        dialog.SetPageType(4);
        CloseWatch watch;
        watch.dialog = &dialog;
        watch.page = userCentre;
        watch.scale = scale;
        const guint ticks = g_timeout_add(kWatchTickMs, &CloseWatch::Tick, &watch);
        const int result = Run(dialog);
        if (watch.ticking)
            g_source_remove(ticks);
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
    XTestInput::MovePointer(0, 0);
    EXPECT_TRUE(m_opener.opened.empty());
}

}  // namespace
}  // namespace SOUI
