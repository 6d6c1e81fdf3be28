/*
 * Tests the switch control on the headless back end: each test builds a 100 x 24 switch at (10,
 * 10) from markup with solid thumb and rail skins, then clicks it or calls it directly. The
 * fixture records the newState of every selection-changing event, and a slide reports only when it
 * ends, so tests advance the clock before comparing m_states. Slides run on a timer whose period
 * GetSlidePeriod derives from the changeTime attribute, and the value moves one tenth of the range
 * per tick. Part rectangles and hit tests follow the margins and the vertical flag.
 */
#include "ui/kit/SWitchControl.h"

#include <vector>

#include "tests/ui/kit/ProgramControlsFixture.h"
#include "ui/kit/EventWBSelChanging.h"

namespace SOUI {
namespace {

// A 100 x 24 switch at (10, 10) with a 24 x 24 thumb; the new states its
// events reported.
class SwitchControlTest : public ProgramControlTest {
protected:
    SwitchControlTest() {
        AddSolidSkin(L"sw_thumb", 24, 24, 0xFFFFFFFF);
        AddSolidSkin(L"sw_rail", 100, 16, 0xFFCCCCCC);
        AddSolidSkin(L"sw_rail_on", 100, 16, 0xFF2080F0);
    }
    // Each call builds a new host and a new switch and subscribes it, but m_states is shared, so a
    // loop that builds several must clear it between rows.
    SWitchControl& MakeSwitch(const std::string& attrs, const std::string& size = "100,24") {
        MakeHost(R"(<SOUI width="200" height="60"><root><switchcontrol name="sw" pos="10,10" size=")" + size + "\" " +
                 R"(thumbSkin="sw_thumb" bkgndSkin="sw_rail" bkgndSkinSelect="sw_rail_on" )" + attrs +
                 R"(/></root></SOUI>)");
        m_host->Paint();
        SWitchControl* sw = Find<SWitchControl>(L"sw");
        sw->SubscribeEvent(kEventWBSelChangingName, [this](EventArgs* e) {
            m_states.push_back(static_cast<EventWBSelChanging*>(e)->newState);
            return true;
        });
        return *sw;
    }
    // (20, 22) lies on the thumb of an off switch in the default 24-pixel-high layout.
    void ClickSwitch() { m_backend.Click(Hwnd(), 20, 22); }

    std::vector<bool> m_states;
};

// With no changeTime a click flips at once: the value jumps to max or min and one event carries
// the new state.
TEST_F(SwitchControlTest, WithoutChangeTimeAClickFlipsAtOnceWithOneEvent) {
    SWitchControl& sw = MakeSwitch(R"(min="0" max="100")");
    ClickSwitch();
    EXPECT_TRUE(sw.IsSwitchOn());
    EXPECT_EQ(sw.GetValue(), 100);
    EXPECT_EQ(m_states, std::vector<bool>{true});
    ClickSwitch();
    EXPECT_FALSE(sw.IsSwitchOn());
    EXPECT_EQ(sw.GetValue(), 0);
    EXPECT_EQ(m_states, (std::vector<bool>{true, false}));
}

// The rows fit 1000 / changeTime ms with a floor of 1: 100 gives 10, 200 gives 5, 3000 gives 1.
// changeTime 0 gives 0, no timer, and an empty range (7 to 7) gives 1.
TEST_F(SwitchControlTest, TheSlidePeriodComesFromTheRangeAndTheChangeTime) {
    struct Row {
        const char* attrs;
        int period;  // ms
    } rows[] = {
        {R"(min="0" max="100" changeTime="100")", 10}, {R"(min="0" max="100" changeTime="200")", 5},
        {R"(min="0" max="100" changeTime="50")", 20},  {R"(min="0" max="100" changeTime="3000")", 1},
        {R"(min="0" max="100" changeTime="0")", 0},    {R"(min="7" max="7" changeTime="100")", 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.attrs);
        EXPECT_EQ(MakeSwitch(row.attrs).GetSlidePeriod(), row.period);
    }
}

// The headless clock runs timers at 10 ms at the finest: the steps are
// watched at periods it can keep.
TEST_F(SwitchControlTest, ASlideTakesTenStepsAtThePeriodOfTheChangeTime) {
    struct Row {
        const char* changeTime;
        int period;  // ms
    } rows[] = {{"100", 10}, {"50", 20}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.changeTime);
        m_states.clear();
        SWitchControl& sw = MakeSwitch(std::string(R"(min="0" max="100" changeTime=")") + row.changeTime + "\"");
        ClickSwitch();
        EXPECT_TRUE(sw.IsSliding());
        // The range of 100 moves 10 per tick: 10, 20 up to 100 after the tenth period; no event
        // has fired yet.
        for (int step = 1; step <= 10; ++step) {
            m_backend.Advance(row.period);
            EXPECT_EQ(sw.GetValue(), step * 10) << "step " << step;
        }
        EXPECT_TRUE(m_states.empty());
        m_backend.Advance(row.period);  // the thumb is at its end: the slide ends
        EXPECT_FALSE(sw.IsSliding());
        EXPECT_EQ(m_states, std::vector<bool>{true});
        // Ten more periods fire no second event, which shows the timer has stopped.
        m_backend.Advance(10 * row.period);
        EXPECT_EQ(m_states.size(), 1u);
    }
}

// The second click, 30 ms into the slide, is ignored: the slide still ends on with one event.
TEST_F(SwitchControlTest, AClickDuringASlideIsIgnored) {
    SWitchControl& sw = MakeSwitch(R"(min="0" max="100" changeTime="100")");
    ClickSwitch();
    m_backend.Advance(30);
    ClickSwitch();
    EXPECT_TRUE(sw.IsSwitchOn());
    m_backend.Advance(200);
    EXPECT_EQ(sw.GetValue(), 100);
    EXPECT_EQ(m_states, std::vector<bool>{true});
}

TEST_F(SwitchControlTest, AFlipWithoutNotificationFiresNoEvent) {
    SWitchControl& sw = MakeSwitch(R"(min="0" max="100" changeTime="100")");
    sw.SetSwitchState(true, false);
    m_backend.Advance(300);
    EXPECT_TRUE(sw.IsSwitchOn());
    EXPECT_EQ(sw.GetValue(), 100);
    EXPECT_TRUE(m_states.empty());
    // Setting the state it already has starts no slide and, even with notify set, fires no event.
    sw.SetSwitchState(true, true);  // no change, no flip
    m_backend.Advance(300);
    EXPECT_TRUE(m_states.empty());
}

// A switch with no host has no timer to slide with, so it jumps straight to the end and never
// reports that it is sliding.
TEST_F(SwitchControlTest, WithoutAHostASlideBecomesAJump) {
    SWitchControl sw;
    sw.SetAttribute(L"changeTime", L"100");
    sw.SetSwitchState(true, false);
    EXPECT_FALSE(sw.IsSliding());
    EXPECT_EQ(sw.GetValue(), 100);
    sw.Flip(false);  // not stuck in a slide that no timer would end
    EXPECT_EQ(sw.GetValue(), 0);
}

TEST_F(SwitchControlTest, APressOutsideTheRailFlipsNothing) {
    // A 40-pixel-high switch: the click at y 12 falls above the band of rail and thumb.
    SWitchControl& sw = MakeSwitch(R"(min="0" max="100")", "100,40");
    m_backend.Click(Hwnd(), 60, 12);  // above the 24-pixel band of rail and thumb
    EXPECT_FALSE(sw.IsSwitchOn());
    EXPECT_TRUE(m_states.empty());
}

TEST_F(SwitchControlTest, PartsAndHitTest) {
    SWitchControl& sw = MakeSwitch(R"(min="0" max="100" value="0" left-margin="2" right-margin="3" top-margin="1")");
    // Off: the thumb at the start, shifted right by the left margin.
    EXPECT_EQ(sw.GetPartRect(SWitchControl::PartThumb), CRect(12, 11, 36, 34));
    EXPECT_EQ(sw.GetPartRect(SWitchControl::PartWholeRail), CRect(10, 14, 110, 30));
    EXPECT_EQ(sw.GetPartRect(SWitchControl::PartFilled), CRect(10, 14, 22, 30));
    sw.SetSwitchState(true, false);
    // On: at the end, shifted left by the right margin.
    EXPECT_EQ(sw.GetPartRect(SWitchControl::PartThumb), CRect(83, 11, 107, 34));
    struct Row {
        CPoint pt;
        int part;
    } rows[] = {{{90, 20}, SWitchControl::PartThumb},
                {{40, 20}, SWitchControl::PartFilled},
                {{40, 12}, SWitchControl::PartNone},
                {{5, 20}, SWitchControl::PartNone}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.pt.x);
        EXPECT_EQ(sw.HitTestPart(row.pt), row.part);
    }
}

// Vertically the thumb runs from y 10 to 110 - 24 = 86, and the left margin does not move it; the
// rail is centred across x at 14 to 30.
TEST_F(SwitchControlTest, AVerticalSwitchRunsAlongY) {
    AddSolidSkin(L"sw_rail_v", 16, 100, 0xFFCCCCCC);
    SWitchControl& sw = MakeSwitch(R"(min="0" max="100" vertical="1" left-margin="5")", "24,100");
    sw.SetAttribute(L"bkgndSkin", L"sw_rail_v");
    EXPECT_EQ(sw.GetPartRect(SWitchControl::PartThumb), CRect(10, 10, 34, 34));  // no margins along y
    EXPECT_EQ(sw.GetPartRect(SWitchControl::PartWholeRail), CRect(14, 10, 30, 110));
    sw.SetSwitchState(true, false);
    EXPECT_EQ(sw.GetPartRect(SWitchControl::PartThumb), CRect(10, 86, 34, 110));
    // Filled runs from the top to 98, the middle of the thumb at 86 to 110.
    EXPECT_EQ(sw.GetPartRect(SWitchControl::PartFilled), CRect(14, 10, 30, 98));
}

// Faults of a careless layout: none of them may crash or run the thumb off its rail.
TEST_F(SwitchControlTest, AnEmptyRangeDrawsTheThumbAtTheStartOrTheEnd) {
    for (const char* changeTime : {"0", "100"}) {
        SCOPED_TRACE(changeTime);
        SWitchControl& sw = MakeSwitch(std::string(R"(min="50" max="50" changeTime=")") + changeTime + "\"");
        EXPECT_EQ(sw.GetPartRect(SWitchControl::PartThumb).left, 10);
        ClickSwitch();
        m_backend.Advance(50);
        m_host->Paint();
        EXPECT_TRUE(sw.IsSwitchOn());
        EXPECT_FALSE(sw.IsSliding());
        EXPECT_EQ(sw.GetPartRect(SWitchControl::PartThumb).left, 10 + 100 - 24);
        // Each row builds a new switch, so the shared event list is cleared for the next.
        m_states.clear();
    }
}

// The range 3 to 28 is 25, not a multiple of ten; ticks must never pass 28 and the slide must end
// exactly on 28, and then exactly on 3 going back.
TEST_F(SwitchControlTest, ARangeNotAMultipleOfTenStopsExactlyAtItsEnds) {
    SWitchControl& sw = MakeSwitch(R"(min="3" max="28" changeTime="100")");
    EXPECT_EQ(sw.GetValue(), 3);
    ClickSwitch();
    for (int i = 0; i < 10; ++i) {
        m_backend.Advance(1);
        EXPECT_LE(sw.GetValue(), 28);
    }
    m_backend.Advance(100);
    EXPECT_EQ(sw.GetValue(), 28);
    EXPECT_EQ(m_states, std::vector<bool>{true});
    ClickSwitch();
    m_backend.Advance(100);
    EXPECT_EQ(sw.GetValue(), 3);
    EXPECT_EQ(m_states, (std::vector<bool>{true, false}));
}

// Flip adds one timer; destroying the switch mid-slide removes it once the deferred release runs 1
// ms later, and no event fires later, whether notify was set or not.
TEST_F(SwitchControlTest, ASwitchDestroyedDuringASlideLeavesNoTimer) {
    for (bool notify : {true, false}) {
        SCOPED_TRACE(notify);
        SWitchControl& sw = MakeSwitch(R"(min="0" max="100" changeTime="100")");
        const size_t timers = m_backend.GetTimerCount();
        sw.Flip(notify);
        EXPECT_EQ(m_backend.GetTimerCount(), timers + 1);
        m_backend.Advance(20);
        sw.Destroy();
        m_backend.Advance(1);  // the deferred release
        EXPECT_EQ(m_backend.GetTimerCount(), timers);
        m_backend.Advance(500);
        EXPECT_TRUE(m_states.empty());
    }
}

}  // namespace
}  // namespace SOUI
