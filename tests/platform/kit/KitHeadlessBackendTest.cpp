/*
 * Exercises the headless IKitBackend that the kit tests run on. It covers window states,
 * presenting and moving, deferred clipboard answers and the file chooser, input-method
 * composition, minimum sizes under scaling, the scale chosen for an oversized layout, tray icons,
 * no-activate windows, and compositing with monitor work areas. The fixture registers a 100x60
 * layout and a 640x480 work area. MakeShown creates a host at 10,20 and keeps it in m_host, so its
 * native rect starts as 10,20,110,80. Many calls go through an IKitBackend reference, so the
 * interface is what is exercised, while the concrete backend's extra setters and getters steer and
 * inspect it.
 */
#include "platform/kit/SImeComposition.h"
#include "tests/platform/kit/KitTestFixture.h"

#include <functional>

namespace SOUI {
namespace {

class KitHeadlessBackendTest : public KitTest {
protected:
    KitHeadlessBackendTest() {
        AddResource(L"LAYOUT", L"w", R"(<SOUI size="100,60"><root/></SOUI>)");
        m_backend.SetWorkArea(CRect(0, 0, 640, 480));
    }
    // The host lives in the fixture so the returned window stays valid for the rest of the test.
    HWND MakeShown() {
        m_host = std::make_unique<SHostWnd>(L"LAYOUT:w");
        HWND hwnd = m_host->Create(nullptr, 10, 20);
        m_host->ShowWindow(SW_SHOW);
        return hwnd;
    }
    std::unique_ptr<SHostWnd> m_host;
};

// Maximising takes the work area, and doing it again changes nothing. Minimising a maximised
// window keeps the maximised flag and its rect. Restoring clears both flags and returns to the
// normal rect, which minimising from normal never changes. At each step the host's rect must equal
// the backend's record.
TEST_F(KitHeadlessBackendTest, WindowStatesAreRecordedAndTheHostFollowsMaximise) {
    const HWND hwnd = MakeShown();
    const CRect normal(10, 20, 110, 80);
    ASSERT_EQ(m_host->GetNativeRect(), normal);
    struct Row {
        const char* step;
        void (IKitBackend::*call)(HWND);
        bool minimized, maximized;
        CRect rect;
    } rows[] = {
        {"maximise", &IKitBackend::MaximizeNative, false, true, CRect(0, 0, 640, 480)},
        {"maximise again", &IKitBackend::MaximizeNative, false, true, CRect(0, 0, 640, 480)},
        {"minimise while maximised", &IKitBackend::MinimizeNative, true, true, CRect(0, 0, 640, 480)},
        {"restore", &IKitBackend::RestoreNative, false, false, normal},
        {"restore again", &IKitBackend::RestoreNative, false, false, normal},
        {"minimise", &IKitBackend::MinimizeNative, true, false, normal},
        {"restore from minimised", &IKitBackend::RestoreNative, false, false, normal},
    };
    // Pointer-to-member calls through the interface reference let one row table drive all three
    // operations.
    IKitBackend& backend = m_backend;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.step);
        (backend.*r.call)(hwnd);
        EXPECT_EQ(backend.IsNativeMinimized(hwnd), r.minimized);
        EXPECT_EQ(backend.IsNativeMaximized(hwnd), r.maximized);
        EXPECT_EQ(m_host->GetNativeRect(), r.rect);
        EXPECT_EQ(m_backend.GetRect(hwnd), r.rect);
    }
    // Unknown windows change nothing and answer false.
    backend.MinimizeNative(nullptr);
    EXPECT_FALSE(backend.IsNativeMinimized(nullptr));
    EXPECT_FALSE(backend.PresentNative(nullptr));
}

// Presenting a minimised window restores it, makes it active and counts one present. Presenting a
// hidden window shows it again and counts a second.
TEST_F(KitHeadlessBackendTest, PresentShowsRestoresAndActivates) {
    const HWND hwnd = MakeShown();
    m_backend.MinimizeNative(hwnd);
    EXPECT_EQ(m_backend.GetActive(), nullptr);
    EXPECT_TRUE(m_backend.PresentNative(hwnd));
    EXPECT_FALSE(m_backend.IsNativeMinimized(hwnd));
    EXPECT_EQ(m_backend.GetActive(), hwnd);
    EXPECT_EQ(m_backend.GetPresentCount(hwnd), 1);
    m_host->ShowWindow(SW_HIDE);
    EXPECT_TRUE(m_backend.PresentNative(hwnd));
    EXPECT_TRUE(m_backend.IsVisible(hwnd));
    EXPECT_EQ(m_backend.GetPresentCount(hwnd), 2);
}

// BeginNativeMove needs a held left button and uses up that press, so a second attempt fails. A
// hidden window refuses both the press and the move.
TEST_F(KitHeadlessBackendTest, AMoveNeedsTheLeftButtonHeldAndTakesItsRelease) {
    const HWND hwnd = MakeShown();
    EXPECT_FALSE(m_backend.BeginNativeMove(hwnd));  // no press
    EXPECT_TRUE(m_backend.LButtonDown(hwnd, 5, 5));
    EXPECT_TRUE(m_backend.BeginNativeMove(hwnd));
    EXPECT_FALSE(m_backend.BeginNativeMove(hwnd));  // the press is taken
    EXPECT_EQ(m_backend.GetMoveCount(hwnd), 1);
    m_host->ShowWindow(SW_HIDE);
    EXPECT_FALSE(m_backend.LButtonDown(hwnd, 5, 5));
    EXPECT_FALSE(m_backend.BeginNativeMove(hwnd));  // hidden
}

// Without deferral, a request is answered at once with the current text. Deferred requests wait,
// are answered with whatever text is current when released (both get the second text), and the
// release call returns how many it answered, 0 once the queue is empty.
TEST_F(KitHeadlessBackendTest, ClipboardRequestsAnswerAtOnceOrWhenReleased) {
    IKitBackend& backend = m_backend;
    backend.SetClipboardText(L"第一");
    std::vector<std::wstring> answers;
    auto record = [&answers](bool ok, const std::wstring& text) { answers.push_back(ok ? text : L"<none>"); };
    backend.RequestClipboardText(record);
    EXPECT_EQ(answers, std::vector<std::wstring>{L"第一"});
    m_backend.SetClipboardDeferred(true);
    backend.RequestClipboardText(record);
    backend.RequestClipboardText(record);
    EXPECT_EQ(answers.size(), 1u);
    backend.SetClipboardText(L"第二");
    EXPECT_EQ(m_backend.AnswerClipboardRequests(), 2u);
    EXPECT_EQ(answers, (std::vector<std::wstring>{L"第一", L"第二", L"第二"}));
    EXPECT_EQ(m_backend.AnswerClipboardRequests(), 0u);
}

// Without a handler, ChooseFiles fails, and cancelling with no chooser open fails too. Each row's
// handler sees the request, finds the chooser open and is refused a nested one. A cancel from
// inside makes the result false and leaves the caller's list empty even though the handler wrote a
// path. Picking nothing also yields false. The chooser is closed after every row.
TEST_F(KitHeadlessBackendTest, AFileChooserRunsItsHandlerAndIsCancellableFromOutside) {
    IKitBackend& backend = m_backend;
    std::vector<std::wstring> paths;
    FileChooserRequest request;
    request.multiSelect = true;
    EXPECT_FALSE(backend.ChooseFiles(request, &paths));  // no handler: cancelled
    EXPECT_FALSE(backend.CancelFileChooser());           // none open
    struct Row {
        const char* what;
        bool cancelInside;
        std::vector<std::wstring> chosen;
        bool result;
    } rows[] = {
        {"picked", false, {L"/a.txt", L"/b.txt"}, true},
        {"cancelled from outside", true, {L"/a.txt"}, false},
        {"nothing picked", false, {}, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        bool sawMulti = false;
        m_backend.SetFileChooserHandler([&](const FileChooserRequest& req, std::vector<std::wstring>* out) {
            sawMulti = req.multiSelect;
            EXPECT_TRUE(m_backend.IsFileChooserOpen());
            EXPECT_FALSE(backend.ChooseFiles(req, out));  // one at a time
            if (r.cancelInside) {
                EXPECT_TRUE(backend.CancelFileChooser());
            }
            *out = r.chosen;
            return true;
        });
        paths.clear();
        EXPECT_EQ(backend.ChooseFiles(request, &paths), r.result);
        EXPECT_TRUE(sawMulti);
        EXPECT_EQ(paths, r.result ? r.chosen : std::vector<std::wstring>{});
        EXPECT_FALSE(m_backend.IsFileChooserOpen());
    }
}

// RunFileChooser tells an empty pick from a cancel. Picked with no paths is still Picked, a
// handler returning false means Cancelled, and a cancel made inside the handler overrides its
// true.
TEST_F(KitHeadlessBackendTest, AFileChooserTellsAPickWithoutPathsFromACancel) {
    IKitBackend& backend = m_backend;
    FileChooserRequest request;
    struct Row {
        const char* what;
        bool picked;
        bool cancelInside;
        std::vector<std::wstring> chosen;
        FileChooserAnswer answer;
    } rows[] = {
        {"picked", true, false, {L"/a.txt"}, FileChooserAnswer::Picked},
        {"picked nothing", true, false, {}, FileChooserAnswer::Picked},
        {"cancelled", false, false, {L"/a.txt"}, FileChooserAnswer::Cancelled},
        {"cancelled from outside", true, true, {L"/a.txt"}, FileChooserAnswer::Cancelled},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        m_backend.SetFileChooserHandler([&](const FileChooserRequest&, std::vector<std::wstring>* out) {
            if (r.cancelInside) {
                EXPECT_TRUE(backend.CancelFileChooser());
            }
            *out = r.chosen;
            return r.picked;
        });
        // The stale entry shows that a pick replaces the caller's list rather than appending to
        // it. Only Picked rows check the list.
        std::vector<std::wstring> paths{L"stale"};
        EXPECT_EQ(backend.RunFileChooser(request, &paths), r.answer);
        if (r.answer == FileChooserAnswer::Picked) {
            EXPECT_EQ(paths, r.chosen);
        }
    }
}

// A host that writes down the input-method and key messages it gets.
class SImeLogHost : public SHostWnd {
public:
    using SHostWnd::SHostWnd;
    std::vector<std::wstring> seen;
    // Logs the input-method and key messages, then always forwards to the base host so its
    // handling is unchanged. For WM_IME_COMPOSITION, lp points at an SImeComposition, and for
    // WM_CHAR, wp carries one character.
    BOOL ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override {
        if (msg == WM_IME_STARTCOMPOSITION)
            seen.push_back(L"start");
        else if (msg == WM_IME_COMPOSITION)
            seen.push_back(L"comp:" + reinterpret_cast<const SImeComposition*>(lp)->text + L"@" +
                           std::to_wstring(reinterpret_cast<const SImeComposition*>(lp)->cursor));
        else if (msg == WM_IME_ENDCOMPOSITION)
            seen.push_back(L"end");
        else if (msg == WM_CHAR)
            seen.push_back(L"char:" + std::wstring(1, static_cast<wchar_t>(wp)));
        else if (msg == WM_KEYDOWN)
            seen.push_back(L"key");
        return SHostWnd::ProcessWindowMessage(hwnd, msg, wp, lp, result);
    }
};

// The first change sends start and then the text with its cursor, while later changes send only
// the text. During composition the input method takes keys, so the window gets none. A commit
// clears the pre-edit (empty text at 0), ends composition and then sends one WM_CHAR per
// character. A commit with no pre-edit sends only the characters. A cancel clears and ends without
// any characters.
TEST_F(KitHeadlessBackendTest, PreEditArrivesAsTheDisplayBackEndSendsIt) {
    SImeLogHost host(L"LAYOUT:w");
    const HWND hwnd = host.Create();
    host.ShowWindow(SW_SHOW);
    struct Row {
        const char* step;
        // Each step is a lambda so rows can mix different backend calls that all capture hwnd.
        std::function<bool()> act;
        std::vector<std::wstring> seen;
    } rows[] = {
        {"first change starts", [&] { return m_backend.ImeCompose(hwnd, L"ni", 2); }, {L"start", L"comp:ni@2"}},
        {"next change", [&] { return m_backend.ImeCompose(hwnd, L"你", 1); }, {L"comp:你@1"}},
        {"keys belong to the input method", [&] { return m_backend.PressKey(hwnd, VK_LEFT); }, {}},
        {"commit", [&] { return m_backend.ImeCommit(hwnd, L"你好"); }, {L"comp:@0", L"end", L"char:你", L"char:好"}},
        {"keys reach the window again", [&] { return m_backend.KeyDown(hwnd, VK_LEFT); }, {L"key"}},
        {"a commit without pre-edit", [&] { return m_backend.ImeCommit(hwnd, L"中"); }, {L"char:中"}},
        {"cancelled composition",
         [&] { return m_backend.ImeCompose(hwnd, L"a", 1) && m_backend.ImeCancel(hwnd); },
         {L"start", L"comp:a@1", L"comp:@0", L"end"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.step);
        host.seen.clear();
        EXPECT_TRUE(r.act());
        EXPECT_EQ(host.seen, r.seen);
    }
    EXPECT_FALSE(m_backend.ImeCancel(hwnd));  // nothing to cancel
    EXPECT_FALSE(m_backend.IsComposing(hwnd));
}

// A minimum of 50,40 leaves the 100x60 window alone. At 150,40 the width grows to 150 and the
// height stays 60. At 200 percent the minimum doubles to 300,80 and the window grows to it. Back
// at 100 the minimum halves, but the window keeps 300x80. "0,0" removes the minimum. The top-left
// corner stays at 10,20 throughout.
TEST_F(KitHeadlessBackendTest, TheMinimumSizeFollowsTheAttributeAndTheScale) {
    const HWND hwnd = MakeShown();
    EXPECT_EQ(m_backend.GetMinSize(hwnd), CSize(0, 0));
    struct Row {
        const char* step;
        const wchar_t* minsize;  // null: keep
        int scale;
        CSize min, size;
    } rows[] = {
        {"smaller than the window", L"50,40", 100, CSize(50, 40), CSize(100, 60)},
        {"wider than the window: it grows", L"150,40", 100, CSize(150, 40), CSize(150, 60)},
        {"at 200 percent", nullptr, 200, CSize(300, 80), CSize(300, 80)},
        {"back at 100 percent, the window keeps its size", nullptr, 100, CSize(150, 40), CSize(300, 80)},
        {"none", L"0,0", 100, CSize(0, 0), CSize(300, 80)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.step);
        if (r.minsize) {
            EXPECT_NE(m_host->SetAttribute(L"minsize", r.minsize), E_FAIL);
        }
        if (r.scale != m_host->GetScale())
            ::SendMessageW(hwnd, UM_SETSCALE, static_cast<WPARAM>(r.scale), 0);
        EXPECT_EQ(m_backend.GetMinSize(hwnd), r.min);
        EXPECT_EQ(m_host->GetNativeRect().Size(), r.size);
        EXPECT_EQ(m_host->GetNativeRect().TopLeft(), CPoint(10, 20));
    }
    // A one-part minsize fails, and the minimum stays 0,0.
    EXPECT_EQ(m_host->SetAttribute(L"minsize", L"10"), E_FAIL);
    EXPECT_EQ(m_backend.GetMinSize(hwnd), CSize(0, 0));
}

// The layout's minimum height of 70 exceeds its 60, so the window is created 100x70.
TEST_F(KitHeadlessBackendTest, TheMinimumOfTheLayoutReachesTheNativeWindowAtCreation) {
    AddResource(L"LAYOUT", L"m", R"(<SOUI size="100,60" minsize="80,70"><root/></SOUI>)");
    SHostWnd host(L"LAYOUT:m");
    const HWND hwnd = host.Create();
    EXPECT_EQ(m_backend.GetMinSize(hwnd), CSize(80, 70));
    EXPECT_EQ(host.GetNativeRect().Size(), CSize(100, 70));
}

// The host is centred in the work area, with the offset truncated. Row 1: 400x300 at 150 is
// 600x450, at (1920-600)/2=660 and (1040-450)/2=295. Row 2: 600x450 overflows 560x420, so 125
// gives 500x375 at 30,22. Row 3: 400x300 at 100 fits in 450x350, at 25 and 40+25=65. Row 4: even
// 100 overflows, so both the window and the minimum become the work area. Row 5: the fixed
// layout's size, not its 200,100 minimum, decides the scale, and the minimum scales to 250,125.
TEST_F(KitHeadlessBackendTest, ALayoutLargerThanItsScreenTakesTheLargestScaleAtWhichItFits) {
    const char* resizable = R"(<SOUI size="400,300" minsize="400,300"><root/></SOUI>)";
    const char* fixed = R"(<SOUI size="400,300" minsize="200,100" resizable="0"><root/></SOUI>)";
    const struct {
        const char* name;
        const char* layout;
        int monitorScale;
        CRect workArea;
        int scale;
        CRect rect, min;
    } rows[] = {
        {"fits at the monitor's scale", resizable, 150, CRect(0, 0, 1920, 1040), 150, CRect(660, 295, 1260, 745),
         CRect(0, 0, 600, 450)},
        {"a step down", resizable, 150, CRect(0, 0, 560, 420), 125, CRect(30, 22, 530, 397), CRect(0, 0, 500, 375)},
        {"two steps down, on a work area below a panel", resizable, 200, CRect(0, 40, 450, 390), 100,
         CRect(25, 65, 425, 365), CRect(0, 0, 400, 300)},
        {"not even at 100: the work area, the minimum capped at it", resizable, 150, CRect(0, 0, 350, 250), 100,
         CRect(0, 0, 350, 250), CRect(0, 0, 350, 250)},
        {"a fixed size counts for a window the user cannot size", fixed, 150, CRect(0, 0, 560, 420), 125,
         CRect(30, 22, 530, 397), CRect(0, 0, 250, 125)},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        m_backend.SetScale(r.monitorScale);
        m_backend.SetWorkArea(r.workArea);
        const std::wstring name = r.layout == resizable ? L"resizable" : L"fixed";
        AddResource(L"LAYOUT", name, r.layout);
        SHostWnd host(L"LAYOUT:" + name);
        const HWND hwnd = host.Create();
        ASSERT_NE(hwnd, nullptr);
        EXPECT_EQ(host.GetScale(), r.scale);
        EXPECT_EQ(host.GetNativeRect(), r.rect);
        EXPECT_EQ(m_backend.GetMinSize(hwnd), r.min.Size());
        // Each row re-adds its layout under the same name, so the host is destroyed before the
        // next one.
        host.DestroyWindow();
    }
}

// SetTrayIcon registers icon 100 with message 1138 for the window. Clicks are posted, so they
// arrive only after DispatchPendingMessages: a left click as down and up, then a right click
// (second argument true) likewise, each with the icon id as wparam. Setting the same id again
// replaces the tip. A second removal and clicking a removed icon both fail. Without a tray,
// setting fails and no icon is kept.
TEST_F(KitHeadlessBackendTest, TrayIconsAreRecordedAndTheirClicksPosted) {
    std::vector<std::pair<WPARAM, LPARAM>> got;
    HWND wnd = CreateMessageWindow([&got](HWND, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
        if (msg == 1138)
            got.emplace_back(wp, lp);
        return 0;
    });
    ASSERT_NE(wnd, nullptr);
    IKitBackend& backend = m_backend;
    BitmapPtr image = CKitBitmap::Create(16, 16);
    EXPECT_TRUE(backend.SetTrayIcon(100, wnd, 1138, L"托盘", image));
    EXPECT_EQ(m_backend.GetTrayTip(100), L"托盘");
    EXPECT_EQ(m_backend.GetTrayImage(100), image);
    EXPECT_TRUE(m_backend.ClickTrayIcon(100));
    EXPECT_TRUE(m_backend.ClickTrayIcon(100, true));
    EXPECT_TRUE(DispatchPendingMessages());
    EXPECT_EQ(got, (std::vector<std::pair<WPARAM, LPARAM>>{
                       {100, WM_LBUTTONDOWN}, {100, WM_LBUTTONUP}, {100, WM_RBUTTONDOWN}, {100, WM_RBUTTONUP}}));
    EXPECT_TRUE(backend.SetTrayIcon(100, wnd, 1138, L"新提示", image));
    EXPECT_EQ(m_backend.GetTrayTip(100), L"新提示");
    EXPECT_TRUE(backend.RemoveTrayIcon(100));
    EXPECT_FALSE(backend.RemoveTrayIcon(100));
    EXPECT_FALSE(m_backend.ClickTrayIcon(100));
    // A desktop without a tray: no icon, no error.
    m_backend.SetTrayAvailable(false);
    EXPECT_FALSE(backend.SetTrayIcon(100, wnd, 1138, L"托盘", image));
    EXPECT_FALSE(m_backend.HasTrayIcon(100));
    DestroyWindow(wnd);
}

TEST_F(KitHeadlessBackendTest, AWindowMadeNotToActivateNeverTakesTheKeyboard) {
    struct Row {
        const char* attribute;
        bool noActivate;
    } rows[] = {{"", false}, {R"( noActivate="1")", true}, {R"( noActivate="0")", false}};
    // Each row gets its own layout name so none replaces another's resource. Every row is a tool
    // window, and only noActivate changes.
    int n = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.attribute);
        const std::wstring name = L"na" + std::to_wstring(n++);
        AddResource(L"LAYOUT", name,
                    std::string(R"(<SOUI size="100,60")") + r.attribute + R"( toolWindow="1"><root/></SOUI>)");
        SHostWnd host(L"LAYOUT:" + name);
        const HWND hwnd = host.Create(nullptr, 10, 20);
        ASSERT_NE(hwnd, nullptr);
        EXPECT_EQ(host.IsNoActivate(), r.noActivate);
        EXPECT_EQ(m_backend.IsNoActivate(hwnd), r.noActivate);
        host.ShowWindow(SW_SHOW);
        EXPECT_TRUE(m_backend.IsVisible(hwnd));
        // Showing and presenting always make the window visible, but it becomes active only when
        // no-activate is off.
        EXPECT_EQ(m_backend.GetActiveNative() == hwnd, !r.noActivate);
        host.ShowWindow(SW_HIDE);
        EXPECT_TRUE(m_backend.PresentNative(hwnd));
        EXPECT_TRUE(m_backend.IsVisible(hwnd));
        EXPECT_EQ(m_backend.GetActiveNative() == hwnd, !r.noActivate);
        host.DestroyWindow();
    }
}

// The screen is composited until told otherwise. With no monitor list set, the single work area
// stands for it, and clearing the list falls back to whatever work area is set later.
TEST_F(KitHeadlessBackendTest, CompositingAndTheMonitorsAreSettable) {
    IKitBackend& backend = m_backend;
    EXPECT_TRUE(backend.IsScreenComposited());
    m_backend.SetScreenComposited(false);
    EXPECT_FALSE(backend.IsScreenComposited());
    // Without a list, the one work area stands for the monitors.
    EXPECT_EQ(backend.GetMonitorWorkAreas(), std::vector<CRect>{CRect(0, 0, 640, 480)});
    const std::vector<CRect> two{CRect(0, 0, 640, 480), CRect(640, 0, 1920, 1000)};
    m_backend.SetMonitorWorkAreas(two);
    EXPECT_EQ(backend.GetMonitorWorkAreas(), two);
    m_backend.SetMonitorWorkAreas({});
    m_backend.SetWorkArea(CRect(0, 0, 800, 560));
    EXPECT_EQ(backend.GetMonitorWorkAreas(), std::vector<CRect>{CRect(0, 0, 800, 560)});
}

}  // namespace
}  // namespace SOUI
