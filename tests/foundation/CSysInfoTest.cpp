/*
 * Tests CSysInfo's OS name and word-size helpers through static parsers fed fixed inputs. The live
 * calls are checked only for things that hold on any host, such as a non-empty, repeatable name.
 */
#include "foundation/CSysInfo.h"

#include <gtest/gtest.h>

#include <string>

TEST(CSysInfo, NameFromOsReleaseText) {
    const struct {
        std::string text;
        std::wstring expected;
    } rows[] = {
        {"PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nNAME=\"Debian GNU/Linux\"\n",
         L"Debian GNU/Linux 12 (bookworm)"},
        {"# comment\nNAME=Fedora\nVERSION='39 (Workstation)'\n", L"Fedora 39 (Workstation)"},
        {"NAME=\"Arch Linux\"\r\n", L"Arch Linux"},
        {"PRETTY_NAME=\"Say \\\"hi\\\" OS\"\n", L"Say \"hi\" OS"},
        {"PRETTY_NAME=\"深度 23\"\n", L"深度 23"},
        {"PRETTY_NAME=\"\"\nNAME=Alpine\n", L"Alpine"},
        {"ID=debian\n", L"unknown"},
        {"", L"unknown"},
        {"garbage without equals\n", L"unknown"},
    };
    // The rows show the rules: a non-empty PRETTY_NAME wins. Otherwise NAME and VERSION are joined
    // by a space. Single or double quotes are stripped, escaped quotes are kept, CR is trimmed and
    // comment lines are skipped. Anything else gives unknown.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(CSysInfo::OsNameFromOsRelease(row.text), row.expected);
    }
}

TEST(CSysInfo, MachineWordSize) {
    const struct {
        const char* machine;
        bool is64;
    } rows[] = {{"x86_64", true}, {"aarch64", true}, {"riscv64", true},
                {"i686", false},  {"armv7l", false}, {"", false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.machine);
        // Only the machine names ending in 64 count as 64-bit here, and the empty string does not.
        EXPECT_EQ(CSysInfo::IsMachine64Bit(row.machine), row.is64);
    }
    // This build is 64-bit, so it is never a 32-bit process on a 64-bit system.
    static_assert(sizeof(void*) == 8);
    EXPECT_TRUE(CSysInfo::IsOs64Bit());
    EXPECT_FALSE(CSysInfo::Is32BitProcessOn64BitOs());
}

TEST(CSysInfo, OsNameIsNeverEmptyAndStable) {
    const std::wstring name = CSysInfo::GetOsName();
    EXPECT_FALSE(name.empty());
    EXPECT_EQ(CSysInfo::GetOsName(), name);
    // When the os-release text cannot be loaded, GetOsName falls back to unknown.
    if (!CSysInfo::LoadOsRelease()) {
        EXPECT_EQ(name, L"unknown");
    }
}
