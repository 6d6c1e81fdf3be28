/*
 * Checks CKitBitmap's size limits, pixel copying with and without a source stride,
 * premultiplication of straight-alpha input, scaling and reference counting through BitmapPtr.
 * Pixels are 32-bit words with alpha in the top byte, read back with GetPixel, which returns 0
 * outside the bitmap.
 */
#include "platform/kit/render/CKitBitmap.h"

#include <gtest/gtest.h>

#include "TestImages.h"

namespace SOUI {
namespace {

using namespace kit_render_test;

TEST(CKitBitmapTest, RefusesImpossibleSizes) {
    struct Row {
        int width;
        int height;
        bool ok;
    } rows[] = {
        {1, 1, true},          {0, 5, false}, {5, 0, false}, {-1, 5, false}, {CKitBitmap::kMaxSide + 1, 1, false},
        {20000, 20000, false},  // over kMaxPixels
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.width) + "x" + std::to_string(row.height));
        // A refused size gives an empty pointer, so the pointer's truth value is compared with the
        // row's expectation.
        EXPECT_EQ(bool(CKitBitmap::Create(row.width, row.height)), row.ok);
    }
    const uint32_t px = 0;
    EXPECT_FALSE(CKitBitmap::CreateFromBits(nullptr, 1, 1));
    // The stride is in bytes: 4 bytes hold one pixel, but a row of width 2 needs 8, so the call
    // fails.
    EXPECT_FALSE(CKitBitmap::CreateFromBits(&px, 2, 1, 4));  // a stride shorter than a row
}

TEST(CKitBitmapTest, BitsRoundTripWithAndWithoutStride) {
    const std::vector<uint32_t> rows = {0x11223344u, 0x80402010u, 0xDEADBEEFu,  // third value: padding
                                        0xFF000000u, 0x00000000u, 0x12345678u};
    // A 12-byte stride means three words per source row, so the third word is skipped and row 1
    // starts at index 3 (0xFF000000).
    BitmapPtr bitmap = CKitBitmap::CreateFromBits(rows.data(), 2, 2, 12);
    ASSERT_TRUE(bitmap);
    // The stored copy is packed: its stride becomes width × 4 = 8 bytes, whatever the source
    // stride was.
    EXPECT_EQ(bitmap->GetStride(), 8);
    EXPECT_EQ(bitmap->GetSize(), CSize(2, 2));
    EXPECT_EQ(bitmap->GetPixel(0, 0), 0x11223344u);
    EXPECT_EQ(bitmap->GetPixel(1, 0), 0x80402010u);
    EXPECT_EQ(bitmap->GetPixel(0, 1), 0xFF000000u);
    EXPECT_EQ(bitmap->GetPixel(1, 1), 0x00000000u);
    // Coordinates outside the bitmap on either side read as 0 instead of failing.
    EXPECT_EQ(bitmap->GetPixel(2, 0), 0u);
    EXPECT_EQ(bitmap->GetPixel(-1, 0), 0u);
    // The whole picture is one block of width x height pixels.
    const uint32_t* bits = bitmap->GetBits();
    // Index 2 of the packed block is pixel 0,1, which shows the padding word was dropped.
    EXPECT_EQ(bits[2], 0xFF000000u);

    BitmapPtr copy = bitmap->Clone();
    // The original's block is changed in place, and MarkDirty is called after the write; the clone
    // taken before keeps 0x11223344, so Clone copied the pixels.
    bitmap->GetBits()[0] = 0;
    bitmap->MarkDirty();
    EXPECT_EQ(copy->GetPixel(0, 0), 0x11223344u);
    EXPECT_EQ(bitmap->GetPixel(0, 0), 0u);
}

TEST(CKitBitmapTest, StraightBitsArePremultiplied) {
    const uint32_t straight[] = {0x80FF0000u, 0x00FFFFFFu, 0xFF123456u, 0x40808080u};
    // Each channel is multiplied by alpha / 255: red 0xFF at alpha 0x80 becomes 0x80, grey 0x80 at
    // alpha 0x40 becomes 0x20, alpha 0 clears every channel and opaque pixels stay as they are.
    BitmapPtr bitmap = CKitBitmap::CreateFromStraightBits(straight, 4, 1);
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->GetPixel(0, 0), 0x80800000u);
    EXPECT_EQ(bitmap->GetPixel(1, 0), 0x00000000u);
    EXPECT_EQ(bitmap->GetPixel(2, 0), 0xFF123456u);
    EXPECT_EQ(bitmap->GetPixel(3, 0), 0x40202020u);
}

TEST(CKitBitmapTest, ScaleMakesANewBitmap) {
    const uint32_t px[] = {0xFFFF0000u, 0xFF0000FFu};
    BitmapPtr bitmap = CKitBitmap::CreateFromBits(px, 2, 1);
    // Doubling 2 × 1 to 4 × 2 with filter 0 turns each source pixel into a 2 × 2 block: columns
    // 0–1 are red and columns 2–3 blue.
    BitmapPtr scaled = bitmap->Scale(4, 2, 0);
    ASSERT_TRUE(scaled);
    EXPECT_EQ(scaled->GetSize(), CSize(4, 2));
    EXPECT_EQ(scaled->GetPixel(1, 1), 0xFFFF0000u);
    EXPECT_EQ(scaled->GetPixel(2, 0), 0xFF0000FFu);
    // A zero side in the requested size gives an empty pointer.
    EXPECT_FALSE(bitmap->Scale(0, 2, 0));
}

TEST(CKitBitmapTest, LastReferenceFreesTheBitmap) {
    BitmapPtr first = CKitBitmap::Create(1, 1);
    EXPECT_EQ(first->GetRefCount(), 1);
    BitmapPtr second = first;
    EXPECT_EQ(first->GetRefCount(), 2);
    // A move hands over the reference without counting it again, so the count stays 2 and the
    // source becomes empty.
    BitmapPtr moved = std::move(second);
    EXPECT_FALSE(second);
    EXPECT_EQ(first->GetRefCount(), 2);
    // Assigning null drops one reference.
    moved = nullptr;
    EXPECT_EQ(first->GetRefCount(), 1);
    first.reset();
    EXPECT_FALSE(first);
}

}  // namespace
}  // namespace SOUI
