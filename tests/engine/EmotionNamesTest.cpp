/*
 * Checks that the English-to-Chinese and Chinese-to-English emotion name maps hold the same 19
 * pairs, each mapping back to its own key, plus two known entries.
 */
#include <gtest/gtest.h>

#include "engine/EmotionNames.h"
#include "foundation/StrConvert.h"

namespace {

TEST(EmotionNamesTest, BothDirectionsHoldTheSamePairs) {
    const auto& enToCn = EmotionNamesEnToCn();
    const auto& cnToEn = EmotionNamesCnToEn();
    EXPECT_EQ(19u, enToCn.size());
    EXPECT_EQ(enToCn.size(), cnToEn.size());
    for (const auto& [en, cn] : enToCn) {
        SCOPED_TRACE(WStrToUtf8(en));
        const auto back = cnToEn.find(cn);
        ASSERT_NE(cnToEn.end(), back);
        EXPECT_EQ(en, back->second);
    }
    EXPECT_EQ(L"开心", enToCn.at(L"happy"));
    EXPECT_EQ(L"customer-service", cnToEn.at(L"客服"));
}

}  // namespace
