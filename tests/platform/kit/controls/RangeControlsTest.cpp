/*
 * Tests the progress bar and slider controls using a shared layout. It covers progress value and
 * range clamping with the painted fill, and slider movement by press, drag, release and keys
 * together with the position events raised. It also covers a vertical slider whose value grows
 * upwards, and which attribute values the slider accepts. PosLog collects each event's position,
 * so a table row can compare what one action produced.
 */
#include "platform/kit/controls/SProgress.h"
#include "platform/kit/controls/SControlColors.h"
#include "platform/kit/controls/SSliderBar.h"
#include "platform/win/UnicodeCodec.h"
#include "tests/platform/kit/controls/ControlTestFixture.h"

namespace SOUI {
namespace {

const char kLayout[] = R"(<SOUI size="300,100"><root colorBkgnd="#FFFFFF">
    <progress name="prog" pos="0,0,200,10" min="0" max="200" value="50"/>
    <sliderbar name="sld" pos="0,20,114,40" min="0" max="100" value="30" thumbSize="14"/>
    <sliderbar name="vsl" pos="200,0,220,100" vertical="1" min="0" max="10" value="0"/>
  </root></SOUI>)";

// Records the slider positions the events carried.
struct PosLog {
    std::vector<int> seen;
    bool OnPos(EventArgs* e) {
        seen.push_back(static_cast<EventSliderPos*>(e)->pos);
        return true;
    }
};

TEST_F(ControlTest, ProgressClampsAndFills) {
    MakeHost(kLayout);
    SProgress* prog = Find<SProgress>(L"prog");
    struct Row {
        int set, expected;
        bool changed;
    } rows[] = {{100, 100, true}, {100, 100, false}, {-5, 0, true}, {999, 200, true}, {200, 200, false}};
    // SetValue clamps to 0..200 and reports whether the value changed. Setting 100 twice changes
    // it only once, -5 becomes 0, 999 becomes 200, and a second 200 is no change.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.set);
        EXPECT_EQ(prog->SetValue(r.set), r.changed);
        EXPECT_EQ(prog->GetValue(), r.expected);
    }
    prog->SetValue(100);
    // Half filled: accent on the left half, rail colour on the right.
    const uint32_t left = PixelAt(50, 5), right = PixelAt(150, 5);
    // Value 100 of 200 on a 200-wide bar ends the fill at x 100, so x 50 is filled and x 150 is
    // not.
    EXPECT_EQ(left, ControlColors::kAccent.ToArgb());
    EXPECT_NE(right, left);
    prog->SetRange(10, 0);  // reversed: swapped, value clamped
    int lo = -1, hi = -1;
    prog->GetRange(&lo, &hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 10);
    // The 100 set earlier is clamped to the new maximum, 10.
    EXPECT_EQ(prog->GetValue(), 10);
}

TEST_F(ControlTest, SliderFollowsClicksDragsAndKeys) {
    MakeHost(kLayout);
    SSliderBar* sld = Find<SSliderBar>(L"sld");
    PosLog log;
    sld->SubscribeEvent(EVT_SLIDER_POS, Subscriber(&PosLog::OnPos, &log));
    // The rail runs from x 7 to 107: one value per pixel.
    enum class Act { Down, Move, Up, Key };
    struct Row {
        const char* what;
        Act act;
        int a;
        int value;
        std::vector<int> events;
    } rows[] = {
        {"press on the rail jumps", Act::Down, 57, 50, {50}},
        {"drag", Act::Move, 67, 60, {60}},
        {"drag past the end", Act::Move, 250, 100, {100}},
        {"release", Act::Up, 250, 100, {}},
        {"move without the button", Act::Move, 7, 100, {}},
        {"left", Act::Key, VK_LEFT, 99, {99}},
        {"right", Act::Key, VK_RIGHT, 100, {100}},
        {"right at the end", Act::Key, VK_RIGHT, 100, {}},
        {"home", Act::Key, 0x24, 0, {0}},
        {"end", Act::Key, 0x23, 100, {100}},
    };
    // Rows run in order, each acting on the value left by the previous row. In this table, an
    // action that leaves the value unchanged logs no event.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        log.seen.clear();
        switch (r.act) {
        case Act::Down:
            // y 30 is the middle of the slider's band, which spans 20 to 40.
            m_backend.LButtonDown(Hwnd(), r.a, 30);
            break;
        case Act::Move:
            m_backend.MouseMove(Hwnd(), r.a, 30);
            break;
        case Act::Up:
            m_backend.LButtonUp(Hwnd(), r.a, 30);
            break;
        case Act::Key:
            m_backend.PressKey(Hwnd(), static_cast<UINT>(r.a));
            break;
        }
        EXPECT_EQ(sld->GetValue(), r.value);
        EXPECT_EQ(log.seen, r.events);
    }
    // Code sets the value without an event.
    log.seen.clear();
    sld->SetValue(10);
    EXPECT_TRUE(log.seen.empty());
    // Value 10 puts the thumb centre at 7 + 10 = 17 on the rail.
    EXPECT_EQ(sld->GetThumbRect().CenterPoint().x, 17);
}

TEST_F(ControlTest, VerticalSliderGrowsUpwards) {
    MakeHost(kLayout);
    SSliderBar* vsl = Find<SSliderBar>(L"vsl");
    // On the vertical slider, the top of the track gives the maximum 10 and the bottom the minimum
    // 0; Up then raises the value by one.
    m_backend.Click(Hwnd(), 210, 10);
    EXPECT_EQ(vsl->GetValue(), 10);
    m_backend.Click(Hwnd(), 210, 95);
    EXPECT_EQ(vsl->GetValue(), 0);
    m_backend.PressKey(Hwnd(), VK_UP);
    EXPECT_EQ(vsl->GetValue(), 1);
}

TEST_F(ControlTest, RangeAttributesAreChecked) {
    MakeHost(kLayout);
    SSliderBar* sld = Find<SSliderBar>(L"sld");
    struct Row {
        const wchar_t* name;
        const wchar_t* value;
        bool ok;
    } rows[] = {{L"max", L"40", true},        {L"max", L"4x", false},
                {L"value", L"0x10", true},    {L"thumbSkin", L"no_such_skin", false},
                {L"thumbSize", L"-3", false}, {L"posSkin", L"", true}};
    // Rows run in order on one slider: max becomes 40, "4x" is rejected, "0x10" is read as hex 16
    // and fits under 40, an unknown skin and a negative thumb size are rejected, and an empty
    // posSkin is accepted.
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << platform::WideToUtf8(r.name) << "=" << platform::WideToUtf8(r.value));
        EXPECT_EQ(sld->SetAttribute(r.name, r.value) != E_FAIL, r.ok);
    }
    EXPECT_EQ(sld->GetValue(), 16);
}

}  // namespace
}  // namespace SOUI
