/*
 * Checks the DPI helpers as plain functions: turning dots per inch into a kit scale, comparing
 * file versions and scaling a rectangle about its centre. It then checks how a kit window reacts
 * to WM_DPICHANGED and to WM_INITDIALOG on a scaled monitor. The window tests send the message,
 * then read the window's scale, its native rectangle and the back end's record of that rectangle.
 */
#include "tests/ui/kit/UiKitTestFixture.h"
#include "ui/kit/DpiScale.h"
#include "ui/kit/SDlgBaseWnd.h"

namespace SOUI {
namespace {

// 96 gives 100. Values between the steps fall to the lower step (119 to 100, 143 to 125). 72 still
// gives 100, and 480 is held at 300.
TEST(DpiScaleTest, DotsPerInchAreNormalisedToTheKitsSteps) {
    struct Row {
        int dpi;
        int scale;
    } rows[] = {{72, 100},  {96, 100},  {106, 100}, {119, 100}, {120, 125}, {143, 125}, {144, 150},
                {168, 175}, {192, 200}, {216, 225}, {240, 250}, {264, 275}, {288, 300}, {480, 300}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.dpi);
        EXPECT_EQ(NormalizeScale(ScaleFromDpi(r.dpi)), r.scale);
    }
}

// Only major, minor and build take part, compared in that order. No fourth part is passed, so
// 10.0.19045 counts as reached. A zeroed version passes only 0.0.0.
TEST(DpiScaleTest, VersionsCompareMajorMinorAndBuild) {
    const FileVersion win10{10, 0, 19045, 3000};
    struct Row {
        uint16_t major, minor, build;
        bool atLeast;
    } rows[] = {{6, 1, 7600, true},   {6, 3, 0, true},       {10, 0, 14955, true},
                {10, 0, 19045, true}, {10, 0, 19046, false}, {10, 1, 0, false},
                {11, 0, 0, false},    {0, 0, 0, true},       {10, 0, 65535, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.major) + "." + std::to_string(r.minor) + "." + std::to_string(r.build));
        EXPECT_EQ(IsVersionAtLeast(win10, r.major, r.minor, r.build), r.atLeast);
    }
    EXPECT_TRUE(IsVersionAtLeast(FileVersion{}, 0, 0, 0));
    EXPECT_FALSE(IsVersionAtLeast(FileVersion{}, 6, 1, 7600));
}

// The centre stays put. At 150 percent, 400 x 300 about 300,250 becomes 0 to 600 across and 25 to
// 475 down. At 125 percent, 334 x 204 becomes 417 x 255.
TEST(DpiScaleTest, RectanglesScaleAroundTheirCentreWithoutTruncatingTheFactor) {
    struct Row {
        CRect rect;
        int scale;
        CRect expected;
    } rows[] = {
        {CRect(100, 100, 500, 400), 100, CRect(100, 100, 500, 400)},
        {CRect(100, 100, 500, 400), 150, CRect(0, 25, 600, 475)},  // 400 x 300 becomes 600 x 450, not 400 x 300
        {CRect(0, 0, 334, 204), 125, CRect(-41, -25, 376, 230)},
        {CRect(10, 10, 11, 11), 300, CRect(9, 9, 12, 12)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.scale);
        EXPECT_EQ(ScaleRectAroundCenter(r.rect, r.scale), r.expected);
    }
}

class DpiWindowTest : public UiKitTest {};

// Rows run in order on one window. When the scale changes, the window moves to the suggested
// corner, 70,80, but its size comes from the layout at the new scale, not from the 1 x 1
// suggestion.
TEST_F(DpiWindowTest, ADpiChangeRelaysTheWindowOutAtTheNewScale) {
    SDlgBaseWnd wnd(L"LAYOUT:wnd_owner");
    ASSERT_NE(wnd.Create(nullptr, 50, 60), nullptr);
    ASSERT_EQ(wnd.GetNativeRect(), CRect(50, 60, 450, 360));

    struct Row {
        int dpi;
        int scale;
        CSize size;
    } rows[] = {
        {106, 100, CSize(400, 300)},  // 110 percent is normalised to 100: nothing changes
        {144, 150, CSize(600, 450)},
        {120, 125, CSize(500, 375)},
        {96, 100, CSize(400, 300)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.dpi);
        CRect suggested(70, 80, 71, 81);
        ::SendMessageW(wnd.GetHwnd(), WM_DPICHANGED, MakeWParam(r.dpi, r.dpi), reinterpret_cast<LPARAM>(&suggested));
        EXPECT_EQ(wnd.GetScale(), r.scale);
        const CRect now = wnd.GetNativeRect();
        EXPECT_EQ(now.Size(), r.size);
        // The 106 row leaves the scale at 100, as it was, so its position is not checked. The 96
        // row comes back from 125, so its position is checked.
        if (r.scale != 100 || r.dpi == 96)
            EXPECT_EQ(now.TopLeft(), CPoint(70, 80));
        EXPECT_EQ(m_backend.GetRect(wnd.GetHwnd()), now);
    }
}

// The 200 x 100 window and the 250 x 125 suggestion are both below the scaled minimum, so the
// minimum decides the size.
TEST_F(DpiWindowTest, TheMinimumSizeAtTheNewScaleWins) {
    SDlgBaseWnd wnd(L"LAYOUT:wnd_owner");  // 400 x 300, minsize 300 x 260
    ASSERT_NE(wnd.Create(nullptr, 0, 0), nullptr);
    wnd.MoveWindow(CRect(0, 0, 200, 100));
    CRect suggested(0, 0, 250, 125);
    ::SendMessageW(wnd.GetHwnd(), WM_DPICHANGED, MakeWParam(120, 120), reinterpret_cast<LPARAM>(&suggested));
    EXPECT_EQ(wnd.GetScale(), 125);
    EXPECT_EQ(wnd.GetNativeRect().Size(), CSize(375, 325));  // the minimum 300 x 260 at 125 percent
}

// Fixed: at 150 percent, 600 x 450 placed at the suggested corner 300,200 would end at 900,650, so
// it is shifted to 100,50. Resizable: at 200 percent the minimum's height, 520, exceeds 500, while
// at 175 percent 525 x 455 fits.
TEST_F(DpiWindowTest, AtTheNewScaleTheWindowIsFittedToItsWorkArea) {
    // 400 x 300 (minimum 300 x 260) would be 800 x 600 (minimum 600 x 520) at 200 percent, on a
    // monitor whose work area is 700 x 500 and which suggests the corner 300,200.
    const struct {
        const wchar_t* resizable;
        int scale;
        CRect want;
        CSize min;
    } rows[] = {
        // Fixed: 150 percent, the largest at which its size fits; moved to end inside the work area.
        {L"0", 150, CRect(100, 50, 700, 500), CSize(450, 390)},
        // Resizable: 175 percent, at which its minimum fits; shrunk to the work area.
        {L"1", 175, CRect(0, 0, 700, 500), CSize(525, 455)},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.scale);
        m_backend.SetWorkArea(CRect(0, 0, 700, 500));
        SDlgBaseWnd wnd(L"LAYOUT:wnd_owner");
        ASSERT_NE(wnd.Create(nullptr, 0, 0), nullptr);
        EXPECT_NE(wnd.SetAttribute(L"resizable", r.resizable), E_FAIL);
        CRect suggested(300, 200, 301, 201);
        ::SendMessageW(wnd.GetHwnd(), WM_DPICHANGED, MakeWParam(192, 192), reinterpret_cast<LPARAM>(&suggested));
        EXPECT_EQ(wnd.GetScale(), r.scale);
        EXPECT_EQ(wnd.GetNativeRect(), r.want);
        EXPECT_EQ(m_backend.GetRect(wnd.GetHwnd()), r.want);
        EXPECT_EQ(m_backend.GetMinSize(wnd.GetHwnd()), r.min);
    }
}

// 400 x 300 at 100,100 has its centre at 300,250; at 150 percent, 600 x 450 about that point gives
// 0,25 to 600,475.
TEST_F(DpiWindowTest, AWindowOnA150PercentMonitorOpensCentredAtOneAndAHalfItsSize) {
    SDlgBaseWnd wnd(L"LAYOUT:wnd_owner");
    ASSERT_NE(wnd.Create(nullptr, 100, 100), nullptr);
    ASSERT_EQ(wnd.GetScale(), 100);
    m_backend.SetScale(150);  // the monitor's scale as the window initialises
    ::SendMessageW(wnd.GetHwnd(), WM_INITDIALOG, 0, 0);
    EXPECT_EQ(wnd.GetScale(), 150);
    EXPECT_EQ(wnd.GetNativeRect(), CRect(0, 25, 600, 475));
    // The tree was laid out again: the root fills the larger window.
    EXPECT_EQ(wnd.GetWindowRect().Size(), CSize(600, 450));
}

TEST_F(DpiWindowTest, WithPixelsAsTheLayoutUnitTheWindowKeepsItsScale) {
    SDlgBaseWnd wnd(L"LAYOUT:wnd_owner");
    ASSERT_NE(wnd.Create(nullptr, 0, 0), nullptr);
    // The default unit is global, so it is set back to Dp right after the message, before any
    // check can fail.
    SLayoutSize::SetDefaultUnit(LayoutUnit::Px);
    CRect suggested(0, 0, 1, 1);
    ::SendMessageW(wnd.GetHwnd(), WM_DPICHANGED, MakeWParam(144, 144), reinterpret_cast<LPARAM>(&suggested));
    SLayoutSize::SetDefaultUnit(LayoutUnit::Dp);
    EXPECT_EQ(wnd.GetScale(), 100);
    EXPECT_EQ(wnd.GetNativeRect().Size(), CSize(400, 300));
}

}  // namespace
}  // namespace SOUI
