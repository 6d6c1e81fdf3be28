/*
 * Checks the path-name helpers: building a full path from a relative or dotted one, deciding
 * whether two paths name the same file, comparison keys, splitting a path into folder, name,
 * extension and last folder, and replacing an extension, parent or file name. Most cases are
 * tables run in a loop under SCOPED_TRACE, with the path shown. Cases that depend on real files
 * build them inside a CTempFolder, including a symbolic and a hard link. Relative names are
 * checked against the process's working folder.
 */
#include "foundation/PathNames.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "tests/foundation/FoundationTestUtil.h"

namespace {

using foundationtest::Narrow;
using foundationtest::Wide;

// Returns the working folder widened, or an empty string when getcwd fails; FullPathTable stops on
// that empty result.
std::wstring CurrentDir() {
    char buffer[4096];
    return getcwd(buffer, sizeof buffer) ? Wide(buffer) : std::wstring();
}

// The paths need not exist. "." and ".." are resolved and doubled slashes collapsed, a trailing
// slash is kept, and a relative name is joined to the working folder. An empty name fails and
// leaves out as it was.
TEST(PathNames, FullPathTable) {
    const std::wstring cwd = CurrentDir();
    ASSERT_FALSE(cwd.empty());
    const struct {
        std::wstring name;
        bool ok;
        std::wstring expected;
    } rows[] = {
        {L"/a/b/../c.txt", true, L"/a/c.txt"},
        {L"/a/./b//c", true, L"/a/b/c"},
        {L"/a/b/", true, L"/a/b/"},
        {L"rel/x.mp3", true, cwd + L"/rel/x.mp3"},
        {L"/", true, L"/"},
        {L"", false, L"unchanged"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(Narrow(row.name));
        std::wstring out = L"unchanged";
        EXPECT_EQ(PathGetFullPath(row.name, out), row.ok);
        EXPECT_EQ(out, row.expected);
    }
}

TEST(PathNames, SameAndCompareKeys) {
    CTempFolder folder;
    ASSERT_TRUE(folder.WriteFile("a.txt", "x"));
    ASSERT_EQ(symlink(folder.File("a.txt").c_str(), folder.File("link.txt").c_str()), 0);
    ASSERT_EQ(link(folder.File("a.txt").c_str(), folder.File("hard.txt").c_str()), 0);
    const std::wstring root = Wide(folder.Path());
    const struct {
        std::wstring a, b;
        // Two paths count as the same after dot-segment cleanup and trailing-slash removal, and
        // also through a symbolic link or a hard link. Names that differ only by case are
        // different, and an empty path on either side gives false.
        bool same;
    } rows[] = {
        {root + L"/a.txt", root + L"/./sub/../a.txt", true},
        {root + L"/dir/", root + L"/dir", true},
        {root + L"/a.txt", root + L"/link.txt", true},
        {root + L"/a.txt", root + L"/hard.txt", true},
        {root + L"/a.txt", root + L"/A.txt", false},  // names differ by case here
        {root + L"/a.txt", root + L"/b.txt", false},
        {L"", L"", false},
        {root + L"/a.txt", L"", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(Narrow(row.a + L" | " + row.b));
        EXPECT_EQ(PathIsSame(row.a, row.b), row.same);
    }
    // PathCompareKey drops one trailing slash but keeps the root "/" whole; an empty path stays
    // empty.
    EXPECT_EQ(PathCompareKey(L"/x/y/"), L"/x/y");
    EXPECT_EQ(PathCompareKey(L"/"), L"/");
    EXPECT_EQ(PathCompareKey(L""), L"");
}

TEST(PathNames, SplitTable) {
    CTempFolder folder;
    ASSERT_EQ(mkdir(folder.File("music.d").c_str(), 0700), 0);
    const std::wstring root = Wide(folder.Path());
    const std::wstring rootName = root.substr(root.rfind(L'/') + 1);
    const struct {
        std::wstring path;
        std::wstring folder, name, extension, lastFolder;
    } rows[] = {
        {root + L"/music.d/song.mp3", root + L"/music.d/", L"song", L".mp3", L"music.d"},
        {root + L"/music.d", root + L"/music.d/", L"", L"", L"music.d"},  // a folder has no name
        {root + L"/a.tar.gz", root + L"/", L"a.tar", L".gz", rootName},
        {root + L"/.profile", root + L"/", L".profile", L"", rootName},
        {root + L"/x/../声音.wav", root + L"/", L"声音", L".wav", rootName},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(Narrow(row.path));
        PathParts parts;
        parts.drive = L"stale";
        // drive is preset, so the check shows PathSplit clears it. On these paths drive is always
        // empty and driveAndFolder equals folder. An existing folder splits into itself with a
        // trailing slash and no name, and ".." is resolved before splitting.
        ASSERT_TRUE(PathSplit(row.path, parts));
        EXPECT_EQ(parts.drive, L"");
        EXPECT_EQ(parts.folder, row.folder);
        EXPECT_EQ(parts.name, row.name);
        EXPECT_EQ(parts.extension, row.extension);
        EXPECT_EQ(parts.lastFolder, row.lastFolder);
        EXPECT_EQ(parts.driveAndFolder, row.folder);
    }
    PathParts untouched;
    untouched.name = L"kept";
    // A failed split leaves every field of parts as it was.
    EXPECT_FALSE(PathSplit(L"", untouched));
    EXPECT_EQ(untouched.name, L"kept");

    EXPECT_EQ(PathReplaceExtension(root + L"/music.d/song.mp3", L".wav"), root + L"/music.d/song.wav");
    // With no extension present, PathReplaceExtension appends the new one; an empty path stays
    // empty.
    EXPECT_EQ(PathReplaceExtension(root + L"/noext", L".txt"), root + L"/noext.txt");
    EXPECT_EQ(PathReplaceExtension(L"", L".txt"), L"");
}

TEST(PathNames, ParentAndExtensionTable) {
    CTempFolder folder;
    const std::wstring root = Wide(folder.Path());
    const struct {
        std::wstring path, parent, withoutExtension;
    } rows[] = {
        {root + L"/f.mp3", root + L"/", root + L"/f"},
        {root, root, root},        // a folder comes back as it is
        {L"/ab", L"/ab", L"/ab"},  // three characters or fewer
        {L"/a/b.c/d", L"/a/b.c/", L"/a/b.c/d"},
        {L"name.txt", L"", L"name"},
        {L"/x/.hidden", L"/x/", L"/x/.hidden"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(Narrow(row.path));
        // PathGetParentDir keeps the trailing slash and gives an empty parent for a bare name. An
        // existing folder, or a path of three characters or fewer, comes back unchanged from both
        // helpers. A dot in a folder name, or at the start of a name, is not an extension.
        EXPECT_EQ(PathGetParentDir(row.path), row.parent);
        EXPECT_EQ(PathWithoutExtension(row.path), row.withoutExtension);
    }
}

TEST(PathNames, ReplaceFileNameStaysInTheFolder) {
    CTempFolder folder;
    ASSERT_TRUE(folder.WriteFile("old.mp3", "x"));
    const std::wstring path = Wide(folder.File("old.mp3"));
    const std::wstring root = Wide(folder.Path());
    const struct {
        std::wstring path, name, expected;
    } rows[] = {
        {path, L"新", root + L"/新.mp3"},
        {path, L"x.wav", root + L"/x.wav.mp3"},  // the old extension stays
        {path, L"../escape", L""},
        {path, L"/etc/passwd", L""},
        {path, L"..", L""},
        {path, L"", L""},
        {root + L"/missing.mp3", L"new", L""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(Narrow(row.name));
        // The new name replaces only the stem: the folder and the old extension stay, so "x.wav"
        // becomes "x.wav.mp3". A name with a separator, "..", an empty name, or a source file that
        // does not exist all give an empty result.
        EXPECT_EQ(PathReplaceFileName(row.path, row.name), row.expected);
    }
}

}  // namespace
