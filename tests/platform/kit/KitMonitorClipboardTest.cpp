/*
 * Checks monitor lookup and clipboard state without a real display. NearestMonitor picks the
 * monitor holding a point, or else the closest one. The headless backend reports monitors and
 * clipboard text that the test sets.
 */
#include "platform/kit/IKitBackend.h"
#include "platform/kit/SHeadlessBackend.h"

#include <gtest/gtest.h>

namespace SOUI {
namespace {

TEST(KitMonitorTest, TheMonitorHoldingThePointElseTheNearestOne) {
    // Rects are half open, so x 1919 is the first monitor's last column and 1920 the second's
    // first.
    const std::vector<CRect> monitors = {CRect(0, 0, 1920, 1080), CRect(1920, 0, 3200, 1024)};
    struct Row {
        const char* what;
        CPoint pt;
        CRect expected;
    } rows[] = {
        {"inside the first", CPoint(100, 100), monitors[0]},
        {"on the first's last column", CPoint(1919, 500), monitors[0]},
        {"on the second's first column", CPoint(1920, 500), monitors[1]},
        {"below the second", CPoint(2500, 1050), monitors[1]},
        {"left of everything", CPoint(-300, 2000), monitors[0]},
        {"right of everything", CPoint(5000, 10), monitors[1]},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(NearestMonitor(monitors, row.pt), row.expected);
    }
    // With no monitors the answer is an empty rect.
    EXPECT_TRUE(NearestMonitor({}, CPoint(1, 1)).IsRectEmpty());
}

TEST(KitMonitorTest, TheHeadlessMonitorsAreTheTestsToSet) {
    SHeadlessBackend backend;
    // Before any are set, the headless backend answers with a single 1920 by 1080 monitor, even
    // for a point far outside it.
    EXPECT_EQ(backend.GetMonitorRect(CPoint(5000, 5000)), CRect(0, 0, 1920, 1080));
    backend.SetMonitorRects({CRect(0, 0, 800, 600), CRect(800, 0, 1600, 600)});
    EXPECT_EQ(backend.GetMonitorRect(CPoint(900, 10)), CRect(800, 0, 1600, 600));
    // (10,700) lies below the first monitor, which is therefore the nearest.
    EXPECT_EQ(backend.GetMonitorRect(CPoint(10, 700)), CRect(0, 0, 800, 600));
}

TEST(KitClipboardSeenTest, TextOnTheClipboardIsSeenWithoutAsking) {
    SHeadlessBackend backend;
    EXPECT_FALSE(backend.HasClipboardText());
    backend.SetClipboardText(L"粘贴");
    EXPECT_TRUE(backend.HasClipboardText());
    // Setting empty text counts as having no text.
    backend.SetClipboardText(L"");
    EXPECT_FALSE(backend.HasClipboardText());
}

}  // namespace
}  // namespace SOUI
