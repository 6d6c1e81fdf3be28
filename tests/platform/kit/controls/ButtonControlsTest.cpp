/*
 * Drives the kit's label, link, buttons, check box and radio boxes through one shared layout and
 * the test backend's mouse and key input. Each test builds a host with MakeHost, acts through
 * m_backend at host coordinates, then checks the events the host logged (read and cleared by
 * TakeEvents), the checked states or the painted pixels. The table-driven test carries check and
 * radio state from row to row, so its rows only hold in the order written.
 */
#include <memory>

#include "platform/kit/controls/SButton.h"
#include "platform/kit/controls/SCheckBox.h"
#include "platform/kit/controls/SImageButton.h"
#include "platform/kit/controls/SLink.h"
#include "platform/kit/controls/SRadioBox.h"
#include "platform/kit/controls/SStatic.h"
#include "tests/platform/kit/controls/ControlTestFixture.h"

namespace SOUI {
namespace {

// Positions are left,top,right,bottom in host pixels, and the tests' points fall inside these
// boxes: 100,40 is in btn_off (90..170, 30..60), and 100,110 is in r2. r1 and r2 share the default
// group, while r3 is alone in group other.
const char kLayout[] = R"(<SOUI size="300,200"><root colorBkgnd="#FFFFFF">
    <text name="txt" pos="0,0,100,20" text="label"/>
    <link name="lnk" pos="110,0,200,20" text="site" href="https://example.invalid/"/>
    <button name="btn" pos="0,30,80,60" text="OK" accel="ctrl+s"/>
    <button name="btn_off" pos="90,30,170,60" text="No" enable="0"/>
    <imgbtn name="ibtn" pos="180,30,220,60"/>
    <check name="chk" pos="0,70,100,90" text="Check"/>
    <radio name="r1" pos="0,100,80,120" text="one" check="1"/>
    <radio name="r2" pos="90,100,170,120" text="two"/>
    <radio name="r3" pos="180,100,260,120" text="three" group="other"/>
  </root></SOUI>)";

TEST_F(ControlTest, ClassesAreRegisteredByTheirXmlNames) {
    MakeHost(kLayout);
    EXPECT_NE(Find<SStatic>(L"txt"), nullptr);
    EXPECT_NE(Find<SLink>(L"lnk"), nullptr);
    EXPECT_NE(Find<SButton>(L"btn"), nullptr);
    EXPECT_NE(Find<SImageButton>(L"ibtn"), nullptr);
    EXPECT_NE(Find<SCheckBox>(L"chk"), nullptr);
    EXPECT_NE(Find<SRadioBox>(L"r1"), nullptr);
    // An image button also answers to the button class, besides being found as SImageButton.
    EXPECT_TRUE(Find<SImageButton>(L"ibtn")->IsClass(L"button"));
    EXPECT_EQ(Find<SLink>(L"lnk")->GetUrl(), L"https://example.invalid/");
    EXPECT_EQ(Find<SLink>(L"lnk")->GetCursorName({}), L"hand");
}

TEST_F(ControlTest, ClicksAndKeysFireCommandsAndFlipStates) {
    SEventLogHost& host = MakeHost(kLayout);
    enum class Act { Click, Key, Focus };
    struct Row {
        const char* what;
        Act act;
        int x, y;  // click point, or the key in x with modifiers in y
        const wchar_t* focus;
        std::vector<std::wstring> events;
        bool chk, r1, r2, r3;
    } rows[] = {
        {"label takes no click", Act::Click, 10, 10, nullptr, {}, false, true, false, false},
        {"link", Act::Click, 120, 10, nullptr, {L"lnk:10000"}, false, true, false, false},
        {"button", Act::Click, 10, 40, nullptr, {L"btn:10000"}, false, true, false, false},
        {"disabled button", Act::Click, 100, 40, nullptr, {}, false, true, false, false},
        {"image button", Act::Click, 190, 40, nullptr, {L"ibtn:10000"}, false, true, false, false},
        {"check on", Act::Click, 10, 80, nullptr, {L"chk:10000"}, true, true, false, false},
        {"check off by space", Act::Key, VK_SPACE, 0, L"chk", {L"chk:10000"}, false, true, false, false},
        {"check on by space", Act::Key, VK_SPACE, 0, L"chk", {L"chk:10000"}, true, true, false, false},
        {"radio two", Act::Click, 100, 110, nullptr, {L"r2:10000"}, true, false, true, false},
        {"radio two again stays", Act::Click, 100, 110, nullptr, {L"r2:10000"}, true, false, true, false},
        {"other group", Act::Click, 190, 110, nullptr, {L"r3:10000"}, true, false, true, true},
        {"radio one by space", Act::Key, VK_SPACE, 0, L"r1", {L"r1:10000"}, true, true, false, true},
        {"button by enter", Act::Key, VK_RETURN, 0, L"btn", {L"btn:10000"}, true, true, false, true},
        {"button accelerator", Act::Key, 'S', kModCtrl, nullptr, {L"btn:10000"}, true, true, false, true},
        {"accelerator needs its modifier", Act::Key, 'S', 0, nullptr, {}, true, true, false, true},
    };
    // Rows run in order against one host, and each row's expected states are those after its
    // action. The second space press on chk turns it back on. The click on r2 clears r1 but leaves
    // r3, which is in another group. A second click on a checked radio keeps it checked and still
    // fires its command.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // Drop events left from earlier rows so each row compares only what its own action fired.
        host.TakeEvents();
        // Key rows focus their target; the others clear focus, which is why ctrl+s reaches btn
        // through its accelerator alone and a plain S fires nothing.
        if (r.focus)
            host.FindChildByName(r.focus)->SetFocus();
        else
            host.OnSetSwndFocus(0);
        if (r.act == Act::Click)
            m_backend.Click(Hwnd(), r.x, r.y);
        else
            m_backend.PressKey(Hwnd(), static_cast<UINT>(r.x), static_cast<UINT>(r.y));
        EXPECT_EQ(host.TakeEvents(), r.events);
        EXPECT_EQ(host.FindChildByName(L"chk")->IsChecked(), r.chk);
        EXPECT_EQ(host.FindChildByName(L"r1")->IsChecked(), r.r1);
        EXPECT_EQ(host.FindChildByName(L"r2")->IsChecked(), r.r2);
        EXPECT_EQ(host.FindChildByName(L"r3")->IsChecked(), r.r3);
    }
}

// The press lands on btn at 10,40, and the release at 250,150 falls outside every control, so no
// command fires and btn loses its pushed-down state.
TEST_F(ControlTest, PressOutsideReleaseDoesNotClick) {
    SEventLogHost& host = MakeHost(kLayout);
    m_backend.LButtonDown(Hwnd(), 10, 40);
    m_backend.MouseMove(Hwnd(), 250, 150);
    m_backend.LButtonUp(Hwnd(), 250, 150);
    EXPECT_TRUE(host.TakeEvents().empty());
    EXPECT_FALSE(host.FindChildByName(L"btn")->GetState() & WndState_PushDown);
}

// Samples 40,35, inside btn (0..80, 30..60), after each step: the idle face matches the white
// background, and hover and push must each change it.
TEST_F(ControlTest, ButtonFaceFollowsHoverAndPush) {
    MakeHost(kLayout);
    const uint32_t normal = PixelAt(40, 35);
    m_backend.MouseMove(Hwnd(), 40, 45);
    const uint32_t hover = PixelAt(40, 35);
    m_backend.LButtonDown(Hwnd(), 40, 45);
    const uint32_t pushed = PixelAt(40, 35);
    m_backend.LButtonUp(Hwnd(), 40, 45);
    EXPECT_EQ(normal, 0xFFFFFFFFu);
    EXPECT_NE(hover, normal);
    EXPECT_NE(pushed, hover);
    // The disabled button's face is grey.
    EXPECT_NE(PixelAt(130, 35), 0xFFFFFFFFu);
}

// All three wrap the same text, so t's box is the bare text size, and the room the button and
// check box need around it is measured against that.
TEST_F(ControlTest, WrapContentSizesLeaveRoomForTheChrome) {
    SEventLogHost& host = MakeHost(R"(<SOUI size="300,100"><root layout="hbox">
        <button name="b" size="-1,-1" text="Start"/>
        <check name="c" size="-1,-1" text="Start"/>
        <text name="t" size="-1,-1" text="Start"/>
      </root></SOUI>)");
    const CRect b = host.FindChildByName(L"b")->GetWindowRect();
    const CRect c = host.FindChildByName(L"c")->GetWindowRect();
    const CRect t = host.FindChildByName(L"t")->GetWindowRect();
    EXPECT_GE(b.Width(), t.Width() + 30);
    EXPECT_GE(b.Height(), t.Height() + 10);
    EXPECT_GE(c.Width(), t.Width() + 20);
    EXPECT_GE(c.Height(), 16);
}

}  // namespace
}  // namespace SOUI
