#include "foundation/Base64File.h"

#include <string>

#include <gtest/gtest.h>

#include "foundation/Base64.h"
#include "tests/foundation/FoundationTestUtil.h"
#include "tests/support/CTempFolder.h"

namespace {

class Base64Files : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(m_dir.Path().empty()); }
    void TearDown() override {
        SetFileReadMode("rb+");
        SetFileWriteMode("wb+");
    }

    std::string Content(const std::string& name) const { return foundationtest::ReadBytes(m_dir.File(name)); }

    static std::string Bytes(size_t size) {
        std::string bytes(size, '\0');
        for (size_t i = 0; i < size; ++i)
            bytes[i] = char((i * 131 + 7) & 0xFF);
        return bytes;
    }

    CTempFolder m_dir;
};

TEST_F(Base64Files, ModesTakeOnlyShortLetterForms) {
    const struct {
        const char* mode;
        bool ok;
    } cases[] = {
        {"r", true},     {"rb", true},  {"wb+", true}, {"at", true}, {"rwb", false},
        {"rb++", false}, {"xb", false}, {"", false},   {"+", false}, {"rb+x", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(SetFileReadMode(c.mode), c.ok);
        EXPECT_EQ(SetFileWriteMode(c.mode), c.ok);
    }
}

TEST_F(Base64Files, LargeFilesEncodeAsOneText) {
    // Sizes around the 10240-byte read block: no padding may land mid-text.
    for (size_t size : {size_t(0), size_t(1), size_t(10240), size_t(10241), size_t(30001)}) {
        SCOPED_TRACE(size);
        const std::string bytes = Bytes(size);
        ASSERT_TRUE(m_dir.WriteFile("in.bin", bytes));
        ASSERT_EQ(Base64EncodeFileToFile(m_dir.File("in.bin"), m_dir.File("out.b64")), 0);
        EXPECT_EQ(Content("out.b64"), Base64EncodeStr(bytes));
        EXPECT_EQ(Base64EncodeFileToStr(m_dir.File("in.bin")), Base64EncodeStr(bytes));

        ASSERT_EQ(Base64DecodeFileToFile(m_dir.File("out.b64"), m_dir.File("back.bin")), 0);
        EXPECT_EQ(Content("back.bin"), bytes);
    }
}

TEST_F(Base64Files, DecodingStopsWhereTheTextEnds) {
    const std::string text = Base64EncodeStr(Bytes(20000));
    ASSERT_TRUE(m_dir.WriteFile("wrapped.b64", text.substr(0, 12000) + "\n" + text.substr(12000)));
    ASSERT_EQ(Base64DecodeFileToFile(m_dir.File("wrapped.b64"), m_dir.File("out.bin")), 0);
    EXPECT_EQ(Content("out.bin"), Base64DecodeStr(text.substr(0, 12000)));
}

TEST_F(Base64Files, Failures) {
    const std::string missing = m_dir.File("missing");
    EXPECT_EQ(Base64EncodeFileToFile(missing, m_dir.File("out")), -2);
    EXPECT_EQ(Base64DecodeFileToFile(missing, m_dir.File("out")), -2);
    EXPECT_EQ(Base64EncodeFileToStr(missing), "-2");

    ASSERT_TRUE(m_dir.WriteFile("in", "abc"));
    EXPECT_EQ(Base64EncodeFileToFile(m_dir.File("in"), m_dir.File("no-folder/out")), -1);
    EXPECT_EQ(Base64DecodeStrToFile("", m_dir.File("out")), -1);
    EXPECT_EQ(Base64DecodeStrToFile("YWJj", m_dir.File("no-folder/out")), -1);
    ASSERT_EQ(Base64DecodeStrToFile("YWJj", m_dir.File("out")), 0);
    EXPECT_EQ(Content("out"), "abc");

    ASSERT_TRUE(SetFileReadMode("wb"));  // a "read" mode that cannot read
    EXPECT_EQ(Base64EncodeFileToStr(m_dir.File("in")), "-1");
}

}  // namespace
