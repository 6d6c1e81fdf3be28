/*
 * Exercises CKitRegion, a set of pixels built by combining rectangles, ellipses, rounded
 * rectangles and other regions in the RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF and RGN_COPY modes. Each
 * test builds a region, combines shapes into it, then checks membership with PtInRegion, bounds
 * with GetRgnBox and emptiness with IsEmpty. Rectangles are half-open, so 0,0,10,10 holds pixels 0
 * to 9 on each axis.
 */
#include "platform/kit/render/CKitRegion.h"

#include <gtest/gtest.h>

namespace SOUI {
namespace {

TEST(CKitRegionTest, CombinesRectanglesInEveryMode) {
    const CRect a(0, 0, 10, 10);
    const CRect b(5, 5, 15, 15);
    // Each row starts from a and combines b in its mode; box is the expected GetRgnBox, and inside
    // and outside list points that must and must not belong to the result.
    struct Row {
        const char* name;
        int mode;
        CRect box;
        std::vector<CPoint> inside;
        std::vector<CPoint> outside;
    } rows[] = {
        {"and", RGN_AND, CRect(5, 5, 10, 10), {{5, 5}, {9, 9}}, {{4, 4}, {10, 10}}},
        {"or", RGN_OR, CRect(0, 0, 15, 15), {{0, 0}, {14, 14}, {7, 7}}, {{14, 0}, {0, 14}}},
        {"xor", RGN_XOR, CRect(0, 0, 15, 15), {{0, 0}, {14, 14}}, {{7, 7}, {14, 0}}},
        {"diff", RGN_DIFF, CRect(0, 0, 10, 10), {{0, 0}, {9, 4}}, {{7, 7}, {12, 12}}},
        {"copy", RGN_COPY, b, {{5, 5}, {14, 14}}, {{0, 0}, {4, 4}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RegionPtr region = CKitRegion::CreateRect(a);
        region->CombineRect(b, row.mode);
        // For XOR the box still spans both squares although the overlap 5..9 is removed; for OR,
        // points such as 14,0 lie in the box yet in neither square.
        EXPECT_EQ(region->GetRgnBox(), row.box);
        for (CPoint p : row.inside)
            EXPECT_TRUE(region->PtInRegion(p)) << p.x << "," << p.y;
        for (CPoint p : row.outside)
            EXPECT_FALSE(region->PtInRegion(p)) << p.x << "," << p.y;
    }
}

TEST(CKitRegionTest, EmptyAndDisjointRegions) {
    RegionPtr region = CKitRegion::Create();
    EXPECT_TRUE(region->IsEmpty());
    EXPECT_EQ(region->GetRgnBox(), CRect());
    region->CombineRect(CRect(0, 0, 4, 4), RGN_OR);
    region->CombineRect(CRect(10, 0, 14, 4), RGN_OR);
    // Two separate squares stay two rectangles instead of merging into their common bounding box.
    EXPECT_EQ(region->GetRects().size(), 2u);
    // RectInRegion is true when any pixel overlaps the region: 3,3–11,4 touches pixel 3,3 of the
    // first square and 10,3 of the second.
    EXPECT_TRUE(region->RectInRegion(CRect(3, 3, 11, 4)));
    // Columns 5 to 8 lie in the gap between the squares, so nothing is touched.
    EXPECT_FALSE(region->RectInRegion(CRect(5, 0, 9, 4)));
    // An AND with a rectangle far away leaves no pixel.
    region->CombineRect(CRect(20, 20, 30, 30), RGN_AND);
    EXPECT_TRUE(region->IsEmpty());
    // RGN_COPY drops the region's current contents and takes the normalised rectangle.
    region->CombineRect(CRect(5, 5, 2, 2), RGN_COPY);  // reversed corners are put right
    EXPECT_EQ(region->GetRgnBox(), CRect(2, 2, 5, 5));
    region->Clear();
    EXPECT_TRUE(region->IsEmpty());
}

TEST(CKitRegionTest, EllipseAndRoundRectKeepPixelsWhoseCentresAreInside) {
    RegionPtr circle = CKitRegion::CreateRect(CRect(0, 0, 20, 20));
    circle->CombineEllipse(CRect(0, 0, 20, 20), RGN_AND);
    EXPECT_TRUE(circle->PtInRegion({10, 10}));
    // Pixel 0,9 has its centre at 0.5,9.5, which is 9.5 and 0.5 from the circle's centre 10,10:
    // 90.25 + 0.25 = 90.5 is under the radius squared, 100, so it is kept.
    EXPECT_TRUE(circle->PtInRegion({0, 9}));  // the widest row reaches the edge
    EXPECT_FALSE(circle->PtInRegion({0, 0}));
    EXPECT_FALSE(circle->PtInRegion({19, 19}));
    // The centre 2.5,2.5 gives 56.25 + 56.25 = 112.5, over 100, so the pixel is dropped.
    EXPECT_FALSE(circle->PtInRegion({2, 2}));
    EXPECT_EQ(circle->GetRgnBox(), CRect(0, 0, 20, 20));

    RegionPtr round = CKitRegion::Create();
    // The corners of 0,0–30,10 are cut: 0,0 and 29,9 fall outside, while 4,0 on the top edge and
    // 25,9 on the bottom edge stay.
    round->CombineRoundRect(CRect(0, 0, 30, 10), CSize(4, 4), RGN_COPY);
    EXPECT_FALSE(round->PtInRegion({0, 0}));
    EXPECT_TRUE(round->PtInRegion({4, 0}));
    EXPECT_TRUE(round->PtInRegion({0, 5}));
    EXPECT_FALSE(round->PtInRegion({29, 9}));
    EXPECT_TRUE(round->PtInRegion({25, 9}));
}

TEST(CKitRegionTest, ShapesCombineInEveryModeAsPixels) {
    // A square with a circular hole, then the hole filled back.
    RegionPtr region = CKitRegion::CreateRect(CRect(0, 0, 20, 20));
    // Removing the inner circle leaves a ring: the corner 0,0 stays and the centre 10,10 goes.
    region->CombineEllipse(CRect(5, 5, 15, 15), RGN_DIFF);
    EXPECT_TRUE(region->PtInRegion({0, 0}));
    EXPECT_FALSE(region->PtInRegion({10, 10}));
    EXPECT_FALSE(region->IsEmpty());
    region->CombineEllipse(CRect(5, 5, 15, 15), RGN_OR);
    EXPECT_TRUE(region->PtInRegion({10, 10}));
    // After the OR the square is whole again, so an XOR with its inscribed circle removes every
    // pixel the circle covers.
    region->CombineEllipse(CRect(0, 0, 20, 20), RGN_XOR);  // only the corners stay
    EXPECT_TRUE(region->PtInRegion({0, 0}));
    EXPECT_FALSE(region->PtInRegion({10, 10}));

    // Regions combine with regions that hold shapes.
    RegionPtr circle = CKitRegion::CreateRect(CRect(0, 0, 20, 20));
    circle->CombineEllipse(CRect(0, 0, 20, 20), RGN_AND);
    RegionPtr band = CKitRegion::CreateRect(CRect(0, 8, 20, 12));
    // The band covers rows 8 to 11; 1,9 has its centre 8.5 and 0.5 from the circle's centre, 72.5
    // under 100, so it stays, while 10,5 lies above the band.
    band->CombineRegion(*circle, RGN_AND);
    EXPECT_TRUE(band->PtInRegion({1, 9}));
    EXPECT_FALSE(band->PtInRegion({10, 5}));
    // An OR with the circle adds the circle's pixels outside the band, such as 10,5.
    band->CombineRegion(*circle, RGN_OR);
    EXPECT_TRUE(band->PtInRegion({10, 5}));
    // The same region is both the target and the source, and subtracting it from itself must still
    // leave it empty.
    band->CombineRegion(*band, RGN_DIFF);  // with itself
    EXPECT_TRUE(band->IsEmpty());
}

TEST(CKitRegionTest, OffsetAndCloneAreIndependent) {
    RegionPtr region = CKitRegion::CreateRect(CRect(0, 0, 10, 10));
    region->CombineEllipse(CRect(0, 0, 10, 10), RGN_AND);
    RegionPtr copy = region->Clone();
    // The offset moves every pixel of the ellipse shape by 100,50, while the clone taken before
    // stays where it was.
    region->Offset(100, 50);
    EXPECT_TRUE(region->PtInRegion({105, 55}));
    EXPECT_FALSE(region->PtInRegion({5, 5}));
    EXPECT_TRUE(copy->PtInRegion({5, 5}));
    EXPECT_EQ(region->GetRgnBox(), CRect(100, 50, 110, 60));
}

}  // namespace
}  // namespace SOUI
