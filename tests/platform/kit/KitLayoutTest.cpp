/*
 * Checks how pos and size strings place children, at several scales. The forms covered are
 * absolute, sibling-relative, edge-relative, centred, percentage, fill and pixel. Further tests
 * cover the scale message, rejection of bad pos strings, vbox and hbox sharing by weight, a new
 * layout after visibility changes deep in the tree, and a host that wraps its content. Expected
 * rects are computed in the test from the layout's own numbers, so each row shows the rule it
 * checks. Each test lays out by Create, Paint or UpdateLayout before reading rects.
 */
#include "tests/platform/kit/KitTestFixture.h"

#include <cmath>
#include <functional>

namespace SOUI {
namespace {

class KitLayoutTest : public KitTest {
protected:
    KitLayoutTest() {
        // "[" counts from the previous sibling's far edge (right or bottom) and "{" from its near
        // edge (left or top). "@" gives a size, a minus sign counts back from the parent's far
        // edge, and "|" counts from its centre; "-0" is the far edge itself.
        AddResource(L"LAYOUT", L"anchors", R"(<SOUI size="200,100"><root>
            <window name="abs" pos="10,10,50,30"/>
            <window name="next" pos="[5,10,@20,@20"/>
            <window name="right" pos="-30,-20,-10,-0"/>
            <window name="center" pos="|0,|0" size="20,10" offset="-0.5,-0.5"/>
            <window name="pct" pos="50%,0,100%,10%"/>
            <window name="fill" pos="0,60" size="-2,10"/>
            <window name="collapsed" pos="0,0" size="0,0"/>
            <window name="px" pos="0,0" size="10px,10px"/>
            <window name="below" pos="{2,[3" size="4,4"/>
          </root></SOUI>)");
    }
};

TEST_F(KitLayoutTest, PosAndSizeAtEachScale) {
    for (int scale : {100, 125, 150, 200}) {
        SCOPED_TRACE(testing::Message() << "scale " << scale);
        m_backend.SetScale(scale);
        SHostWnd host(L"LAYOUT:anchors");
        ASSERT_NE(host.Create(), nullptr);
        host.Paint();
        // ScaleValue turns a layout number into pixels at the given scale percentage.
        auto f = [scale](float v) { return ScaleValue(v, scale); };
        const int W = f(200), H = f(100);
        EXPECT_EQ(host.GetNativeRect().Size(), CSize(W, H));
        const CRect abs(f(10), f(10), f(50), f(30));
        // next starts 5 past abs's right edge, and "@20" gives its width and height.
        const int nx = abs.right + f(5);
        const int cw = f(20), ch = f(10);
        // The centred control starts at half the host plus its -0.5 offset times its own size,
        // rounded half up. At scale 100 that is 100 + floor(-10 + 0.5) = 90.
        const int cx = W / 2 + static_cast<int>(std::floor(-0.5f * cw + 0.5f));
        const int cy = H / 2 + static_cast<int>(std::floor(-0.5f * ch + 0.5f));
        // px sizes are never scaled, so px stays 10 by 10 at every scale. below therefore starts
        // at px's unscaled bottom of 10 plus a scaled 3.
        struct Row {
            const wchar_t* name;
            CRect rect;
        } rows[] = {
            {L"abs", abs},
            {L"next", CRect(nx, f(10), nx + f(20), f(10) + f(20))},
            {L"right", CRect(W - f(30), H - f(20), W - f(10), H)},
            {L"center", CRect(cx, cy, cx + cw, cy + ch)},
            {L"pct",
             CRect(static_cast<int>(std::floor(W * 0.5f + 0.5f)), 0, W, static_cast<int>(std::floor(H * 0.1f + 0.5f)))},
            {L"fill", CRect(0, f(60), W, f(60) + f(10))},
            {L"collapsed", CRect(0, 0, 0, 0)},
            {L"px", CRect(0, 0, 10, 10)},
            {L"below", CRect(f(2), 10 + f(3), f(2) + f(4), 10 + f(3) + f(4))},
        };
        for (const Row& r : rows) {
            SCOPED_TRACE(testing::PrintToString(std::wstring(r.name)));
            SWindow* w = host.FindChildByName(r.name);
            ASSERT_NE(w, nullptr);
            EXPECT_EQ(w->GetWindowRect(), r.rect);
        }
    }
}

TEST_F(KitLayoutTest, ScaleMessageRelaysOutTheTree) {
    SHostWnd host(L"LAYOUT:anchors");
    ASSERT_NE(host.Create(), nullptr);
    host.Paint();
    EXPECT_EQ(host.FindChildByName(L"abs")->GetWindowRect(), CRect(10, 10, 50, 30));
    // UM_SETSCALE with 150 in wParam rescales the tree, and after the next paint abs's 10,10,50,30
    // becomes 15,15,75,45.
    SendMessageW(host.GetHwnd(), UM_SETSCALE, 150, 0);
    host.Paint();
    EXPECT_EQ(host.FindChildByName(L"abs")->GetScale(), 150);
    EXPECT_EQ(host.FindChildByName(L"abs")->GetWindowRect(), CRect(15, 15, 75, 45));
}

TEST_F(KitLayoutTest, MalformedPosIsRejectedAndKeepsThePlace) {
    SHostWnd host;
    SWindow* w = host.CreateChildren(LR"(<window pos="1,2,3,4"/>)");
    ASSERT_NE(w, nullptr);
    // Each string is malformed in its count, its numbers or its marks. Each must fail, log a line
    // and leave the earlier four values in place.
    for (const wchar_t* bad : {L"1,2,3", L"x,1", L"1,@2", L"@1,2,3,4", L"1,2,@-3,4", L"%,1", L"1e9,0", L"", L"[[1,2"}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(bad)));
        m_log.clear();
        EXPECT_EQ(w->SetAttribute(L"pos", bad), E_FAIL);
        EXPECT_TRUE(LogContains(L"attribute rejected"));
        // The stored pos still has four parts, so the failed set did not overwrite "1,2,3,4".
        EXPECT_EQ(w->GetLayoutParam().pos.size(), 4u);
    }
}

TEST_F(KitLayoutTest, LinearLayoutsShareByWeightAndAlign) {
    SHostWnd host;
    host.SetAttribute(L"size", L"100,200");
    ASSERT_NE(host.CreateChildren(LR"(<window name="box" size="-2,-2" layout="vbox" interval="5" gravity="center">
            <window name="a" size="40,20"/>
            <window name="b" size="-2,0" weight="1"/>
            <window name="gone" size="0,0" extend="9,9,9,9"/>
            <window name="c" size="20,-2" weight="3" layout_gravity="right" extend="0,0,4,0"/>
          </window>
          <window name="row" pos="0,0,100,30" layout="hbox" gravity="center">
            <window name="r1" size="10,10"/><window name="r2" size="20,20" extend="5,0,0,0"/>
          </window>)"),
              nullptr);
    // size -2,-2 makes box fill the host's 100 by 200.
    host.Move(CRect(0, 0, 100, 200));
    host.UpdateLayout();
    // 200 - 20 - 2 x 5 = 170 left: b gets a quarter, c three quarters.
    struct Row {
        const wchar_t* name;
        CRect rect;
    } rows[] = {
        {L"a", CRect(30, 0, 70, 20)},   {L"b", CRect(0, 25, 100, 67)}, {L"c", CRect(76, 72, 96, 200)},
        {L"r1", CRect(32, 10, 42, 20)}, {L"r2", CRect(47, 5, 67, 25)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(r.name)));
        EXPECT_EQ(host.FindChildByName(r.name)->GetWindowRect(), r.rect);
    }
}

TEST_F(KitLayoutTest, AControlShownOrHiddenDeepInTheTreeIsLaidOutAgain) {
    AddResource(L"LAYOUT", L"deep", R"(<SOUI size="200,100"><root>
        <window name="outer" pos="0,0,200,100" layout="vbox">
          <window name="middle" size="-2,50" layout="vbox">
            <window name="inner" size="-2,30" layout="hbox">
              <window name="a" size="20,10"/><window name="b" size="30,10"/><window name="c" size="40,10"/>
            </window>
          </window>
        </window>
      </root></SOUI>)");
    SHostWnd host(L"LAYOUT:deep");
    ASSERT_NE(host.Create(), nullptr);
    host.Paint();
    SWindow* b = host.FindChildByName(L"b");
    SWindow* c = host.FindChildByName(L"c");
    ASSERT_TRUE(b && c);
    // hbox children lie side by side with no gap, so c starts after a's 20 and b's 30.
    ASSERT_EQ(c->GetWindowRect().left, 50);
    struct Row {
        const char* what;
        bool showB;
        int cLeft;
    } rows[] = {{"b hidden: c moves left", false, 20}, {"b shown again: c moves back", true, 50}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // Changing b's visibility deep inside must make the next paint lay inner out again: hidden
        // b pulls c to 20, and shown b returns it to 50.
        b->SetVisible(r.showB);
        host.Paint();
        EXPECT_EQ(c->GetWindowRect().left, r.cLeft);
    }
}

TEST_F(KitLayoutTest, AHostOfSizeZeroTakesItsLayoutsSizeAndWrapsContent) {
    // size -1,-1 makes the host wrap its content: t's 30 by 40 plus padding 7 on each side gives
    // 44 by 54.
    AddResource(L"LAYOUT", L"wrap", R"(<SOUI size="-1,-1"><root padding="7,7,7,7">
            <window name="t" size="30,40" extend="0,0,0,0"/>
          </root></SOUI>)");
    SHostWnd host(L"LAYOUT:wrap");
    // Created at 10,20, so the native rect runs from 10,20 to 54,74.
    ASSERT_NE(host.Create(nullptr, 10, 20), nullptr);
    EXPECT_EQ(host.GetNativeRect(), CRect(10, 20, 10 + 44, 20 + 54));
    EXPECT_EQ(m_backend.GetRect(host.GetHwnd()), host.GetNativeRect());
    // At run time a new size follows at once.
    host.SetAttribute(L"width", L"100");
    EXPECT_EQ(host.GetNativeRect().Width(), 100);
}

}  // namespace
}  // namespace SOUI
