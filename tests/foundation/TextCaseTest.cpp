/*
 * Checks that CharLowerText and CharUpperText change the case of wide text in place and return the
 * result, and that the A forms do the same on UTF-8 text.
 */
#include "foundation/TextCase.h"

#include <gtest/gtest.h>

#include "foundation/StrConvert.h"

namespace {

TEST(TextCase, WholeTextsByTheUnicodeTables) {
    struct Row {
        std::wstring text, lower, upper;
    };
    // Capital sigma lowers to the ordinary σ even at a word's end. Text without case, such as
    // digits or Chinese, stays as it is.
    const Row rows[] = {
        {L"", L"", L""},
        {L"MP3 File.WAV", L"mp3 file.wav", L"MP3 FILE.WAV"},
        {L"ÄÖÜ äöü", L"äöü äöü", L"ÄÖÜ ÄÖÜ"},
        {L"ΣΑΣ", L"σασ", L"ΣΑΣ"},
        {L"中文123。", L"中文123。", L"中文123。"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(Unicode2Utf8(row.text));
        std::wstring lower = row.text;
        std::wstring upper = row.text;
        EXPECT_EQ(CharLowerText(lower), row.lower);
        EXPECT_EQ(lower, row.lower);  // in place
        EXPECT_EQ(CharUpperText(upper), row.upper);
        EXPECT_EQ(CharLowerTextA(Unicode2Utf8(row.text)), Unicode2Utf8(row.lower));
        EXPECT_EQ(CharUpperTextA(Unicode2Utf8(row.text)), Unicode2Utf8(row.upper));
    }
}

}  // namespace
