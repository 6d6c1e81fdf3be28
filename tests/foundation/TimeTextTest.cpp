/*
 * Checks the time-text helpers with TZ fixed to UTC, so local calendar time equals UTC and the
 * expected strings hold on any machine.
 */
#include "foundation/TimeText.h"

#include <gtest/gtest.h>

#include <ctime>
#include <cwctype>
#include <string>

#include "tests/support/CScopedEnv.h"

namespace {

TEST(TimeText, CalendarTexts) {
    CScopedEnv tz("TZ", std::string("UTC0"));
    // tzset makes the C library reread TZ; setting the variable alone does not change what the
    // local-time conversions use.
    tzset();
    const struct {
        int64_t seconds;
        std::wstring text;
    } rows[] = {
        {0, L"1970-01-01#00-00-00"},
        {1700000000, L"2023-11-14#22-13-20"},
        {-1, L""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.seconds);
        EXPECT_EQ(FormatTime(row.seconds), row.text);
        // The -1 row expects no calendar time, and FormatTime then gives an empty string.
        EXPECT_EQ(HasLocalCalendarTime(row.seconds), !row.text.empty());
    }
    tm parts{};
    // tm counts years from 1900 and months from zero, so 124 and 1 mean February 2024.
    parts.tm_year = 124;
    parts.tm_mon = 1;
    parts.tm_mday = 29;
    parts.tm_hour = 7;
    parts.tm_min = 5;
    parts.tm_sec = 9;
    EXPECT_EQ(FormatTime(parts), L"2024-02-29#07-05-09");

    EXPECT_EQ(MakeTimeValue(2023, 11, 14, 22, 13, 20), 1700000000);
    EXPECT_EQ(MakeTimeValue(1970, 0, 1, 0, 0, 0), 0) << "month 0 is January";
    EXPECT_EQ(MakeTimeValue(1970, 1, 2, 0, 0, 0), 86400);
    tzset();
}

TEST(TimeText, LocalTimeValueIsNow) {
    // Seeded with -7 so that a call which never writes the value cannot pass by chance.
    int64_t value = -7;
    ASSERT_TRUE(GetLocalTimeValue(value, true));
    const int64_t now = int64_t(time(nullptr));
    EXPECT_LE(value, now);
    // Allows five seconds between the call and the reference time taken after it.
    EXPECT_GE(value, now - 5);
}

}  // namespace
