/*
 * Tests the window helpers against the kit's test backend, reading each outcome back through
 * m_backend: visibility, minimised and topmost state, owner, taskbar button, rectangles, monitors
 * and scale. Hosts come from MakeHost, which writes a layout resource per host and keeps the host
 * alive for the whole test. Other tests find and wait for windows by class and title, read titles
 * and class names, centre windows, register drop targets, show error boxes and write resources to
 * files. Helpers are also called with null or kNoWindow, and must then change nothing and report
 * failure.
 */
#include "platform/kit/SWindowHelpers.h"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/kit/SMessageBox.h"
#include "platform/win/UnicodeCodec.h"
#include "platform/win/WinMessages.h"
#include "tests/platform/kit/KitTestFixture.h"
#include "tests/support/CTempFolder.h"

namespace SOUI {
namespace {

class WindowHelpersTest : public KitTest {
protected:
    // Some tests install a presenter, so the default is put back when the fixture ends.
    ~WindowHelpersTest() override { SetMessageBoxPresenter({}); }

    // A shown 200 x 100 host titled `title`; `attributes` go on the host's element.
    SHostWnd& MakeHost(const std::wstring& title, const std::string& attributes = "") {
        // Naming each layout h0, h1 and so on after the count of hosts already made keeps resource
        // names apart within one test.
        const std::wstring name = L"h" + std::to_wstring(m_hosts.size());
        AddResource(L"LAYOUT", name, "<SOUI size=\"200,100\" " + attributes + "><root colorBkgnd=\"#FFFFFF\"/></SOUI>");
        auto host = std::make_unique<SHostWnd>(L"LAYOUT:" + name);
        EXPECT_NE(host->Create(), nullptr);
        host->SetTitle(title);
        host->ShowWindow(SW_SHOW);
        // The vector holds pointers, so the returned reference stays valid as more hosts are
        // added.
        m_hosts.push_back(std::move(host));
        return *m_hosts.back();
    }

    std::vector<std::unique_ptr<SHostWnd>> m_hosts;
};

// A handle that is no window of the kit: every helper does nothing.
const HWND kNoWindow = reinterpret_cast<HWND>(0x7FFF0001);

TEST_F(WindowHelpersTest, ActivationRestoresShowsRaisesAndLeavesNoTopmost) {
    struct Row {
        const char* name;
        bool minimised, hidden, topMost;
    };
    const Row rows[] = {{"minimised", true, false, false},
                        {"hidden", false, true, false},
                        {"topmost", false, false, true},
                        {"behind another", false, false, false}};
    // Each row makes two new hosts and activates the second, so the one under test starts inactive
    // as well as minimised, hidden or topmost.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SHostWnd& host = MakeHost(L"一");
        SHostWnd& other = MakeHost(L"二");
        const HWND hwnd = host.GetHwnd();
        ASSERT_TRUE(ActivateWindow(other.GetHwnd()));
        if (row.minimised)
            m_backend.MinimizeNative(hwnd);
        if (row.hidden)
            host.ShowWindow(SW_HIDE);
        m_backend.SetNativeTopMost(hwnd, row.topMost);
        EXPECT_TRUE(ActivateWindow(hwnd));
        EXPECT_TRUE(m_backend.IsVisible(hwnd));
        EXPECT_FALSE(m_backend.IsNativeMinimized(hwnd));
        // Activation must also clear topmost, as the row that set it shows.
        EXPECT_FALSE(m_backend.IsTopMost(hwnd));
        EXPECT_EQ(m_backend.GetActive(), hwnd);
    }
    EXPECT_FALSE(ActivateWindow(nullptr));
    EXPECT_FALSE(ActivateWindow(kNoWindow));
}

TEST_F(WindowHelpersTest, ShowAndWaitAnswersWhetherTheWindowBecameTheActiveOne) {
    struct Row {
        const char* name;
        std::string attributes;
        ForegroundWait wait;
        bool cancelled;
        BOOL result;
    };
    const Row rows[] = {
        {"check", "", ForegroundWait::Check, false, 1},
        {"poll", "", ForegroundWait::Poll, false, 1},
        {"check a window that never activates", "noactivate=\"1\"", ForegroundWait::Check, false, 0},
        {"poll cancelled", "noactivate=\"1\"", ForegroundWait::Poll, true, 0},
        {"poll out of time", "noactivate=\"1\"", ForegroundWait::Poll, false, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SHostWnd& host = MakeHost(L"w", row.attributes);
        m_backend.MinimizeNative(host.GetHwnd());
        // The cancelled row starts with the flag set and a 60-second limit, so a quick zero can
        // only come from the flag; the other rows wait at most 20 ms.
        const std::atomic<bool> cancel{row.cancelled};
        EXPECT_EQ(ShowAndWaitForeground(host.GetHwnd(), row.wait, row.cancelled ? 60000 : 20, &cancel), row.result);
        // Whatever the answer, the window ends up shown and restored.
        EXPECT_TRUE(m_backend.IsVisible(host.GetHwnd()));
        EXPECT_FALSE(m_backend.IsNativeMinimized(host.GetHwnd()));
    }
    EXPECT_EQ(ShowAndWaitForeground(kNoWindow, ForegroundWait::Poll, 60000, nullptr), 0);
}

TEST_F(WindowHelpersTest, MinimiseAndHideLeavesTheWindowMinimisedAndHidden) {
    SHostWnd& host = MakeHost(L"w");
    EXPECT_TRUE(MinimizeAndHide(host.GetHwnd()));
    EXPECT_TRUE(m_backend.IsNativeMinimized(host.GetHwnd()));
    EXPECT_FALSE(m_backend.IsVisible(host.GetHwnd()));
    EXPECT_FALSE(MinimizeAndHide(kNoWindow));
}

TEST_F(WindowHelpersTest, HostsAreFoundByClassAndTitle) {
    const HWND a = MakeHost(L"甲").GetHwnd();
    const HWND b = MakeHost(L"乙").GetHwnd();
    struct Row {
        const wchar_t* cls;
        const wchar_t* title;
        HWND want;
    } rows[] = {
        {L"", L"乙", b},
        {L"KitTestHost", L"甲", a},
        {L"", L"", a},
        {L"OtherClass", L"甲", nullptr},
        {L"KitTestHost", L"丙", nullptr},
    };
    // An empty class or title matches any, so an empty class with an empty title finds a, the
    // first host made.
    for (const Row& r : rows) {
        SCOPED_TRACE(platform::WideToUtf8(std::wstring(r.cls) + L"/" + r.title));
        EXPECT_EQ(FindWindowByName(r.cls, r.title), r.want);
        // A wait of 0 gives the same answer as the plain search.
        EXPECT_EQ(WaitForWindow(r.cls, r.title, 0), r.want);
    }
}

TEST_F(WindowHelpersTest, WaitingServesTheThreadUntilTheWindowIsMade) {
    constexpr UINT kMakeHost = 0x8001;
    // This window belongs to the test's own thread, so the posted message is handled only while
    // something pumps messages here.
    const HWND maker = CreateMessageWindow([this](HWND, UINT msg, WPARAM, LPARAM) -> LRESULT {
        if (msg == kMakeHost)
            MakeHost(L"later");
        return 0;
    });
    ASSERT_NE(maker, nullptr);
    PostMessageW(maker, kMakeHost, 0, 0);
    // Nothing has pumped messages yet, so the host does not exist.
    EXPECT_EQ(FindWindowByName(L"", L"later"), nullptr);
    // WaitForWindow must dispatch this thread's messages while it waits, or the host would never
    // be made.
    const HWND found = WaitForWindow(L"KitTestHost", L"later", 5000);
    ASSERT_EQ(m_hosts.size(), 1u);
    EXPECT_EQ(found, m_hosts.back()->GetHwnd());
    DestroyWindow(maker);
}

TEST_F(WindowHelpersTest, ForegroundByHandleOrByNameShowsAndPresents) {
    const HWND a = MakeHost(L"甲").GetHwnd();
    const HWND b = MakeHost(L"乙").GetHwnd();
    ASSERT_TRUE(MinimizeAndHide(a));
    // No window is titled 丙, so nothing happens and a stays hidden.
    EXPECT_EQ(ActivateWindowByName(L"", L"丙", 0), 0);
    EXPECT_FALSE(m_backend.IsVisible(a));
    EXPECT_EQ(ActivateWindowByName(L"KitTestHost", L"甲", 0), 1);
    EXPECT_TRUE(m_backend.IsVisible(a));
    EXPECT_FALSE(m_backend.IsNativeMinimized(a));
    // Activation by name presents the window once, and so does BringWindowToFront below.
    EXPECT_EQ(m_backend.GetPresentCount(a), 1);
    EXPECT_EQ(BringWindowToFront(b), 1);
    EXPECT_EQ(m_backend.GetPresentCount(b), 1);
    EXPECT_EQ(ForceForegroundWindow(nullptr), 0);
    EXPECT_EQ(ForceForegroundWindow(kNoWindow), 0);
}

TEST_F(WindowHelpersTest, DropTargetsAreRegisteredThroughTheHost) {
    AddResource(L"LAYOUT", L"tree", R"(<SOUI size="120,60"><root>
        <window name="box" pos="0,0,60,60"><window name="leaf" pos="0,0,20,20"/></window>
      </root></SOUI>)");
    SHostWnd host(L"LAYOUT:tree");
    ASSERT_NE(host.Create(), nullptr);
    // A host gives 1; null and a window without a host give 0.
    EXPECT_EQ(RegisterDropTargetTree(&host), 1);
    EXPECT_EQ(RegisterDropTargetTree(nullptr), 0);
    SWindow loose;
    EXPECT_EQ(RegisterDropTargetTree(&loose), 0);
}

TEST_F(WindowHelpersTest, WindowTextsOfHostsAndOfOtherWindows) {
    const std::wstring longTitle(300, L'长');
    struct Row {
        const char* name;
        std::wstring title;
        std::wstring shown;
    };
    const Row rows[] = {{"chinese", L"文字语音", L"文字语音"},
                        {"empty", L"", L""},
                        {"cut at 259", longTitle, std::wstring(259, L'长')}};
    // The 300-character title comes back cut to 259 characters, the same by every reader.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const HWND hwnd = MakeHost(row.title).GetHwnd();
        EXPECT_EQ(GetWindowTitleText(hwnd), row.shown);
        EXPECT_EQ(GetWindowTitleTextA(hwnd), platform::WideToUtf8(row.shown));
        EXPECT_EQ(GetWindowTextByMessage(hwnd), row.shown);
        EXPECT_EQ(GetWindowClassText(hwnd), L"KitTestHost");
        EXPECT_EQ(GetWindowClassTextA(hwnd), "KitTestHost");
    }
    for (HWND none : {HWND{}, kNoWindow}) {
        EXPECT_EQ(GetWindowTitleText(none), L"");
        EXPECT_EQ(GetWindowClassText(none), L"");
        EXPECT_EQ(GetWindowTextByMessage(none), L"");
    }
    // A window of another thread answers the message itself.
    HWND other = nullptr;
    std::atomic<bool> made{false}, stop{false};
    std::thread owner([&] {
        other = CreateMessageWindow([](HWND, UINT msg, WPARAM size, LPARAM buffer) -> LRESULT {
            if (msg != 0x000D)
                return 0;
            const std::wstring text = L"别的线程";
            // Leaves room for the terminator: a buffer of size characters takes at most size - 1
            // of them.
            const size_t n = std::min(text.size(), static_cast<size_t>(size) - 1);
            text.copy(reinterpret_cast<wchar_t*>(buffer), n);
            reinterpret_cast<wchar_t*>(buffer)[n] = L'\0';
            return static_cast<LRESULT>(n);
        });
        made = true;
        // Serves the window's messages on its own thread until stop is set.
        RunModalLoop([&] { return stop.load(); });
        DestroyWindow(other);
    });
    // Waits until the window exists before asking it for its text.
    while (!made)
        std::this_thread::yield();
    EXPECT_EQ(GetWindowTextByMessage(other), L"别的线程");
    stop = true;
    // Wakes the loop so it checks stop again.
    PostMessageW(other, WM_NULL, 0, 0);
    owner.join();
    // After join the window is destroyed, so the same handle gives an empty text.
    EXPECT_EQ(GetWindowTextByMessage(other), L"");
}

TEST_F(WindowHelpersTest, CentringMovesOnlyWhenNeededOrForced) {
    m_backend.SetWorkArea(CRect(0, 0, 1000, 800));
    SHostWnd& owner = MakeHost(L"owner");
    owner.MoveWindow(CRect(100, 100, 500, 400));
    SHostWnd& host = MakeHost(L"w");
    host.MoveWindow(CRect(0, 0, 200, 100));
    struct Row {
        const char* name;
        bool onOwner;
        bool force;
        bool moved;
        CPoint at;
    };
    // A 1000 x 800 work area and a 200 x 100 window give (1000 - 200) / 2 = 400 and (800 - 100) /
    // 2 = 350; the owner spans 100..500 by 100..400 with its centre at 300, 250, so the window
    // goes to 200, 200.
    const Row rows[] = {
        {"to the work area", false, false, true, {400, 350}},
        {"already there", false, false, false, {400, 350}},
        {"already there, forced", false, true, true, {400, 350}},
        {"to the owner", true, false, true, {200, 200}},
    };
    // Rows run in order, so the second finds the window where the first put it and must not move
    // it unless forced.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(CenterWindowOn(host.GetHwnd(), row.onOwner ? owner.GetHwnd() : nullptr, row.force), row.moved);
        EXPECT_EQ(m_backend.GetRect(host.GetHwnd()), CRect(row.at, CSize(200, 100)));
    }
    EXPECT_FALSE(CenterWindowOn(kNoWindow, nullptr, true));
}

TEST_F(WindowHelpersTest, ReparentingAndTheTaskbarButton) {
    const HWND a = MakeHost(L"a").GetHwnd();
    const HWND b = MakeHost(L"b").GetHwnd();
    const HWND tool = MakeHost(L"tool", "toolwindow=\"1\"").GetHwnd();
    struct Row {
        const char* name;
        HWND window, parent;
        bool result;
        HWND ownerAfter;
    };
    // Rows run in order on a: the same owner again succeeds with nothing to do, and refused rows
    // leave b in place.
    const Row rows[] = {
        {"a under b", a, b, true, b},           {"again: nothing to do", a, b, true, b},
        {"a under itself", a, a, false, b},     {"a under no window", a, kNoWindow, false, b},
        {"a freed", a, nullptr, true, nullptr}, {"no window", kNoWindow, b, false, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(SetParentWindow(row.window, row.parent), row.result);
        EXPECT_EQ(m_backend.GetNativeOwner(a), row.ownerAfter);
    }
    // Hosts start with a taskbar button, a toolwindow host without one.
    EXPECT_TRUE(m_backend.HasNativeTaskbarButton(a));
    EXPECT_FALSE(m_backend.HasNativeTaskbarButton(tool));
    EXPECT_TRUE(SetTaskbarButton(a, false));
    EXPECT_TRUE(SetTaskbarButton(tool, true));
    EXPECT_FALSE(m_backend.HasNativeTaskbarButton(a));
    EXPECT_TRUE(m_backend.HasNativeTaskbarButton(tool));
    EXPECT_FALSE(SetTaskbarButton(kNoWindow, true));
}

TEST_F(WindowHelpersTest, MonitorsArePrimaryFirstWithTheirWorkAreas) {
    m_backend.SetMonitorRects({CRect(0, 0, 1920, 1080), CRect(1920, 0, 3200, 1024)});
    m_backend.SetMonitorWorkAreas({CRect(0, 0, 1920, 1040), CRect(1920, 24, 3200, 1024)});
    EXPECT_EQ(GetMonitorCount(), 2);
    // The primary monitor comes first, each monitor paired with its own work area.
    const std::vector<MonitorInfo> list = GetMonitorList();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].monitor, CRect(0, 0, 1920, 1080));
    EXPECT_EQ(list[0].work, CRect(0, 0, 1920, 1040));
    EXPECT_TRUE(list[0].primary);
    EXPECT_EQ(list[1].monitor, CRect(1920, 0, 3200, 1024));
    EXPECT_EQ(list[1].work, CRect(1920, 24, 3200, 1024));
    EXPECT_FALSE(list[1].primary);
}

TEST_F(WindowHelpersTest, TheDpiScaleIsReadOnceAndKept) {
    m_backend.SetScale(150);
    double x = 0, y = 0;
    // A scale of 150 percent reads as 1.5 on both axes.
    GetDpiScale(&x, &y);
    EXPECT_DOUBLE_EQ(x, 1.5);
    EXPECT_DOUBLE_EQ(y, 1.5);
    m_backend.SetScale(200);
    // The value from the first read is kept, so the backend's change to 200 is not seen; a null y
    // pointer is accepted.
    GetDpiScale(&x, nullptr);
    EXPECT_DOUBLE_EQ(x, 1.5);
}

TEST_F(WindowHelpersTest, TheErrorBoxIsSystemModalWithTheFormattedText) {
    std::vector<std::wstring> shown;
    SetMessageBoxPresenter([&](HWND owner, const std::wstring& text, const std::wstring& caption, UINT type) {
        shown.push_back((owner ? L"owned " : L"") + caption + L"|" + text + L"|" + std::to_wstring(type));
        return IDOK;
    });
    EXPECT_EQ(ShowErrorBox(L"错误", MB_ICONERROR, L"ErrorCode:%u,%ls", 5u, L"路径"), IDOK);
    const std::wstring longText(5000, L'x');
    ShowErrorBox(L"c", MB_OK, L"%ls", longText.c_str());
    ASSERT_EQ(shown.size(), 2u);
    // MB_SYSTEMMODAL is added to the given type, and the arguments fill %u and %ls.
    EXPECT_EQ(shown[0], L"错误|ErrorCode:5,路径|" + std::to_wstring(MB_ICONERROR | MB_SYSTEMMODAL));
    // The 5000-character text arrives whole, without being cut.
    EXPECT_EQ(shown[1], L"c|" + longText + L"|" + std::to_wstring(MB_SYSTEMMODAL));
}

TEST_F(WindowHelpersTest, AResourceIsWrittenWholeIntoANewFile) {
    CTempFolder folder;
    // The length 16 is passed so the embedded null and the bytes after it are kept.
    const std::string bytes("\x89PNG\r\n\x1a\n\0binary", 16);
    AddResource(L"PNG", L"logo", bytes);
    struct Row {
        const char* name;
        std::wstring type, resource;
        std::string path;
        bool result;
        std::string content;
    };
    const std::string existing = folder.Path() + "/old.bin";
    // Longer than the resource, so a leftover tail would show if the file were not replaced whole.
    std::ofstream(existing) << "an older and much longer content";
    // The second row spells type and name in another case and must still find the resource.
    const Row rows[] = {
        {"new file", L"PNG", L"logo", folder.Path() + "/new.png", true, bytes},
        {"replaces an existing file", L"png", L"LOGO", existing, true, bytes},
        {"missing resource", L"PNG", L"nothing", folder.Path() + "/none.png", false, ""},
        {"unwritable place", L"PNG", L"logo", folder.Path() + "/no/such/folder/x.png", false, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(WriteResourceToFile(row.type, row.resource, row.path), row.result);
        // A failing row leaves nothing to read, matching its empty expected content.
        std::ifstream in(row.path, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), row.content);
    }
}

}  // namespace
}  // namespace SOUI
