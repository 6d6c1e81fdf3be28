/*
 * Stateless wide-text helpers for trimming, splitting, replacing, ASCII case changes and
 * fixed-layout time texts. TrimBlank is built from four TrimChars passes, and SplitString calls it
 * on each piece when asked to trim. ReplaceAllCopy runs ReplaceAll on its by-value copy. The time
 * texts are formatted into 64-character stack buffers.
 */
#include "foundation/GeneralHelpers.h"

#include <cinttypes>
#include <cwchar>
#include <ctime>

#include "foundation/StrConvert.h"

std::wstring TrimBlank(const std::wstring& text) {
    if (text.empty())
        return text;
    std::wstring result = TrimChars(text, L" ");
    result = TrimChars(result, L"\t");
    result = TrimChars(result, L"\r");
    return TrimChars(result, L"\n");
}

std::wstring TrimChars(const std::wstring& text, const std::wstring& set) {
    if (text.empty() || set.empty())
        return text;
    // When every character is in the set there is nothing to keep, so the result is empty. For
    // "xxabx" with the set "x", first is 2 and last is 3, so substr(2, 2) gives "ab".
    const size_t first = text.find_first_not_of(set);
    if (first == std::wstring::npos)
        return std::wstring();
    const size_t last = text.find_last_not_of(set);
    return text.substr(first, last - first + 1);
}

void SplitString(const std::wstring& text, const std::wstring& separators, std::vector<std::wstring>& list, bool trim) {
    size_t start = 0;
    // Each separator is one character of the set, so the search resumes right after it.
    for (size_t found = text.find_first_of(separators); found != std::wstring::npos && !separators.empty();
         found = text.find_first_of(separators, start)) {
        const std::wstring piece = text.substr(start, found - start);
        list.push_back(trim ? TrimBlank(piece) : piece);
        start = found + 1;
    }
    // A trailing separator leaves start equal to the size, so no empty last piece is added.
    // "a,,b," split on "," gives "a", "", "b". An empty separator set skips the loop, so a
    // non-empty text is appended whole.
    if (start < text.size()) {
        const std::wstring rest = text.substr(start);
        list.push_back(trim ? TrimBlank(rest) : rest);
    }
}

std::wstring ReplaceFirst(const std::wstring& text, const std::wstring& search, const std::wstring& replacement) {
    if (text.empty() || search.empty())
        return text;
    std::wstring result = text;
    const size_t found = result.find(search);
    if (found != std::wstring::npos)
        result.replace(found, search.size(), replacement);
    return result;
}

std::wstring& ReplaceAll(std::wstring& text, const std::wstring& search, const std::wstring& replacement) {
    if (search.empty())
        return text;
    for (size_t found = text.find(search); found != std::wstring::npos;
         found = text.find(search, found + replacement.size())) {
        text.replace(found, search.size(), replacement);
    }
    return text;
}

std::wstring ReplaceAllCopy(std::wstring text, const std::wstring& search, const std::wstring& replacement) {
    ReplaceAll(text, search, replacement);
    return text;
}

std::wstring GetExceptionText(const std::exception& error) { return Utf82Unicode(error.what()); }

size_t StrLowerAscii(wchar_t* text) {
    if (text == nullptr)
        return 0;
    size_t length = 0;
    // The return value is the count of characters before the terminator. Adding 32 moves 'A'
    // (0x41) to 'a' (0x61).
    for (; text[length] != L'\0'; ++length) {
        if (text[length] >= L'A' && text[length] <= L'Z')
            text[length] = static_cast<wchar_t>(text[length] + 32);
    }
    return length;
}

size_t StrLowerAscii(std::wstring& text) {
    for (wchar_t& ch : text) {
        if (ch >= L'A' && ch <= L'Z')
            ch = static_cast<wchar_t>(ch + 32);
    }
    return text.size();
}

size_t StrUpperAscii(std::wstring& text) {
    for (wchar_t& ch : text) {
        if (ch >= L'a' && ch <= L'z')
            ch = static_cast<wchar_t>(ch - 32);
    }
    return text.size();
}

std::wstring GetDateTime() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    wchar_t buffer[64];
    // wcsftime returns 0 when the text and its terminator do not fit in 64 characters. That case
    // and a failed conversion both give the error text.
    if (localtime_r(&now, &local) == nullptr || std::wcsftime(buffer, 64, L"%Y%m%d#%H-%M-%S", &local) == 0) {
        return L"Error,GetDateTime";
    }
    return buffer;
}

std::wstring FormatDuration(uint64_t milliseconds) {
    wchar_t buffer[64];
    // The precision .2 pads each field to at least two digits, and hours are not wrapped at 24.
    // For 3723004 ms this gives 1 hour, 62 % 60 = 2 minutes, 3 seconds and 4 ms, so
    // "01-02-03.004".
    std::swprintf(buffer, 64, L"%.2" PRIu64 L"-%.2" PRIu64 L"-%.2" PRIu64 L".%.3" PRIu64, milliseconds / 3600000,
                  milliseconds / 60000 % 60, milliseconds / 1000 % 60, milliseconds % 1000);
    return buffer;
}

std::wstring FormatClockText(int64_t seconds, bool spacedColons) {
    if (seconds < 0)
        return L"未知";
    wchar_t buffer[64];
    const wchar_t* format =
        spacedColons ? L"%.2" PRId64 L" : %.2" PRId64 L" : %.2" PRId64 : L"%.2" PRId64 L":%.2" PRId64 L":%.2" PRId64;
    // For 3725 seconds this gives 1, then 62 % 60 = 2, then 5, so "01:02:05". More than 99 hours
    // simply takes more digits.
    std::swprintf(buffer, 64, format, seconds / 3600, seconds / 60 % 60, seconds % 60);
    return buffer;
}

std::vector<std::wstring> SplitFixedSize(const std::wstring& text, size_t pieceLength) {
    std::vector<std::wstring> pieces;
    if (pieceLength == 0)
        return pieces;
    for (size_t start = 0; start < text.size(); start += pieceLength)
        pieces.push_back(text.substr(start, pieceLength));
    return pieces;
}
