#include "ui/kit/SGifPlayer.h"

#include <string>
#include <vector>

#include <pugixml.hpp>

#include "platform/win/UnicodeCodec.h"
#include "tests/support/CTempFolder.h"
#include "tests/support/StandInGif.h"
#include "tests/ui/kit/ProgramControlsFixture.h"
#include "ui/kit/SSkinGif.h"

namespace SOUI {
namespace {

// SolidGifFrame's colour argument indexes this palette: 1 gives the red frame, 2 the green one and
// 3 the blue one.
const std::vector<uint32_t> kPalette = {0xFFFFFF, 0xE02020, 0x20A040, 0x2040E0};

// Three 20 x 20 frames (red, green, blue) with the given delays.
std::string ThreeFrameGif(int d0, int d1, int d2) {
    // The delays are in GIF units of 10 ms, so the tests measure a delay of 5 as 50 ms.
    return MakeStandInGif(20, 20, kPalette,
                          {SolidGifFrame(20, 20, 1, d0), SolidGifFrame(20, 20, 2, d1), SolidGifFrame(20, 20, 3, d2)});
}

class GifPlayerTest : public ProgramControlTest {
protected:
    void LoadSkins(const std::string& skins) {
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_string(("<uidef><skin>" + skins + "</skin></uidef>").c_str()));
        m_app.LoadUiDefinition(doc.document_element());
    }
    // Places the player at 10,10 in a 100 x 60 host and adds the given attributes to its tag. The
    // result of Find is dereferenced without a check.
    SGifPlayer& MakePlayer(const std::string& attrs) {
        MakeHost(R"(<SOUI width="100" height="60"><root><gifplayer name="gif" pos="10,10" )" + attrs +
                 R"(/></root></SOUI>)");
        return *Find<SGifPlayer>(L"gif");
    }
    // The time until the player leaves the frame it shows, in ms (at most limit).
    int MsUntilNextFrame(SGifPlayer& player, int limit = 1000) {
        const int start = player.GetCurrentFrame();
        for (int ms = 10; ms <= limit; ms += 10) {
            m_backend.Advance(10);
            if (player.GetCurrentFrame() != start)
                return ms;
        }
        return -1;
    }
};

TEST_F(GifPlayerTest, EachFrameShowsForItsOwnDelay) {
    AddResource(L"GIF", L"anim", ThreeFrameGif(0, 5, 20));
    LoadSkins(R"(<gif name="anim" src="gif:anim"/>)");
    SGifPlayer& player = MakePlayer(R"(skin="anim")");
    ASSERT_TRUE(player.GetAniSkin());
    ASSERT_EQ(player.GetAniSkin()->GetFrameCount(), 3);
    EXPECT_TRUE(player.IsOnTimeline());
    struct Row {
        int frame, waitMs;
    } rows[] = {{0, 90}, {1, 50}, {2, 200}, {0, 90}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.frame);
        EXPECT_EQ(player.GetCurrentFrame(), r.frame);
        EXPECT_EQ(MsUntilNextFrame(player), r.waitMs);
    }
    // The frame shown is painted: frame 1 (green) now.
    EXPECT_EQ(PixelAt(20, 20) & 0xFFFFFF, 0x20A040u);
}

// A PNG source gives one frame with delay -1, so the player never joins the timeline and reports
// the image's 12 x 12 as its desired size.
TEST_F(GifPlayerTest, StillSkinIsDrawnButNeverTicks) {
    AddResource(L"PNG", L"dot", MakeSolidPng(12, 12, 0xFF2040E0));
    LoadSkins(R"(<gif name="still" src="PNG:dot"/>)");
    SGifPlayer& player = MakePlayer(R"(skin="still")");
    ASSERT_TRUE(player.GetAniSkin());
    EXPECT_EQ(player.GetAniSkin()->GetFrameCount(), 1);
    EXPECT_EQ(player.GetAniSkin()->GetFrameDelay(), -1);
    EXPECT_FALSE(player.IsOnTimeline());
    m_backend.Advance(500);
    EXPECT_EQ(player.GetCurrentFrame(), 0);
    EXPECT_EQ(PixelAt(15, 15), 0xFF2040E0u);
    EXPECT_EQ(player.GetDesiredSize(-1, -1), CSize(12, 12));
}

// With no type prefix, the GIF resource is chosen over a PNG of the same name. A source that does
// not exist still produces a skin, but one with 0 states.
TEST_F(GifPlayerTest, SourceWithoutTypeReadsGifResources) {
    AddResource(L"GIF", L"bare", ThreeFrameGif(3, 3, 3));
    AddResource(L"PNG", L"bare", MakeSolidPng(5, 5, 0xFF000000));
    LoadSkins(R"(<gif name="bare" src="bare"/><gif name="missing" src="nothing_here"/>)");
    SkinPtr bare = m_app.GetSkinPool().GetSkin(L"bare");
    auto* ani = dynamic_cast<SSkinAni*>(bare.get());
    ASSERT_TRUE(ani);
    EXPECT_EQ(ani->GetFrameCount(), 3);
    EXPECT_EQ(ani->GetSkinSize(), CSize(20, 20));
    SkinPtr missing = m_app.GetSkinPool().GetSkin(L"missing");
    ASSERT_TRUE(missing);  // accepted, without frames
    EXPECT_EQ(missing->GetStates(), 0);
}

TEST_F(GifPlayerTest, SkinAttributeRefusesUnknownAndIgnoresStillSkins) {
    AddResource(L"GIF", L"anim", ThreeFrameGif(2, 2, 2));
    AddSolidSkin(L"plain", 8, 8, 0xFF808080);
    LoadSkins(R"(<gif name="anim" src="gif:anim"/><skinani name="raw"/>)");
    EXPECT_FALSE(m_app.GetSkinPool().HasSkin(L"raw"));  // "skinani" makes no skin
    SGifPlayer& player = MakePlayer(R"(skin="anim")");
    // An unknown name fails. A still skin returns S_FALSE and leaves the three-frame skin in
    // place.
    EXPECT_EQ(player.SetAttribute(L"skin", L"nope"), E_FAIL);
    EXPECT_EQ(player.SetAttribute(L"skin", L"plain"), S_FALSE);
    ASSERT_TRUE(player.GetAniSkin());
    EXPECT_EQ(player.GetAniSkin()->GetFrameCount(), 3);
    // A new skin at run time starts again at frame 0.
    m_backend.Advance(30);
    EXPECT_EQ(player.GetCurrentFrame(), 1);
    EXPECT_EQ(player.SetAttribute(L"skin", L"anim"), S_OK);
    EXPECT_EQ(player.GetCurrentFrame(), 0);
}

// While hidden the player is off the timeline and stays on frame 0 through 100 ms. Shown again, it
// waits the full 20 ms of frame 0.
TEST_F(GifPlayerTest, HiddenOrDestroyedPlayerLeavesTheTimeline) {
    AddResource(L"GIF", L"anim", ThreeFrameGif(2, 2, 2));
    LoadSkins(R"(<gif name="anim" src="gif:anim"/>)");
    SGifPlayer& player = MakePlayer(R"(skin="anim")");
    ASSERT_TRUE(player.IsOnTimeline());
    player.SetVisible(false);
    EXPECT_FALSE(player.IsOnTimeline());
    m_backend.Advance(100);
    EXPECT_EQ(player.GetCurrentFrame(), 0);
    player.SetVisible(true);
    EXPECT_TRUE(player.IsOnTimeline());
    EXPECT_EQ(MsUntilNextFrame(player), 20);
    player.Destroy();
    m_backend.Advance(100);  // nothing ticks a destroyed player
}

TEST_F(GifPlayerTest, FramesAreComposedWithTheirDisposal) {
    // Frame 0 fills the screen red; frame 1 draws a green 10 x 10 square at the
    // top left and keeps the rest; frame 2 restores frame 1's area to the
    // background (transparent) before drawing a blue square at the bottom right.
    StandInGifFrame second;
    // The third frame copies the second's 10 x 10 size, delay and disposal 2, then moves to 10,10
    // and uses colour index 3.
    second.width = second.height = 10;
    second.indices.assign(100, 2);
    second.delay = 2;
    second.disposal = 2;
    StandInGifFrame third = second;
    third.left = third.top = 10;
    third.indices.assign(100, 3);
    StandInGifFrame first = SolidGifFrame(20, 20, 1, 2);
    first.disposal = 1;
    const std::string gif = MakeStandInGif(20, 20, kPalette, {first, second, third});
    SSkinGif skin;
    // Loading from memory and from a file both report three frames.
    ASSERT_EQ(skin.LoadFromMemory(gif.data(), gif.size()), 3);
    CTempFolder folder;
    ASSERT_TRUE(folder.WriteFile("a.gif", gif));
    SSkinGif fromFile;
    EXPECT_EQ(fromFile.LoadFromFile(platform::Utf8ToWide(folder.File("a.gif"))), 3);
    EXPECT_EQ(skin.GetFrameSize(), CSize(20, 20));
    struct Row {
        int frame, x, y;
        uint32_t rgb;  // 0: anything but green
    } rows[] = {{0, 5, 5, 0xE02020},   {1, 5, 5, 0x20A040},  {1, 15, 15, 0xE02020}, {1, 15, 5, 0xE02020},
                {2, 15, 15, 0x2040E0}, {2, 15, 5, 0xE02020}, {2, 5, 5, 0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.frame) + " " + std::to_string(r.x) + "," + std::to_string(r.y));
        BitmapPtr frame = skin.GetFrameBitmap(r.frame);
        ASSERT_TRUE(frame);
        ASSERT_EQ(frame->GetSize(), CSize(20, 20));
        const uint32_t px = frame->GetPixel(r.x, r.y);
        // Composed pixels come out opaque. A row with colour 0 only checks that frame 2 no longer
        // shows green at 5,5, where frame 1's square was disposed.
        if (r.rgb) {
            EXPECT_EQ(px, 0xFF000000u | r.rgb);
        } else {
            EXPECT_NE(px & 0xFFFFFF, 0x20A040u);
        }
    }
}

// The 150 percent copy reports a size of 20 × 1.5 = 30 but keeps the unscaled frame delay of 2.
TEST_F(GifPlayerTest, ScaledCopySharesTheFramesAndScalesItsSize) {
    AddResource(L"GIF", L"anim", ThreeFrameGif(2, 2, 2));
    LoadSkins(R"(<gif name="anim" src="gif:anim"/>)");
    SkinPtr scaled = m_app.GetSkinPool().GetSkin(L"anim", 150);
    auto* ani = dynamic_cast<SSkinAni*>(scaled.get());
    ASSERT_TRUE(ani);
    EXPECT_EQ(ani->GetScale(), 150);
    EXPECT_EQ(ani->GetFrameCount(), 3);
    EXPECT_EQ(ani->GetSkinSize(), CSize(30, 30));
    EXPECT_EQ(ani->GetFrameDelay(2), 2);
}

// The frames are decoded when first asked for, once for the skin and the copies made before.
TEST_F(GifPlayerTest, CopyMadeBeforeTheFirstFrameSharesTheDecodedFrames) {
    AddResource(L"GIF", L"anim", ThreeFrameGif(2, 2, 2));
    LoadSkins(R"(<gif name="anim" src="gif:anim"/>)");
    // The 200 percent copy is taken before the original, and both are taken before any frame is
    // decoded. Afterwards their frame bitmaps are the same objects.
    SkinPtr scaled = m_app.GetSkinPool().GetSkin(L"anim", 200);
    SkinPtr original = m_app.GetSkinPool().GetSkin(L"anim");
    auto* scaledAni = dynamic_cast<SSkinAni*>(scaled.get());
    auto* originalAni = dynamic_cast<SSkinAni*>(original.get());
    ASSERT_TRUE(scaledAni && originalAni);
    // Sizes first (from the file's header), then the frames themselves.
    EXPECT_EQ(originalAni->GetSkinSize(), CSize(20, 20));
    EXPECT_EQ(scaledAni->GetSkinSize(), CSize(40, 40));
    ASSERT_EQ(originalAni->GetFrameCount(), 3);
    ASSERT_EQ(scaledAni->GetFrameCount(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(scaledAni->GetFrameBitmap(i).get(), originalAni->GetFrameBitmap(i).get()) << i;
    EXPECT_EQ(originalAni->GetSkinSize(), CSize(20, 20));
    EXPECT_EQ(scaledAni->GetSkinSize(), CSize(40, 40));
}

// A GIF the decoder refuses has no size, whatever its header says.
TEST_F(GifPlayerTest, UndecodableGifHasNoFramesAndNoSize) {
    // 13 bytes is the 6-byte GIF signature plus the 7-byte logical screen descriptor, so a width
    // and height are present but there are no frames.
    std::string damaged = ThreeFrameGif(2, 2, 2).substr(0, 13);  // the header alone
    AddResource(L"GIF", L"header", damaged);
    LoadSkins(R"(<gif name="header" src="gif:header"/>)");
    SkinPtr skin = m_app.GetSkinPool().GetSkin(L"header");
    auto* ani = dynamic_cast<SSkinAni*>(skin.get());
    ASSERT_TRUE(ani);
    EXPECT_EQ(ani->GetFrameCount(), 0);
    EXPECT_EQ(ani->GetSkinSize(), CSize(0, 0));
}

// An invalid file and any APNG call return false. The valid file gives three frames, and its delay
// of 4 is measured as 40 ms.
TEST_F(GifPlayerTest, PlayCallsLoadGifFilesAndAlwaysFailApng) {
    CTempFolder folder;
    ASSERT_TRUE(folder.WriteFile("a.gif", ThreeFrameGif(4, 4, 4)));
    ASSERT_TRUE(folder.WriteFile("bad.gif", "GIF89a but nothing more"));
    SGifPlayer& player = MakePlayer("");
    EXPECT_FALSE(player.GetAniSkin());
    EXPECT_FALSE(player.PlayGifFile(platform::Utf8ToWide(folder.File("bad.gif"))));
    EXPECT_FALSE(player.PlayAPNGFile(platform::Utf8ToWide(folder.File("a.gif"))));
    EXPECT_TRUE(player.PlayGifFile(platform::Utf8ToWide(folder.File("a.gif"))));
    ASSERT_TRUE(player.GetAniSkin());
    EXPECT_EQ(player.GetAniSkin()->GetFrameCount(), 3);
    EXPECT_TRUE(player.IsOnTimeline());
    EXPECT_EQ(MsUntilNextFrame(player), 40);
}

}  // namespace
}  // namespace SOUI
