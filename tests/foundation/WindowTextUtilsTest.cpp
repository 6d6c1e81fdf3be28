/*
 * Tests the window text helpers against FixedWidthMeasurer, whose widths are plain sums, so every
 * expected truncation can be worked out by hand. ScaleByPercent, MeasureWindowText and both
 * ellipsizing functions are checked for text that fits, text that is cut, and cases where
 * measuring is impossible.
 */
#include "foundation/WindowTextUtils.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/foundation/FoundationTestUtil.h"

namespace {

using foundationtest::Narrow;

// Every character is 10 pixels wide ('W' 40) and 16 high; the client area offers availableWidth.
class FixedWidthMeasurer : public ITextMeasurer {
public:
    // Counts every call, failing ones included. When broken, it reports failure without touching
    // size.
    bool Measure(const std::wstring& text, TextSize& size) override {
        ++calls;
        if (broken)
            return false;
        size.width = 0;
        for (wchar_t c : text)
            size.width += c == L'W' ? 40 : 10;
        size.height = 16;
        return true;
    }
    // Used by callers that pass a width of 0 to get the client area.
    int GetAvailableWidth() override { return availableWidth; }

    int availableWidth = 0;
    bool broken = false;
    int calls = 0;
};

}  // namespace

TEST(WindowTextUtils, ScaleByPercent) {
    const struct {
        int value, percent, expected;
    } rows[] = {
        {15, 150, 23}, {7, 125, 9}, {1, 150, 2}, {0, 150, 0}, {37, 100, 37}, {10, 0, 0}, {-3, 150, -4}, {3, 175, 5},
    };
    // Halves round upward: 15 at 150% is 22.5 and gives 23, -3 at 150% is -4.5 and gives -4, and 3
    // at 175% is 5.25 and gives 5.
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.value) + " at " + std::to_string(row.percent));
        EXPECT_EQ(ScaleByPercent(row.value, row.percent), row.expected);
    }
}

TEST(WindowTextUtils, MeasureWindowText) {
    FixedWidthMeasurer window;
    TextSize size = MeasureWindowText(&window, L"abcd");
    EXPECT_EQ(size.width, 40);
    EXPECT_EQ(size.height, 16);
    // Empty text yields a zero size, not the 16-pixel line height.
    size = MeasureWindowText(&window, L"");
    EXPECT_EQ(size.width, 0);
    EXPECT_EQ(size.height, 0);
    // A null measurer and a failing one both give a zero size.
    size = MeasureWindowText(nullptr, L"abcd");
    EXPECT_EQ(size.width, 0);
    window.broken = true;
    size = MeasureWindowText(&window, L"abcd");
    EXPECT_EQ(size.width, 0);
    EXPECT_EQ(size.height, 0);
}

TEST(WindowTextUtils, EllipsizeTextEnd) {
    const struct {
        std::wstring text;
        int width;
        std::wstring expected;
    } rows[] = {
        {L"short", 60, L"short"},      // 50 < 60: fits
        {L"exactly", 70, L"exac..."},  // 70 reaches the width: the prefix is "exactl"
        {L"a long file name", 100, L"a long ..."},
        {L"abcdefghij", 30, L""},  // prefix "ab", but neither "ab..." nor "a..." fits
        {L"Wxyz", 35, L"..."},     // not even "W" is narrower: the dots alone
        {L"Wxyz", 25, L""},        // ... and they do not fit either
        {L"", 10, L""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(Narrow(row.text) + " in " + std::to_string(row.width));
        // Each row gets a fresh measurer, so no state carries over between rows.
        FixedWidthMeasurer window;
        EXPECT_EQ(EllipsizeTextEnd(&window, row.text, row.width), row.expected);
    }
}

TEST(WindowTextUtils, EllipsizeTextEndUsesTheClientWidthAndGivesUpWithoutMeasuring) {
    FixedWidthMeasurer window;
    window.availableWidth = 60;
    // Width 0 takes the client width of 60, and "abc..." fills it exactly at 6 x 10.
    EXPECT_EQ(EllipsizeTextEnd(&window, L"abcdefghij", 0), L"abc...");
    window.broken = true;
    // Without a working measurer the text comes back whole rather than cut.
    EXPECT_EQ(EllipsizeTextEnd(&window, L"abcdefghij", 20), L"abcdefghij");
    EXPECT_EQ(EllipsizeTextEnd(nullptr, L"abcdefghij", 20), L"abcdefghij");
}

TEST(WindowTextUtils, EllipsizeTextMiddle) {
    const struct {
        std::wstring text;
        int width;
        std::wstring expected;
    } rows[] = {
        {L"short", 60, L"short"},
        {L"abcdefghij", 100, L"abc...hij"},  // not narrower: half = 35, three characters each side
        {L"abcdefghij", 75, L"ab...ij"},     // half = 22
        {L"abcdefghij", 30, L"..."},         // half = 0
        {L"abcdefghij", 29, L""},            // narrower than "..."
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(Narrow(row.text) + " in " + std::to_string(row.width));
        FixedWidthMeasurer window;
        // Per the row notes, half is (width - 30) / 2, the room for each side once the 30-pixel
        // dots are placed. At 75 that is 22, so two 10-pixel characters fit on each side.
        EXPECT_EQ(EllipsizeTextMiddle(row.text, &window, row.width), row.expected);
    }
    FixedWidthMeasurer window;
    window.availableWidth = 20;
    EXPECT_EQ(EllipsizeTextMiddle(L"abcdefghij", &window, 0), L"");  // empty width: the client area
    window.availableWidth = 50;
    // A client width of 50 leaves half = 10, one character per side. At 20 not even the dots fit,
    // so the result is empty.
    EXPECT_EQ(EllipsizeTextMiddle(L"abcdefghij", &window, 0), L"a...j");
}
