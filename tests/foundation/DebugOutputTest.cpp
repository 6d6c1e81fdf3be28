/*
 * Tests the debug line writer and the time-text helpers. The fixture points SetDebugSink at a
 * mutex-guarded list, which shows that each DebugLine arrives as two pieces: a time-stamped
 * message and a separate CRLF. It also shows that lines from several threads all arrive. With no
 * sink, the debug environment switch decides whether anything reaches stderr.
 */
#include "foundation/DebugOutput.h"

#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/TimeText.h"
#include "platform/win/DebugSwitch.h"
#include "tests/support/CScopedEnv.h"

namespace {

// True when `text` matches `pattern`, where '#' stands for any digit.
bool MatchesDigits(std::wstring_view text, std::wstring_view pattern) {
    // The lengths must match exactly, so a stamp with a missing or extra digit also fails.
    if (text.size() != pattern.size())
        return false;
    for (size_t i = 0; i < text.size(); ++i) {
        if (pattern[i] == L'#' ? !(text[i] >= L'0' && text[i] <= L'9') : text[i] != pattern[i])
            return false;
    }
    return true;
}

class CapturedDebug : public ::testing::Test {
protected:
    void SetUp() override {
        // Several threads may call the sink at once, so each append takes the lock.
        SetDebugSink([this](std::wstring_view text) {
            std::lock_guard lock(m_mutex);
            m_pieces.emplace_back(text);
        });
    }
    // Clearing the sink stops later tests from writing into a fixture that no longer exists.
    void TearDown() override { SetDebugSink({}); }

    // Returns a copy taken under the lock, so the caller reads a stable list.
    std::vector<std::wstring> Pieces() {
        std::lock_guard lock(m_mutex);
        return m_pieces;
    }

private:
    std::mutex m_mutex;
    std::vector<std::wstring> m_pieces;
};

TEST_F(CapturedDebug, LineIsTimeStampedAndEndsWithSeparatePiece) {
    DebugLine(L"Type:%d,%ls", 1, L"abc");
    const auto pieces = Pieces();
    ASSERT_EQ(pieces.size(), 2u);
    // The stamp is eight date digits, then the time with milliseconds, then a space and the
    // formatted message.
    EXPECT_TRUE(MatchesDigits(pieces[0], L"######## ##-##-##.### Type:1,abc"));
    EXPECT_EQ(pieces[1], L"\r\n");
}

TEST_F(CapturedDebug, LinesFromManyThreadsAllArrive) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < 25; ++i)
                DebugLine(L"t%d i%d", t, i);
        });
    }
    for (auto& thread : threads)
        thread.join();
    // 4 threads × 25 lines × 2 pieces per line = 200.
    EXPECT_EQ(Pieces().size(), 200u);
}

// Without a sink the debug lines reach the terminal only when the user asks for them.
TEST(DebugOutputDefault, SilentUnlessTheUserAsksForIt) {
    const struct {
        const char* name;
        std::optional<std::string> value;
        bool written;
    } rows[] = {
        {"not set", std::nullopt, false},
        {"empty", "", false},
        {"0", "0", false},
        {"1", "1", true},
        {"yes", "yes", true},
    };
    SetDebugSink({});
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Of the table's values, only 1 and yes turn output on. Unset, empty and 0 leave stderr
        // empty.
        CScopedEnv debug(platform::kDebugEnvironmentVariable, row.value);
        ::testing::internal::CaptureStderr();
        DebugLine(L"\u7EBF\u7A0B\u53D6\u6D88\uFF1A%d", 7);  // 线程取消：7
        DebugOutput(L"raw piece");
        const std::string written = ::testing::internal::GetCapturedStderr();
        if (row.written) {
            // The search includes the space before the message and the 7 with CRLF after it, so
            // the message must follow the time stamp and end the line.
            EXPECT_NE(written.find(" \xE7\xBA\xBF\xE7\xA8\x8B\xE5\x8F\x96\xE6\xB6\x88\xEF\xBC\x9A"
                                   "7\r\n"),
                      std::string::npos)
                << written;
            EXPECT_NE(written.find("raw piece"), std::string::npos) << written;
        } else {
            EXPECT_EQ(written, "");
        }
    }
}

TEST(TimeText, UtcTimeTable) {
    const struct {
        int64_t seconds;
        const char* text;
    } cases[] = {
        {0, "1970-01-01 00:00:00"},
        {1700000000, "2023-11-14 22:13:20"},
        {951782400, "2000-02-29 00:00:00"},
        {32535215999, "3000-12-31 23:59:59"},
        {32535216000, ""},
        {-1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        // Negative seconds and seconds past the last accepted value format as an empty string.
        EXPECT_EQ(FormatUtcTime(c.seconds), c.text);
    }
}

TEST(TimeText, LocalTimeFillsSevenFields) {
    const std::wstring text = FormatLocalTime(L"%.4d%.2d%.2d %.2d-%.2d-%.2d.%.3d");
    EXPECT_TRUE(MatchesDigits(text, L"######## ##-##-##.###"));
    // The 300-character padding is cut down to 259 characters.
    const std::wstring padded = FormatLocalTime(L"%0300d");
    EXPECT_EQ(padded.size(), 259u);
}

}  // namespace
