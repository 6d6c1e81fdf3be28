#include "platform/win/PrivateProfile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/win/UnicodeCodec.h"
#include "tests/support/CTempFolder.h"

namespace {

using platform::ByteOrder;

std::string ReadBytes(const std::string& path) { return ReadFileBytes(path); }

// The bytes of a UTF-16LE file with its byte-order mark, the form of both the settings file and
// any newly created file.
std::string Utf16LeFile(const std::wstring& text) {
    return "\xFF\xFE" + platform::WideToUtf16(text, ByteOrder::LittleEndian);
}

class PrivateProfileTest : public ::testing::Test {
protected:
    // Stops the test when the temporary folder could not be made.
    void SetUp() override { ASSERT_FALSE(m_folder.Path().empty()); }

    std::wstring WidePath(const std::string& name) const { return platform::Utf8ToWide(m_folder.File(name)); }

    // Returns def whenever ReadPrivateProfileString reports failure, otherwise the value it filled
    // in.
    std::wstring Get(const std::wstring& file, const wchar_t* section, const wchar_t* key,
                     const wchar_t* def = L"<none>") const {
        std::wstring value;
        return ReadPrivateProfileString(section, key, value, file) ? value : def;
    }

    CTempFolder m_folder;
};

// A settings file as the Windows program leaves it: UTF-16LE with a mark, CRLF,
// several sections, Chinese values.
const std::wstring kWindowsSettings =
    L"[ONE_ANCHOR]\r\n"
    L"volume=10\r\n"
    L"speaker=\u6653\u6653\r\n"
    L"\r\n"
    L"[COMMON]\r\n"
    L"dir=/home/u/\u684C\u9762\r\n"
    L"isclose=0\r\n"
    L"[VOICE_TO_TEXT]\r\n"
    L"format=1\r\n";

// Writes keep the existing layout. A changed key is rewritten in place, and a new key goes after
// its section's last key, ahead of the blank line that closes ONE_ANCHOR. A new section is
// appended at the end, and a character outside the basic plane round-trips through UTF-16.
TEST_F(PrivateProfileTest, WindowsFileReadUpdatedAndReread) {
    ASSERT_TRUE(m_folder.WriteFile("usersetting.ini", Utf16LeFile(kWindowsSettings)));
    const std::wstring file = WidePath("usersetting.ini");

    EXPECT_EQ(Get(file, L"ONE_ANCHOR", L"speaker"), L"\u6653\u6653");
    EXPECT_EQ(Get(file, L"common", L"DIR"), L"/home/u/\u684C\u9762");  // names without case

    ASSERT_TRUE(WritePrivateProfileStringW(L"COMMON", L"isclose", L"1", file.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringW(L"ONE_ANCHOR", L"emotion", L"\u5F00\u5FC3\U0001F600", file.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringW(L"MORE_ANCHORS", L"count", L"2", file.c_str()));

    const std::wstring expected =
        L"[ONE_ANCHOR]\r\n"
        L"volume=10\r\n"
        L"speaker=\u6653\u6653\r\n"
        L"emotion=\u5F00\u5FC3\U0001F600\r\n"
        L"\r\n"
        L"[COMMON]\r\n"
        L"dir=/home/u/\u684C\u9762\r\n"
        L"isclose=1\r\n"
        L"[VOICE_TO_TEXT]\r\n"
        L"format=1\r\n"
        L"[MORE_ANCHORS]\r\n"
        L"count=2\r\n";
    EXPECT_EQ(ReadBytes(m_folder.File("usersetting.ini")), Utf16LeFile(expected));
    EXPECT_EQ(Get(file, L"ONE_ANCHOR", L"emotion"), L"\u5F00\u5FC3\U0001F600");
    EXPECT_EQ(Get(file, L"VOICE_TO_TEXT", L"format"), L"1");
}

// Each row writes one new key. The new line must appear in the file's own encoding, mark and line
// ends. A last line without an end gets LF before the new key.
TEST_F(PrivateProfileTest, EncodingAndLineEndsKeptOnWrite) {
    struct Row {
        const char* name;
        std::string before;
        std::string after;
    };
    const Row rows[] = {
        {"utf-8 without mark, LF", "[s]\nk=\xE4\xB8\xAD\n", "[s]\nk=\xE4\xB8\xAD\nn=\xE6\x96\x87\n"},
        {"utf-8 with mark", "\xEF\xBB\xBF[s]\r\nk=1\r\n", "\xEF\xBB\xBF[s]\r\nk=1\r\nn=\xE6\x96\x87\r\n"},
        {"cp936", "[s]\r\nk=\xD6\xD0\r\n", "[s]\r\nk=\xD6\xD0\r\nn=\xCE\xC4\r\n"},
        {"utf-16be", std::string("\xFE\xFF\0[\0s\0]\0\n", 10),
         std::string("\xFE\xFF\0[\0s\0]\0\n\0n\0=\x65\x87\0\n", 18)},
        {"last line without end", "[s]\nk=1", "[s]\nk=1\nn=\xE6\x96\x87\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(m_folder.WriteFile("f.ini", row.before));
        const std::wstring file = WidePath("f.ini");
        ASSERT_TRUE(WritePrivateProfileStringW(L"s", L"n", L"\u6587", file.c_str()));
        EXPECT_EQ(ReadBytes(m_folder.File("f.ini")), row.after);
        EXPECT_EQ(Get(file, L"s", L"n"), L"\u6587");
    }
    // The CP936 file still reads its old value as Chinese.
    ASSERT_TRUE(m_folder.WriteFile("g.ini", "[s]\r\nk=\xD6\xD0\r\n"));
    EXPECT_EQ(Get(WidePath("g.ini"), L"s", L"k"), L"\u4E2D");
}

// Reading a missing file gives the default. Writing creates the file as UTF-16LE with a mark and
// CRLF lines, and with no permission bits for group or others.
TEST_F(PrivateProfileTest, MissingFileCreatedAsUtf16WithMark) {
    const std::wstring file = WidePath("new.ini");
    EXPECT_EQ(Get(file, L"s", L"k"), L"<none>");
    ASSERT_TRUE(WritePrivateProfileStringW(L"s", L"k", L"\u4E2D", file.c_str()));
    EXPECT_EQ(ReadBytes(m_folder.File("new.ini")), Utf16LeFile(L"[s]\r\nk=\u4E2D\r\n"));
    struct stat info {};
    ASSERT_EQ(stat(m_folder.File("new.ini").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 077, 0u) << "a new settings file is private";
}

// Values have no length cap in either direction. In the buffer form with size 8, the value is cut
// to 7 characters plus a terminator and 7 is returned. A missing key copies the default and
// returns its length, 4.
TEST_F(PrivateProfileTest, ValuesOfAnyLengthAndBufferForm) {
    const std::wstring file = WidePath("long.ini");
    const std::wstring longValue(5000, L'\u8DEF');
    ASSERT_TRUE(WritePrivateProfileStringW(L"s", L"k", longValue.c_str(), file.c_str()));
    EXPECT_EQ(Get(file, L"s", L"k"), longValue);

    wchar_t buffer[8];
    std::fill(std::begin(buffer), std::end(buffer), L'#');
    EXPECT_EQ(GetPrivateProfileStringW(L"s", L"k", L"d", buffer, 8, file.c_str()), 7u);
    EXPECT_EQ(std::wstring(buffer), longValue.substr(0, 7));
    EXPECT_EQ(GetPrivateProfileStringW(L"s", L"missing", L"dflt", buffer, 8, file.c_str()), 4u);
    EXPECT_EQ(std::wstring(buffer), L"dflt");
}

// Section names are trimmed and found in any case, and keys and values are trimmed. Double quotes
// are removed and their inner spaces kept. A line without = holds no key, and the first of two
// duplicate keys wins. Keys stay in their own section, and a later section with the same name is
// not searched. Comment lines are skipped, and keys before any section cannot be reached, even
// with an empty section name.
TEST_F(PrivateProfileTest, ParsingTable) {
    ASSERT_TRUE(m_folder.WriteFile("p.ini",
                                   "; comment=1\n"
                                   "top=before any section\n"
                                   "[ A ]\n"
                                   "  key one  =  spaced value  \n"
                                   "quoted=\"  kept  \"\n"
                                   "empty=\n"
                                   "noequals\n"
                                   "dup=first\n"
                                   "dup=second\n"
                                   "[B]\n"
                                   "x=in b\n"
                                   "[a]\n"
                                   "late=second section of the same name\n"));
    const std::wstring file = WidePath("p.ini");
    struct Row {
        const wchar_t* section;
        const wchar_t* key;
        const wchar_t* expected;
    };
    const Row rows[] = {
        {L"A", L"key one", L"spaced value"},
        {L"a", L"quoted", L"  kept  "},
        {L"A", L"empty", L""},
        {L"A", L"noequals", L"<none>"},
        {L"A", L"dup", L"first"},
        {L"A", L"x", L"<none>"},
        {L"b", L"X", L"in b"},
        {L"A", L"late", L"<none>"},
        {L"A", L"; comment", L"<none>"},
        {L"", L"top", L"<none>"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << platform::WideToUtf8(row.section) << "/" << platform::WideToUtf8(row.key));
        EXPECT_EQ(Get(file, row.section, row.key), row.expected);
    }
}

// The leading signed number is taken, and parsing stops at the first non-digit, so -7x gives -7.
// Text or an empty value gives 0, and an out-of-range value saturates at INT32_MAX. Only a missing
// key returns the default 5.
TEST_F(PrivateProfileTest, IntegersTable) {
    ASSERT_TRUE(m_folder.WriteFile("i.ini", "[n]\na=42\nb=-7x\nc=letters\nd=\ne=99999999999\n"));
    const std::wstring file = WidePath("i.ini");
    struct Row {
        const wchar_t* key;
        int expected;
    };
    const Row rows[] = {{L"a", 42}, {L"b", -7}, {L"c", 0}, {L"d", 0}, {L"e", INT32_MAX}, {L"missing", 5}};
    for (const Row& row : rows) {
        SCOPED_TRACE(platform::WideToUtf8(row.key));
        EXPECT_EQ(GetPrivateProfileIntW(L"n", row.key, 5, file.c_str()), row.expected);
    }
}

// Each row would change the file's structure on a later read: a line break anywhere, ] or a line
// break in a section, = or brackets in a key, or an empty name. Each is refused with EINVAL, and
// the file stays byte for byte as it was.
TEST_F(PrivateProfileTest, LineBreaksAndSeparatorsRefused) {
    const std::string original = "[s]\r\nk=1\r\n";
    ASSERT_TRUE(m_folder.WriteFile("r.ini", original));
    const std::wstring file = WidePath("r.ini");
    struct Row {
        const wchar_t* section;
        const wchar_t* key;
        const wchar_t* value;
    };
    const Row rows[] = {
        {L"s", L"k", L"1\r\n[evil]\r\nx=2"},
        {L"s", L"k", L"line\nbreak"},
        {L"s", L"k\r", L"1"},
        {L"s]x", L"k", L"1"},
        {L"s\n", L"k", L"1"},
        {L"s", L"a=b", L"1"},
        {L"s", L"[t]", L"1"},
        {L"s", L"", L"1"},
        {L"", L"k", L"1"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(platform::WideToUtf8(std::wstring(row.section) + L"|" + row.key + L"|" + row.value));
        // Cleared so the check sees errno as set by this call alone.
        errno = 0;
        EXPECT_FALSE(WritePrivateProfileStringW(row.section, row.key, row.value, file.c_str()));
        EXPECT_EQ(errno, EINVAL);
    }
    EXPECT_EQ(ReadBytes(m_folder.File("r.ini")), original);
}

// A null value deletes the key, found without regard to case. A null key deletes the whole
// section. Deleting from a missing section still succeeds and changes nothing.
TEST_F(PrivateProfileTest, DeleteKeyAndSection) {
    ASSERT_TRUE(m_folder.WriteFile("d.ini", "[a]\nk=1\nm=2\n[b]\nz=3\n[c]\ny=4\n"));
    const std::wstring file = WidePath("d.ini");
    ASSERT_TRUE(WritePrivateProfileStringW(L"a", L"K", nullptr, file.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringW(L"B", nullptr, nullptr, file.c_str()));
    EXPECT_TRUE(WritePrivateProfileStringW(L"none", L"k", nullptr, file.c_str()));
    EXPECT_EQ(ReadBytes(m_folder.File("d.ini")), "[a]\nm=2\n[c]\ny=4\n");
}

// A write through a symbolic link updates the target and keeps both the link and the target's 0640
// mode.
TEST_F(PrivateProfileTest, WriteThroughLinkKeepsLinkAndMode) {
    ASSERT_TRUE(m_folder.WriteFile("real.ini", "[s]\nk=1\n"));
    ASSERT_EQ(chmod(m_folder.File("real.ini").c_str(), 0640), 0);
    ASSERT_EQ(symlink(m_folder.File("real.ini").c_str(), m_folder.File("link.ini").c_str()), 0);
    ASSERT_TRUE(WritePrivateProfileStringW(L"s", L"k", L"2", WidePath("link.ini").c_str()));
    struct stat info {};
    ASSERT_EQ(lstat(m_folder.File("link.ini").c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode)) << "the link stays a link";
    EXPECT_EQ(ReadBytes(m_folder.File("real.ini")), "[s]\nk=2\n");
    ASSERT_EQ(stat(m_folder.File("real.ini").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}

// No folders are created: the write fails, and nothing can be read back.
TEST_F(PrivateProfileTest, WriteIntoMissingFolderFails) {
    const std::wstring file = WidePath("no/such/folder.ini");
    EXPECT_FALSE(WritePrivateProfileStringW(L"s", L"k", L"v", file.c_str()));
    EXPECT_EQ(Get(file, L"s", L"k"), L"<none>");
}

// Edits apply in order within one write. The existing key keeps its spelling k although K was
// given, and " a " and " v " are trimmed. Section b is removed, and c is created and then x goes
// from 9 to 10. Deleting the missing key gone changes nothing.
TEST_F(PrivateProfileTest, EditsAreMadeTogetherOrNotAtAll) {
    ASSERT_TRUE(m_folder.WriteFile("e.ini", "[a]\nk=1\n[b]\nz=3\n"));
    const std::wstring file = WidePath("e.ini");
    ASSERT_TRUE(WritePrivateProfileEdits(file, {
                                                   {L"a", L"K", L"2"},
                                                   {L" a ", L"new", L" v "},
                                                   {L"b", std::nullopt, std::nullopt},
                                                   {L"c", L"x", L"9"},
                                                   {L"c", L"x", L"10"},
                                                   {L"a", L"gone", std::nullopt},
                                               }));
    const std::string edited = "[a]\nk=2\nnew=v\n[c]\nx=10\n";
    EXPECT_EQ(ReadBytes(m_folder.File("e.ini")), edited);

    // One refused edit: none is made.
    errno = 0;
    // The second edit's key holds =, so the whole batch fails with EINVAL and the first edit is
    // not made either.
    EXPECT_FALSE(WritePrivateProfileEdits(file, {{L"a", L"k", L"3"}, {L"a", L"x=y", L"1"}}));
    EXPECT_EQ(errno, EINVAL);
    EXPECT_EQ(ReadBytes(m_folder.File("e.ini")), edited);
}

// The document is parsed once and answers lookups from its own copy, so rewriting the file
// afterwards changes nothing. The same trimming and quote rules apply.
TEST_F(PrivateProfileTest, OneReadingServesEveryKey) {
    ASSERT_TRUE(m_folder.WriteFile("o.ini", "[a]\nk= 1 \n[b]\nk=\"2\"\n"));
    CProfileDocument document;
    ASSERT_TRUE(ReadPrivateProfileFile(WidePath("o.ini"), document));
    ASSERT_TRUE(m_folder.WriteFile("o.ini", "[a]\nk=changed\n"));
    EXPECT_EQ(document.Find(L"A", L"K"), std::optional<std::wstring>(L"1"));
    EXPECT_EQ(document.Find(L"b", L"k"), std::optional<std::wstring>(L"2"));
    EXPECT_EQ(document.Find(L"b", L"none"), std::nullopt);

    CProfileDocument missing;
    // A missing file reads as success with an empty document, unlike the unreadable file in the
    // next test.
    EXPECT_TRUE(ReadPrivateProfileFile(WidePath("missing.ini"), missing));
    EXPECT_EQ(missing.Find(L"a", L"k"), std::nullopt);
}

// A file that exists but cannot be read (here a folder where the file should be) is never taken
// for an empty one: a write would replace every key with the few it sets.
TEST_F(PrivateProfileTest, UnreadableFileIsNeitherReadNorWritten) {
    ASSERT_EQ(mkdir(m_folder.File("dir.ini").c_str(), 0700), 0);
    const std::wstring file = WidePath("dir.ini");
    CProfileDocument document;
    EXPECT_FALSE(ReadPrivateProfileFile(file, document));
    EXPECT_FALSE(WritePrivateProfileEdits(file, {{L"a", L"k", L"1"}}));
    EXPECT_FALSE(WritePrivateProfileStringW(L"a", L"k", L"1", file.c_str()));
    struct stat info {};
    ASSERT_EQ(stat(m_folder.File("dir.ini").c_str(), &info), 0);
    // The folder is still there, so no write replaced it with a file.
    EXPECT_TRUE(S_ISDIR(info.st_mode));
}

// Four threads each write 20 distinct keys into one new file at the same time. All 80 keys must
// read back, which fails if one write's read and rewrite overtakes another's.
TEST_F(PrivateProfileTest, ConcurrentWritersKeepEveryKey) {
    const std::wstring file = WidePath("c.ini");
    constexpr int kThreads = 4;
    constexpr int kKeys = 20;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &file] {
            for (int k = 0; k < kKeys; ++k) {
                const std::wstring key = L"t" + std::to_wstring(t) + L"k" + std::to_wstring(k);
                WritePrivateProfileStringW(L"s", key.c_str(), std::to_wstring(k).c_str(), file.c_str());
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < kThreads; ++t) {
        for (int k = 0; k < kKeys; ++k) {
            const std::wstring key = L"t" + std::to_wstring(t) + L"k" + std::to_wstring(k);
            EXPECT_EQ(GetPrivateProfileIntW(L"s", key.c_str(), -1, file.c_str()), k);
        }
    }
}

}  // namespace
