/*
 * Splits a filter's pattern list into trimmed pieces, then tests a file name against each glob in
 * turn and stops at the first match.
 */
#include "platform/kit/FileChooserPatterns.h"

namespace SOUI {
namespace {

wchar_t FoldAscii(wchar_t c) { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c; }

}  // namespace

std::vector<std::wstring> SplitFilePatterns(const std::wstring& patterns) {
    std::vector<std::wstring> pieces;
    size_t start = 0;
    // The <= lets a trailing ';' yield one last empty piece, which the blank check skips: "*.a;
    // *.b ;" gives "*.a" and "*.b", and an empty list gives none.
    while (start <= patterns.size()) {
        size_t end = patterns.find(L';', start);
        if (end == std::wstring::npos)
            end = patterns.size();
        const size_t first = patterns.find_first_not_of(L' ', start);
        // first < end also skips a piece made only of blanks.
        if (first != std::wstring::npos && first < end) {
            const size_t last = patterns.find_last_not_of(L' ', end - 1);
            pieces.push_back(patterns.substr(first, last - first + 1));
        }
        start = end + 1;
    }
    return pieces;
}

bool MatchFilePattern(const std::wstring& name, const std::wstring& pattern) {
    // Greedy match with one backtrack point: the last '*' seen.
    size_t n = 0, p = 0;
    size_t starAt = std::wstring::npos, resumeAt = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == L'*') {
            starAt = p++;
            resumeAt = n;
        } else if (p < pattern.size() && (pattern[p] == L'?' || FoldAscii(pattern[p]) == FoldAscii(name[n]))) {
            ++p;
            ++n;
        } else if (starAt != std::wstring::npos) {
            p = starAt + 1;
            n = ++resumeAt;
        } else {
            return false;
        }
    }
    // Stars left at the end match the empty rest, so "abc*" matches "abc".
    while (p < pattern.size() && pattern[p] == L'*')
        ++p;
    return p == pattern.size();
}

bool MatchFilePatterns(const std::wstring& name, const std::wstring& patterns) {
    for (const std::wstring& piece : SplitFilePatterns(patterns))
        if (MatchFilePattern(name, piece))
            return true;
    return false;
}

}  // namespace SOUI
