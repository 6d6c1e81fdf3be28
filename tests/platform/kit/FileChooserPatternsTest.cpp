/*
 * Tests SplitFilePatterns, which splits a list at semicolons, trims spaces and drops empty pieces.
 * It also tests MatchFilePatterns, which answers true when the whole name matches any pattern in
 * the list. Matching ignores case, '*' stands for any run of characters and '?' for exactly one.
 */
#include "platform/kit/FileChooserPatterns.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/win/UnicodeCodec.h"

namespace SOUI {
namespace {

// The rows show that leading, trailing and doubled semicolons, and blank pieces, all vanish.
TEST(FileChooserPatternsTest, AListSplitsAtSemicolonsWithoutEmptyPieces) {
    struct Row {
        const wchar_t* list;
        std::vector<std::wstring> pieces;
    } rows[] = {
        {L"*.mp3", {L"*.mp3"}},
        {L"*.doc;*.docx", {L"*.doc", L"*.docx"}},
        {L"*.mp3;*.m4a;", {L"*.mp3", L"*.m4a"}},
        {L";;*.wav;;", {L"*.wav"}},
        {L" *.txt ; *.TXT", {L"*.txt", L"*.TXT"}},
        {L"", {}},
        {L";", {}},
        {L" ; ", {}},
    };
    for (const Row& r : rows) {
        // The list is converted to UTF-8 only so the trace can print it.
        SCOPED_TRACE(platform::WideToUtf8(r.list));
        EXPECT_EQ(SplitFilePatterns(r.list), r.pieces);
    }
}

TEST(FileChooserPatternsTest, NamesMatchWithoutRegardToCase) {
    struct Row {
        const wchar_t* name;
        const wchar_t* list;
        bool match;
    } rows[] = {
        {L"SONG.MP3", L"*.mp3", true},
        {L"song.mp3", L"*.MP3", true},
        {L"录音.Mp3", L"*.mp3", true},
        {L"song.mp3.txt", L"*.mp3", false},
        {L"song.mp", L"*.mp3", false},
        {L"a.docx", L"*.doc;*.docx", true},
        {L"a.DOC", L"*.doc;*.docx", true},
        {L"a.docm", L"*.doc;*.docx", false},
        {L"take1.wav", L"take?.wav", true},
        {L"take12.wav", L"take?.wav", false},
        {L"a.b.c", L"*.*", true},
        {L"anything", L"*", true},
        {L"", L"*", true},
        {L"x", L"", false},
        {L"x", L";;", false},
        {L"aaab", L"*a*b", true},
        {L"aaac", L"*a*b", false},
    };
    // The whole name must match. "song.mp3.txt" fails "*.mp3", and a list that is empty or only
    // semicolons matches nothing. "aaab" against "*a*b" needs the first '*' to give back
    // characters to succeed.
    for (const Row& r : rows) {
        SCOPED_TRACE(platform::WideToUtf8(std::wstring(r.name) + L" " + r.list));
        EXPECT_EQ(MatchFilePatterns(r.name, r.list), r.match);
    }
}

}  // namespace
}  // namespace SOUI
