/*
 * Exercises the GTK web view: how script text is escaped, when WebKit is loaded, which load events
 * are reported, layout at the control's scale, bound functions, new-window requests, the web
 * processes' font file, cookie storage, key focus, and rounded-corner clipping. The fixture serves
 * pages from an HTTP server of its own and points the backend's web storage at a temporary folder.
 * It shows a recording host at (30, 30) before each test. Views come from MakeView and report to a
 * RecordingWebEvents whose ordered list the tests compare. Settle loads one more good page, so
 * earlier reports have arrived before a comparison.
 */
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtk/gtk.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include "platform/kit/gtk/SGtkWebFonts.h"
#include "platform/kit/gtk/SGtkWebModule.h"
#include "platform/kit/render/CFontFaceMap.h"
#include "platform/kit/gtk/SGtkWebScripts.h"
#include "platform/kit/gtk/SGtkWebView.h"
#include "platform/kit/render/CImageDecoder.h"
#include "platform/kit/render/CKitBitmap.h"
#include "platform/kit/render/CPngWriter.h"
#include "platform/win/UnicodeCodec.h"
#include "tests/support/pictures/PictureComparison.h"
#include "tests/platform/kit/gtk/GtkKitFixture.h"
#include "tests/platform/kit/gtk/XTestInput.h"
#include "tests/support/CPageServerStandIn.h"
#include "tests/support/CTempFolder.h"

namespace SOUI {
namespace {

using namespace std::chrono_literals;

// Web pages take a web process and a network process to start.
constexpr auto kPageTime = 30s;

// The host's background is #D0D4DA; the rounded-corner test expects that colour wherever the page
// is cut away.
const char* const kHostLayout = R"(<SOUI size="440,340" title="web view test"><root colorBkgnd="#D0D4DA"/></SOUI>)";

// What a view reported, in order.
class RecordingWebEvents : public IWebViewEvents {
public:
    // Appended in the order the view reports; tests clear it between phases.
    std::vector<std::string> got;

    void OnWebLoadBegin() override { got.push_back("begin"); }
    void OnWebUrlChanged() override { got.push_back("url"); }
    void OnWebLoadFinished() override { got.push_back("finished"); }
    void OnWebLoadFailed() override { got.push_back("failed"); }
    void OnWebNewWindow() override { got.push_back("new-window"); }
    void OnWebPainted() override { got.push_back("painted"); }

    // Counts the reports that equal `what`, such as the number of finished loads.
    int Count(const std::string& what) const { return static_cast<int>(std::count(got.begin(), got.end(), what)); }
    // The reports without the address changes and the paints, whose number WebKit decides.
    std::vector<std::string> Outcomes() const {
        std::vector<std::string> out;
        for (const std::string& s : got)
            if (s != "url" && s != "painted")
                out.push_back(s);
        return out;
    }
};

// Names of our child processes that WebKit started (its web and network processes).
std::vector<std::string> WebKitChildren() {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line))
            continue;
        // pid (comm) state ppid ...: the name may hold spaces and parentheses.
        const size_t open = line.find('('), close = line.rfind(')');
        // Lines without both brackets are skipped.
        if (open == std::string::npos || close == std::string::npos)
            continue;
        // The fields after the last closing bracket begin with the state and then the parent's
        // pid; taking the last bracket keeps a name that contains ')' whole.
        std::istringstream rest(line.substr(close + 1));
        std::string state;
        long ppid = 0;
        rest >> state >> ppid;
        const std::string name = line.substr(open + 1, close - open - 1);
        // Only direct children of this process whose names start with "WebKit" are counted (rfind
        // at 0 tests for a prefix).
        if (ppid == getpid() && name.rfind("WebKit", 0) == 0)
            found.push_back(name);
    }
    return found;
}

class SGtkWebViewTest : public GtkKitTest {
protected:
    void SetUp() override {
        GtkKitTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        std::string error;
        m_server = CStandInServer::Start(StandInScheme::Http, &error);
        ASSERT_TRUE(m_server) << error;
        m_pages = std::make_unique<CPageServerStandIn>(*m_server);
        // Storage is set before any view is made, so every test's pages keep their data in this
        // test's folder.
        m_backend->SetWebStorage(CookieFile(), StorageFolder());
        AddResource(L"LAYOUT", L"web", kHostLayout);
        m_host = std::make_unique<SRecordingHost>(L"LAYOUT:web");
        // Placed at (kHostX, kHostY) on the screen; the key test adds these to host coordinates to
        // place the pointer.
        ASSERT_NE(m_host->Create(nullptr, kHostX, kHostY), nullptr);
        ASSERT_TRUE(ShowAndWait(*m_host));
    }
    // The host goes before the pages and the server, and the base fixture last.
    void TearDown() override {
        if (m_host)
            m_host->DestroyWindow();
        m_host.reset();
        m_pages.reset();
        m_server.reset();
        GtkKitTest::TearDown();
    }

    // Both paths lie in the temporary folder; the cookie test checks that the file and the folder
    // exist after a page has set a cookie.
    std::wstring CookieFile() const { return platform::Utf8ToWide(m_folder.File("cookie.dat")); }
    std::wstring StorageFolder() const { return platform::Utf8ToWide(m_folder.File("cookie")); }

    // A shown view at rect, reporting to events.
    std::unique_ptr<IWebView> MakeView(RecordingWebEvents& events, const CRect& rect = CRect(20, 20, 420, 320),
                                       int scale = 100) {
        // The view may not be created, in which case it is returned null with nothing set; tests
        // assert on it.
        std::unique_ptr<IWebView> view = m_backend->CreateWebView(m_host->GetHwnd(), &events);
        if (view) {
            // A percentage: 150 gives the view a zoom of 1.5, as the scale test checks.
            view->SetScale(scale);
            view->SetRect(rect);
            view->SetVisible(true);
        }
        return view;
    }
    // Waits up to kPageTime for at least `count` reports of `what`.
    static bool WaitFor(const RecordingWebEvents& events, const std::string& what, int count = 1) {
        return PumpUntil([&] { return events.Count(what) >= count; }, kPageTime);
    }
    // Loads a good page and waits for it: every report of what came before has arrived by then.
    void Settle(IWebView& view, RecordingWebEvents& events) {
        m_pages->SetPage("/settle", {});
        // Counted before the load, so a finish that was already recorded cannot satisfy the wait.
        const int finished = events.Count("finished");
        view.LoadUrl(m_pages->WideUrl("/settle"));
        ASSERT_TRUE(WaitFor(events, "finished", finished + 1));
    }

    CTempFolder m_folder;
    std::unique_ptr<CStandInServer> m_server;
    std::unique_ptr<CPageServerStandIn> m_pages;
    std::unique_ptr<SRecordingHost> m_host;
    static constexpr int kHostX = 30, kHostY = 30;  // screen pixels
};

TEST(SGtkWebScriptsTest, TextsBecomeStringLiteralsAndNamesIdentifiers) {
    struct Row {
        const char* text;
        const char* literal;
    } rows[] = {
        {"", R"("")"},
        {"plain", R"("plain")"},
        {"a\"b\\c", R"("a\"b\\c")"},
        {"line\nnext\r\ttab", R"("line\nnext\r\ttab")"},
        {"</script><!--", R"("\u003c/script>\u003c!--")"},
        {"\x01\x7f", R"("\u0001\u007f")"},
        {"中文\xE2\x80\xA8\xE2\x80\xA9", "\"中文\\u2028\\u2029\""},
        {"');alert(1);//", R"("');alert(1);//")"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(ScriptStringLiteral(row.text), row.literal);
    }
    // Identifiers are ASCII letters, digits, '_' and '$', with no leading digit; an empty name or
    // any other character (even CJK) is rejected.
    struct NameRow {
        const char* name;
        bool ok;
    } names[] = {{"jsGetSystemInfo", true}, {"_a$1", true}, {"", false}, {"1a", false}, {"a.b", false}, {"a b", false},
                 {"a;alert(1)", false},     {"中", false}};
    for (const NameRow& row : names) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(IsScriptIdentifier(row.name), row.ok);
        // Binding and constant scripts come out empty for every rejected name.
        EXPECT_EQ(BindingScript(row.name).empty(), !row.ok);
        EXPECT_EQ(ConstantScript(row.name, "x").empty(), !row.ok);
    }
}

TEST_F(SGtkWebViewTest, WebKitComesInWithTheFirstPageNotWithTheView) {
    // CTest runs each test in a process of its own; run by hand after other tests, the module may be in already.
    const bool fresh = !SGtkWebModule::IsLoaded();
    m_pages->SetPage("/first", {200, 100, "notify('up');"});
    RecordingWebEvents events;
    std::unique_ptr<IWebView> view = MakeView(events);
    ASSERT_TRUE(view);
    auto* gtkView = static_cast<SGtkWebView*>(view.get());
    std::vector<std::wstring> calls;
    ASSERT_TRUE(view->BindFunction(L"notify", [&](const std::vector<std::wstring>& args) { calls = args; }));
    view->SetCornerRadius(4);
    view->LoadUrl(L"");  // an empty address asks for no page
    // With no page, a script cannot run and the content size is empty.
    EXPECT_FALSE(view->RunScript(L"1"));
    EXPECT_EQ(view->GetContentSize(), CSize());
    // Whatever the view had posted runs now.
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    EXPECT_FALSE(gtkView->HasPage());
    if (fresh) {
        EXPECT_FALSE(SGtkWebModule::IsLoaded());
        // Loading no page starts no web or network process either.
        EXPECT_EQ(WebKitChildren(), std::vector<std::string>{});
    }
    EXPECT_EQ(events.got, std::vector<std::string>{});

    view->LoadUrl(m_pages->WideUrl("/first"));
    // A real address creates the page at once, within LoadUrl.
    EXPECT_TRUE(gtkView->HasPage());
    EXPECT_TRUE(SGtkWebModule::IsLoaded());
    ASSERT_TRUE(WaitFor(events, "finished")) << ::testing::PrintToString(events.got);
    EXPECT_EQ(events.Outcomes(), (std::vector<std::string>{"begin", "finished"}));
    // What was given before the page reached it.
    ASSERT_TRUE(PumpUntil([&] { return !calls.empty(); }, kPageTime));
    EXPECT_EQ(calls, std::vector<std::wstring>{L"up"});
    EXPECT_EQ(view->GetContentSize(), CSize(200, 100));
    EXPECT_TRUE(gtk_widget_get_visible(gtkView->GetWidget()));
}

// Stopping with no page reports a single failure and creates no page.
TEST_F(SGtkWebViewTest, StopBeforeAnyPageReportsOneFailureUnlessALoadFollows) {
    RecordingWebEvents events;
    std::unique_ptr<IWebView> view = MakeView(events);
    ASSERT_TRUE(view);
    view->StopLoading();
    ASSERT_TRUE(WaitFor(events, "failed"));
    EXPECT_EQ(events.got, std::vector<std::string>{"failed"});
    EXPECT_FALSE(static_cast<SGtkWebView*>(view.get())->HasPage());

    // A load right after the stop supersedes its report.
    events.got.clear();
    // This stop's failure is superseded by the Settle load that follows, so only that load's begin
    // and finish remain.
    view->StopLoading();
    Settle(*view, events);
    EXPECT_EQ(events.Outcomes(), (std::vector<std::string>{"begin", "finished"}));
}

// The page is 400 x 300; at a scale of 150 it should measure 600 x 450.
TEST_F(SGtkWebViewTest, PageReportsItsLoadAndContentSizeAtTheControlsScale) {
    m_pages->SetPage("/sized", {400, 300, "", "sized"});
    for (const int scale : {100, 150}) {
        SCOPED_TRACE(scale);
        RecordingWebEvents events;
        std::unique_ptr<IWebView> view = MakeView(events, CRect(20, 20, 220, 170), scale);
        ASSERT_TRUE(view);
        EXPECT_DOUBLE_EQ(static_cast<SGtkWebView*>(view.get())->GetZoom(), scale / 100.0);
        EXPECT_EQ(view->GetContentSize(), CSize());
        view->LoadUrl(m_pages->WideUrl("/sized"));
        ASSERT_TRUE(WaitFor(events, "finished")) << ::testing::PrintToString(events.got);
        ASSERT_TRUE(WaitFor(events, "painted"));
        EXPECT_EQ(events.Outcomes(), (std::vector<std::string>{"begin", "finished"}));
        // The number of address changes is up to WebKit, so the test only asks for at least one.
        EXPECT_GE(events.Count("url"), 1);
        // Files dropped on the page go to the host, not into the page.
        EXPECT_EQ(gtk_drag_dest_get_target_list(static_cast<SGtkWebView*>(view.get())->GetWidget()), nullptr);
        // The page is measured by its content, not by the smaller view.
        EXPECT_EQ(view->GetContentSize(), CSize(400 * scale / 100, 300 * scale / 100));
    }
}

// What the page's script gives as a string; empty when it fails or takes too long.
std::string Evaluate(IWebView& view, const char* script) {
    struct Result {
        bool done = false;
        std::string text;
    } result;
    // Evaluation is asynchronous; the callback copies the value's text into result and marks it
    // done.
    webkit_web_view_evaluate_javascript(
        WEBKIT_WEB_VIEW(static_cast<SGtkWebView&>(view).GetWidget()), script, -1, nullptr, nullptr, nullptr,
        [](GObject* object, GAsyncResult* res, gpointer data) {
            auto* r = static_cast<Result*>(data);
            // A failed evaluation gives no value, which leaves the text empty.
            if (JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(object), res, nullptr)) {
                char* text = jsc_value_to_string(value);
                r->text = text ? text : "";
                g_free(text);
                g_object_unref(value);
            }
            r->done = true;
        },
        &result);
    // The callback holds the result: it has to have run before the result goes.
    while (!result.done)
        g_main_context_iteration(nullptr, TRUE);
    return result.text;
}

TEST_F(SGtkWebViewTest, PageIsLaidOutInCssPixelsOfTheControlsScaleWhateverTheFontResolution) {
    // The system's scale comes with its font resolution, which WebKit zooms by on its own;
    // the view is 300 x 150 host pixels.
    struct Row {
        // A resolution of 150 is 144 dpi.
        int resolutionAtStart;  // percent of 96 dpi
        int resolutionAfter;
        int scale;
    } rows[] = {{100, 100, 100}, {150, 150, 150}, {100, 100, 150}, {150, 150, 100}, {100, 150, 150}, {200, 125, 125}};
    m_pages->SetPage("/sized", {400, 300, "", "sized"});
    gint oldDpi = 0;
    GtkSettings* settings = gtk_settings_get_default();
    g_object_get(settings, "gtk-xft-dpi", &oldDpi, nullptr);
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message()
                     << row.resolutionAtStart << " then " << row.resolutionAfter << " at " << row.scale);
        // gtk-xft-dpi counts 1024ths of a dot per inch: 150 percent gives 150 * 96 * 1024 / 100 =
        // 147456.
        g_object_set(settings, "gtk-xft-dpi", row.resolutionAtStart * 96 * 1024 / 100, nullptr);
        RecordingWebEvents events;
        std::unique_ptr<IWebView> view = MakeView(events, CRect(20, 20, 320, 170), row.scale);
        ASSERT_TRUE(view);
        // The resolution changes after the view is made, and the layout must not follow it.
        g_object_set(settings, "gtk-xft-dpi", row.resolutionAfter * 96 * 1024 / 100, nullptr);
        view->LoadUrl(m_pages->WideUrl("/sized"));
        ASSERT_TRUE(WaitFor(events, "finished")) << ::testing::PrintToString(events.got);
        // CSS pixels are host pixels * 100 / scale: a 300 x 150 view at scale 150 gives 200x100,
        // whatever the resolution.
        EXPECT_EQ(Evaluate(*view, "innerWidth+'x'+innerHeight"),
                  std::to_string(300 * 100 / row.scale) + "x" + std::to_string(150 * 100 / row.scale));
        EXPECT_EQ(view->GetContentSize(), CSize(400 * row.scale / 100, 300 * row.scale / 100));
    }
    // Restores the setting for the tests that follow in this process.
    g_object_set(settings, "gtk-xft-dpi", oldDpi, nullptr);
}

TEST_F(SGtkWebViewTest, FailedLoadsReportOneFailureAndNoFinish) {
    std::string error;
    // A second server speaking TLS, whose certificate WebKit does not trust, for the last row.
    std::unique_ptr<CStandInServer> tls = CStandInServer::Start(StandInScheme::Https, &error);
    ASSERT_TRUE(tls) << error;
    CPageServerStandIn tlsPages(*tls);
    m_pages->SetPage("/error", {});
    m_pages->SetPage("/closed", {});
    // Each path is registered as a page, then given a fault so that the server answers it badly.
    m_server->SetFault("/error", StandInFault::ErrorStatus);
    m_server->SetFault("/closed", StandInFault::CloseWithoutAnswer);
    struct Row {
        const char* name;
        std::wstring url;
    } rows[] = {
        {"500 answer", m_pages->WideUrl("/error")},
        {"closed connection", m_pages->WideUrl("/closed")},
        {"unknown page (404)", m_pages->WideUrl("/nothing-here")},
        {"certificate of no trusted authority", tlsPages.WideUrl("/sized")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RecordingWebEvents events;
        std::unique_ptr<IWebView> view = MakeView(events);
        ASSERT_TRUE(view);
        view->LoadUrl(row.url);
        ASSERT_TRUE(WaitFor(events, "failed")) << ::testing::PrintToString(events.got);
        Settle(*view, events);
        // Each bad load reports one failure and no finish, and the Settle load then finishes
        // normally.
        EXPECT_EQ(events.Outcomes(), (std::vector<std::string>{"begin", "failed", "begin", "finished"}));
        // The page loaded last is /settle, so this is the size that its empty description gives.
        EXPECT_EQ(view->GetContentSize(), CSize(400, 300));
    }
}

TEST_F(SGtkWebViewTest, StopReportsOneFailureAndASupersededLoadNothing) {
    m_pages->SetPage("/silent", {});
    // The server takes the request and never answers it.
    m_server->SetFault("/silent", StandInFault::Stall);
    RecordingWebEvents events;
    std::unique_ptr<IWebView> view = MakeView(events);
    ASSERT_TRUE(view);

    view->LoadUrl(m_pages->WideUrl("/silent"));
    ASSERT_TRUE(WaitFor(events, "begin"));
    // The request has reached the server, so the stop cancels a load that is in flight.
    ASSERT_TRUE(m_server->WaitForRequests(1, kPageTime));
    view->StopLoading();
    ASSERT_TRUE(WaitFor(events, "failed"));
    Settle(*view, events);
    EXPECT_EQ(events.Outcomes(), (std::vector<std::string>{"begin", "failed", "begin", "finished"}));

    // A silent load superseded by another reports nothing of its own.
    events.got.clear();
    // This stalled load is replaced by the Settle load before it can fail.
    view->LoadUrl(m_pages->WideUrl("/silent"));
    Settle(*view, events);
    EXPECT_EQ(events.Count("failed"), 0);
    EXPECT_EQ(events.Count("finished"), 1);
    // The last report is the finish, or an address change or paint that WebKit sends after it.
    EXPECT_EQ(events.got.back() == "finished" || events.got.back() == "painted" || events.got.back() == "url", true);
}

TEST_F(SGtkWebViewTest, BoundFunctionsReachTheirHandlerAndConstantsAnswerAtOnce) {
    // Holds CJK text, "</script>" and both quote kinds; the constant must come back from the page
    // unchanged.
    const std::wstring info = L"{\"mid\":\"中文\",\"q\":\"</script>'\\\"\"}";
    m_pages->SetPage("/bridge", {200, 100,
                                 "notify('a', 2, '中文', undefined);"
                                 "notify(String(jsGetSystemInfo()), typeof jsGetSystemInfo());"});
    RecordingWebEvents events;
    std::unique_ptr<IWebView> view = MakeView(events);
    ASSERT_TRUE(view);
    std::vector<std::vector<std::wstring>> calls;
    ASSERT_TRUE(view->BindFunction(L"notify", [&](const std::vector<std::wstring>& args) { calls.push_back(args); }));
    ASSERT_TRUE(view->BindConstantFunction(L"jsGetSystemInfo", info));
    // Names that are not identifiers are refused before anything reaches the page.
    EXPECT_FALSE(view->BindFunction(L"a;b", [](const std::vector<std::wstring>&) {}));
    EXPECT_FALSE(view->BindConstantFunction(L"x.y", L"1"));

    view->LoadUrl(m_pages->WideUrl("/bridge"));
    ASSERT_TRUE(PumpUntil([&] { return calls.size() >= 2; }, kPageTime)) << ::testing::PrintToString(events.got);
    // Every argument arrives as text: 2 becomes "2" and undefined becomes "undefined".
    EXPECT_EQ(calls[0], (std::vector<std::wstring>{L"a", L"2", L"中文", L"undefined"}));
    // The constant function returns a JavaScript string equal to info.
    EXPECT_EQ(calls[1], (std::vector<std::wstring>{info, L"string"}));

    // A script run in the page calls the function too.
    calls.clear();
    ASSERT_TRUE(view->RunScript(L"notify('from the program')"));
    ASSERT_TRUE(PumpUntil([&] { return !calls.empty(); }, kPageTime));
    EXPECT_EQ(calls[0], (std::vector<std::wstring>{L"from the program"}));
}

TEST_F(SGtkWebViewTest, NewWindowRequestLoadsInTheSameView) {
    m_pages->SetPage("/second", {300, 200, "arrived(location.pathname);"});
    // The script needs the narrow address, so this uses Url rather than WideUrl.
    m_pages->SetPage("/opener", {500, 100, "window.open('" + m_pages->Url("/second") + "', '_blank');"});
    RecordingWebEvents events;
    std::unique_ptr<IWebView> view = MakeView(events);
    ASSERT_TRUE(view);
    std::vector<std::wstring> arrived;
    ASSERT_TRUE(view->BindFunction(L"arrived", [&](const std::vector<std::wstring>& args) { arrived = args; }));
    view->LoadUrl(m_pages->WideUrl("/opener"));
    ASSERT_TRUE(PumpUntil([&] { return !arrived.empty(); }, kPageTime)) << ::testing::PrintToString(events.got);
    EXPECT_EQ(arrived, (std::vector<std::wstring>{L"/second"}));
    EXPECT_EQ(events.Count("new-window"), 1);
    // The opener's own load is superseded while its script runs: the second page finishes.
    ASSERT_TRUE(PumpUntil([&] { return view->GetContentSize() == CSize(300, 200); }, kPageTime))
        << ::testing::PrintToString(events.got);
    EXPECT_EQ(events.Count("failed"), 0);
    // The request opened no second window in the backend.
    EXPECT_EQ(m_backend->GetWindows().size(), 1u);
}

// The FONTCONFIG_FILE entries of the environments of this program's web processes.
std::vector<std::string> WebProcessFontFiles() {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        // Linux cuts a process name to 15 characters, so "WebKitWebProcess" appears as
        // "WebKitWebProces".
        if (!std::getline(stat, line) || line.find("(WebKitWebProces") == std::string::npos)
            continue;
        // The parent's pid is the second field after the command's closing bracket.
        std::istringstream rest(line.substr(line.rfind(')') + 1));
        std::string state;
        pid_t parent = 0;
        // Only web processes whose parent is this process are counted.
        if (!(rest >> state >> parent) || parent != getpid())
            continue;
        std::ifstream environ(entry.path() / "environ");
        std::string name = "(none)";
        // The environment is a list of NUL-separated entries.
        for (std::string item; std::getline(environ, item, '\0');)
            if (item.rfind("FONTCONFIG_FILE=", 0) == 0)
                name = item.substr(16);
        files.push_back(name);
    }
    return files;
}

TEST_F(SGtkWebViewTest, PagesNamingTheDesignFaceGetTheInstalledCjkFace) {
    // The backend provides a font file of its own unless the environment already named one.
    ASSERT_FALSE(SGtkWebFonts::GetFile().empty()) << "the environment named a font configuration of its own";
    EXPECT_EQ(std::string(std::getenv("FONTCONFIG_FILE")), SGtkWebFonts::GetFile());
    // A face is measured by the width of a text drawn in it: "微软雅黑" draws as the CJK face
    // that stands in for it, and a Latin face draws otherwise.
    const std::string family = CFontFaceMap::kCjkFamilies[0];
    m_pages->SetPage("/fonts",
                     {200, 100,
                      "const c = document.createElement('canvas').getContext('2d');"
                      "const w = f => { c.font = '40px \"' + f + '\"'; return String(c.measureText('Wg字').width); };"
                      "measured(w('微软雅黑'), w('" +
                          family + "'), w('DejaVu Sans'));"});
    RecordingWebEvents events;
    std::unique_ptr<IWebView> view = MakeView(events);
    ASSERT_TRUE(view);
    std::vector<std::wstring> widths;
    ASSERT_TRUE(view->BindFunction(L"measured", [&](const std::vector<std::wstring>& args) { widths = args; }));
    view->LoadUrl(m_pages->WideUrl("/fonts"));
    ASSERT_TRUE(PumpUntil([&] { return !widths.empty(); }, kPageTime)) << ::testing::PrintToString(events.got);
    ASSERT_EQ(widths.size(), 3u);
    // Equal widths mean that "微软雅黑" was drawn in the CJK face.
    EXPECT_EQ(widths[0], widths[1]);
    // A different width from DejaVu Sans shows that the measurement can tell two faces apart.
    EXPECT_NE(widths[1], widths[2]);
    // The page's process read the alias from the program's file.
    const std::vector<std::string> files = WebProcessFontFiles();
    ASSERT_FALSE(files.empty());
    for (const std::string& file : files)
        EXPECT_EQ(file, SGtkWebFonts::GetFile());
}

TEST_F(SGtkWebViewTest, CookieOfAPageSurvivesANewSessionOverTheSameFolder) {
    m_pages->SetPage("/set",
                     {100, 100, "document.cookie='tvc_kept=yes; max-age=3600; path=/'; done(document.cookie);"});
    m_pages->SetPage("/get", {100, 100, "done(document.cookie);"});
    // The cookies a page of a new view sees; "?" when it did not tell in time.
    auto cookiesSeenBy = [&](const std::string& path) -> std::wstring {
        RecordingWebEvents events;
        std::unique_ptr<IWebView> view = MakeView(events);
        std::vector<std::wstring> seen;
        if (!view || !view->BindFunction(L"done", [&](const std::vector<std::wstring>& args) { seen = args; }))
            return L"?";
        view->LoadUrl(m_pages->WideUrl(path));
        return PumpUntil([&] { return seen.size() == 1; }, kPageTime) ? seen[0] : L"?";
    };
    EXPECT_EQ(cookiesSeenBy("/set"), L"tvc_kept=yes");
    // A fresh session (new context, new network process) over the same storage.
    m_backend->SetWebStorage(L"", L"");
    m_backend->SetWebStorage(CookieFile(), StorageFolder());
    EXPECT_EQ(cookiesSeenBy("/get"), L"tvc_kept=yes");
    // The cookie reached the file on disk.
    EXPECT_FALSE(ReadFileBytes(m_folder.File("cookie.dat")).empty());
    // WebKit keeps the pages' other data (local storage, ...) in the folder beside it.
    EXPECT_EQ(access(m_folder.File("cookie").c_str(), F_OK), 0);
    // Without storage nothing is kept.
    m_backend->SetWebStorage(L"", L"");
    // Without storage, the cookie set earlier is not visible, so the page sees an empty string.
    EXPECT_EQ(cookiesSeenBy("/get"), L"");
}

TEST_F(SGtkWebViewTest, KeysGoToTheClickedPageAndBackToTheHostAfterAClickBeside) {
    m_pages->SetPage("/form", {300, 200,
                               "var i=document.createElement('input');"
                               "i.style.cssText='position:absolute;left:10px;top:10px;width:200px;height:24px';"
                               "document.body.appendChild(i);i.addEventListener('input',function(){typed(i.value);});"
                               "i.addEventListener('focus',function(){focused();});"});
    RecordingWebEvents events;
    std::unique_ptr<IWebView> view = MakeView(events);
    ASSERT_TRUE(view);
    // The input box lies in the caption band: a click without a drag is the page's.
    view->SetCaptionHeight(40);
    std::wstring value;
    bool focused = false;
    ASSERT_TRUE(view->BindFunction(L"typed", [&](const std::vector<std::wstring>& args) { value = args.at(0); }));
    ASSERT_TRUE(view->BindFunction(L"focused", [&](const std::vector<std::wstring>&) { focused = true; }));
    view->LoadUrl(m_pages->WideUrl("/form"));
    ASSERT_TRUE(WaitFor(events, "finished"));
    ASSERT_TRUE(WaitFor(events, "painted"));
    auto click = [&](int x, int y) {
        // Host coordinates plus the host's position on the screen.
        XTestInput::MovePointer(kHostX + x, kHostY + y);
        XTestInput::Button(1, true);
        XTestInput::Button(1, false);
    };
    auto type = [](unsigned long keysym) {
        XTestInput::Key(keysym, true);
        XTestInput::Key(keysym, false);
    };
    // The input box lies at (10, 10) in the page, the page at (20, 20) in the host.
    click(20 + 60, 20 + 20);
    // The page takes the click in its own process: keys wait until the box has the focus.
    ASSERT_TRUE(PumpUntil([&] { return focused; }, kPageTime));
    type('a');
    ASSERT_TRUE(PumpUntil([&] { return value == L"a"; }, kPageTime));
    type('b');
    ASSERT_TRUE(PumpUntil([&] { return value == L"ab"; }, kPageTime));
    // The page took the keys and the click; the host recorded neither.
    EXPECT_EQ(m_host->Find(WM_KEYDOWN), nullptr);
    EXPECT_EQ(m_host->Find(WM_LBUTTONDOWN), nullptr);

    // A click on the host beside the page gives the keys back to the host.
    click(5, 5);
    ASSERT_TRUE(PumpUntil([&] { return m_host->Find(WM_LBUTTONDOWN) != nullptr; }));
    type('c');
    ASSERT_TRUE(PumpUntil([&] { return m_host->Find(WM_KEYDOWN) != nullptr; }));
    // The keysym 'c' reaches the host as the virtual key 'C'.
    EXPECT_EQ(m_host->Find(WM_KEYDOWN)->wParam, static_cast<WPARAM>('C'));
    // The page's box did not receive the key.
    EXPECT_EQ(value, L"ab");
}

// The host's window as the X server shows it.
BitmapPtr CaptureHost(SGtkBackend& backend, HWND hwnd) {
    // Reads back what X shows, so the result includes the page and the cut-away corners.
    auto* widget = static_cast<GtkWidget*>(backend.GetNativeWidget(hwnd));
    GdkWindow* window = gtk_widget_get_window(widget);
    const int width = gdk_window_get_width(window), height = gdk_window_get_height(window);
    GdkPixbuf* shot = gdk_pixbuf_get_from_window(window, 0, 0, width, height);
    if (!shot)
        return nullptr;
    // Rows may carry 3 or 4 channels and padding, so each pixel is found through the stride and
    // the channel count.
    const int channels = gdk_pixbuf_get_n_channels(shot);
    const int stride = gdk_pixbuf_get_rowstride(shot);
    const guchar* pixels = gdk_pixbuf_get_pixels(shot);
    std::vector<uint32_t> argb(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const guchar* p = pixels + y * stride + x * channels;
            // Every pixel is made opaque, and alpha is not read.
            argb[static_cast<size_t>(y) * width + x] = 0xFF000000u | (p[0] << 16) | (p[1] << 8) | p[2];
        }
    g_object_unref(shot);
    return CKitBitmap::CreateFromStraightBits(argb.data(), width, height);
}

// The largest difference of any one colour channel, ignoring alpha: 0xD0D4DA against 0xC8D4DA
// gives 8.
int ChannelDistance(uint32_t a, uint32_t b) {
    int most = 0;
    for (int shift = 0; shift < 24; shift += 8)
        most = std::max(most, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
    return most;
}

TEST_F(SGtkWebViewTest, PageIsClippedToTheRoundedCorners) {
    m_pages->SetPage("/card", {400, 300,
                               "var b=document.getElementById('box');b.style.border='none';"
                               "b.style.color='#2f7bf5';b.textContent='网页 web page';",
                               "card"});
    RecordingWebEvents events;
    std::unique_ptr<IWebView> view = MakeView(events);
    ASSERT_TRUE(view);
    view->SetCornerRadius(16);
    view->LoadUrl(m_pages->WideUrl("/card"));
    ASSERT_TRUE(WaitFor(events, "finished"));
    ASSERT_TRUE(WaitFor(events, "painted"));
    // The next frame of the window carries the page.
    const int draws = m_backend->GetDrawCount(m_host->GetHwnd());
    gtk_widget_queue_draw(static_cast<GtkWidget*>(m_backend->GetNativeWidget(m_host->GetHwnd())));
    ASSERT_TRUE(PumpUntil([&] { return m_backend->GetDrawCount(m_host->GetHwnd()) > draws; }, kPageTime));
    // Lets X finish drawing before the window is read.
    gdk_display_sync(gdk_display_get_default());
    BitmapPtr shot = CaptureHost(*m_backend, m_host->GetHwnd());
    ASSERT_TRUE(shot);
    ASSERT_EQ(shot->GetWidth(), 440);
    ASSERT_EQ(shot->GetHeight(), 340);
    // The host's background and the colour the probes expect inside the page.
    const uint32_t host = 0xFFD0D4DA, box = 0xFFE8F1FF;
    struct Probe {
        const char* where;
        int x, y;
        uint32_t colour;
    } probes[] = {
        {"host beside the view", 10, 10, host},      {"top-left corner cut", 21, 21, host},
        {"bottom-right corner cut", 418, 318, host}, {"page inside", 220, 170, box},
        {"page at the top edge", 220, 20, box},      {"page by the corner", 36, 20, box},
        {"page at the bottom edge", 220, 319, box},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.where);
        EXPECT_LE(ChannelDistance(shot->GetPixel(p.x, p.y), p.colour), 24) << std::hex << shot->GetPixel(p.x, p.y);
    }
    // Compares the whole capture against the stored reference picture.
    EXPECT_TRUE(MatchesReferenceFile(*shot, std::string(TVC_GTK_REFERENCE) + "/webview-corner.png", "webview-corner"));
}

}  // namespace
}  // namespace SOUI
