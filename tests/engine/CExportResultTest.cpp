/*
 * Checks the tallies of CExportResult. AddFileCount returns the running total and counts by
 * extension only when the file has one. Failures and cancels are grouped under reason texts, and
 * Reset empties everything.
 */
#include <gtest/gtest.h>

#include "engine/CExportResult.h"

namespace {

TEST(CExportResultTest, CountsAndReasons) {
    CExportResult result;
    // Running totals: 1, then 1+2=3, then 3+1=4. Only "txt" shows in GetCountsAsText, since
    // "/in/noext" has no extension.
    EXPECT_EQ(1, result.AddFileCount(L"/in/a.txt", 1));
    EXPECT_EQ(3, result.AddFileCount(L"/in/b.txt", 2));
    EXPECT_EQ(4, result.AddFileCount(L"/in/noext", 1));  // total only
    result.AddSuccess(L"/in/a.txt");
    result.AddFailureReason(L"/in/b.txt", L"操作中断");
    result.AddFailureReason(L"/in/c.doc", L"上传数据失败");
    // An empty reason is filed under 未知错误, which is why that key appears in the expected list.
    result.AddFailureReason(L"/in/d.doc", L"");
    result.AddFailureReason(L"", L"ignored");  // counted, not listed
    result.AddCancelled(L"/in/e.txt", L"");
    // Every cancel is listed under 用户取消, the duplicate included. The empty path is counted but not
    // listed.
    result.AddCancelled(L"/in/e.txt", L"");
    result.AddCancelled(L"", L"");

    EXPECT_EQ(1, result.GetSuccessCount());
    EXPECT_EQ(4, result.GetFailureCount());
    EXPECT_EQ(3, result.GetCancelCount());
    std::map<std::wstring, std::wstring> counts = {{L"txt", L"3"}};
    EXPECT_EQ(counts, result.GetCountsAsText());

    std::vector<std::wstring> keys;
    for (const auto& [reason, files] : result.GetReasons())
        keys.push_back(reason);
    std::vector<std::wstring> expected = {L"上传数据失败", L"操作中断", L"未知错误", L"用户取消"};
    // GetReasons iterates in key order, so the expected keys are sorted before the comparison.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, keys);
    EXPECT_EQ((std::vector<std::wstring>{L"/in/e.txt", L"/in/e.txt"}), result.GetReasons().at(L"用户取消"));

    result.Reset();
    EXPECT_EQ(0, result.GetTotal());
    EXPECT_TRUE(result.GetReasons().empty());
    EXPECT_TRUE(result.GetCountsAsText().empty());
}

}  // namespace
