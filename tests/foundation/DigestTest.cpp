/*
 * Tests the MD5, SHA-1 and HMAC-SHA1 helpers. These are one-shot functions over strings, buffers
 * and files, the streaming CMd5 and CSha1 objects, and the Init/Update/Final functions over
 * MD5Context and Sha1Context. Known digests check that every route gives the same bytes and that
 * hex output follows the requested case. Failed file reads leave the caller's digest untouched.
 */
#include "foundation/Digest.h"

#include <string>

#include <gtest/gtest.h>

#include "foundation/FileHandle.h"
#include "foundation/StrConvert.h"
#include "tests/support/CTempFolder.h"

namespace {

// Writes each byte as two lowercase hex digits, high nibble first, so byte 0xAB becomes ab.
std::string ToHex(std::string_view bytes) {
    static const char* digits = "0123456789abcdef";
    std::string hex;
    for (unsigned char b : bytes) {
        hex += digits[b >> 4];
        hex += digits[b & 15];
    }
    return hex;
}

// Goes through unsigned char so bytes above 127 never reach toupper as negative values.
std::string Upper(std::string text) {
    for (char& c : text)
        c = char(toupper(static_cast<unsigned char>(c)));
    return text;
}

TEST(Digest, Rfc1321Suite) {
    const struct {
        std::string input;
        std::string md5;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    // Each input is hashed three ways: string in lowercase, string in uppercase, and pointer plus
    // length.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(Md5HexOfString(c.input, HexCase::Lower), c.md5);
        EXPECT_EQ(Md5HexOfString(c.input, HexCase::Upper), Upper(c.md5));
        EXPECT_EQ(Md5HexOfBytes(c.input.data(), c.input.size(), HexCase::Lower), c.md5);
    }
}

TEST(Digest, IncrementalEqualsOneShot) {
    CMd5 md5;
    // Feeding the input in two Update calls must give the same digest as hashing it in one piece.
    md5.Update("message ", 8);
    md5.Update("digest", 6);
    EXPECT_EQ(MD5DigestToHex(md5.Final(), HexCase::Lower), "f96b697d7cb7938d525a2f31aaf161d0");
    CSha1 sha1;
    sha1.Update("a", 1);
    sha1.Update("bc", 2);
    const Sha1Digest d = sha1.Final();
    EXPECT_EQ(ToHex(std::string_view(reinterpret_cast<const char*>(d.data()), d.size())),
              "a9993e364706816aba3e25717850c26c9cd0d89d");
}

TEST(Digest, WideTextIsHashedInTheAnsiCodePage) {
    // Md5HexOfWString returns a wide string in the requested case, and ASCII wide text hashes the
    // same as its narrow form.
    EXPECT_EQ(Md5HexOfWString(L"\u4E2D\u6587", HexCase::Lower), L"bcce109775e8e1972e9f5fcda3e12895");
    EXPECT_EQ(Md5HexOfWString(L"abc", HexCase::Upper), L"900150983CD24FB0D6963F7D28E17F72");
}

TEST(Digest, FileDigestMatchesBufferDigest) {
    CTempFolder dir;
    ASSERT_FALSE(dir.Path().empty());
    // The byte values wrap as i*7 is stored in char, for example i = 37 gives 259 and is stored as
    // 3.
    std::string content(1025, '\0');
    for (size_t i = 0; i < content.size(); ++i)
        content[i] = char(i * 7);
    const std::wstring path = Utf82Unicode(dir.File("data.bin"));
    ASSERT_TRUE(dir.WriteFile("data.bin", content));

    Md5Digest digest{};
    ASSERT_TRUE(MD5File(path, digest));
    EXPECT_EQ(digest, MD5Buffer(content.data(), content.size()));
    EXPECT_EQ(Md5HexOfFile(path, HexCase::Lower), Utf82Unicode(Md5HexOfString(content, HexCase::Lower)));

    // The output is filled with 0xAB first, so the comparison shows that a failed MD5File writes
    // nothing.
    Md5Digest untouched{};
    untouched.fill(0xAB);
    const Md5Digest before = untouched;
    EXPECT_FALSE(MD5File(Utf82Unicode(dir.File("missing.bin")), untouched));
    EXPECT_EQ(untouched, before);
    // A missing file gives an empty hex string instead of a digest.
    EXPECT_EQ(Md5HexOfFile(Utf82Unicode(dir.File("missing.bin")), HexCase::Upper), L"");
    EXPECT_FALSE(MD5File(Utf82Unicode(dir.Path()), untouched));  // a folder reads with an error
}

TEST(Digest, FilesCompareByContent) {
    CTempFolder dir;
    ASSERT_FALSE(dir.Path().empty());
    ASSERT_TRUE(dir.WriteFile("a", "same"));
    ASSERT_TRUE(dir.WriteFile("b", "same"));
    ASSERT_TRUE(dir.WriteFile("c", "other"));
    auto path = [&](const char* name) { return Utf82Unicode(dir.File(name)); };
    EXPECT_TRUE(Md5FilesEqual(path("a"), path("b")));
    EXPECT_FALSE(Md5FilesEqual(path("a"), path("c")));
    // A missing file never compares equal, not even to the same missing path, so a failed read
    // counts as a difference.
    EXPECT_FALSE(Md5FilesEqual(path("a"), path("missing")));
    EXPECT_FALSE(Md5FilesEqual(path("missing"), path("missing")));
}

TEST(Digest, HmacSha1Rfc2202) {
    const struct {
        std::string key;
        std::string data;
        std::string mac;
    } cases[] = {
        {std::string(20, '\x0b'), "Hi There", "b617318655057264e28bc0b6fb378c8ef146be00"},
        {"Jefe", "what do ya want for nothing?", "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79"},
        {std::string(20, '\xaa'), std::string(50, '\xdd'), "125d7342b9ac11cd91a39af48aa17b4f63f175d3"},
        {"\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f\x10\x11\x12\x13\x14\x15\x16\x17\x18\x19",
         std::string(50, '\xcd'), "4c9007f4026250c6bc8414f9bf50c86c2d7235da"},
        {std::string(20, '\x0c'), "Test With Truncation", "4c1a03424b55e07fe7f27be1d58bb9324a9a5a04"},
        {std::string(80, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
         "aa4ae5e15272d00e95705637ce8a3b55ed402112"},
        {std::string(80, '\xaa'), "Test Using Larger Than Block-Size Key and Larger Than One Block-Size Data",
         "e8e99d0f45237d786d6bbaa7965c7808bbff1a91"},
    };
    // Each key and data pair must give its known 20-byte MAC, including keys and data longer than
    // one 64-byte block.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mac);
        EXPECT_EQ(ToHex(HmacSha1(c.key, c.data)), c.mac);
    }
    // Empty key and empty data still give a full 20-byte MAC.
    EXPECT_EQ(HmacSha1("", "").size(), 20u);
}

TEST(Digest, HmacSha1OutputLength) {
    const std::string full = HmacSha1("Jefe", "what do ya want for nothing?");
    const struct {
        size_t given;
        size_t written;
    } cases[] = {{8, 8}, {20, 20}, {32, 20}, {0, 0}};
    // length passes in the room in out. The call writes min(given, 20) bytes from the start of the
    // full MAC and stores that count back, so 32 gives 20 and 0 gives 0.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        unsigned char out[32];
        std::fill(std::begin(out), std::end(out), 0xEE);
        size_t length = c.given;
        ASSERT_TRUE(HmacSha1("Jefe", 4, "what do ya want for nothing?", 28, out, &length));
        EXPECT_EQ(length, c.written);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(out), c.written), full.substr(0, c.written));
        // The 0xEE byte right after the written ones shows nothing past length was touched.
        EXPECT_EQ(out[c.written], 0xEE);
    }
}

TEST(Digest, LongKeysAreHashedFirst) {
    auto sha1Of = [](const std::string& key) {
        CSha1 sha1;
        sha1.Update(key.data(), key.size());
        const Sha1Digest d = sha1.Final();
        return std::string(reinterpret_cast<const char*>(d.data()), d.size());
    };
    const std::string key64(64, 'k');
    const std::string key65(65, 'k');
    // A 65-byte key is longer than the 64-byte block, so it is replaced by its SHA-1 and matches
    // HMAC keyed with that digest. A 64-byte key is used as is, so those two MACs differ.
    EXPECT_EQ(HmacSha1(key65, "data"), HmacSha1(sha1Of(key65), "data"));
    EXPECT_NE(HmacSha1(key64, "data"), HmacSha1(sha1Of(key64), "data"));
}

}  // namespace

TEST(Digest, ClassicEntryPointsMatchTheObjects) {
    const std::string text = "The quick brown fox jumps over the lazy dog";
    MD5Context md5;
    unsigned char digest[16] = {0};
    // Final on a context that Init never started returns false and yields no digest.
    EXPECT_FALSE(MD5Final(digest, md5)) << "never started";
    MD5Init(md5);
    MD5Update(md5, text.data(), 10);
    MD5Update(md5, text.data() + 10, text.size() - 10);
    ASSERT_TRUE(MD5Final(digest, md5));
    const Md5Digest expected = MD5Buffer(text.data(), text.size());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), digest));
    // Final wipes the context, so another Final fails until Init runs again.
    EXPECT_FALSE(MD5Final(digest, md5)) << "the context is wiped by Final";
    MD5Init(md5);  // and can start again
    // Init followed directly by Final hashes no data and gives the empty-input digest.
    ASSERT_TRUE(MD5Final(digest, md5));
    EXPECT_EQ(HexEncode(std::string_view(reinterpret_cast<char*>(digest), 16), HexCase::Lower),
              "d41d8cd98f00b204e9800998ecf8427e");

    Sha1Context sha1;
    unsigned char sha[20] = {0};
    Sha1Init(sha1);
    Sha1Update(sha1, text.data(), text.size());
    ASSERT_TRUE(Sha1Final(sha, sha1));
    EXPECT_EQ(HexEncode(std::string_view(reinterpret_cast<char*>(sha), 20), HexCase::Lower),
              "2fd4e1c67a2d28fced849ee1bb76e7391b93eb12");
    // Sha1Final, like MD5Final, refuses a context that is already finished.
    EXPECT_FALSE(Sha1Final(sha, sha1));
    EXPECT_TRUE(MDTestSuite());
}
