/*
 * Checks the output-file helpers: unique output paths, folder chains, path parts, and file sizes
 * as text or read from disk. MakeUniqueFilePath both picks a free name and creates an empty file
 * there, so each result is taken on disk before the call returns. Later calls, from this or
 * another thread, then see that name as taken. The tests run in fresh temporary folders and check
 * the disk directly, including names near the system limit, dangling links and relative paths.
 */
#include "foundation/OutputFiles.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "foundation/StrConvert.h"
#include "tests/foundation/FoundationTestUtil.h"
#include "tests/support/CTempFolder.h"

namespace {

using foundationtest::IsDir;
using foundationtest::Wide;

// Runs the test body in another current folder and goes back afterwards.
class CScopedCurrentFolder {
public:
    // Saves the current folder and moves to path; Ok says whether the move worked, and the
    // destructor returns only when the old folder could be read.
    explicit CScopedCurrentFolder(const std::string& path) {
        char old[4096];
        if (getcwd(old, sizeof old) != nullptr)
            m_old = old;
        m_ok = chdir(path.c_str()) == 0;
    }
    ~CScopedCurrentFolder() {
        if (!m_old.empty())
            (void)chdir(m_old.c_str());
    }
    bool Ok() const { return m_ok; }

private:
    std::string m_old;
    bool m_ok = false;
};

TEST(OutputFiles, UniquePathSequenceTable) {
    struct Row {
        const char* name;
        std::vector<std::string> existing;  // files present before the call, relative to the folder
        std::string request;
        bool addSuffix;
        std::string expected;
    };
    // Numbers start at (0) and go before the last extension; with addSuffix a suffixed name is
    // tried first and then numbered. A name without extension, a dot only in the folder, or a
    // leading dot puts the number at the end.
    const Row rows[] = {
        {"free name", {}, "a.mp3", false, "a.mp3"},
        {"two taken", {"a.mp3", "a(0).mp3"}, "a.mp3", false, "a(1).mp3"},
        {"suffix", {"a.mp3"}, "a.mp3", true, "a_convert.mp3"},
        {"suffix taken", {"a.mp3", "a_convert.mp3"}, "a.mp3", true, "a_convert(0).mp3"},
        {"no extension gets no dot", {"name"}, "name", false, "name(0)"},
        {"dotted folder", {"d.x/file"}, "d.x/file", false, "d.x/file(0)"},
        {"hidden name", {".cfg"}, ".cfg", false, ".cfg(0)"},
        {"double extension", {"a.tar.gz"}, "a.tar.gz", false, "a.tar(0).gz"},
    };
    // MakeUniqueSdAudioPath tries the name as asked, then one with _sdAudio, then numbered
    // _sdAudio names.
    const Row sdRows[] = {
        {"sd free", {}, "a.mp3", false, "a.mp3"},
        {"sd taken", {"a.mp3"}, "a.mp3", false, "a_sdAudio.mp3"},
        {"sd twice", {"a.mp3", "a_sdAudio.mp3"}, "a.mp3", false, "a_sdAudio(0).mp3"},
    };
    for (const Row& row : sdRows) {
        SCOPED_TRACE(row.name);
        CTempFolder folder;
        for (const std::string& file : row.existing)
            ASSERT_TRUE(folder.WriteFile(file, "old"));
        EXPECT_EQ(MakeUniqueSdAudioPath(Wide(folder.File(row.request))), Wide(folder.File(row.expected)));
    }
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CTempFolder folder;
        // d.x is made for every row so the dotted-folder row has its folder; the other rows ignore
        // it.
        ASSERT_EQ(mkdir(folder.File("d.x").c_str(), 0700), 0);
        for (const std::string& file : row.existing)
            ASSERT_TRUE(folder.WriteFile(file, "old"));
        const std::wstring result = MakeUniqueFilePath(Wide(folder.File(row.request)), row.addSuffix);
        EXPECT_EQ(result, Wide(folder.File(row.expected)));
        struct stat info {};
        // An empty file at the result shows the name was reserved by creating it.
        ASSERT_EQ(stat(folder.File(row.expected).c_str(), &info), 0) << "the name is reserved";
        EXPECT_EQ(info.st_size, 0);
    }
}

// At the system's name limit (255 bytes) the next candidates would be
// uncreatable: they give up characters of the base name instead, whole UTF-8
// characters at a time, and keep the extension.
TEST(OutputFiles, UniquePathShortensNamesToTheSystemLimit) {
    const struct {
        const char* name;
        std::wstring base;
        std::wstring expectedBase0;  // base of the second candidate, before "(0)"
    } rows[] = {
        {"ascii at the limit", std::wstring(251, L'a'), std::wstring(248, L'a')},
        {"three-byte characters", std::wstring(83, L'音'), std::wstring(82, L'音')},  // 249 + 4 bytes of ".mp3"
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CTempFolder folder;
        const std::wstring request = Wide(folder.Path()) + L"/" + row.base + L".mp3";
        const std::wstring first = MakeUniqueFilePath(request, false);
        ASSERT_EQ(first, request) << "a name that fits is taken as it is";
        // 251 a's plus .mp3 is 255 bytes, and (0) needs 3 more, so three a's go, leaving 248. With
        // 83 three-byte characters the name is 253 bytes, and dropping one whole character gives
        // 246+3+4=253.
        const std::wstring second = MakeUniqueFilePath(request, false);
        EXPECT_EQ(second, Wide(folder.Path()) + L"/" + row.expectedBase0 + L"(0).mp3");
        const std::wstring third = MakeUniqueFilePath(request, false);
        // The third call must again reserve a name different from the second.
        EXPECT_NE(third, second);
        for (const std::wstring& path : {first, second, third}) {
            EXPECT_EQ(access(WStrToUtf8(path).c_str(), F_OK), 0) << "reserved: " << WStrToUtf8(path);
        }
    }
    // A name over the limit from the start is shortened before its first try.
    CTempFolder folder;
    const std::wstring tooLong = Wide(folder.Path()) + L"/" + std::wstring(300, L'x') + L".wav";
    const std::wstring fitted = MakeUniqueFilePath(tooLong, false);
    // 300 x's are cut to 251 so that with .wav the name is exactly 255 bytes.
    EXPECT_EQ(fitted, Wide(folder.Path()) + L"/" + std::wstring(251, L'x') + L".wav");
    EXPECT_EQ(access(WStrToUtf8(fitted).c_str(), F_OK), 0);
}

TEST(OutputFiles, UniquePathOfBareNameStaysInCurrentFolder) {
    CTempFolder folder;
    ASSERT_TRUE(folder.WriteFile("a.mp3", "old"));
    CScopedCurrentFolder current(folder.Path());
    ASSERT_TRUE(current.Ok());
    // A bare name stays relative: no folder is added to the result, and the file is reserved in
    // the current folder.
    EXPECT_EQ(MakeUniqueFilePath(L"a.mp3", false), L"a(0).mp3");
    EXPECT_EQ(access(folder.File("a(0).mp3").c_str(), F_OK), 0);
}

TEST(OutputFiles, UniquePathInMissingFolderIsNotReserved) {
    CTempFolder folder;
    const std::wstring path = Wide(folder.File("pcm/voice.pcm"));
    // In a missing folder the path comes back as asked and nothing is created, not even the
    // folder; an empty path gives an empty result.
    EXPECT_EQ(MakeUniqueFilePath(path, false), path);
    EXPECT_FALSE(IsDir(folder.File("pcm")));
    EXPECT_EQ(MakeUniqueFilePath(L"", false), L"");
}

TEST(OutputFiles, UniquePathTakesExistingLinkAsTaken) {
    CTempFolder folder;
    ASSERT_EQ(symlink(folder.File("nowhere").c_str(), folder.File("a.wav").c_str()), 0);
    // A dangling link counts as taken, so the check looks at the entry itself rather than its
    // target.
    EXPECT_EQ(MakeUniqueFilePath(Wide(folder.File("a.wav")), false), Wide(folder.File("a(0).wav")));
    EXPECT_NE(access(folder.File("nowhere").c_str(), F_OK), 0) << "a dangling link is never followed";
}

TEST(OutputFiles, TwoThreadsRacingNeverShareAName) {
    CTempFolder folder;
    const std::wstring request = Wide(folder.File("\u6587\u5B57\u8F6C\u8BED\u97F3.mp3"));
    constexpr int kPerThread = 25;
    std::vector<std::wstring> first;
    std::vector<std::wstring> second;
    auto run = [&request](std::vector<std::wstring>& out) {
        for (int i = 0; i < kPerThread; ++i)
            out.push_back(MakeUniqueFilePath(request, false));
    };
    std::thread a(run, std::ref(first));
    std::thread b(run, std::ref(second));
    a.join();
    b.join();
    std::set<std::wstring> all(first.begin(), first.end());
    all.insert(second.begin(), second.end());
    // Two threads making 25 calls each got 50 different names. The request plus (0) to (48) is
    // exactly 50, so (48) being there shows no number was skipped.
    EXPECT_EQ(all.size(), 2u * kPerThread) << "every call got a name of its own";
    EXPECT_TRUE(all.count(request));
    EXPECT_TRUE(all.count(Wide(folder.File("\u6587\u5B57\u8F6C\u8BED\u97F3(48).mp3"))));
}

TEST(OutputFiles, CreateFolderPathTable) {
    struct Row {
        const char* name;
        std::string path;  // relative to the folder
        bool ok;
        std::string mustExist;
    };
    // Names ending in a dot or a blank are created as written, and an existing folder counts as
    // success. A plain file as the target, or in the way, makes the call fail.
    const Row rows[] = {
        {"nested", "a/b/c", true, "a/b/c"},
        {"trailing slash", "x/y/", true, "x/y"},
        {"ends in a dot", "out/name.", true, "out/name."},
        {"ends in a blank", "out/name ", true, "out/name "},
        {"existing", "file-parent", true, "file-parent"},
        {"file in the way", "plain/sub", false, ""},
        {"file is the folder", "plain", false, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CTempFolder folder;
        ASSERT_EQ(mkdir(folder.File("file-parent").c_str(), 0700), 0);
        ASSERT_TRUE(folder.WriteFile("plain", "x"));
        EXPECT_EQ(CreateFolderPath(Wide(folder.File(row.path))), row.ok);
        if (!row.mustExist.empty()) {
            EXPECT_TRUE(IsDir(folder.File(row.mustExist)));
        }
    }
    CTempFolder folder;
    EXPECT_TRUE(CreateFolderPath(Wide(folder.File("name."))));
    // Exactly the named folder is made, never a numbered variant of it; an empty path fails.
    EXPECT_FALSE(IsDir(folder.File("name.(1)"))) << "no folder the caller never asked for";
    EXPECT_FALSE(CreateFolderPath(L""));
}

TEST(OutputFiles, NamePartsTable) {
    struct Row {
        std::wstring path;
        std::wstring dirWith;
        std::wstring dirWithout;
        std::wstring base;
        std::wstring ext;
    };
    // A bare name has no folder and no base name, only an extension. A dot in a folder name, a
    // trailing dot or a leading dot gives no extension.
    const Row rows[] = {
        {L"/out/a.mp3", L"/out/", L"/out", L"a", L"mp3"},
        {L"/a.b/file", L"/a.b/", L"/a.b", L"file", L""},
        {L"a.mp3", L"", L"", L"", L"mp3"},
        {L"/out/name.", L"/out/", L"/out", L"name", L""},
        {L"/out/.hidden", L"/out/", L"/out", L".hidden", L""},
        {L"/out/a.tar.gz", L"/out/", L"/out", L"a.tar", L"gz"},
        {L"/out/", L"/out/", L"/out", L"", L""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(Unicode2Utf8(row.path));
        EXPECT_EQ(GetFileDir(row.path, true), row.dirWith);
        EXPECT_EQ(GetFileDir(row.path, false), row.dirWithout);
        EXPECT_EQ(GetFileBaseName(row.path), row.base);
        EXPECT_EQ(GetFileExt(row.path), row.ext);
    }
}

TEST(OutputFiles, FileSizeTextTable) {
    struct Row {
        int64_t size;
        const wchar_t* text;
        bool result;
    };
    // Sizes step by 1024 with two decimals, and the result is true only from 2 MB up: 2097151
    // shows 2.00 MB but returns false. GB is the largest unit, so 5 TB shows as 5120.00 GB.
    const Row rows[] = {
        {0, L"0.00 B", false},        {1023, L"1023.00 B", false},    {1536, L"1.50 KB", false},
        {2097151, L"2.00 MB", false},  // shown rounded, but below 2 MB
        {2097152, L"2.00 MB", true},  {1073741824, L"1.00 GB", true}, {5LL * 1024 * 1073741824, L"5120.00 GB", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.size);
        std::wstring text = L"stale";
        EXPECT_EQ(FormatFileSize(row.size, text), row.result);
        EXPECT_EQ(text, row.text);
    }
    std::wstring untouched = L"stale";
    // A negative size returns false and leaves the text untouched.
    EXPECT_FALSE(FormatFileSize(-1, untouched));
    EXPECT_EQ(untouched, L"stale");
}

TEST(OutputFiles, FileSizeByPath) {
    CTempFolder folder;
    ASSERT_TRUE(folder.WriteFile("f.bin", std::string(300, 'x')));
    // A missing path and a folder both give 0.
    EXPECT_EQ(GetFileSizeByPath(Wide(folder.File("f.bin"))), 300);
    EXPECT_EQ(GetFileSizeByPath(Wide(folder.File("none"))), 0);
    EXPECT_EQ(GetFileSizeByPath(Wide(folder.Path())), 0);
}

}  // namespace
