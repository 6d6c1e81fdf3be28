/*
 * Checks two text helpers without a window: the cut that keeps text within a limit of plain
 * characters, and the labels shown for the volume and speed sliders. Each test walks a table of
 * rows under SCOPED_TRACE. The label test runs its table twice, once under the default locale and
 * once under a decimal-comma one.
 */
#include <cstdio>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/CScopedCommaLocale.h"
#include "tests/ui/main/RepeatedText.h"
#include "ui/main/text/PlainTextLimit.h"
#include "ui/main/text/SettingLabels.h"

namespace {

// Markers such as [0.5s], [1s] and [=...] are not counted. Text is cut only when its plain
// characters pass the limit, so 4990 plain characters with five markers stay whole. A cut drops
// everything after the 5000th plain character, including a marker it lands inside. In the joined
// row, removing the inner [0.5s] turns the rest into the pause [1s], so only "x" counts: 4999 + 1
// = 5000, with no cut.
TEST(PlainTextLimitTest, KeepsTheLongestPrefixThatFitsInOneCall) {
    const std::wstring plain5000 = Repeat(L"中", 5000);
    struct Row {
        const char* name;
        std::wstring text;
        int count;
        bool cut;
        std::wstring kept;
    };
    const Row rows[] = {
        {"empty", L"", 0, false, L""},
        {"at the limit", plain5000, 5000, false, plain5000},
        {"6000 plain", Repeat(L"中", 6000), 5000, true, plain5000},
        {"4990 plain and 30 marker characters", Repeat(L"中", 4990) + Repeat(L"[0.5s]", 5), 4990, false,
         Repeat(L"中", 4990) + Repeat(L"[0.5s]", 5)},
        {"5001 plain and 1000 pauses", Repeat(L"中", 5001) + Repeat(L"[1s]", 1000), 5000, true, plain5000},
        {"cut inside a closing pause", Repeat(L"中", 5003) + L"[1s]", 5000, true, plain5000},
        {"cut inside a polyphone marker", Repeat(L"中", 5000) + L"睡[=jiao4]", 5000, true, plain5000},
        {"a pause joined by removing a decimal one", Repeat(L"中", 4999) + L"[1[0.5s]s]x", 5000, false,
         Repeat(L"中", 4999) + L"[1[0.5s]s]x"},
        {"markers before the cut stay", L"[=a]" + Repeat(L"中", 5001), 5000, true, L"[=a]" + plain5000},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::wstring text = row.text;
        // The call trims text in place and reports how many plain characters were kept and whether
        // anything was dropped.
        const PlainTextCut result = CutToPlainLimit(text, 5000);
        EXPECT_EQ(result.count, row.count);
        EXPECT_EQ(result.cut, row.cut);
        // Sizes are compared first so that a mismatch prints two lengths. The EXPECT_TRUE below
        // then avoids printing strings thousands of characters long.
        EXPECT_EQ(text.size(), row.kept.size());
        EXPECT_TRUE(text == row.kept);
    }
}

// The volume label is five times the step, with 0 shown as "1". The speed label is the percent
// divided by 100 with one decimal, so 105 becomes "1.1".
TEST(SettingLabelsTest, VolumeAndSpeedLabelsIgnoreTheLocale) {
    struct Row {
        int volume;
        const wchar_t* volumeLabel;
        double percent;
        const wchar_t* speedLabel;
    };
    const Row rows[] = {
        {0, L"1", 50, L"0.5"}, {1, L"5", 100, L"1.0"}, {10, L"50", 105, L"1.1"}, {20, L"100", 200, L"2.0"}};
    for (bool comma : {false, true}) {
        SCOPED_TRACE(comma ? "decimal comma" : "C");
        std::optional<CScopedCommaLocale> locale;
        if (comma) {
            // The probe proves the comma locale really reaches printf. That way, a dot in the
            // labels shows they ignore the locale rather than that no locale was applied.
            locale.emplace();
            ASSERT_TRUE(locale->Active());
            char probe[16];
            std::snprintf(probe, sizeof probe, "%.1f", 0.5);
            ASSERT_STREQ(probe, "0,5");
        }
        for (const Row& row : rows) {
            SCOPED_TRACE(row.volume);
            EXPECT_EQ(VolumeLabel(row.volume), row.volumeLabel);
            EXPECT_EQ(SpeedFactorLabel(row.percent), row.speedLabel);
        }
    }
}

}  // namespace
