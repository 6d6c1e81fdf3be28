#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

// Small text helpers: trimming, splitting, replacing, ASCII case changes and a
// few time texts. All are free of shared state and safe on any thread.

// The text without leading and trailing blanks, tabs, CR and LF. It trims one
// kind at a time (blanks, then tabs, then CR, then LF), so a blank that stands
// inside a tab at an end survives: "\t x" keeps " x".
std::wstring TrimBlank(const std::wstring& text);

// The text without leading and trailing characters of the set. An empty set
// leaves the text as it is.
std::wstring TrimChars(const std::wstring& text, const std::wstring& set);

// Appends to list the pieces of text between characters of the separator set,
// each through TrimBlank when trim is set. A leading separator or two in a row
// give empty pieces; a trailing separator gives no empty last piece; an empty
// text appends nothing.
void SplitString(const std::wstring& text, const std::wstring& separators, std::vector<std::wstring>& list, bool trim);

// A copy with the first occurrence of search replaced.
std::wstring ReplaceFirst(const std::wstring& text, const std::wstring& search, const std::wstring& replacement);

// Replaces every occurrence in place, continuing after each inserted
// replacement (so "a" -> "aa" doubles every letter). Returns text.
std::wstring& ReplaceAll(std::wstring& text, const std::wstring& search, const std::wstring& replacement);
// ReplaceAll on a copy: the same result, the caller's text untouched.
std::wstring ReplaceAllCopy(std::wstring text, const std::wstring& search, const std::wstring& replacement);

// The exception's message as wide text (messages are UTF-8 on this platform).
std::wstring GetExceptionText(const std::exception& error);

// Lower-cases (upper-cases) 'A'..'Z' ('a'..'z') only, in place; returns the length.
size_t StrLowerAscii(wchar_t* text);
size_t StrLowerAscii(std::wstring& text);
size_t StrUpperAscii(std::wstring& text);

// The local time as "%Y%m%d#%H-%M-%S"; "Error,GetDateTime" when it cannot be converted.
std::wstring GetDateTime();

// Milliseconds as "hh-mm-ss.mmm" ("%.2d-%.2d-%.2d.%.3d").
std::wstring FormatDuration(uint64_t milliseconds);

// Seconds as "hh:mm:ss" (or "hh : mm : ss" with spacedColons); "未知" for a
// negative value.
std::wstring FormatClockText(int64_t seconds, bool spacedColons);

// The text cut into pieces of pieceLength characters, the last one shorter;
// empty for an empty text or a length of 0.
std::vector<std::wstring> SplitFixedSize(const std::wstring& text, size_t pieceLength);
