#pragma once

#include <string>
#include <vector>

// Pause and polyphone markers typed in the text ("[2s]", "[0.5s]", "字[=zi4]") and the SSML the
// speech service reads. Free functions over wide text. The markers are matched by hand-written
// scanners with the meaning of these ECMAScript patterns, in time linear in the text and without
// recursion, so that no typed text can exhaust the stack:
//   whole-second pause  \[(\d+?)s\]        decimal pause  \[(\d[.]\d+)s\]
//   polyphone           ([^<>])(\[=([^\]]+)\])  where the character is no line break either
//   stripping only      \[\d+s\]  and  \[\=\w*\]      (\d: ASCII digits, \w: ASCII word characters)
//
// Thread rule: no function keeps state; all may run on any thread at once.

// A pause above this is spoken as this many seconds.
constexpr double kMaxPauseSeconds = 9.0;

// A segment's SSML body and the markers met while building it.
struct SsmlBody {
    std::wstring text;
    bool hasPauseMarks = false;      // a pause marker (also the added head or tail pause)
    bool hasPolyphoneMarks = false;  // a polyphone marker was turned into a phoneme element
};

// The SSML body of a text: head and tail pauses added as markers, pause markers turned into
// break elements (capped at 9 s), polyphone markers into phoneme elements.
SsmlBody BuildSsmlBody(std::wstring text, int headSeconds, int tailSeconds);
// "[%ds]" + text.
std::wstring AddHeadPause(const std::wstring& text, int seconds);
// text + "[%ds]".
std::wstring AddTailPause(const std::wstring& text, int seconds);
// Append the values of the whole-second / decimal pause markers of text to values, in order.
void CollectPauseMarks(const std::wstring& text, std::vector<std::wstring>& values);
void CollectDecimalPauseMarks(const std::wstring& text, std::vector<std::wstring>& values);
// Every marker "[" + v + "s]" whose value v is listed replaced by its break element.
std::wstring ReplacePauseMarks(const std::wstring& text, const std::vector<std::wstring>& values);
// Every polyphone marker after an ordinary character replaced by a phoneme element, the pinyin
// escaped for the attribute; *replaced (when given) tells whether one was. A marker after markup
// ('<', '>'), after a line break or at the start stays.
std::wstring ReplacePolyphoneMarks(const std::wstring& text, bool* replaced = nullptr);
// "<break time='S.SSSSSSs'/>".
std::wstring MakeBreakElement(double seconds);
// "<speak>" + text + "</speak>".
std::wstring WrapSpeak(const std::wstring& text);
// The text inside an emotion element of the category; unchanged for an empty category.
std::wstring WrapEmotion(const std::wstring& text, const std::wstring& category);
// Removes every marker from text; returns the length of what remains.
int StripMarkup(std::wstring& text);

// The characters ECMAScript's '.' does not match: line feed, carriage return, U+2028, U+2029.
bool IsLineTerminator(wchar_t c);
