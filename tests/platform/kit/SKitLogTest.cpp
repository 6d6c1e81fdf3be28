#include "platform/kit/SKitLog.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "platform/win/DebugSwitch.h"
#include "tests/support/CScopedEnv.h"

namespace {

// Without a sink the kit's debug lines reach standard error only when the user asks for debug
// output; a sink gets every line.
TEST(SKitLog, SilentWithoutASinkUnlessTheUserAsksForIt) {
    const struct {
        const char* name;
        std::optional<std::string> value;
        std::string written;
    } rows[] = {
        {"not set", std::nullopt, ""},
        {"0", "0", ""},
        {"1", "1", "kit: unknown skin \xE7\x9A\xAE\xE8\x82\xA4\n"},  // 皮肤
    };
    const SOUI::KitLogSink previous = SOUI::SetKitLogSink({});
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CScopedEnv debug(platform::kDebugEnvironmentVariable, row.value);
        ::testing::internal::CaptureStderr();
        SOUI::KitLog(L"unknown skin \u76AE\u80A4");
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), row.written);
    }
    std::wstring sunk;
    SOUI::SetKitLogSink([&sunk](const std::wstring& line) { sunk += line; });
    ::testing::internal::CaptureStderr();
    SOUI::KitLog(L"to the sink");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(sunk, L"to the sink");
    SOUI::SetKitLogSink(previous);
}

}  // namespace
