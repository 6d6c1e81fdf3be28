/*
 * Tests the URL opening helpers. OpenUrlOrDefault hands an opener the address, or the fallback
 * when the address is empty. OpenProductWebPage prefers the account service's product page to the
 * built-in address. The desktop opener turns down anything that is not a web address.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/StrConvert.h"
#include "tests/support/CFakeAccountService.h"
#include "tests/support/CRecordingUrlOpener.h"
#include "ui/main/bars/CXdgUrlOpener.h"
#include "ui/main/bars/IAccountService.h"
#include "ui/main/bars/UrlOpening.h"

namespace {

TEST(UrlOpeningTest, AddressOrFallbackOpensWhenItIsAWebAddress) {
    struct Row {
        const wchar_t* address;
        const wchar_t* fallback;
        bool opened;
        std::vector<std::wstring> seen;
    };
    // Each row gives the address, the fallback, the expected result and what the recording opener
    // saw. A non-web address is refused outright, so the fallback is used only when the address is
    // empty.
    const Row rows[] = {
        {L"https://a.test/", L"https://b.test/", true, {L"https://a.test/"}},
        {L"", L"https://b.test/", true, {L"https://b.test/"}},
        {L"", L"", false, {}},
        {L"file:///x", L"https://b.test/", false, {}},  // no fallback for a refused address
        {L"", L"file:///x", false, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(Unicode2Utf8(row.address));
        CRecordingUrlOpener opener;
        EXPECT_EQ(OpenUrlOrDefault(opener, nullptr, row.address, row.fallback), row.opened);
        EXPECT_EQ(opener.opened, row.seen);
    }
}

TEST(UrlOpeningTest, ProductPageIsTheServersOrTheBuiltInOne) {
    CFakeAccountService account;
    CRecordingUrlOpener opener;
    // With no server entry the built-in address is opened; after the fake gets a
    // kServerProductPage entry, the second call opens the server's address instead.
    EXPECT_TRUE(OpenProductWebPage(nullptr, account, opener, "https://www.product.test/"));
    account.server[IAccountService::kServerProductPage] = L"https://server.test/p";
    EXPECT_TRUE(OpenProductWebPage(nullptr, account, opener, "https://www.product.test/"));
    EXPECT_EQ(opener.opened, (std::vector<std::wstring>{L"https://www.product.test/", L"https://server.test/p"}));
}

TEST(UrlOpeningTest, DesktopOpenerRefusesWhatIsNoWebAddressWithoutStartingAnything) {
    // The real desktop opener is used here, so each address must be refused before anything is
    // launched; an empty string and an option-like argument are refused too.
    for (const wchar_t* address : {L"file:///etc/passwd", L"--version", L""}) {
        SCOPED_TRACE(Unicode2Utf8(address));
        EXPECT_FALSE(CXdgUrlOpener::Instance().OpenUrl(address));
    }
}

}  // namespace
