#include "platform/kit/WindowPlacement.h"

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
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(CenteredPlacement(row.size, row.area, row.workArea, row.minSize, row.sizing), row.want);
    }
}

}  // namespace
}  // namespace SOUI
