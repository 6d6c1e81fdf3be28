/*
 * Finds speech cut points using one delimiter table whose final entry is '>', so the plain set is
 * that table shortened by one; also tests whether a piece holds only blanks.
 */
#include "engine/SentenceDelimiters.h"

#include <algorithm>
#include <cwctype>
#include <iterator>

namespace {

constexpr wchar_t kDelimiters[] = L",.:;!?\uFF0C\u3002\uFF1A\uFF1B\u201C\u201D\uFF01\uFF1F\n>";
constexpr size_t kAllDelimiterCount = std::size(kDelimiters) - 1;  // without the terminating zero
constexpr size_t kPlainDelimiterCount = kAllDelimiterCount - 1;    // without the '>'

bool IsDelimiter(wchar_t c, size_t count) {
    for (size_t i = 0; i < count; ++i)
        if (kDelimiters[i] == c)
            return true;
    return false;
}

}  // namespace

size_t FindLastSentenceDelimiter(std::wstring_view piece, DelimiterSet set) {
    const size_t count = set == DelimiterSet::Plain ? kPlainDelimiterCount : kAllDelimiterCount;
    size_t last = std::wstring_view::npos;
    for (size_t i = 0; i < piece.size(); ++i) {
        const wchar_t c = piece[i];
        if (!IsDelimiter(c, count))
            continue;
        // In "a..b" the dot at index 1 is skipped and the one at index 2 counts, so the cut falls
        // after the whole run.
        if ((c == L'.' || c == L'\u3002') && i + 1 < piece.size() && piece[i + 1] == c)
            continue;
        last = i;
    }
    return last;
}

bool HasNothingToSpeak(std::wstring_view piece) {
    // An empty piece yields true, since all_of holds over no characters.
    return std::all_of(piece.begin(), piece.end(), [](wchar_t c) {
        return std::iswspace(static_cast<wint_t>(c)) || c == L'\u3000' || c == L'\uFEFF' || c == L'\0';
    });
}
