#pragma once

#include <string>

// Pause and polyphone markers typed in the text ("[2s]", "[0.5s]", "字[=zi4]") and the SSML the
// speech service reads. Free functions over wide text (std::regex, ECMAScript grammar).
//
// Thread rule: BuildSsmlBody and the Collect/Replace steps use the process-wide list of
// collected pause values and the two marker flags; the script preparation calls them on one
// thread at a time (the list is guarded, the flags are atomic). The wrapping functions and
// StripMarkup keep no state and may run on any thread.

// A pause above this is spoken as this many seconds.
constexpr double kMaxPauseSeconds = 9.0;

// The SSML body of a text: head and tail pauses added as markers, pause markers turned into
// break elements (capped at 9 s), polyphone markers into phoneme elements.
std::wstring BuildSsmlBody(std::wstring text, int headSeconds, int tailSeconds);
// "[%ds]" + text.
std::wstring AddHeadPause(const std::wstring& text, int seconds);
// text + "[%ds]".
std::wstring AddTailPause(const std::wstring& text, int seconds);
// Append the values of whole-second / decimal pause markers to the collected list; set the
// pause flag when there is one.
void CollectPauseMarks(const std::wstring& text);
void CollectDecimalPauseMarks(const std::wstring& text);
// Every collected pause marker replaced by its break element.
std::wstring ReplacePauseMarks(const std::wstring& text);
// Every polyphone marker after an ordinary character replaced by a phoneme element; sets the
// polyphone flag when one was replaced. A marker after markup ('<', '>') or at the start stays.
std::wstring ReplacePolyphoneMarks(const std::wstring& text);
// "<break time='S.SSSSSSs'/>".
std::wstring MakeBreakElement(double seconds);
// "<speak>" + text + "</speak>".
std::wstring WrapSpeak(const std::wstring& text);
// The text inside an emotion element of the category; unchanged for an empty category.
std::wstring WrapEmotion(const std::wstring& text, const std::wstring& category);
// Removes every marker from text; returns the length of what remains.
int StripMarkup(std::wstring& text);

bool HasPauseMarks();
bool HasPolyphoneMarks();
// Clears both flags (at the start of a script preparation).
void ClearMarkFlags();
