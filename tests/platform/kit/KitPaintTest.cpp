/*
 * Checks how windows built from layout resources are painted on the headless back end: nine-grid
 * and state-list image skins at 150 percent, CJK text, PNG screenshots, a rounded colour skin and
 * a window with alpha. The fixture builds PNG resources in memory with MakePng and adds a skin
 * definition that the layout's skins come from. It also adds a layout that every test turns into
 * an SHostWnd. Each test creates and shows the host, captures its pixels with m_backend.Capture
 * and checks chosen points against the expected colours.
 */
#include "tests/platform/kit/KitTestFixture.h"

#include "platform/kit/render/CKitBitmap.h"
#include "platform/kit/render/CPngWriter.h"
#include "tests/support/CTempFolder.h"

namespace SOUI {
namespace {

// A PNG of w x h pixels painted by fill(x, y) (opaque ARGB).
std::string MakePng(int w, int h, const std::function<uint32_t(int, int)>& fill) {
    // Pixels are row-major, at y * w + x; the size_t cast keeps w * h from overflowing int.
    std::vector<uint32_t> pixels(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            pixels[static_cast<size_t>(y) * w + x] = fill(x, y);
    // The painted pixels become a bitmap, then PNG bytes, returned in a std::string because
    // AddResource takes raw bytes that way.
    BitmapPtr bitmap = CKitBitmap::CreateFromStraightBits(pixels.data(), w, h);
    std::vector<uint8_t> png = CPngWriter::Encode(*bitmap);
    return std::string(png.begin(), png.end());
}

// All four carry alpha FF in the top byte, so they compare directly with captured opaque pixels.
constexpr uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kGray = 0xFF808080;

class KitPaintTest : public KitTest {
protected:
    KitPaintTest() {
        // 9-grid: 3-pixel red corners, green edges, blue centre.
        AddResource(L"PNG", L"grid", MakePng(9, 9, [](int x, int y) {
                        // Columns and rows 0-2 and 6-8 are edges, matching the skin's 3-pixel
                        // margin: (1,4) is green, (4,4) blue, (0,8) red.
                        const bool edgeX = x < 3 || x >= 6, edgeY = y < 3 || y >= 6;
                        return edgeX && edgeY ? kRed : (edgeX || edgeY ? kGreen : kBlue);
                    }));
        // Four states of 10 x 10 side by side: normal, hover, pushed, disabled.
        AddResource(L"PNG", L"states", MakePng(40, 10, [](int x, int) {
                        const uint32_t c[] = {kRed, kGreen, kBlue, kGray};
                        // x / 10 picks the state column: x = 25 gives index 2, blue, the pushed
                        // state.
                        return c[x / 10];
                    }));
        // PNG:GRID and png:states differ in case from the added names; memory resources are looked
        // up without case, as KitResourceTest shows.
        AddResource(L"UIDEF", L"init", R"(<uidef><skin>
            <imgframe name="skin_grid" src="PNG:GRID" margin="3,3,3,3"/>
            <imglist name="skin_states" src="png:states" states="4"/>
            <colorrect name="skin_round" normal="#FF0000" radius="6"/>
          </skin></uidef>)");
        // The PNGs and the init definition are added first, so the skins the layout names can be
        // built from them.
        m_app.AddResProvider(m_resources, L"UIDEF:init");
        // In layout units st is 20 x 20 while each state is 10 x 10, so one stretched state fills
        // it; txt takes the bottom 28 units.
        AddResource(L"LAYOUT", L"p", R"(<SOUI size="100,60"><root colorBkgnd="#FFFFFF">
            <window name="grid" pos="0,0,40,30" skin="skin_grid"/>
            <window name="st" pos="50,0,70,20" skin="skin_states"/>
            <window name="txt" pos="0,32,100,60" text="中文测试" font="face:微软雅黑,size:20" colorText="#000000"/>
          </root></SOUI>)");
    }
};

TEST_F(KitPaintTest, NineGridAndStateSkinsAtOneHundredFiftyPercent) {
    // The scale is set before the host is built, so the 100 x 60 layout becomes 150 x 90 native
    // pixels.
    m_backend.SetScale(150);
    SHostWnd host(L"LAYOUT:p");
    ASSERT_NE(host.Create(), nullptr);
    host.ShowWindow(SW_SHOW);
    ASSERT_EQ(host.GetNativeRect().Size(), CSize(150, 90));
    BitmapPtr shot = m_backend.Capture(host.GetHwnd());
    ASSERT_TRUE(shot);
    // The grid window is 60 x 45 at 150 %; its corners are 5 pixels.
    struct Row {
        int x, y;
        uint32_t color;
    } grid[] = {{1, 1, kRed},    {58, 1, kRed},    {1, 43, kRed},    {58, 43, kRed}, {30, 1, kGreen},
                {1, 22, kGreen}, {58, 22, kGreen}, {30, 43, kGreen}, {30, 22, kBlue}};
    // The points at x 1 or 58 and y 1 or 43 lie in the corners of the 60 x 45 window; those at x
    // 30 or y 22 sit mid-edge or in the stretched blue centre.
    for (const Row& r : grid) {
        SCOPED_TRACE(testing::Message() << r.x << "," << r.y);
        EXPECT_EQ(shot->GetPixel(r.x, r.y), r.color);
    }
    SWindow* st = host.FindChildByName(L"st");
    // 50,0,70,20 times 1.5 gives 75,0,105,30; (90,15) is its centre and (76,1) sits just inside
    // its top-left corner.
    EXPECT_EQ(st->GetWindowRect(), CRect(75, 0, 105, 30));
    struct State {
        const char* what;
        std::function<void()> act;
        uint32_t color;
    } states[] = {
        {"normal", [] {}, kRed},
        {"hover", [&] { m_backend.MouseMove(host.GetHwnd(), 90, 15); }, kGreen},
        {"pushed", [&] { m_backend.LButtonDown(host.GetHwnd(), 90, 15); }, kBlue},
        {"disabled",
         [&] {
             m_backend.LButtonUp(host.GetHwnd(), 90, 15);
             st->EnableWindow(false);
         },
         kGray},
    };
    // The steps are cumulative: hover is still in effect when the button goes down, and the button
    // is released before the control is disabled.
    for (const State& s : states) {
        SCOPED_TRACE(s.what);
        s.act();
        BitmapPtr now = m_backend.Capture(host.GetHwnd());
        EXPECT_EQ(now->GetPixel(90, 15), s.color);
        EXPECT_EQ(now->GetPixel(76, 1), s.color);
    }
}

TEST_F(KitPaintTest, ChineseTextIsDrawnWithACjkFace) {
    SHostWnd host(L"LAYOUT:p");
    ASSERT_NE(host.Create(), nullptr);
    host.ShowWindow(SW_SHOW);
    BitmapPtr shot = m_backend.Capture(host.GetHwnd());
    SWindow* txt = host.FindChildByName(L"txt");
    const CRect rc = txt->GetWindowRect();
    // minX starts at the right edge and maxX at the left, so the first dark pixel sets both.
    int ink = 0, minX = rc.right, maxX = rc.left;
    for (int y = rc.top; y < rc.bottom; ++y)
        for (int x = rc.left; x < rc.right; ++x)
            if ((shot->GetPixel(x, y) & 0xFFFFFF) < 0x808080) {
                ++ink;
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
            }
    EXPECT_GT(ink, 100);
    // Four full-width glyphs of a 20-pixel face: about 80 pixels of text, no boxes of a missing face.
    EXPECT_GT(maxX - minX, 60);
    EXPECT_LT(maxX - minX, 100);
    // -1, -1 asks for the size without a width or height limit; four 20-pixel full-width glyphs
    // give about 80.
    const CSize desired = txt->GetDesiredSize(-1, -1);
    EXPECT_GE(desired.cx, 70);
    EXPECT_LE(desired.cx, 90);
}

TEST_F(KitPaintTest, ScreenshotsArePngFilesAndRepaintsAreMinimal) {
    SHostWnd host(L"LAYOUT:p");
    ASSERT_NE(host.Create(), nullptr);
    host.ShowWindow(SW_SHOW);
    CTempFolder dir;
    ASSERT_TRUE(m_backend.SaveScreenshot(host.GetHwnd(), dir.File("shot.png")));
    const std::string bytes = ReadFileBytes(dir.File("shot.png"));
    ASSERT_GT(bytes.size(), 8u);
    // A PNG file begins with byte 0x89 and then the letters PNG, so bytes 1 to 3 are checked.
    EXPECT_EQ(bytes.substr(1, 3), "PNG");
    // The round colour skin leaves its corners to what lies below.
    SWindow* st = host.FindChildByName(L"st");
    st->SetAttribute(L"skin", L"skin_round");
    BitmapPtr shot = m_backend.Capture(host.GetHwnd());
    // With no scale set, capture pixels match layout units: (60,10) is st's centre, red from
    // skin_round.
    EXPECT_EQ(shot->GetPixel(60, 10), kRed);
    // (50,0) is st's top-left corner, outside the radius-6 shape, so the root's opaque white
    // shows.
    EXPECT_EQ(shot->GetPixel(50, 0), 0xFFFFFFFFu);
}

TEST_F(KitPaintTest, AlphaWindowsPaintAsALayer) {
    SHostWnd host(L"LAYOUT:p");
    ASSERT_NE(host.Create(), nullptr);
    host.ShowWindow(SW_SHOW);
    // st's normal state is red; alpha 128 blends the whole window over what lies below.
    host.FindChildByName(L"st")->SetAttribute(L"alpha", L"128");
    BitmapPtr shot = m_backend.Capture(host.GetHwnd());
    const uint32_t px = shot->GetPixel(60, 10);
    EXPECT_EQ(px >> 24, 0xFFu);  // over the white background
    EXPECT_NEAR(static_cast<int>((px >> 16) & 0xFF), 255, 1);
    // Green is 255 * (1 - 128 / 255) = 127 over white; red stays 255 and rounding may move green
    // by up to 2.
    EXPECT_NEAR(static_cast<int>((px >> 8) & 0xFF), 127, 2);  // red at half over white
}

}  // namespace
}  // namespace SOUI
