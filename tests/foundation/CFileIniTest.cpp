/*
 * Checks CFileIni, which reads and writes keys under one current section of a UTF-16 ini file.
 * SetFile makes the file if it is missing, and SetSection picks where later calls go. Writes go to
 * disk at once unless they are collected between BeginWrite and CommitWrite. Reads go to the file
 * unless ReadFile has cached one reading, which lasts until ForgetFile. Failures return false and
 * leave a reason in GetErrorText. Each test works in its own temporary folder.
 */
#include "foundation/CFileIni.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "foundation/StrConvert.h"
#include "tests/foundation/FoundationTestUtil.h"
#include "tests/support/CTempFolder.h"

namespace {

using foundationtest::ReadBytes;

class CFileIniTest : public ::testing::Test {
protected:
    // Every test starts with usersetting.ini present and the section set to COMMON.
    void SetUp() override {
        ASSERT_FALSE(m_folder.Path().empty());
        m_ini.SetFile(Utf82Unicode(m_folder.File("usersetting.ini")));
        m_ini.SetSection(L"COMMON");
    }

    CTempFolder m_folder;
    CFileIni m_ini;
};

TEST_F(CFileIniTest, SetFileCreatesEmptyUtf16FileOnlyWhenMissing) {
    // A new file holds only the UTF-16LE byte order mark, while an existing file is left byte for
    // byte.
    EXPECT_EQ(ReadBytes(m_folder.File("usersetting.ini")), "\xFF\xFE");
    ASSERT_TRUE(m_folder.WriteFile("existing.ini", "[a]\nk=1\n"));
    CFileIni other;
    other.SetFile(Utf82Unicode(m_folder.File("existing.ini")));
    EXPECT_EQ(ReadBytes(m_folder.File("existing.ini")), "[a]\nk=1\n");

    // The first write adds the section header, and lines are written in UTF-16LE ending in CR LF.
    ASSERT_TRUE(m_ini.WriteString(L"dir", L"/home/u/\u684C\u9762"));
    EXPECT_EQ(ReadBytes(m_folder.File("usersetting.ini")),
              "\xFF\xFE" + WideToUtf16LeBytes(L"[COMMON]\r\ndir=/home/u/\u684C\u9762\r\n"));
}

TEST_F(CFileIniTest, TypedValuesRoundTrip) {
    ASSERT_TRUE(m_ini.WriteInt(L"isclose", -3));
    ASSERT_TRUE(m_ini.WriteInt64(L"big", 9000000000LL));
    ASSERT_TRUE(m_ini.WriteDouble(L"gain", 0.5));
    ASSERT_TRUE(m_ini.WriteFloat(L"f", 1.25f));
    ASSERT_TRUE(m_ini.WriteBool(L"on", true));
    // 0x1FF is 511, and only its low byte, 255, is stored.
    ASSERT_TRUE(m_ini.WriteByte(L"byte", 0x1FF));
    // The list is stored joined with commas, so the trailing empty item leaves a trailing comma.
    ASSERT_TRUE(m_ini.WriteStringList(L"list", {L"a", L"b c", L""}));

    // Doubles are written with six decimals.
    EXPECT_EQ(m_ini.GetString(L"gain", L""), L"0.500000");
    EXPECT_EQ(m_ini.GetString(L"byte", L""), L"255");
    EXPECT_EQ(m_ini.GetString(L"list", L""), L"a,b c,");
    EXPECT_EQ(m_ini.GetInt(L"isclose", 7), -3);
    EXPECT_EQ(m_ini.GetInt64(L"big", 0), 9000000000LL);
    EXPECT_DOUBLE_EQ(m_ini.GetDouble(L"gain", 0), 0.5);
    EXPECT_FLOAT_EQ(m_ini.GetFloat(L"f", 0), 1.25f);
    EXPECT_TRUE(m_ini.GetBool(L"on", false));
    EXPECT_EQ(m_ini.GetStringList(L"list", L","), (std::vector<std::wstring>{L"a", L"b c", L""}));
}

TEST_F(CFileIniTest, ReadingTable) {
    ASSERT_TRUE(m_folder.WriteFile("r.ini",
                                   "[COMMON]\n"
                                   "letters=abc\n"
                                   "empty=\n"
                                   "num=  +12px\n"
                                   "neg=-4\n"
                                   "huge=99999999999\n"
                                   "real= 2.5e1 \n"
                                   "zero=0\n"));
    CFileIni ini;
    ini.SetFile(Utf82Unicode(m_folder.File("r.ini")));
    // Section lookup ignores case, since the file says COMMON.
    ini.SetSection(L"common");
    struct Row {
        const wchar_t* key;
        int asInt;
        std::wstring asString;
        bool asBool;
    };
    // Each key is read as int, string and bool. Leading blanks and a plus sign are skipped and
    // digits stop at the first other character, so "  +12px" gives 12. An overflow clamps to
    // INT32_MAX. In these rows only a positive number reads as true, so -4 and 0 give false. The
    // string form drops the leading blanks.
    const Row rows[] = {
        {L"letters", 0, L"abc", false},  // letters only: 0, not the default
        {L"empty", 77, L"dflt", true},   // empty: the default
        {L"missing", 77, L"dflt", true}, {L"num", 12, L"+12px", true},
        {L"neg", -4, L"-4", false},      {L"huge", INT32_MAX, L"99999999999", true},
        {L"zero", 0, L"0", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(Unicode2Utf8(row.key));
        EXPECT_EQ(ini.GetInt(row.key, 77), row.asInt);
        EXPECT_EQ(ini.GetString(row.key, L"dflt"), row.asString);
        EXPECT_EQ(ini.GetBool(row.key, true), row.asBool);
    }
    // "2.5e1" with blanks around it reads as 25.
    EXPECT_DOUBLE_EQ(ini.GetDouble(L"real", -1), 25.0);
    // GetInt gives the default for an empty value, unlike GetProfileInt.
    EXPECT_EQ(ini.GetProfileInt(L"empty", 77), 0) << "the engine's reading gives the default only for a missing key";
    EXPECT_EQ(ini.GetProfileInt(L"missing", 77), 77);
    // An empty value gives an empty list, whereas SplitList of empty text gives one empty piece.
    EXPECT_TRUE(ini.GetStringList(L"empty", L",").empty());
}

TEST_F(CFileIniTest, NullValueDeletesKey) {
    ASSERT_TRUE(m_ini.WriteString(L"a", L"1"));
    ASSERT_TRUE(m_ini.WriteString(L"b", L"2"));
    // The cast picks the pointer overload. A null value removes the key and leaves its neighbours
    // alone.
    ASSERT_TRUE(m_ini.WriteString(L"a", static_cast<const wchar_t*>(nullptr)));
    EXPECT_EQ(m_ini.GetString(L"a", L"gone"), L"gone");
    EXPECT_EQ(m_ini.GetString(L"b", L""), L"2");
}

TEST_F(CFileIniTest, LongValuesAreNotCut) {
    // Three hundred wide characters after the prefix show that values are not cut at a fixed
    // buffer size.
    const std::wstring folder = L"/home/u/" + std::wstring(300, L'\u76EE');
    ASSERT_TRUE(m_ini.WriteString(L"dir", folder));
    EXPECT_EQ(m_ini.GetString(L"dir", L""), folder);
}

TEST_F(CFileIniTest, LineBreakInValueRefusedAndFileKept) {
    ASSERT_TRUE(m_ini.WriteString(L"dir", L"/out"));
    const std::string before = ReadBytes(m_folder.File("usersetting.ini"));
    // Written as is, this value would add a new section and key, so it is refused and the file
    // keeps its earlier bytes.
    EXPECT_FALSE(m_ini.WriteString(L"dir", L"/x\r\n[ONE_ANCHOR]\r\nvolume=0"));
    EXPECT_NE(m_ini.GetErrorText().find(L"line break"), std::wstring::npos);
    EXPECT_EQ(ReadBytes(m_folder.File("usersetting.ini")), before);
    EXPECT_EQ(m_ini.GetString(L"dir", L""), L"/out");
}

TEST_F(CFileIniTest, WriteFailureSaysWhy) {
    CFileIni ini;
    // The folder does not exist, so the file cannot be made.
    ini.SetFile(Utf82Unicode(m_folder.File("missing/folder/a.ini")));
    ini.SetSection(L"s");
    EXPECT_FALSE(ini.WriteInt(L"k", 1));
    EXPECT_NE(ini.GetErrorText().find(L"not written"), std::wstring::npos);
    EXPECT_EQ(ini.GetInt(L"k", 5), 5);
}

TEST_F(CFileIniTest, ReadFileServesEveryGetFromOneReading) {
    ASSERT_TRUE(m_ini.WriteString(L"dir", L"/out"));
    ASSERT_TRUE(m_ini.WriteInt(L"isclose", 1));
    // From here on every Get is served from this one reading.
    ASSERT_TRUE(m_ini.ReadFile());
    // Changed behind its back: the reading already made still answers.
    ASSERT_TRUE(m_folder.WriteFile("usersetting.ini", "[COMMON]\nisclose=0\n"));
    EXPECT_EQ(m_ini.GetString(L"dir", L""), L"/out");
    EXPECT_EQ(m_ini.GetInt(L"isclose", 7), 1);
    EXPECT_EQ(m_ini.GetProfileInt(L"isclose", 7), 1);
    EXPECT_EQ(m_ini.GetInt(L"missing", 7), 7);
    m_ini.ForgetFile();
    EXPECT_EQ(m_ini.GetString(L"dir", L"none"), L"none");
    // After ForgetFile, reads go to the file again and see the rewritten isclose=0.
    EXPECT_EQ(m_ini.GetInt(L"isclose", 7), 0);
}

TEST_F(CFileIniTest, CollectedWritesAreMadeAtCommit) {
    ASSERT_TRUE(m_ini.WriteString(L"kept", L"1"));
    const std::string before = ReadBytes(m_folder.File("usersetting.ini"));
    // Writes from here on are collected and made only at CommitWrite.
    m_ini.BeginWrite();
    ASSERT_TRUE(m_ini.WriteString(L"dir", L"/out"));
    ASSERT_TRUE(m_ini.WriteInt(L"isclose", 1));
    // Deleting inside the batch removes kept from the committed file.
    ASSERT_TRUE(m_ini.WriteString(L"kept", static_cast<const wchar_t*>(nullptr)));
    // A refused value fails on its own, and the other collected writes still commit.
    EXPECT_FALSE(m_ini.WriteString(L"bad", L"a\nb"));
    // Switching the section mid-batch sends later writes to OTHER.
    m_ini.SetSection(L"OTHER");
    ASSERT_TRUE(m_ini.WriteInt(L"n", 5));
    EXPECT_EQ(ReadBytes(m_folder.File("usersetting.ini")), before) << "nothing is written before the commit";
    ASSERT_TRUE(m_ini.CommitWrite()) << Unicode2Utf8(m_ini.GetErrorText());
    // The whole file is rewritten in one go: kept is gone, bad never appears, and both sections
    // end in CR LF.
    EXPECT_EQ(ReadBytes(m_folder.File("usersetting.ini")),
              "\xFF\xFE" + WideToUtf16LeBytes(L"[COMMON]\r\ndir=/out\r\nisclose=1\r\n[OTHER]\r\nn=5\r\n"));
    // After the commit, writes are made at once again.
    ASSERT_TRUE(m_ini.WriteInt(L"n", 6));
    EXPECT_EQ(m_ini.GetInt(L"n", 0), 6);
}

// A folder where the file should be: it exists but cannot be read.
TEST_F(CFileIniTest, UnreadableFileFailsTheReadingAndTheCommit) {
    ASSERT_EQ(mkdir(m_folder.File("dir.ini").c_str(), 0700), 0);
    CFileIni ini;
    ini.SetFile(Utf82Unicode(m_folder.File("dir.ini")));
    ini.SetSection(L"s");
    EXPECT_FALSE(ini.ReadFile());
    EXPECT_NE(ini.GetErrorText().find(L"not read"), std::wstring::npos);
    EXPECT_EQ(ini.GetInt(L"k", 5), 5);
    ini.ForgetFile();
    ini.BeginWrite();
    // A collected write succeeds because nothing touches the file until the commit.
    ASSERT_TRUE(ini.WriteInt(L"k", 1));
    EXPECT_FALSE(ini.CommitWrite());
    EXPECT_NE(ini.GetErrorText().find(L"not written"), std::wstring::npos);
}

TEST(CFileIniSplit, SplitListTable) {
    struct Row {
        std::wstring text;
        std::vector<std::wstring> pieces;
    };
    // SplitList trims blanks around each piece and keeps the empty pieces between and after
    // separators. Empty text gives one empty piece.
    const Row rows[] = {
        {L"a, b,,c,", {L"a", L"b", L"", L"c", L""}},
        {L"", {L""}},
        {L" x ", {L"x"}},
        {L",", {L"", L""}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(Unicode2Utf8(row.text));
        EXPECT_EQ(CFileIni::SplitList(row.text, L","), row.pieces);
    }
}

}  // namespace
