/*
 * Exercises the web view control against the headless back end's pages. MakeView builds a host
 * from a layout whose only control is a wkeWebkit filling it, and records the control's notify
 * codes through an event subscription and its load results through WM_WEB_LOAD_RESULT messages
 * posted to the host. Page returns the single headless page, whose Begin, Finish, Fail and similar
 * calls play the page's side. Take dispatches pending posted messages before it hands over and
 * clears both records, so a posted result is seen only after Take. Virtual time moves in 10 ms
 * frames, and a load that reports nothing times out at frame 3100.
 */
#include "ui/kit/SWkeWebkit.h"

#include <memory>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "platform/win/UnicodeCodec.h"
#include "tests/platform/kit/AttrTableRows.h"
#include "tests/platform/kit/KitTestFixture.h"
#include "ui/kit/UiKitControls.h"
#include "ui/kit/WkeStartUp.h"

namespace SOUI {
namespace {

// A host that records the load results posted to it.
class SWebResultHost : public SHostWnd {
public:
    using SHostWnd::SHostWnd;
    // Results arrive in wParam; casting through intptr_t keeps negative codes such as -9999
    // intact.
    std::vector<int> results;
    // The lParam of each result, which carries the posting control's address.
    std::vector<LPARAM> senders;
    // Records the result message and marks it handled; every other message goes to the base host.
    BOOL ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override {
        if (msg == WM_WEB_LOAD_RESULT) {
            results.push_back(static_cast<int>(static_cast<intptr_t>(wp)));
            senders.push_back(lp);
            return 1;
        }
        return SHostWnd::ProcessWindowMessage(hwnd, msg, wp, lp, result);
    }
};

// What the control reported: its notification codes, then the results posted.
struct Reports {
    std::vector<int> codes;
    std::vector<int> results;
};

// Frames is public because the row lambdas call it through a WkeWebkitTest reference, which
// protected access would refuse.
class WkeWebkitTest : public KitTest {
public:
    // Advances the timeline by whole frames of 10 ms.
    void Frames(int count) { m_backend.Advance(10LL * count); }

protected:
    // Registers the kit's controls so that the wkeWebkit element can be created from layouts.
    WkeWebkitTest() { RegisterUiKitControls(m_app); }

    // Builds a 400 x 300 host with the control filling it and attrs spliced into its element;
    // replacing m_host destroys any earlier host and its page. The subscriber returns false after
    // recording each code.
    SWkeWebkit& MakeView(const std::string& attrs) {
        AddResource(L"LAYOUT", L"web",
                    R"(<SOUI width="400" height="300"><root><wkeWebkit name="web" pos="0,0,-0,-0" )" + attrs +
                        R"(/></root></SOUI>)");
        m_host = std::make_unique<SWebResultHost>(L"LAYOUT:web");
        EXPECT_NE(m_host->Create(), nullptr);
        m_host->ShowWindow(SW_SHOW);
        m_host->Paint();
        auto* view = m_host->FindChildByName2<SWkeWebkit>(L"web");
        EXPECT_NE(view, nullptr);
        view->SubscribeEvent(EVT_WKE_NOTIFY, SEventSlot([this](EventArgs* evt) {
                                 m_codes.push_back(static_cast<EventWkeNotify*>(evt)->code);
                                 return false;
                             }));
        return *view;
    }
    // Expects the back end to hold exactly one page and returns the latest one.
    SHeadlessWebView& Page() {
        EXPECT_EQ(m_backend.GetWebViews().size(), 1u);
        return *m_backend.GetWebViews().back();
    }
    // Posted results arrive only once dispatched; std::exchange hands over both records and leaves
    // them empty, and senders are cleared so that each Take starts afresh.
    Reports Take() {
        DispatchPendingMessages();
        Reports r{std::exchange(m_codes, {}), std::exchange(m_host->results, {})};
        m_host->senders.clear();
        return r;
    }

    std::unique_ptr<SWebResultHost> m_host;
    std::vector<int> m_codes;
};

using Codes = std::vector<int>;

// Rows for ExpectAttrRows: the attribute and a value it must accept with S_OK, and caption_height
// also gives "x", the malformed value the test name refers to.
constexpr AttrRow kWebRows[] = {
    {L"url", L"https://example.test/page", S_OK, nullptr},
    {L"url_changeload", L"1", S_OK, nullptr},
    {L"corner", L"4", S_OK, nullptr},
    {L"caption_height", L"30", S_OK, L"x"},
};

TEST_F(WkeWebkitTest, EveryAttributeOfTheTableTakesItsValuesAndRejectsMalformedOnes) {
    ExpectAttrRows(MakeView(""), kWebRows);
}

// Each row plays one page event sequence on a fresh view and expects the codes in the order
// reported, then the posted results: a finished load gives 3, 4, 1 and result 0, a failed one 3, 2
// and -9999, and 3099 silent frames stop one short of the time-out.
TEST_F(WkeWebkitTest, HostReportsGiveOutcomeAndEvents) {
    struct Row {
        const char* what;
        std::function<void(SHeadlessWebView&, WkeWebkitTest&)> play;
        Codes codes, results;
    } rows[] = {
        {"finished", [](SHeadlessWebView& p, WkeWebkitTest&) { p.Begin(), p.Finish(); }, {3, 4, 1}, {0}},
        {"failed", [](SHeadlessWebView& p, WkeWebkitTest&) { p.Begin(), p.Fail(); }, {3, 2}, {-9999}},
        {"silent 3099 frames", [](SHeadlessWebView& p, WkeWebkitTest& t) { p.Begin(), t.Frames(3099); }, {3}, {}},
        {"address changed, drawn",
         [](SHeadlessWebView& p, WkeWebkitTest&) { p.UrlChanged(), p.Painted(); },
         {6, 5},
         {}},
        {"new window",
         [](SHeadlessWebView& p, WkeWebkitTest&) { p.RequestNewWindow(L"https://example.test/new"); },
         {0},
         {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        SWkeWebkit& view = MakeView(R"(url="https://example.test/page")");
        r.play(Page(), *this);
        const Reports got = Take();
        EXPECT_EQ(got.codes, r.codes);
        EXPECT_EQ(got.results, r.results);
        // Destroying the host destroys its page, so the next row's Page again finds exactly one.
        m_host.reset();
        EXPECT_TRUE(m_backend.GetWebViews().empty());
        (void)view;
    }
}

// The result's lParam is the control itself, and FindControl maps the page back to it.
TEST_F(WkeWebkitTest, OutcomeIsPostedWithTheControl) {
    SWkeWebkit& view = MakeView(R"(url="https://example.test/page")");
    Page().Finish();
    DispatchPendingMessages();
    ASSERT_EQ(m_host->senders.size(), 1u);
    EXPECT_EQ(m_host->senders[0], reinterpret_cast<LPARAM>(&view));
    EXPECT_EQ(SWkeWebkit::FindControl(view.GetWebView()), &view);
}

// 3099 frames report only the load's begin; the 3100th gives result -9998 and code 7 and stops the
// page once. After that, the stopped load's late failure and any further frames report nothing,
// while a new address loads and reports as usual.
TEST_F(WkeWebkitTest, SilentLoadTimesOutAndTheStoppedLoadsFailureIsSwallowed) {
    SWkeWebkit& view = MakeView(R"(url="https://example.test/page")");
    SHeadlessWebView& page = Page();
    page.Begin();
    Frames(3099);
    Reports got = Take();
    EXPECT_EQ(got.results, Codes{});
    EXPECT_EQ(got.codes, Codes{3});
    EXPECT_EQ(page.GetStopCount(), 0);
    Frames(1);
    got = Take();
    EXPECT_EQ(got.results, Codes{-9998});
    EXPECT_EQ(got.codes, Codes{7});
    EXPECT_EQ(page.GetStopCount(), 1);
    // The stop brings the load's late failure: nothing more.
    page.Fail();
    got = Take();
    EXPECT_EQ(got.results, Codes{});
    EXPECT_EQ(got.codes, Codes{});
    // Nor does the timeline time it out again.
    Frames(5000);
    EXPECT_EQ(Take().results, Codes{});
    // The next load reports normally.
    view.SetAttribute(L"url", L"https://example.test/next", false);
    page.Begin();
    page.Finish();
    got = Take();
    EXPECT_EQ(got.results, Codes{0});
    EXPECT_EQ(got.codes, (Codes{3, 4, 1}));
}

// Here no late failure follows the time-out, so the next load's failure is still reported as -9999
// rather than swallowed.
TEST_F(WkeWebkitTest, NextLoadAfterATimeOutWithoutLateReportStillReports) {
    SWkeWebkit& view = MakeView(R"(url="https://example.test/page")");
    Frames(3100);
    EXPECT_EQ(Take().results, Codes{-9998});
    view.SetAttribute(L"url", L"https://example.test/next", false);
    Page().Fail();
    EXPECT_EQ(Take().results, Codes{-9999});
}

// An upper-case FILE address never times out and is never stopped; switching the time-out off
// before the address is set has the same effect for an https address.
TEST_F(WkeWebkitTest, FileAddressesAndDisabledTimeOutNeverTimeOut) {
    {
        SCOPED_TRACE("FILE:///x");
        MakeView(R"(url="FILE:///x")");
        Frames(5000);
        EXPECT_EQ(Take().results, Codes{});
        EXPECT_EQ(Page().GetStopCount(), 0);
    }
    {
        SCOPED_TRACE("time-out disabled");
        SWkeWebkit& view = MakeView("");
        view.SetLoadTimeoutEnabled(false);
        view.SetAttribute(L"url", L"https://example.test/page", false);
        Frames(5000);
        EXPECT_EQ(Take().results, Codes{});
    }
}

// A control created and initialised with no host still gets a page; the page's failure raises
// notify code 2, while no result can be posted.
TEST_F(WkeWebkitTest, ControlWithoutContainerPostsNothing) {
    SObject* made = m_app.CreateObject(L"wkeWebkit", ObjType_Window);
    auto view = SAutoRefPtr<SWkeWebkit>::Adopt(dynamic_cast<SWkeWebkit*>(made));
    ASSERT_TRUE(view);
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(R"(<wkeWebkit url="https://example.test/page"/>)"));
    view->InitFromXml(doc.first_child());
    std::vector<int> codes;
    view->SubscribeEvent(EVT_WKE_NOTIFY, SEventSlot([&](EventArgs* evt) {
                             codes.push_back(static_cast<EventWkeNotify*>(evt)->code);
                             return false;
                         }));
    ASSERT_EQ(m_backend.GetWebViews().size(), 1u);
    m_backend.GetWebViews()[0]->Fail();
    EXPECT_EQ(codes, Codes{2});
}

// The new window's address is loaded by the existing page, and no second page is made.
TEST_F(WkeWebkitTest, NewWindowLoadsInTheSameView) {
    MakeView(R"(url="https://example.test/page")");
    Page().RequestNewWindow(L"https://example.test/new");
    EXPECT_EQ(Take().codes, Codes{0});
    EXPECT_EQ(m_backend.GetWebViews().size(), 1u);
    EXPECT_EQ(Page().GetLoads(),
              (std::vector<std::wstring>{L"https://example.test/page", L"https://example.test/new"}));
}

// After the view is made, setting the same address twice loads twice with url_changeLoad "0" and
// once with "1"; a different address always loads.
TEST_F(WkeWebkitTest, SameUrlReloadsUnlessOnlyChangesLoad) {
    struct Row {
        const char* changeLoad;
        size_t loads;
    } rows[] = {{"0", 2}, {"1", 1}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.changeLoad);
        SWkeWebkit& view = MakeView(std::string("url_changeLoad=\"") + r.changeLoad + "\"");
        const size_t before = Page().GetLoads().size();
        view.SetAttribute(L"url", L"https://example.test/a", false);
        view.SetAttribute(L"url", L"https://example.test/a", false);
        EXPECT_EQ(Page().GetLoads().size() - before, r.loads);
        view.SetAttribute(L"url", L"https://example.test/b", false);
        EXPECT_EQ(Page().GetLoads().back(), L"https://example.test/b");
        m_host.reset();
    }
}

// The content size stays empty until Finish, and afterwards it also serves as the desired size for
// an unconstrained (-1, -1) measurement.
TEST_F(WkeWebkitTest, ContentSizeIsKnownOnceThePageLoaded) {
    SWkeWebkit& view = MakeView(R"(url="https://example.test/page" corner="4" caption_height="30")");
    Page().SetContentSize(CSize(400, 480));
    EXPECT_EQ(view.GetContentSize(), CSize());
    Page().Finish();
    EXPECT_EQ(view.GetContentSize(), CSize(400, 480));
    EXPECT_EQ(view.GetDesiredSize(-1, -1), CSize(400, 480));
    EXPECT_EQ(view.GetCorner(), 4);
    EXPECT_EQ(view.GetCaptionHeight(), 30);
}

// With a 40 px caption band, a press at y 100 leaves the host in place, and a press at y 20 moves
// it once.
TEST_F(WkeWebkitTest, PressInTheCaptionBandMovesTheHost) {
    MakeView(R"(url="https://example.test/page" caption_height="40")");
    m_backend.LButtonDown(m_host->GetHwnd(), 100, 100);
    m_backend.LButtonUp(m_host->GetHwnd(), 100, 100);
    EXPECT_EQ(m_backend.GetMoveCount(m_host->GetHwnd()), 0);
    m_backend.LButtonDown(m_host->GetHwnd(), 100, 20);
    EXPECT_EQ(m_backend.GetMoveCount(m_host->GetHwnd()), 1);
}

// With pages unavailable, the control has no page, reports an empty content size and never times
// out.
TEST_F(WkeWebkitTest, NoViewWhenTheBackEndShowsNoPages) {
    m_backend.SetWebViewsAvailable(false);
    SWkeWebkit& view = MakeView(R"(url="https://example.test/page")");
    EXPECT_EQ(view.GetWebView(), nullptr);
    EXPECT_EQ(view.GetContentSize(), CSize());
    Frames(5000);
    EXPECT_EQ(Take().results, Codes{});
}

// Names must be identifiers, optionally dotted, or nothing runs; arguments are written as
// double-quoted literals with quote and newline escaped, so "\");alert(1);//" stays inside its
// string, while "alert(1);f", "1f", "a..b" and the empty name are refused.
TEST_F(WkeWebkitTest, PageFunctionArgumentsAreStringLiterals) {
    SWkeWebkit& view = MakeView("");
    struct Row {
        std::wstring name;
        std::vector<std::wstring> args;
        bool ran;
        std::wstring script;
    } rows[] = {
        {L"setTheme", {L"dark"}, true, L"setTheme(\"dark\");"},
        {L"app.show", {}, true, L"app.show();"},
        {L"f", {L"\");alert(1);//", L"主播\n"}, true, L"f(\"\\\");alert(1);//\",\"主播\\n\");"},
        {L"alert(1);f", {}, false, L""},
        {L"1f", {}, false, L""},
        {L"a..b", {}, false, L""},
        {L"", {}, false, L""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(platform::WideToUtf8(r.name));
        const size_t before = Page().GetScripts().size();
        EXPECT_EQ(view.CallPageFunction(r.name, r.args), r.ran);
        if (r.ran) {
            ASSERT_EQ(Page().GetScripts().size(), before + 1);
            EXPECT_EQ(Page().GetScripts().back(), r.script);
        } else {
            EXPECT_EQ(Page().GetScripts().size(), before);
        }
    }
}

// A second control without a host makes a second page; a function bound on the first control
// answers only the first page, a dotted name cannot be bound, and FindControl maps the second page
// to its own control.
TEST_F(WkeWebkitTest, BoundFunctionsAnswerOnlyTheirOwnView) {
    SWkeWebkit& view = MakeView("");
    SObject* made = m_app.CreateObject(L"wkeWebkit", ObjType_Window);
    auto other = SAutoRefPtr<SWkeWebkit>::Adopt(dynamic_cast<SWkeWebkit*>(made));
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string("<wkeWebkit/>"));
    other->InitFromXml(doc.first_child());
    ASSERT_EQ(m_backend.GetWebViews().size(), 2u);
    std::vector<std::wstring> got;
    EXPECT_TRUE(view.BindFunction(L"jsNotify", [&](const std::vector<std::wstring>& args) { got = args; }));
    EXPECT_FALSE(view.BindFunction(L"a.b", [](const std::vector<std::wstring>&) {}));
    EXPECT_TRUE(m_backend.GetWebViews()[0]->CallFunction(L"jsNotify", {L"-1", L"x"}));
    EXPECT_EQ(got, (std::vector<std::wstring>{L"-1", L"x"}));
    EXPECT_FALSE(m_backend.GetWebViews()[1]->CallFunction(L"jsNotify", {L"2"}));
    EXPECT_EQ(SWkeWebkit::FindControl(m_backend.GetWebViews()[1]), other.get());
}

// The cookie file and storage folder are the folder plus "cookie.dat" and "cookie", with or
// without a trailing slash; an empty folder starts nothing, and WkeShutDown clears the store.
TEST_F(WkeWebkitTest, StartUpGivesEveryViewOneCookieStore) {
    struct Row {
        std::wstring folder;
        bool started;
        std::wstring cookieFile, storageFolder;
    } rows[] = {
        {L"/data/Tarvo", true, L"/data/Tarvo/cookie.dat", L"/data/Tarvo/cookie"},
        {L"/data/Tarvo/", true, L"/data/Tarvo/cookie.dat", L"/data/Tarvo/cookie"},
        {L"", false, L"", L""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(platform::WideToUtf8(r.folder));
        EXPECT_EQ(WkeStartUp(r.folder), r.started);
        EXPECT_EQ(m_backend.GetWebStorage().first, r.cookieFile);
        EXPECT_EQ(m_backend.GetWebStorage().second, r.storageFolder);
        WkeShutDown();
        EXPECT_EQ(m_backend.GetWebStorage().first, L"");
    }
}

// pos 10,20,-10,-20 in the 400 x 300 host gives (10,20,390,280). The page follows the visibility
// of the control and its parent, corner changes and moves, and UM_SETSCALE 150 scales the 30 px
// caption band to 30 x 150 / 100 = 45.
TEST_F(WkeWebkitTest, ViewFollowsTheControlsPlaceVisibilityCornerAndScale) {
    SWkeWebkit& view = MakeView(R"(pos="10,20,-10,-20" corner="6" caption_height="30")");
    SHeadlessWebView& page = Page();
    EXPECT_EQ(page.GetRect(), CRect(10, 20, 390, 280));
    EXPECT_EQ(page.GetCaptionHeight(), 30);
    EXPECT_TRUE(page.IsShown());
    EXPECT_EQ(page.GetCornerRadius(), 6);
    EXPECT_EQ(page.GetScale(), 100);

    view.SetVisible(false);
    EXPECT_FALSE(page.IsShown());
    view.SetVisible(true);
    EXPECT_TRUE(page.IsShown());
    // Hiding a window above the control hides the page too.
    view.GetParent()->SetVisible(false);
    EXPECT_FALSE(page.IsShown());
    view.GetParent()->SetVisible(true);
    EXPECT_TRUE(page.IsShown());
    view.SetAttribute(L"corner", L"12", false);
    EXPECT_EQ(page.GetCornerRadius(), 12);
    view.Move(CRect(0, 0, 200, 100));
    EXPECT_EQ(page.GetRect(), CRect(0, 0, 200, 100));
    m_host->SSendMessage(UM_SETSCALE, 150);
    EXPECT_EQ(page.GetScale(), 150);
    EXPECT_EQ(page.GetCaptionHeight(), 45);
}

// A bound constant function returns its text unchanged, Chinese included; dotted or empty names
// are refused, and calling an unbound name gives no value.
TEST_F(WkeWebkitTest, ConstantFunctionsAnswerTheirTextToThePage) {
    SWkeWebkit& view = MakeView("");
    const std::wstring info = L"{\"mid\":\"中文\"}";
    EXPECT_TRUE(view.BindConstantFunction(L"jsGetSystemInfo", info));
    EXPECT_FALSE(view.BindConstantFunction(L"a.b", L"x"));
    EXPECT_FALSE(view.BindConstantFunction(L"", L"x"));
    EXPECT_EQ(Page().CallConstantFunction(L"jsGetSystemInfo"), info);
    EXPECT_FALSE(Page().CallConstantFunction(L"a.b").has_value());
}

}  // namespace
}  // namespace SOUI
