/*
 * Checks how a command travels from a clicked control. It goes first to the control's own
 * subscribers, then to the host's handlers registered by name or by id, and last to the host's
 * OnEvent. SRecordingHost logs only the commands that reach it unhandled, and Listener logs
 * member-function subscriptions, so each test can compare one combined log against the order it
 * expects. Further tests cover subscription de-duplication, muting, the event-name registry, the
 * order of hover and focus events, a control destroyed inside its own handler, and accelerator
 * keys.
 */
#include "tests/platform/kit/KitTestFixture.h"

namespace SOUI {
namespace {

// Records the events that reach the host.
class SRecordingHost : public SHostWnd {
public:
    using SHostWnd::SHostWnd;
    // Each entry reads "host:<sender name>:<event id>". The tests expect 10000 for EVT_CMD.
    std::vector<std::wstring> seen;
    bool handle = true;
    // The base host runs first. A command it handles, such as one caught by a by-name or by-id
    // handler, returns 1 without being recorded. Only unhandled EVT_CMD events are logged, and
    // handle decides what is then reported.
    BOOL OnEvent(EventArgs* evt) override {
        if (SHostWnd::OnEvent(evt))
            return 1;
        if (evt->id != EVT_CMD)
            return 0;
        seen.push_back(L"host:" + evt->nameFrom + L":" + std::to_wstring(evt->id));
        return handle ? 1 : 0;
    }
};

// A subscriber bound to a member function. answer sets whether the command counts as handled. log
// is borrowed and must outlive the subscription.
struct Listener {
    std::vector<std::wstring>* log;
    bool answer = false;
    bool OnCmd(EventArgs* e) {
        log->push_back(L"member:" + e->nameFrom);
        return answer;
    }
};

class KitEventTest : public KitTest {
protected:
    // Host coordinates: btn_a covers 0..50 by 0..20, btn_b (id 77) covers 60..110 by 0..20, and
    // inner sits at 0..20 by 30..50 inside panel, which spans y 30..100.
    KitEventTest() {
        AddResource(L"LAYOUT", L"ev", R"(<SOUI size="200,100"><root>
            <button name="btn_a" pos="0,0,50,20"/>
            <button name="btn_b" id="77" pos="60,0,110,20"/>
            <window name="panel" pos="0,30,200,100"><button name="inner" pos="0,0,20,20"/></window>
          </root></SOUI>)");
    }
};

// Row 1: the subscriber declines, so the by-name handler runs, and the base host then treats the
// command as handled. Row 2: the subscriber handles it and nothing else runs. Row 3: btn_b has no
// subscriber, so the id handler answers. Row 4: inner has no handlers, so the recording host sees
// it. Row 5: the click at 150,10 hits no button.
TEST_F(KitEventTest, SubscribersFirstThenTheHostByNameAndById) {
    SRecordingHost host(L"LAYOUT:ev");
    ASSERT_NE(host.Create(), nullptr);
    host.ShowWindow(SW_SHOW);
    std::vector<std::wstring> log;
    Listener listener{&log};
    SWindow* a = host.FindChildByName(L"btn_a");
    a->SubscribeEvent(EVT_CMD, Subscriber(&Listener::OnCmd, &listener));
    host.AddEventHandler(EVT_CMD, L"btn_a", [&](EventArgs*) {
        log.push_back(L"byname");
        return true;
    });
    host.AddEventHandler(EVT_CMD, 77, [&](EventArgs*) {
        log.push_back(L"byid");
        return true;
    });
    struct Row {
        int x, y;
        bool subscriberHandles;
        std::vector<std::wstring> expected;
    } rows[] = {
        {10, 10, false, {L"member:btn_a", L"byname"}},
        {10, 10, true, {L"member:btn_a"}},
        {70, 10, false, {L"byid"}},
        {5, 35, false, {L"host:inner:10000"}},
        {150, 10, false, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.x << "," << r.y << " handles " << r.subscriberHandles);
        log.clear();
        host.seen.clear();
        listener.answer = r.subscriberHandles;
        // Click reports true even when no control is hit.
        EXPECT_TRUE(m_backend.Click(host.GetHwnd(), r.x, r.y));
        // The handler log comes before the host's entries, so the comparison fixes their relative
        // order.
        std::vector<std::wstring> got = log;
        got.insert(got.end(), host.seen.begin(), host.seen.end());
        EXPECT_EQ(got, r.expected);
    }
}

// Three identical subscriptions of l1 count once. l2, subscribed under the command's name, counts
// separately, and each lambda counts on its own, giving 4. Firing therefore logs l1 and l2 once
// each. An unknown event name cannot be subscribed.
TEST_F(KitEventTest, OneSubscriptionPerObjectAndMember) {
    SWindow w;
    std::vector<std::wstring> log;
    Listener l1{&log}, l2{&log};
    for (int i = 0; i < 3; ++i)
        w.SubscribeEvent(EVT_CMD, Subscriber(&Listener::OnCmd, &l1));
    w.SubscribeEvent(L"on_command", Subscriber(&Listener::OnCmd, &l2));
    w.SubscribeEvent(EVT_CMD, [&](EventArgs*) { return false; });
    w.SubscribeEvent(EVT_CMD, [&](EventArgs*) { return false; });
    EXPECT_EQ(w.GetEventSet()->GetSubscriberCount(EVT_CMD), 4u);
    EXPECT_FALSE(w.SubscribeEvent(L"on_no_such_event", Subscriber(&Listener::OnCmd, &l1)));
    w.SetName(L"x");
    w.FireCommand();
    EXPECT_EQ(log.size(), 2u);
    EXPECT_TRUE(w.GetEventSet()->unsubscribeEvent(EVT_CMD, Subscriber(&Listener::OnCmd, &l1)));
    EXPECT_EQ(w.GetEventSet()->GetSubscriberCount(EVT_CMD), 3u);
}

// While muted, the subscriber never runs and the host records nothing. After unmuting, the same
// click reaches the subscriber once.
TEST_F(KitEventTest, MutedWindowsFireNothing) {
    SRecordingHost host(L"LAYOUT:ev");
    ASSERT_NE(host.Create(), nullptr);
    host.ShowWindow(SW_SHOW);
    SWindow* a = host.FindChildByName(L"btn_a");
    int count = 0;
    a->SubscribeEvent(EVT_CMD, [&](EventArgs*) { return ++count, false; });
    a->SetEventMute(true);
    m_backend.Click(host.GetHwnd(), 10, 10);
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(host.seen.empty());
    a->SetEventMute(false);
    m_backend.Click(host.GetHwnd(), 10, 10);
    EXPECT_EQ(count, 1);
}

// A program-registered name resolves case-insensitively to its id. Every kit id listed must stay
// below 10000000, so the program's id 10001234 cannot clash with them.
TEST_F(KitEventTest, EventsNamedByTheProgramDoNotMeetTheKits) {
    RegisterEventName(10001234, L"on_switch_select_change");
    EXPECT_EQ(EventIdOf(L"ON_SWITCH_SELECT_CHANGE"), 10001234);
    EXPECT_EQ(EventIdOf(L"on_command"), EVT_CMD);
    EXPECT_EQ(EventNameOf(EVT_KILLFOCUS), L"on_kill_focus");
    EXPECT_EQ(EventNameOf(EVT_RE_NOTIFY), L"on_richedit_notify");
    EXPECT_EQ(EventNameOf(EVT_LB_SELCHANGED), L"on_listbox_sel_changed");
    for (int id : {EVT_CMD, EVT_SCROLL, EVT_ITEMPANEL_CLICK, EVT_KILLFOCUS, EVT_LB_SELCHANGED, EVT_LV_SELCHANGING,
                   EVT_LV_SELCHANGED, EVT_RE_NOTIFY, EVT_RE_MENU, EVT_HEADER_CLICK, EVT_HEADER_ITEMCHANGING,
                   EVT_HEADER_ITEMSWAP})
        EXPECT_LT(id, 10000000);
}

// focusable lets the press give btn_a focus. The later click at 150,80 lands inside panel, away
// from btn_a. The expected order is hover on the move, focus on the press, then leave before
// kill-focus.
TEST_F(KitEventTest, HoverLeaveAndFocusEvents) {
    SRecordingHost host(L"LAYOUT:ev");
    ASSERT_NE(host.Create(), nullptr);
    host.ShowWindow(SW_SHOW);
    std::vector<int> ids;
    SWindow* a = host.FindChildByName(L"btn_a");
    a->SetAttribute(L"focusable", L"1");
    for (int id : {EVT_MOUSE_HOVER, EVT_MOUSE_LEAVE, EVT_SETFOCUS, EVT_KILLFOCUS})
        a->SubscribeEvent(id, [&ids](EventArgs* e) { return ids.push_back(e->id), true; });
    m_backend.MouseMove(host.GetHwnd(), 10, 10);
    EXPECT_TRUE(a->GetState() & WndState_Hover);
    m_backend.LButtonDown(host.GetHwnd(), 10, 10);
    m_backend.LButtonUp(host.GetHwnd(), 10, 10);
    m_backend.Click(host.GetHwnd(), 150, 80);
    EXPECT_EQ(ids, (std::vector<int>{EVT_MOUSE_HOVER, EVT_SETFOCUS, EVT_MOUSE_LEAVE, EVT_KILLFOCUS}));
    EXPECT_FALSE(a->GetState() & WndState_Hover);
}

// Destroying panel also destroys inner while inner's command is being handled. The sender stays
// readable and reports IsDestroyed until the handler returns. Afterwards neither its handle nor
// its name finds it, and a second click there still succeeds without reaching it.
TEST_F(KitEventTest, AControlDestroyedInItsOwnHandlerIsFreedAfterTheEvent) {
    SRecordingHost host(L"LAYOUT:ev");
    ASSERT_NE(host.Create(), nullptr);
    host.ShowWindow(SW_SHOW);
    SWindow* panel = host.FindChildByName(L"panel");
    SWindow* inner = host.FindChildByName(L"inner");
    // The handle is taken first because the pointer cannot be used to look the control up after it
    // is freed.
    const SWND innerHandle = inner->GetSwnd();
    bool after = false;
    inner->SubscribeEvent(EVT_CMD, [&](EventArgs* e) {
        host.DestroyChild(panel);  // the row and the clicked button inside it
        // Still usable until the event returns.
        after = e->sender->GetName() == L"inner" && e->sender->IsDestroyed();
        return true;
    });
    EXPECT_TRUE(m_backend.Click(host.GetHwnd(), 5, 35));
    EXPECT_TRUE(after);
    EXPECT_EQ(SWindow::FromSwnd(innerHandle), nullptr);
    EXPECT_EQ(host.FindChildByName(L"inner"), nullptr);
    // Further input finds nothing there.
    EXPECT_TRUE(m_backend.Click(host.GetHwnd(), 5, 35));
}

// No handlers are registered, so each accelerator's command reaches the recording host as
// "host:<name>:10000". The hidden btn_no gets nothing, and a plain S does not match ctrl+s.
TEST_F(KitEventTest, AcceleratorsRaiseTheControlsCommand) {
    AddResource(L"LAYOUT", L"acc", R"(<SOUI size="100,50"><root>
            <button name="btn_close" accel="esc" pos="0,0,10,10"/>
            <button name="btn_ok" accel="enter" pos="20,0,30,10"/>
            <button name="btn_no" accel="n" pos="40,0,50,10" visible="0"/>
            <button name="btn_save" accel="ctrl+s" pos="60,0,70,10"/>
          </root></SOUI>)");
    SRecordingHost host(L"LAYOUT:acc");
    ASSERT_NE(host.Create(), nullptr);
    host.ShowWindow(SW_SHOW);
    struct Row {
        UINT vk, mods;
        const wchar_t* expected;
    } rows[] = {{VK_ESCAPE, 0, L"btn_close"},
                {VK_RETURN, 0, L"btn_ok"},
                {'N', 0, L""},
                {'S', kModCtrl, L"btn_save"},
                {'S', 0, L""}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.vk);
        host.seen.clear();
        m_backend.PressKey(host.GetHwnd(), r.vk, r.mods);
        // Only the first recorded command is compared, or an empty string when none arrived.
        const std::wstring got = host.seen.empty() ? L"" : host.seen.front();
        EXPECT_EQ(got, std::wstring(r.expected).empty() ? L"" : L"host:" + std::wstring(r.expected) + L":10000");
    }
}

}  // namespace
}  // namespace SOUI
