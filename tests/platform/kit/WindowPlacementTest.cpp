/*
 * Tests the placement arithmetic. CenteredPlacement centres a size on an area and then keeps it on
 * the work area; MinSizeOnWorkArea caps a minimum size at the work area; FittedPlacement grows a
 * requested rectangle to its minimum and moves it onto the work area; ScaleFittingWorkArea lowers
 * a scale until the size a window needs fits. A resizable window may shrink to the work area but
 * never below its minimum, while a fixed one keeps its size with its top-left corner on the work
 * area. An empty work area turns the fitting off.
 */
#include "platform/kit/WindowPlacement.h"

#include <string>

#include <gtest/gtest.h>

namespace SOUI {
namespace {

TEST(WindowPlacementTest, ACentredWindowFitsItsWorkAreaAndKeepsItsCornerOnIt) {
    const CRect screen(0, 0, 1280, 1024);
    const CRect panelled(0, 30, 1280, 1024);  // a panel above
    const CRect second(-1280, 0, 0, 1024);    // a monitor left of the primary one
    const CSize none;
    struct Row {
        const char* name;
        CSize size;
        CRect area, workArea;
        CSize minSize;
        Sizing sizing;
        CRect want;
    };
    // 1000 x 600 centred on 1280 x 1024 starts at (1280 - 1000) / 2 = 140 and (1024 - 600) / 2 =
    // 212.
    const Row rows[] = {
        {"fits: centred", CSize(1000, 600), screen, screen, none, Sizing::Resizable, CRect(140, 212, 1140, 812)},
        {"just fits", CSize(1280, 1024), screen, screen, none, Sizing::Resizable, screen},
        {"one pixel too wide: shrunk", CSize(1281, 600), screen, screen, none, Sizing::Resizable,
         CRect(0, 212, 1280, 812)},
        {"larger both ways: the work area", CSize(1551, 1025), panelled, panelled, none, Sizing::Resizable, panelled},
        {"not below its minimum, corner on the work area", CSize(1551, 1025), panelled, panelled, CSize(1530, 1005),
         Sizing::Resizable, CRect(0, 30, 1530, 1035)},
        {"minimum under the work area: the work area", CSize(1551, 1025), screen, screen, CSize(1000, 600),
         Sizing::Resizable, screen},
        {"fixed size: kept, corner on the work area", CSize(1551, 1025), screen, screen, none, Sizing::Fixed,
         CRect(0, 0, 1551, 1025)},
        {"over a small owner at the corner: not off the screen", CSize(400, 300), CRect(0, 0, 200, 100), screen, none,
         Sizing::Fixed, CRect(0, 0, 400, 300)},
        {"over an owner: centred on it", CSize(400, 300), CRect(300, 200, 900, 700), screen, none, Sizing::Fixed,
         CRect(400, 300, 800, 600)},
        {"on a monitor at negative x: stays there", CSize(400, 300), CRect(-1000, 100, -400, 700), second, none,
         Sizing::Fixed, CRect(-900, 250, -500, 550)},
        {"larger than that monitor: its corner", CSize(1500, 300), second, second, none, Sizing::Fixed,
         CRect(-1280, 362, 220, 662)},
        {"no work area: centred as it is", CSize(400, 300), CRect(0, 0, 200, 100), CRect(), none, Sizing::Resizable,
         CRect(-100, -100, 300, 200)},
    };
    // One pixel too wide is shrunk to 1280 yet keeps its centred top of 212; with a minimum of
    // 1530 x 1005 on the 1280 x 994 panelled area, the window stays at that minimum with its
    // corner at 0, 30.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Centring 400 x 300 on the owner 0..200 by 0..100 gives -100, -100, which the work area
        // moves to 0, 0, and which stands when there is no work area; on the left monitor, 1500 is
        // wider than 1280, so left is -1280 and top is (1024 - 300) / 2 = 362.
        EXPECT_EQ(CenteredPlacement(row.size, row.area, row.workArea, row.minSize, row.sizing), row.want);
    }
}

TEST(WindowPlacementTest, AMinimumLargerThanTheWorkAreaIsCappedAtIt) {
    const CRect panelled(0, 30, 1280, 1024);
    const struct {
        const char* name;
        CSize minSize;
        CRect workArea;
        CSize want;
    } rows[] = {
        {"smaller: kept", CSize(1020, 670), panelled, CSize(1020, 670)},
        {"wider: the work area's width", CSize(1530, 670), panelled, CSize(1280, 670)},
        {"taller: the work area's height", CSize(1020, 1005), panelled, CSize(1020, 994)},
        {"both", CSize(1530, 1005), panelled, CSize(1280, 994)},
        {"no work area: kept", CSize(1530, 1005), CRect(), CSize(1530, 1005)},
    };
    // The panelled area is 1280 x 994, so a height of 1005 becomes 994 and a width of 1530 becomes
    // 1280, each capped on its own.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(MinSizeOnWorkArea(row.minSize, row.workArea), row.want);
    }
}

TEST(WindowPlacementTest, AWindowMovedToAPlaceIsGrownToItsMinimumAndKeptOnTheWorkArea) {
    const CRect screen(0, 0, 1280, 1024);
    const CRect second(1280, 0, 3200, 1080);  // a larger monitor right of the primary one
    const CSize none;
    const struct {
        const char* name;
        CRect wanted, workArea;
        CSize minSize;
        Sizing sizing;
        CRect want;
    } rows[] = {
        {"inside: as asked", CRect(100, 100, 900, 700), screen, none, Sizing::Resizable, CRect(100, 100, 900, 700)},
        {"below its minimum: grown from its corner", CRect(100, 100, 500, 400), screen, CSize(600, 400),
         Sizing::Resizable, CRect(100, 100, 700, 500)},
        {"past the right edge: moved left", CRect(1000, 100, 1600, 500), screen, none, Sizing::Fixed,
         CRect(680, 100, 1280, 500)},
        {"past the bottom: moved up", CRect(100, 900, 500, 1200), screen, none, Sizing::Fixed,
         CRect(100, 724, 500, 1024)},
        {"grown at 150 percent past the screen: shrunk to it", CRect(200, 100, 1730, 1105), screen, CSize(1280, 1005),
         Sizing::Resizable, CRect(0, 19, 1280, 1024)},
        {"fixed and wider: its corner on the work area", CRect(200, 100, 1730, 1105), screen, none, Sizing::Fixed,
         CRect(0, 19, 1530, 1024)},
        {"left of the monitor: moved onto it", CRect(1000, 100, 1600, 500), second, none, Sizing::Fixed,
         CRect(1280, 100, 1880, 500)},
        {"no work area: only grown", CRect(-50, -50, 100, 100), CRect(), CSize(200, 200), Sizing::Resizable,
         CRect(-50, -50, 150, 150)},
    };
    // A window 600 wide at 1000 ends at 1600, so it moves left to 1280 - 600 = 680; one 300 high
    // moves up to 1024 - 300 = 724.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // At 150 percent the window is 1530 x 1005 at 200, 100: resizable, it shrinks to 1280 wide
        // and its bottom of 1105 moves it up to 1024 - 1005 = 19; fixed, it keeps 1530 with its
        // left at 0.
        EXPECT_EQ(FittedPlacement(row.wanted, row.workArea, row.minSize, row.sizing), row.want);
    }
}

TEST(WindowPlacementTest, TheScaleStepsDownUntilTheWindowFitsItsWorkArea) {
    // A window needing 1020 x 670 at 100 percent, in whole pixels.
    const auto needed = [](int scale) { return CSize(1020 * scale / 100, 670 * scale / 100); };
    // needed rounds down to whole pixels: 1020 * 125 / 100 = 1275 and 670 * 125 / 100 = 837.
    const struct {
        int scale;
        CRect workArea;
        int want;
    } rows[] = {
        {150, CRect(0, 0, 1920, 1040), 150},  // 1530 x 1005 fits
        {150, CRect(0, 0, 1280, 1024), 125},  // 1275 x 837
        {200, CRect(0, 0, 1280, 1024), 125},
        {175, CRect(0, 0, 1366, 728), 100},  // 1275 x 837 is too tall for 728
        {150, CRect(0, 0, 800, 600), 100},   // nothing fits: 100
        {100, CRect(0, 0, 800, 600), 100},
        {160, CRect(0, 0, 3840, 2160), 150},  // the monitor's scale as a step
        {300, CRect(), 300},                  // no work area: as it is
    };
    // On 1280 x 1024, 150 needs 1530 wide, too much, so 125 is chosen, and starting from 200 lands
    // on the same step; on 3840 x 2160 a scale of 160 needs only 1632 x 1072, yet the expected
    // answer is 150.
    for (const auto& r : rows) {
        SCOPED_TRACE(std::to_string(r.scale) + " on " + std::to_string(r.workArea.Width()));
        EXPECT_EQ(ScaleFittingWorkArea(r.scale, r.workArea, needed), r.want);
    }
}

}  // namespace
}  // namespace SOUI
