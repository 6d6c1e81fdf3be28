#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The small text, time and file helpers of the general family that the
// everyday ones (GeneralHelpers.h) do not cover. No shared state except the
// counter of GetCounterText (atomic); safe on any thread.

// Narrow (UTF-8) forms of TrimBlank and TrimChars.
std::string TrimBlank(const std::string& text);
std::string TrimChars(const std::string& text, const std::string& set);

// Whether the text holds a line feed, carriage return, blank or tab.
bool HasWhitespace(std::wstring_view text);

// Drops the first character and everything from the last double quote on
// ("\"C:/a b\" /x" gives "C:/a b"). True when text remains; false, text
// untouched, for an empty text or one without a double quote.
bool StripQuotedText(std::wstring& text);

// Shrinks width and height to fit a box of 395 x 295 keeping their ratio;
// sizes that fit stay.
void FitImageSize(int& width, int& height);

// The milliseconds between two tick counts, whichever is larger, as
// FormatDuration's text; and narrow forms of both.
std::wstring FormatTickDifference(uint64_t first, uint64_t second);
std::string FormatDurationA(uint64_t milliseconds);
std::string FormatTickDifferenceA(uint64_t first, uint64_t second);

// Times of UTC+8 and UTC for seconds since 1970: "%04d-%02d-%02d-%02d-%02d-%02d"
// in UTC+8, the UTC date as "%04d / %02d / %02d", and the UTC time as the
// number yyMMddHHmmss.
std::wstring FormatUtc8Time(int64_t seconds);
std::wstring FormatUtcDate(int64_t seconds);
int64_t UtcTimeStamp(int64_t seconds);

// "%d" of a process-wide counter, which then grows by one.
std::wstring GetCounterText();

// Writes the bytes to "yyyyMMddHHmmss.log" (UTC) in folder (the current folder
// when folder is empty); the path written, or empty when the file could not be
// made (an existing one is never replaced).
std::wstring WriteLogFile(const std::wstring& folder, std::string_view bytes);
// The same in the log file's folder, GetLogFileFolder: the current folder.
std::wstring WriteLogFile(std::string_view bytes);

// Stubs of the helper family, kept for its callers: the helpers need no set-up
// or release and keep no error text of their own.
bool InitGeneralHelpers();     // true
bool ReleaseGeneralHelpers();  // true
// The folder log files go to: empty, which stands for the current folder.
std::wstring GetLogFileFolder();
// The helpers' last error text: always empty.
std::wstring GetGeneralHelpersError();

// Replaces target by a copy of source and deletes source once the copy is
// whole. False, source kept, when the copy fails.
bool MoveFileByCopy(const std::wstring& source, const std::wstring& target);

// Whether a new file can be made in the existing folder (made and deleted
// again under a fresh local-time name; up to five attempts).
bool IsFolderWritable(const std::wstring& folder);

// Free bytes divided by total bytes of the file system that holds the path;
// 0 when it cannot be told.
double GetDiskFreeShare(const std::wstring& path);
