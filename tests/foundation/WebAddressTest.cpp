/*
 * Checks that IsWebAddress accepts only http and https addresses: the scheme in any letter case at
 * the very start, then two slashes and a host. Other schemes, option-like text, local paths, and
 * spaces or line breaks anywhere are refused.
 */
#include "foundation/WebAddress.h"

#include <gtest/gtest.h>

#include "foundation/StrConvert.h"

namespace {

TEST(WebAddressTest, OnlyHttpAndHttpsAddressesAreWebAddresses) {
    struct Row {
        const wchar_t* address;
        bool web;
    };
    const Row rows[] = {
        {L"http://a.test/", true},
        {L"https://a.test/x?y=1", true},
        {L"HtTpS://a.test", true},
        {L"http://", false},
        {L"https:/a.test", false},
        {L"file:///etc/passwd", false},
        {L"ftp://a.test/", false},
        {L"javascript:alert(1)", false},
        {L"-help", false},
        {L"", false},
        {L"https://a.test/a b", false},
        {L"https://a.test/\n--x", false},
        {L"xhttps://a.test/", false},
        {L"/usr/bin/xterm", false},
    };
    for (const Row& row : rows) {
        // The wide address is converted to UTF-8 so the trace can print it.
        SCOPED_TRACE(Unicode2Utf8(row.address));
        EXPECT_EQ(IsWebAddress(row.address), row.web);
    }
}

}  // namespace
