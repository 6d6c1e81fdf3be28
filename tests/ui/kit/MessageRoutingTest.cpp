#include <map>

#include "foundation/CMainThreadDispatcher.h"
#include "tests/ui/kit/UiKitTestFixture.h"
#include "ui/kit/HostWindowHelpers.h"
#include "ui/kit/SDlgBase.h"
#include "ui/kit/SDlgBaseWnd.h"

namespace SOUI {
namespace {

// A listener that records what it was offered and handles the messages it is told to.
class SRecordingListener : public SWindow {
public:
    SRecordingListener(std::wstring name, std::vector<std::wstring>* seen) : m_label(std::move(name)), m_seen(seen) {}
    std::vector<UINT> handles;

    BOOL ProcessSwndMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
        if (msg < WM_USER && msg != WM_COMMAND && msg != WM_COPYDATA && msg != WM_TIMER)
            return SWindow::ProcessSwndMessage(msg, wParam, lParam, result);
        m_seen->push_back(m_label);
        for (UINT h : handles)
            if (h == msg) {
                result = 77;
                return 1;
            }
        return 0;
    }

private:
    std::wstring m_label;
    std::vector<std::wstring>* m_seen;
};

// A window that records the messages its base's routing left unhandled.
template <typename Base>
class SRecordingHost : public Base {
public:
    using Base::Base;
    std::vector<std::wstring>* seen = nullptr;
    UINT watched = 0;

    BOOL ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override {
        const BOOL handled = Base::ProcessWindowMessage(hwnd, msg, wp, lp, result);
        if (!handled && msg == watched && seen)
            seen->push_back(L"host");
        return handled;
    }
};

class MessageRoutingTest : public UiKitTest {
protected:
    template <typename Host>
    void AttachListeners(Host& host) {
        m_first = SAutoRefPtr<SRecordingListener>::Adopt(new SRecordingListener(L"first", &m_seen));
        m_second = SAutoRefPtr<SRecordingListener>::Adopt(new SRecordingListener(L"second", &m_seen));
        host.InsertChild(m_first.get());
        host.InsertChild(m_second.get());
        host.AddListener(m_first.get());
        host.AddListener(m_second.get());
        host.seen = &m_seen;
    }

    std::vector<std::wstring> m_seen;
    SAutoRefPtr<SRecordingListener> m_first, m_second;
};

TEST_F(MessageRoutingTest, ListenersSeeOfferedMessagesFirstAndTheFirstThatHandlesStopsTheOffer) {
    SRecordingHost<SDlgBaseWnd> host(L"LAYOUT:wnd_owner");
    ASSERT_NE(host.Create(), nullptr);
    AttachListeners(host);

    struct Row {
        const char* name;
        UINT msg;
        std::vector<UINT> firstHandles, secondHandles;
        std::vector<std::wstring> seen;
        LRESULT result;
    } rows[] = {
        {"command, first handles", WM_COMMAND, {WM_COMMAND}, {WM_COMMAND}, {L"first"}, 0},
        {"command, second handles", WM_COMMAND, {}, {WM_COMMAND}, {L"first", L"second"}, 0},
        {"command, none handles", WM_COMMAND, {}, {}, {L"first", L"second", L"host"}, 0},
        {"copydata, none handles", WM_COPYDATA, {}, {}, {L"first", L"second", L"host"}, 0},
        {"timer, first handles", WM_TIMER, {WM_TIMER}, {}, {L"first"}, 0},
        {"user message, second handles", WM_USER + 5, {}, {WM_USER + 5}, {L"first", L"second"}, 0},
        {"user message, none handles", WM_USER + 5, {}, {}, {L"first", L"second", L"host"}, 0},
        {"below WM_USER is not offered", WM_USER - 1, {WM_USER - 1}, {WM_USER - 1}, {L"host"}, 0},
        {"the dispatcher's message is not offered", WM_MAIN_THREAD_TASK, {WM_MAIN_THREAD_TASK}, {}, {}, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        m_seen.clear();
        m_first->handles = r.firstHandles;
        m_second->handles = r.secondHandles;
        host.watched = r.msg;
        // The listener's own result is dropped: the sender gets 0.
        EXPECT_EQ(::SendMessageW(host.GetHwnd(), r.msg, 0, 0), r.result);
        EXPECT_EQ(m_seen, r.seen);
    }
}

TEST_F(MessageRoutingTest, ADestroyedListenerIsSkipped) {
    SRecordingHost<SDlgBaseWnd> host(L"LAYOUT:wnd_owner");
    ASSERT_NE(host.Create(), nullptr);
    AttachListeners(host);
    host.DestroyChild(m_first.get());
    m_first.reset();
    host.watched = WM_COMMAND;
    ::SendMessageW(host.GetHwnd(), WM_COMMAND, 0, 0);
    EXPECT_EQ(m_seen, (std::vector<std::wstring>{L"second", L"host"}));
    host.RemoveListener(m_second.get());
    m_seen.clear();
    ::SendMessageW(host.GetHwnd(), WM_COMMAND, 0, 0);
    EXPECT_EQ(m_seen, (std::vector<std::wstring>{L"host"}));
}

TEST_F(MessageRoutingTest, ACommandAListenerHandlesNeverEndsTheDialog) {
    Scripted<SRecordingHost<SDlgBase>> dlg(L"LAYOUT:dlg_plain");
    std::vector<std::wstring> order;
    dlg.script = [&](auto& d) {
        AttachListeners(d);
        m_first->handles = {WM_COMMAND};
        EXPECT_EQ(::SendMessageW(d.GetHwnd(), WM_COMMAND, IDOK, 0), 0);
        order.push_back(d.IsModalRunning() ? L"still running" : L"ended");
        m_first->handles = {};
        ::SendMessageW(d.GetHwnd(), WM_COMMAND, IDCANCEL, 0);  // now the kit ends it
    };
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(order, (std::vector<std::wstring>{L"still running"}));
    EXPECT_EQ(m_seen, (std::vector<std::wstring>{L"first", L"first", L"second"}));
}

TEST_F(MessageRoutingTest, ADisplayChangeGrowsAWindowShorterThanItsMinimum) {
    SDlgBaseWnd wnd(L"LAYOUT:wnd_owner");  // minsize 300 x 260
    ASSERT_NE(wnd.Create(nullptr, 10, 20), nullptr);
    // The kit never lets a host be smaller than its minimum, so a window that is only too
    // narrow, or one on a screen smaller than the minimum, is already as large as the
    // minimum when the display changes: the rule then has nothing to grow.
    struct Row {
        const char* name;
        CSize before;
        CSize screen;
        CSize after;  // empty: the size the kit gave the window before the change
    } rows[] = {
        {"100 px too short and narrow", CSize(200, 160), CSize(1920, 1080), CSize(300, 260)},
        {"too short, wide enough", CSize(500, 160), CSize(1920, 1080), CSize(500, 260)},
        {"only too narrow: left alone", CSize(200, 400), CSize(1920, 1080), CSize()},
        {"a screen smaller than the minimum", CSize(200, 160), CSize(280, 240), CSize()},
        {"tall enough", CSize(300, 260), CSize(1920, 1080), CSize(300, 260)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        wnd.MoveWindow(CRect(CPoint(10, 20), r.before));
        const CRect placed = wnd.GetNativeRect();
        EXPECT_EQ(::SendMessageW(wnd.GetHwnd(), WM_DISPLAYCHANGE, 32, MakePointParam(r.screen.cx, r.screen.cy)), 0);
        EXPECT_EQ(wnd.GetNativeRect(), r.after.cx == 0 ? placed : CRect(CPoint(10, 20), r.after));
    }
}

TEST_F(MessageRoutingTest, TheDispatchersMessageRunsItsTask) {
    SDlgBaseWnd wnd(L"LAYOUT:wnd_owner");
    ASSERT_NE(wnd.Create(), nullptr);
    // No target window is set: the message finds no pending task and is still handled.
    EXPECT_EQ(::SendMessageW(wnd.GetHwnd(), WM_MAIN_THREAD_TASK, 12345, 0), 0);
}

}  // namespace
}  // namespace SOUI

namespace SOUI {
namespace {

TEST_F(MessageRoutingTest, FocusMessagesTellTheActiveWindowWhenTheBackEndDoesNot) {
    SDlgBaseWnd wnd(L"LAYOUT:wnd_owner");
    ASSERT_NE(wnd.Create(), nullptr);  // never shown: the back end knows no active window
    ASSERT_EQ(m_backend.GetActiveNative(), nullptr);
    EXPECT_EQ(GetActiveHost(), nullptr);
    ::SendMessageW(wnd.GetHwnd(), WM_SETFOCUS, 0, 0);
    EXPECT_EQ(GetActiveHost(), wnd.GetHwnd());
    ::SendMessageW(wnd.GetHwnd(), WM_KILLFOCUS, 0, 0);
    EXPECT_EQ(GetActiveHost(), nullptr);
    ::SendMessageW(wnd.GetHwnd(), WM_SETFOCUS, 0, 0);
    wnd.DestroyWindow();
    EXPECT_EQ(GetActiveHost(), nullptr);  // a window that is gone has no keyboard
}

}  // namespace
}  // namespace SOUI
