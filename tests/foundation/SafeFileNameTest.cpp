/*
 * Checks that MakeSafeFileName keeps letters in any script, spaces and brackets. It replaces each
 * separator, reserved sign or control character with '_', and turns an empty name, ".", ".." or
 * "/" into a single "_", while "..." stays.
 */
#include <gtest/gtest.h>

#include "foundation/SafeFileName.h"

namespace {

TEST(SafeFileNameTest, OnlyCharactersAFileNameCannotHoldAreReplaced) {
    struct Case {
        const wchar_t* name;
        const wchar_t* expected;
    };
    const Case cases[] = {
        {L"晓云", L"晓云"},
        {L"Anna (en)", L"Anna (en)"},
        {L"../../etc/passwd", L".._.._etc_passwd"},
        {L"a\\b", L"a_b"},
        {L"a:b*c?d\"e<f>g|h", L"a_b_c_d_e_f_g_h"},
        {L"tab\there\nline\x7F", L"tab_here_line_"},
        {L"", L"_"},
        {L".", L"_"},
        {L"..", L"_"},
        {L"...", L"..."},
        {L"/", L"_"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << (&c - cases));
        EXPECT_EQ(c.expected, MakeSafeFileName(c.name));
    }
}

}  // namespace
