/*
 * Checks that GetParentFolderText and GetLastPathComponent split a path at its last separator in
 * the same way. They succeed together and fail together, and on failure both outputs stay
 * untouched.
 */
#include "foundation/PathTail.h"

#include <gtest/gtest.h>

#include "foundation/StrConvert.h"

namespace {

TEST(PathTail, ParentFolderAndLastComponent) {
    struct Row {
        std::wstring path;
        bool ok;
        std::wstring parent, last;
    };
    // One trailing '/' is dropped before the cut. '/' is searched first, and a backslash is used
    // only when no '/' is present. A cut at the start keeps "/" as the parent. Bare names, "/", an
    // empty path and "/home//" all fail.
    const Row rows[] = {
        {L"/home/user/音乐/a.mp3", true, L"/home/user/音乐", L"a.mp3"},
        {L"/home/user/", true, L"/home", L"user"},  // one trailing separator dropped
        {L"/home//", false, L"", L""},              // only one is dropped: nothing after the cut
        {L"/a", true, L"/", L"a"},
        {L"C:\\dir\\file.txt", true, L"C:\\dir", L"file.txt"},
        {L"a\\b/c\\d", true, L"a\\b", L"c\\d"},  // '/' comes first
        {L"name.txt", false, L"", L""},
        {L"/", false, L"", L""},
        {L"", false, L"", L""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(Unicode2Utf8(row.path));
        std::wstring parent = L"untouched";
        std::wstring last = L"untouched";
        EXPECT_EQ(GetParentFolderText(row.path, parent), row.ok);
        EXPECT_EQ(GetLastPathComponent(row.path, last), row.ok);
        EXPECT_EQ(parent, row.ok ? row.parent : L"untouched");
        EXPECT_EQ(last, row.ok ? row.last : L"untouched");
    }
}

}  // namespace
