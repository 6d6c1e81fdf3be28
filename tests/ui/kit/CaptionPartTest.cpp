/*
 * Exercises the part control and the extended caption inside a dialog host built from the main
 * layout, whose part's src names a resource that is never added, so each test starts with an empty
 * part. The fixture registers the kit's controls and the layout resources, creates and shows the
 * host, and finds the part. Tests then load sources, attach a recording handler, register the part
 * as a listener on the host, and drive mouse gestures through the test backend. SPartHost records
 * which commands and bar messages the host's own handling left unhandled, and that is how a test
 * tells whether the handler consumed them.
 */
#include "tests/ui/kit/UiKitTestFixture.h"
#include "ui/kit/ISCtrlPartHandler.h"
#include "ui/kit/SCaptionEx.h"
#include "ui/kit/SCtrlPart.h"
#include "ui/kit/SDlgBaseWnd.h"
#include "ui/kit/UiKitControls.h"

namespace SOUI {
namespace {

// The handler records this message as user 31, because it subtracts WM_USER.
inline constexpr UINT kBarMessage = WM_USER + 31;

// A handler that records what it got and consumes what it is told to.
class CRecordingPartHandler : public ISCtrlPartHandler {
public:
    using ISCtrlPartHandler::ISCtrlPartHandler;
    std::vector<std::wstring> seen;
    // Passed to SetMsgHandled by every handler here except OnTimer, so it decides whether
    // commands, user messages and copy data stop at the handler.
    bool consume = true;

    void OnInit() override { seen.push_back(L"init"); }
    void OnCommand(UINT notifyCode, UINT id, LPARAM) override {
        seen.push_back(L"command " + std::to_wstring(notifyCode) + L"/" + std::to_wstring(id));
        SetMsgHandled(consume);
    }
    LRESULT OnUserMessage(UINT msg, WPARAM wParam, LPARAM) override {
        seen.push_back(L"user " + std::to_wstring(msg - WM_USER));
        SetMsgHandled(consume);
        // Doubling wParam makes the reply observable: 21 comes back as 42 when the handler
        // consumes the message.
        return static_cast<LRESULT>(wParam * 2);
    }
    void OnCopyData(WPARAM, LPARAM) override {
        seen.push_back(L"copydata");
        SetMsgHandled(consume);
    }
    void OnTimer(UINT_PTR id) override {
        seen.push_back(L"timer " + std::to_wstring(id));
        ISCtrlPartHandler::OnTimer(id);  // left to the kit
    }
};

// The main window's shape: parts registered as listeners, and a record of
// what reached the window's own handling.
class SPartHost : public SDlgBaseWnd {
public:
    using SDlgBaseWnd::SDlgBaseWnd;
    std::vector<UINT> reachedHost;
    // The base runs first and gives listeners their turn; only WM_COMMAND and kBarMessage that
    // nobody handled are recorded, so other messages such as WM_TIMER never appear in reachedHost.
    BOOL ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override {
        const BOOL handled = SDlgBaseWnd::ProcessWindowMessage(hwnd, msg, wp, lp, result);
        if (!handled && (msg == WM_COMMAND || msg == kBarMessage))
            reachedHost.push_back(msg);
        return handled;
    }
};

class CaptionPartTest : public UiKitTest {
protected:
    CaptionPartTest() {
        RegisterUiKitControls(m_app);
        // part_two is a LAYOUT source with two children; part_main_bottom exists only as
        // LAYOUTGLOBAL, which the src tests use to show that a bare name does not reach it.
        AddResource(L"LAYOUT", L"part_two", R"(<include><text name="a1" pos="0,0" size="40,20" text="一"/>
            <text name="a2" pos="50,0" size="40,20" text="二"/></include>)");
        AddResource(L"LAYOUTGLOBAL", L"part_main_bottom",
                    R"(<include><button name="b1" pos="0,0" size="60,24"/></include>)");
        AddResource(L"LAYOUT", L"main", R"(<SOUI size="400,300" resizable="1"><root>
            <part name="bar" pos="0,0" size="-2,40" src="layout:part_main_caption"/>
            <captionex name="cap" pos="10,100" size="80,30"/>
          </root></SOUI>)");
        m_host = std::make_unique<SPartHost>(L"LAYOUT:main");
        EXPECT_NE(m_host->Create(nullptr, 0, 0), nullptr);
        m_host->ShowWindow(SW_SHOW);
        m_part = m_host->FindChildByName2<SCtrlPart>(L"bar");
        EXPECT_NE(m_part, nullptr);
    }
    // Names of the part's current children in order, used to see what a source load left behind.
    std::vector<std::wstring> ChildNames() const {
        std::vector<std::wstring> names;
        for (size_t i = 0; i < m_part->GetChildrenCount(); ++i)
            names.push_back(m_part->GetChild(i)->GetName());
        return names;
    }

    std::unique_ptr<SPartHost> m_host;
    SCtrlPart* m_part = nullptr;
};

// The part answers to its own name, to captionex and to caption in any case, while the caption
// answers to window but not part, so the part's class chain runs through the caption and not the
// other way round.
TEST_F(CaptionPartTest, ClassesAnswerTheirNamesAndTheirBases) {
    SWindow* cap = m_host->FindChildByName(L"cap");
    struct Row {
        SWindow* window;
        const wchar_t* name;
        bool is;
    } rows[] = {{m_part, L"part", true}, {m_part, L"captionex", true}, {m_part, L"caption", true},
                {m_part, L"PART", true}, {cap, L"captionex", true},    {cap, L"caption", true},
                {cap, L"part", false},   {cap, L"window", true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ASSERT_NE(r.window, nullptr);
        EXPECT_EQ(r.window->IsClass(r.name), r.is);
    }
    EXPECT_NE(dynamic_cast<SCaptionEx*>(cap), nullptr);
}

TEST_F(CaptionPartTest, SourceReplacesEveryChildThePreviousSourceMade) {
    // The layout's own "src" names a missing resource: the part stays empty until code sets it.
    EXPECT_TRUE(ChildNames().empty());
    EXPECT_TRUE(LogContains(L"part_main_caption"));
    struct Row {
        const char* name;
        std::wstring src;
        std::vector<std::wstring> children;
        std::wstring source;
    } rows[] = {
        {"a name alone looks in LAYOUT", L"part_two", {L"a1", L"a2"}, L"part_two"},
        {"TYPE:NAME replaces both children",
         L"LAYOUTGLOBAL:part_main_bottom",
         {L"b1"},
         L"LAYOUTGLOBAL:part_main_bottom"},
        {"names without case", L"layout:PART_TWO", {L"a1", L"a2"}, L"layout:PART_TWO"},
        {"an empty value changes nothing", L"", {L"a1", L"a2"}, L"layout:PART_TWO"},
        {"not in LAYOUT: empty", L"part_main_bottom", {}, L"part_main_bottom"},
        {"again", L"part_two", {L"a1", L"a2"}, L"part_two"},
    };
    // Rows run in order against one part, so each starts from the previous row's children and
    // source; the empty value therefore keeps layout:PART_TWO from the row before it.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        m_part->SetAttribute(L"src", r.src);
        EXPECT_EQ(ChildNames(), r.children);
        EXPECT_EQ(m_part->GetSource(), r.source);
    }
    m_part->InsertChild(SAutoRefPtr<SWindow>::Adopt(new SWindow()).get());  // a child code added itself stays
    // The load removes a1 and a2, which the earlier source made, and adds b1, while the child
    // inserted by code stays, which leaves two children.
    m_part->LoadSrc(L"LAYOUTGLOBAL:part_main_bottom");
    EXPECT_EQ(m_part->GetChildrenCount(), 2u);
}

TEST_F(CaptionPartTest, TheHandlerGetsTheHostsMessagesFirstAndConsumesThem) {
    CRecordingPartHandler handler(m_host.get(), m_part);
    m_part->SetHandler(&handler);
    // SetHandler calls OnInit at once, which is why init is recorded before any message is sent.
    EXPECT_EQ(handler.seen, (std::vector<std::wstring>{L"init"}));
    EXPECT_EQ(handler.GetHost(), m_host.get());
    EXPECT_EQ(handler.GetPart(), m_part);
    // Registers the part to receive the host's messages; every row below depends on it.
    m_host->AddListener(m_part);
    m_part->LoadSrc(L"part_two");
    // The handler's lookup searches the host, so it finds the child the part has just loaded.
    EXPECT_EQ(handler.FindChildByName(L"a2"), m_host->FindChildByName(L"a2"));

    // MakeWParam(1001, 3) puts the id 1001 in the low word and the notify code 3 in the high word,
    // which the handler records as command 3/1001.
    struct Row {
        const char* name;
        bool consume;
        UINT msg;
        WPARAM wParam;
        std::wstring seen;
        bool reachesHost;
    } rows[] = {
        {"command consumed", true, WM_COMMAND, MakeWParam(1001, 3), L"command 3/1001", false},
        {"command left", false, WM_COMMAND, MakeWParam(1002, 0), L"command 0/1002", true},
        {"user message consumed", true, kBarMessage, 4, L"user 31", false},
        {"user message left", false, kBarMessage, 4, L"user 31", true},
        {"copy data consumed", true, WM_COPYDATA, 0, L"copydata", false},
        {"a timer is the kit's by default", true, WM_TIMER, 77, L"timer 77", false},
    };
    // Each row clears both records first; the timer row's reachesHost of false holds whatever
    // consume is, because SPartHost never records WM_TIMER.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        handler.seen.clear();
        m_host->reachedHost.clear();
        handler.consume = r.consume;
        ::SendMessageW(m_host->GetHwnd(), r.msg, r.wParam, 0);
        EXPECT_EQ(handler.seen, (std::vector<std::wstring>{r.seen}));
        EXPECT_EQ(!m_host->reachedHost.empty(), r.reachesHost);
    }
    // Sent to the part itself, a consumed user message answers the handler's result.
    handler.consume = true;
    BOOL handled = 0;
    EXPECT_EQ(m_part->SSendMessage(kBarMessage, 21, 0, &handled), 42);
    EXPECT_TRUE(handled);
    handler.consume = false;
    // When the handler leaves the message, the part answers 0 and clears handled.
    EXPECT_EQ(m_part->SSendMessage(kBarMessage, 21, 0, &handled), 0);
    EXPECT_FALSE(handled);
}

// With no handler, the command goes on to the host, and a press and move at (200, 20), inside the
// 40-high bar, moves the host window once.
TEST_F(CaptionPartTest, APartWithoutAHandlerDragsTheHostWindow) {
    m_host->AddListener(m_part);
    ::SendMessageW(m_host->GetHwnd(), WM_COMMAND, 5, 0);
    EXPECT_EQ(m_host->reachedHost, (std::vector<UINT>{WM_COMMAND}));
    EXPECT_TRUE(m_backend.LButtonDown(m_host->GetHwnd(), 200, 20));
    EXPECT_TRUE(m_backend.MouseMove(m_host->GetHwnd(), 230, 30));
    EXPECT_EQ(m_backend.GetMoveCount(m_host->GetHwnd()), 1);
}

TEST_F(CaptionPartTest, DragModeZeroMovesTheControlInsideItsParent) {
    auto* cap = m_host->FindChildByName2<SCaptionEx>(L"cap");
    ASSERT_NE(cap, nullptr);
    const HWND hwnd = m_host->GetHwnd();
    m_host->Paint();
    // The paint lays out the host, which gives the caption its rectangle from 10,100 to 90,130.
    ASSERT_EQ(cap->GetWindowRect(), CRect(10, 100, 90, 130));

    cap->SetDragMode(0);
    EXPECT_TRUE(m_backend.LButtonDown(hwnd, 20, 110));
    EXPECT_TRUE(cap->IsDragging());
    // Mode 0 moves the control by the pointer's travel: pressed at (20, 110) and released at (60,
    // 100), it moves by (40, -10) to 50,90,130,120.
    EXPECT_TRUE(m_backend.MouseMove(hwnd, 50, 120));
    EXPECT_TRUE(m_backend.MouseMove(hwnd, 60, 100));
    EXPECT_TRUE(m_backend.LButtonUp(hwnd, 60, 100));
    EXPECT_FALSE(cap->IsDragging());
    m_host->Paint();
    EXPECT_EQ(cap->GetWindowRect(), CRect(50, 90, 130, 120));
    EXPECT_TRUE(m_backend.DoubleClick(hwnd, 60, 100));  // nothing in mode 0
    EXPECT_FALSE(m_backend.IsNativeMaximized(hwnd));
    EXPECT_EQ(m_backend.GetMoveCount(hwnd), 0);

    cap->SetDragMode(1);  // the kit's caption: the host window moves and maximises
    // Repainting lays out the moved caption, so the press at (60, 100) falls inside its new
    // rectangle.
    m_host->Paint();
    EXPECT_TRUE(m_backend.LButtonDown(hwnd, 60, 100));
    EXPECT_TRUE(m_backend.MouseMove(hwnd, 90, 110));
    EXPECT_EQ(m_backend.GetMoveCount(hwnd), 1);
    EXPECT_TRUE(m_backend.DoubleClick(hwnd, 60, 100));
    EXPECT_TRUE(m_backend.IsNativeMaximized(hwnd));

    cap->SetDragMode(2);  // any other mode swallows the gesture
    EXPECT_TRUE(m_backend.DoubleClick(hwnd, 60, 100));
    // The host stays maximised from the mode 1 double click, which shows that this double click
    // did not toggle it back.
    EXPECT_TRUE(m_backend.IsNativeMaximized(hwnd));
}

}  // namespace
}  // namespace SOUI
