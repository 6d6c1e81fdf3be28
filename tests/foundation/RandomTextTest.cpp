/*
 * Checks the random text helpers: strings of the requested length drawn only from ASCII letters
 * and digits, numbers below the given modulo, and the share of digits in a long string.
 */
#include "foundation/RandomText.h"

#include <string>

#include <gtest/gtest.h>

namespace {

// The expected alphabet: 26 upper-case letters, 26 lower-case letters and 10 digits.
bool IsNonceChar(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || (c >= L'0' && c <= L'9'); }

TEST(RandomText, LengthsAndAlphabet) {
    EXPECT_EQ(RandomString(0), L"");
    EXPECT_EQ(RandomStringA(0), "");
    const std::wstring nonce = RandomString(32);
    ASSERT_EQ(nonce.size(), 32u);
    for (wchar_t c : nonce)
        EXPECT_TRUE(IsNonceChar(c)) << int(c);
    const std::string narrow = RandomStringA(32);
    ASSERT_EQ(narrow.size(), 32u);
    for (char c : narrow)
        EXPECT_TRUE(IsNonceChar(wchar_t(c))) << int(c);
    // Two 32-character draws are expected to differ.
    EXPECT_NE(RandomStringA(32), RandomStringA(32));
}

TEST(RandomText, NumbersStayBelowTheModulo) {
    for (int i = 0; i < 1000; ++i) {
        // A modulo of 1 leaves only 0 as a possible result.
        EXPECT_EQ(RandomNumber(1), 0u);
        EXPECT_LT(RandomNumber(7), 7u);
    }
}

TEST(RandomText, DigitsTakeAThirdOfTheCharacters) {
    // Classes first, then members: a digit has chance 1/3, not 10/62.
    const std::string text = RandomStringA(30000);
    size_t digits = 0;
    for (char c : text)
        digits += (c >= '0' && c <= '9');
    EXPECT_GT(digits, 9000u);  // 1/3 is 10000; 10/62 would be about 4840
    EXPECT_LT(digits, 11000u);
}

}  // namespace
