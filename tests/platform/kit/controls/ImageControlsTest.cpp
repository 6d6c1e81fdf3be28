/*
 * Tests the image and icon controls against PNG resources built in memory. The fixture registers
 * solid and two-coloured images, plus a UIDEF whose skin splits one image into a two-state image
 * list. Each test then lays out a host and checks sizes, painted pixels, attribute errors and
 * frame selection.
 */
#include "platform/kit/controls/SIconWnd.h"
#include "platform/kit/controls/SImageWnd.h"
#include "tests/platform/kit/controls/ControlTestFixture.h"

namespace SOUI {
namespace {

constexpr uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kWhite = 0xFFFFFFFF;

class ImageControlTest : public ControlTest {
protected:
    ImageControlTest() {
        AddResource(L"PNG", L"red", MakeSolidPng(10, 10, kRed));
        AddResource(L"PNG", L"green", MakeSolidPng(10, 10, kGreen));
        AddResource(L"PNG", L"wide", MakeSolidPng(20, 10, kBlue));
        // The left five columns are red and the right five green. Split into two states, this
        // gives a red frame 0 and a green frame 1, each 5 x 10.
        AddResource(L"PNG", L"halves", MakeTestPng(10, 10, [](int x, int) { return x < 5 ? kRed : kGreen; }));
        AddResource(L"ICON_LOGO", L"16", MakeSolidPng(16, 16, kGreen));
        AddResource(L"UIDEF", L"init", R"(<uidef><skin>
            <imglist name="two" src="PNG:halves" states="2"/>
          </skin></uidef>)");
        m_app.AddResProvider(m_resources, L"UIDEF:init");
    }
};

TEST_F(ImageControlTest, ImageShowsASkinFrameOrAnImageWithItsAspect) {
    SEventLogHost& host = MakeHost(R"(<SOUI size="200,100"><root colorBkgnd="#FFFFFF">
        <img name="sk" pos="0,0" size="-1,-1" skin="two"/>
        <img name="pic" pos="20,0,60,40" src="PNG:wide"/>
        <icon name="ico" pos="140,0,180,40" src="ICON_LOGO:16"/>
        <icon name="small" pos="140,50,148,58" src="ICON_LOGO:16"/>
      </root></SOUI>)");
    // The skin's frame is 5 x 10: its size wraps the control.
    EXPECT_EQ(host.FindChildByName(L"sk")->GetWindowRect(), CRect(0, 0, 5, 10));
    // A 20 x 10 image in a 40 x 40 window: 40 x 20, centred vertically.
    struct Row {
        int x, y;
        uint32_t color;
    } rows[] = {{40, 5, kWhite},   {40, 15, kBlue},   {40, 35, kWhite},
                {160, 20, kGreen}, {145, 20, kWhite}, {144, 54, kGreen}};
    // The 16 x 16 icon in the 40 x 40 box is drawn at its own size and centred, spanning x 152 to
    // 168, so x 160 is green and x 145 is background white. In the 8 x 8 box it is shrunk to fill
    // the window.
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.x << "," << r.y);
        EXPECT_EQ(PixelAt(r.x, r.y), r.color);
    }
    EXPECT_EQ(host.FindChildByName2<SIconWnd>(L"small")->GetIconRect(), CRect(140, 50, 148, 58));
}

TEST_F(ImageControlTest, MissingImagesAreRejected) {
    MakeHost(
        R"(<SOUI size="100,50"><root><img name="pic" pos="0,0,10,10"/><icon name="ico" pos="0,0,10,10"/></root></SOUI>)");
    SImageWnd* pic = Find<SImageWnd>(L"pic");
    SIconWnd* ico = Find<SIconWnd>(L"ico");
    // An unknown resource, a source with no type prefix and a negative frame index each return
    // E_FAIL, and the controls stay without an image.
    EXPECT_EQ(pic->SetAttribute(L"src", L"PNG:nothing"), E_FAIL);
    EXPECT_EQ(ico->SetAttribute(L"src", L"no colon"), E_FAIL);
    EXPECT_EQ(pic->SetAttribute(L"iconIndex", L"-1"), E_FAIL);
    EXPECT_FALSE(pic->GetImage());
    EXPECT_FALSE(ico->GetIcon());
    // A valid source is still accepted after the failed ones.
    EXPECT_NE(pic->SetAttribute(L"src", L"PNG:red"), E_FAIL);
    EXPECT_TRUE(pic->GetImage());
}

TEST_F(ImageControlTest, IconIndexPicksTheSkinFrame) {
    MakeHost(
        R"(<SOUI size="100,50"><root colorBkgnd="#FFFFFF"><img name="sk" pos="0,0,10,10" skin="two"/></root></SOUI>)");
    SImageWnd* sk = Find<SImageWnd>(L"sk");
    EXPECT_EQ(PixelAt(5, 5), kRed);
    // Frame 1 is the green half of the halves image, so the pixel at (5, 5) follows the index.
    sk->SetIconIndex(1);
    EXPECT_EQ(sk->GetIconIndex(), 1);
    EXPECT_EQ(PixelAt(5, 5), kGreen);
    sk->SetIconIndex(0);
    EXPECT_EQ(PixelAt(5, 5), kRed);
    sk->SetIconIndex(7);  // past the last frame: the last one
    EXPECT_EQ(PixelAt(5, 5), kGreen);
}

}  // namespace
}  // namespace SOUI
