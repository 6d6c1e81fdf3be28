/*
 * Tests timers on the headless back end's virtual clock: per-control timers, the host's 10 ms
 * timeline and native WM_TIMER messages reaching a derived host. STicker records each control
 * timer with its id and the clock's time, and counts timeline frames. Its clock field must be set
 * before any of its timers fires, since the handler reads it. Time moves only through
 * m_backend.Advance, so every count below follows from the advanced milliseconds.
 */
#include "tests/platform/kit/KitTestFixture.h"

namespace SOUI {
namespace {

// Counts its control timers and timeline ticks against the virtual clock.
class STicker : public SWindow, public ITimelineHandler {
    SOUI_CLASS_NAME(STicker, SWindow, L"ticker")

public:
    std::vector<std::pair<UINT, int64_t>> timers;  // id, clock
    int frames = 0;
    SHeadlessBackend* clock = nullptr;
    void OnNextFrame() override { ++frames; }
    // Control timers are recorded and reported handled; every other message goes to SWindow.
    BOOL ProcessSwndMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override {
        if (msg == UM_CONTROL_TIMER) {
            timers.emplace_back(static_cast<UINT>(wp), clock->GetTickMs());
            return 1;
        }
        return SWindow::ProcessSwndMessage(msg, wp, lp, result);
    }
};

class KitTimerTest : public KitTest {
protected:
    KitTimerTest() {
        m_app.RegisterWindowClass<STicker>();
        AddResource(L"LAYOUT", L"t", R"(<SOUI size="50,50"><root><ticker name="a"/><ticker name="b"/></root></SOUI>)");
    }
};

TEST_F(KitTimerTest, ControlTimersRunOnTheVirtualClock) {
    SHostWnd host(L"LAYOUT:t");
    ASSERT_NE(host.Create(), nullptr);
    auto* a = host.FindChildByName2<STicker>(L"a");
    auto* b = host.FindChildByName2<STicker>(L"b");
    a->clock = b->clock = &m_backend;
    ASSERT_TRUE(a->SetTimer(1, 30));
    ASSERT_TRUE(b->SetTimer(1, 50));  // the same id on another control is another timer
    m_backend.Advance(29);
    EXPECT_TRUE(a->timers.empty());
    // At 100 ms in all, a has fired at 30, 60 and 90 and b at 50 and 100; a firing at the
    // advance's last millisecond counts.
    m_backend.Advance(71);
    EXPECT_EQ(a->timers, (std::vector<std::pair<UINT, int64_t>>{{1, 30}, {1, 60}, {1, 90}}));
    EXPECT_EQ(b->timers, (std::vector<std::pair<UINT, int64_t>>{{1, 50}, {1, 100}}));
    a->KillTimer(1);
    ASSERT_TRUE(b->SetTimer(1, 10));  // setting it again restarts it
    // b restarts at 100 with a 10 ms period and fires at 110, 120 and 130, so 2 + 3 = 5; a,
    // killed, stays at 3.
    m_backend.Advance(30);
    EXPECT_EQ(a->timers.size(), 3u);
    EXPECT_EQ(b->timers.size(), 5u);
    // A destroyed control's timers stop with it.
    host.DestroyChild(b);
    m_backend.Advance(100);
    // a was killed and b destroyed, so the back end holds no timer.
    EXPECT_EQ(m_backend.GetTimerCount(), 0u);
}

TEST_F(KitTimerTest, TheTimelineTicksEveryTenMilliseconds) {
    SHostWnd host(L"LAYOUT:t");
    ASSERT_NE(host.Create(), nullptr);
    auto* a = host.FindChildByName2<STicker>(L"a");
    auto* b = host.FindChildByName2<STicker>(L"b");
    EXPECT_TRUE(host.RegisterTimelineHandler(a));
    // A second registration is refused, so a is not ticked twice per frame.
    EXPECT_FALSE(host.RegisterTimelineHandler(a));
    m_backend.Advance(100);
    EXPECT_EQ(a->frames, 10);
    EXPECT_TRUE(host.RegisterTimelineHandler(b));
    // At 155 ms a has 15 ticks; b, added at 100, ticks at 110 to 150, which is 5.
    m_backend.Advance(55);
    EXPECT_EQ(a->frames, 15);
    EXPECT_EQ(b->frames, 5);
    EXPECT_TRUE(host.UnregisterTimelineHandler(a));
    m_backend.Advance(20);
    EXPECT_EQ(a->frames, 15);
    EXPECT_EQ(b->frames, 7);
    host.DestroyChild(b);  // leaves the timeline
    // With a unregistered and b gone, nothing uses the timeline, and its timer is removed too.
    EXPECT_EQ(m_backend.GetTimerCount(), 0u);
}

TEST_F(KitTimerTest, HostTimersOfTheProgramPassThrough) {
    class SHost : public SHostWnd {
    public:
        using SHostWnd::SHostWnd;
        std::vector<WPARAM> ids;
        BOOL ProcessWindowMessage(HWND h, UINT msg, WPARAM wp, LPARAM lp, LRESULT& r) override {
            // The base handles its own messages first; only WM_TIMER it leaves unhandled is
            // recorded as the program's.
            if (SHostWnd::ProcessWindowMessage(h, msg, wp, lp, r))
                return 1;
            if (msg == WM_TIMER)
                ids.push_back(wp);
            return msg == WM_TIMER;
        }
    } host(L"LAYOUT:t");
    ASSERT_NE(host.Create(), nullptr);
    ASSERT_TRUE(m_backend.SetTimer(host.GetHwnd(), 2022072717, 500));
    // A 500 ms timer fires at 500 and 1000, so the id arrives twice.
    m_backend.Advance(1000);
    EXPECT_EQ(host.ids, (std::vector<WPARAM>{2022072717, 2022072717}));
}

}  // namespace
}  // namespace SOUI
