/*
 * Checks how text files are classified and read: which encoding code each byte layout gets, how
 * its bytes decode to wide text, and which files are refused. Files are written into a CTempFolder
 * and read back by path. A refusal returns kTextEncodingUnopenable, leaves the output untouched
 * and, where a reason string is taken, puts the cause in it. Large files decode in slices, and a
 * stop callback asked between slices can end a load at any ask.
 */
#include "foundation/TextFileEncoding.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/win/UnicodeCodec.h"
#include "tests/foundation/FoundationTestUtil.h"
#include "tests/support/CTempFolder.h"
#include "tests/support/ProcTestHelpers.h"

namespace {

using foundationtest::Wide;
using proctest::BoundedFifoRead;

struct DetectionRow {
    const char* name;
    std::string bytes;
    int encoding;
    std::wstring text;
};

// A mark decides the encoding first. Without one, bytes that read as UTF-8 count as UTF-8 even
// when the last character is cut short. A stray continuation byte or a lead above 0xF4 makes the
// file ANSI. A UTF-16LE mark followed by two zero bytes still counts as UTF-16LE and gives empty
// text.
const DetectionRow kDetectionRows[] = {
    {"empty", "", kTextEncodingUtf8, L""},
    {"ascii", "plain text\r\n", kTextEncodingUtf8, L"plain text\r\n"},
    {"utf-8 with mark", "\xEF\xBB\xBF\xE4\xB8\xAD", kTextEncodingUtf8Bom, L"\u4E2D"},
    {"utf-8 without mark", "\xE4\xB8\xAD\xE6\x96\x87", kTextEncodingUtf8, L"\u4E2D\u6587"},
    {"utf-8 with an emoji", "\xE5\xA5\xBD\xF0\x9F\x98\x80!", kTextEncodingUtf8, L"\u597D\U0001F600!"},
    {"gbk", "\xD6\xD0\xCE\xC4\xD3\xEF\xD2\xF4", kTextEncodingAnsi, L"\u4E2D\u6587\u8BED\u97F3"},
    {"gbk, second byte below 0x80", "\x81\x40", kTextEncodingAnsi, L"\u4E02"},
    {"utf-16le", std::string("\xFF\xFE\x2D\x4E\x3D\xD8\x00\xDE", 8), kTextEncodingUtf16Le, L"\u4E2D\U0001F600"},
    {"utf-16be", std::string("\xFE\xFF\x00\x41\x00\x42", 6), kTextEncodingUtf16Be, L"AB"},
    {"ff fe 00 00 is not told apart", std::string("\xFF\xFE\x00\x00", 4), kTextEncodingUtf16Le, L""},
    {"last byte opens two-byte sequence", "ab\xC3", kTextEncodingUtf8, L"ab\uFFFD"},
    {"last two bytes open three-byte sequence", "ab\xE4\xB8", kTextEncodingUtf8, L"ab\uFFFD"},
    {"stray continuation byte", "a\x80", kTextEncodingAnsi, L"a\u20AC"},  // 0x80 is the euro sign in CP936
    {"lead byte above f4", "a\xF5\x80\x80\x80", kTextEncodingAnsi, L"a\u9BBB\u20AC\u20AC"},
    {"utf-8 stops at a zero byte", std::string("ab\0cd", 5), kTextEncodingUtf8, L"ab"},
    // GB18030 four-byte characters: no UTF-8 (0x81 and 0x95 lead nothing there), read whole.
    {"gb18030 four-byte characters",
     "\xD6\xD0\x81\x39\xEE\x39\x95\x32\x82\x36"
     "a",
     kTextEncodingAnsi, L"\u4E2D\u3400\U00020000a"},
    {"gb18030 text that starts with a four-byte character", "\x81\x30\x81\x30", kTextEncodingAnsi, L"\u0080"},
    {"utf-8 of the same characters stays utf-8",
     "\xE4\xB8\xAD\xE3\x90\x80\xF0\xA0\x80\x80"
     "a",
     kTextEncodingUtf8, L"\u4E2D\u3400\U00020000a"},
    {"utf-16le of the same characters", std::string("\xFF\xFE\x2D\x4E\x00\x34\x40\xD8\x00\xDC", 10),
     kTextEncodingUtf16Le, L"\u4E2D\u3400\U00020000"},
};

TEST(TextFileEncoding, DetectionAndDecodingTable) {
    CTempFolder folder;
    for (const DetectionRow& row : kDetectionRows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(folder.WriteFile("doc.txt", row.bytes));
        const std::wstring path = Wide(folder.File("doc.txt"));
        EXPECT_EQ(GetTextFileEncoding(path), row.encoding);
        std::wstring text = L"stale";
        // ReadTextFileWide must return the code GetTextFileEncoding gives and replace the stale
        // text.
        EXPECT_EQ(ReadTextFileWide(path, text), row.encoding);
        EXPECT_EQ(text, row.text);
    }
}

// A missing file gives kTextEncodingUnopenable from every call that returns a code and false from
// IsUtf8File, and it leaves the text untouched.
TEST(TextFileEncoding, UnopenableFile) {
    CTempFolder folder;
    const std::wstring missing = Wide(folder.File("none.txt"));
    EXPECT_EQ(GetTextFileEncoding(missing), kTextEncodingUnopenable);
    EXPECT_EQ(DetectBom(missing), kTextEncodingUnopenable);
    EXPECT_FALSE(IsUtf8File(missing));
    std::wstring text = L"untouched";
    EXPECT_EQ(ReadTextFileWide(missing, text), kTextEncodingUnopenable);
    EXPECT_EQ(text, L"untouched");
}

TEST(TextFileEncoding, OnlyRegularFilesAreRead) {
    CTempFolder folder;
    const std::string fifo = folder.File("pipe.txt");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const struct {
        const char* name;
        std::string path;
    } rows[] = {{"fifo", fifo}, {"device", "/dev/null"}, {"folder", folder.Path()}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::wstring path = Wide(row.path);
        std::wstring text = L"untouched";
        std::wstring reason;
        // Opening a fifo for reading waits for a writer, so each call goes through BoundedFifoRead
        // with the fifo's path. The fifo, the device and the folder all get the same "not a
        // regular file" reason.
        EXPECT_EQ(BoundedFifoRead<int>(fifo, [&] { return ReadTextFileWide(path, text, reason); }),
                  kTextEncodingUnopenable);
        EXPECT_EQ(text, L"untouched");
        EXPECT_NE(reason.find(L"not a regular file"), std::wstring::npos) << foundationtest::Narrow(reason);
        EXPECT_EQ(BoundedFifoRead<int>(fifo, [&] { return GetTextFileEncoding(path); }), kTextEncodingUnopenable);
        EXPECT_EQ(BoundedFifoRead<int>(fifo, [&] { return DetectBom(path); }), kTextEncodingUnopenable);
        EXPECT_FALSE(BoundedFifoRead<bool>(fifo, [&] { return IsUtf8File(path); }));
    }
}

TEST(TextFileEncoding, DocumentsAboveTheBoundAreRefused) {
    CTempFolder folder;
    // A file of exactly kMaxTextFileBytes is still read. One byte more is refused with the 64 MB
    // reason, bytes keeps its nine-character preset, and the other readers refuse the file too.
    const struct {
        const char* name;
        uint64_t size;
        bool read;
    } rows[] = {{"at the bound", kMaxTextFileBytes, true}, {"one byte over", kMaxTextFileBytes + 1, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string file = folder.File("big.txt");
        const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(ftruncate(fd, static_cast<off_t>(row.size)), 0);  // sparse: no disk used
        close(fd);
        std::string bytes = "untouched";
        std::wstring reason;
        EXPECT_EQ(ReadTextFileBytes(Wide(file), bytes, reason), row.read);
        EXPECT_EQ(bytes.size(), row.read ? row.size : 9u);
        if (!row.read) {
            EXPECT_NE(reason.find(L"larger than 64 MB"), std::wstring::npos) << foundationtest::Narrow(reason);
            std::wstring text = L"untouched";
            EXPECT_EQ(ReadTextFileWide(Wide(file), text), kTextEncodingUnopenable);
            EXPECT_FALSE(IsUtf8File(Wide(file)));
        }
    }
}

// Decoding in slices of any size gives the text that decoding whole gives: no slice ends
// inside a character, a CP936 pair or a UTF-16 surrogate pair.
TEST(TextFileEncoding, SlicesNeverCutACharacter) {
    const std::wstring text = L"\u4E2D\u6587 ab\U0001F600c\u8BED\r\n\U0001F600\u97F3";
    const std::wstring gbkText = L"\u4E2Dx\u6587 ab\u8BED\u97F3c\r\n\u4E2D";  // CP936 has no emoji
    const struct {
        const char* name;
        int encoding;
        std::wstring text;
        std::string bytes;
    } rows[] = {
        {"utf-8", kTextEncodingUtf8, text, platform::WideToUtf8(text)},
        {"utf-8 with mark", kTextEncodingUtf8Bom, text, "\xEF\xBB\xBF" + platform::WideToUtf8(text)},
        {"utf-16le", kTextEncodingUtf16Le, text,
         "\xFF\xFE" + platform::WideToUtf16(text, platform::ByteOrder::LittleEndian)},
        {"utf-16be", kTextEncodingUtf16Be, text,
         "\xFE\xFF" + platform::WideToUtf16(text, platform::ByteOrder::BigEndian)},
        {"gbk", kTextEncodingAnsi, gbkText, platform::WideToCp936(gbkText)},
        // Four-byte characters between two-byte ones, a lead byte and digit that start none.
        {"gb18030", kTextEncodingAnsi, L"\u4E2D\u3400\u6587\U00020000x\uFFFD9a\u3400",
         "\xD6\xD0\x81\x39\xEE\x39\xCE\xC4\x95\x32\x82\x36x\x81\x39"
         "a\x81\x39\xEE\x39"},
    };
    for (const auto& row : rows) {
        for (size_t slice = 1; slice <= 9; ++slice) {
            SCOPED_TRACE(std::string(row.name) + ", slices of " + std::to_string(slice));
            std::wstring read = L"stale";
            int asks = 0;
            // The callback counts asks and never stops, since ++asks < 0 stays false. The lower
            // bound on asks allows each slice to grow by up to three bytes so it can end on a
            // character boundary.
            ASSERT_TRUE(TextBytesToWideInSlices(row.encoding, row.bytes, slice, read, [&asks] { return ++asks < 0; }));
            EXPECT_EQ(read, row.text);
            EXPECT_GE(asks, static_cast<int>(row.bytes.size() / (slice + 3)) - 1);
        }
    }
}

// The load of a large document asks the stop between slices and returns as soon as it says so:
// a stop at any ask ends it there, as a file that could not be read, with the text untouched.
TEST(TextFileEncoding, StopEndsTheLoadOfALargeDocument) {
    CTempFolder folder;
    std::string bytes;
    // The text is built to one and a half slices so the load needs more than one slice.
    while (bytes.size() < kTextSliceBytes * 3 / 2)
        bytes += "\xE4\xB8\xAD\xE6\x96\x87 text, ";
    ASSERT_TRUE(folder.WriteFile("big.txt", bytes));
    const std::wstring path = Wide(folder.File("big.txt"));

    int asks = 0;
    std::wstring text;
    std::wstring reason;
    // A first, unstopped load counts every ask a full load makes. The loop then stops at each of
    // those asks in turn.
    ASSERT_EQ(ReadTextFileWide(path, text, reason, [&asks] { return ++asks < 0; }), kTextEncodingUtf8);
    const int allAsks = asks;
    EXPECT_GE(allAsks, 6) << "reading, checking and decoding ask at least once a slice each";

    for (int stopAt = 1; stopAt <= allAsks; ++stopAt) {
        SCOPED_TRACE("stop at ask " + std::to_string(stopAt));
        asks = 0;
        text = L"untouched";
        EXPECT_EQ(ReadTextFileWide(path, text, reason, [&asks, stopAt] { return ++asks >= stopAt; }),
                  kTextEncodingUnopenable);
        EXPECT_EQ(asks, stopAt) << "no work after the stop";
        EXPECT_EQ(text, L"untouched");
        EXPECT_NE(reason.find(L"stopped"), std::wstring::npos);
    }
    std::string read = "untouched";
    // A stop that answers true at once also refuses the raw byte read and leaves the bytes as they
    // were.
    EXPECT_FALSE(ReadTextFileBytes(path, read, reason, [] { return true; }));
    EXPECT_EQ(read, "untouched");
}

TEST(TextFileEncoding, DetectBomLooksAtMarksOnly) {
    CTempFolder folder;
    ASSERT_TRUE(folder.WriteFile("a.txt", "\xE4\xB8\xAD"));
    // DetectBom looks only for a mark, so UTF-8 without one, or a mark cut short, counts as ANSI.
    EXPECT_EQ(DetectBom(Wide(folder.File("a.txt"))), kTextEncodingAnsi);
    ASSERT_TRUE(folder.WriteFile("b.txt", "\xEF\xBB"));  // a mark cut short
    EXPECT_EQ(DetectBom(Wide(folder.File("b.txt"))), kTextEncodingAnsi);
}

TEST(TextFileEncoding, BytesToWideEdges) {
    std::wstring output = L"untouched";
    // A length of zero or the unopenable code leaves the output untouched, while a UTF-16 mark cut
    // to one byte gives empty text.
    TextBytesToWide(kTextEncodingUtf8, 0, "abc", output);
    EXPECT_EQ(output, L"untouched");
    TextBytesToWide(kTextEncodingUnopenable, 3, "abc", output);
    EXPECT_EQ(output, L"untouched");
    TextBytesToWide(kTextEncodingUtf16Le, 1, "\xFF", output);  // a mark cut short gives empty text
    EXPECT_EQ(output, L"");
    TextBytesToWide(kTextEncodingUtf16Be, 6, "\xFE\xFF\x00\x41\x00\x42", output);
    EXPECT_EQ(output, L"AB");
    // A lone surrogate cannot become a character of its own.
    TextBytesToWide(kTextEncodingUtf16Le, 6, "\xFF\xFE\x00\xD8\x41\x00", output);
    EXPECT_EQ(output, L"\uFFFDA");
}

TEST(TextFileEncoding, BomSizes) {
    const int expected[] = {0, 0, 3, 0, 2, 2, 0};
    // expected is indexed by code + 1. Codes 1, 3 and 4 have marks of 3, 2 and 2 bytes, and every
    // other code from -1 to 5 gives 0.
    for (int code = -1; code <= 5; ++code) {
        SCOPED_TRACE(code);
        EXPECT_EQ(GetBomSize(code), expected[code + 1]);
    }
}

TEST(TextFileEncoding, SwapStopsAtZeroUnit) {
    std::u16string text = {0x4100, 0x4200, 0, 0x4300};
    // Each unit has its two bytes swapped up to the first zero unit, so 0x4100 becomes 0x0041. The
    // unit after the zero keeps 0x4300.
    SwapUtf16Bytes(text);
    EXPECT_EQ(text, (std::u16string{0x0041, 0x0042, 0, 0x4300}));
}

}  // namespace
