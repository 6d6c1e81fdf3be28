#include "platform/kit/controls/EditWords.h"

#include <algorithm>

namespace SOUI {
namespace {

// What a character counts as when words are found.
enum class CharKind { Separator, Ideograph, Word };

CharKind KindOf(wchar_t c) {
    if (IsIdeograph(c))
        return CharKind::Ideograph;
    if (c == L'_' || (c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') ||
        (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7) || (c >= 0x370 && c <= 0x52F) ||
        (c >= 0xFF10 && c <= 0xFF19) || (c >= 0xFF21 && c <= 0xFF3A) || (c >= 0xFF41 && c <= 0xFF5A))
        return CharKind::Word;
    return CharKind::Separator;
}

// Spaces between words (a line end is not one: it stops word moves).
bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t' || c == 0x3000; }

}  // namespace

bool IsIdeograph(wchar_t c) {
    return (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0x20000 && c <= 0x3FFFF);
}

int PreviousWordStart(const std::wstring& text, int offset) {
    offset = std::clamp(offset, 0, static_cast<int>(text.size()));
    while (offset > 0 && IsBlank(text[offset - 1]))
        --offset;
    if (offset == 0)
        return 0;
    const CharKind kind = KindOf(text[offset - 1]);
    if (kind == CharKind::Separator)
        return offset - 1;  // punctuation or a line end: one character
    while (offset > 0 && KindOf(text[offset - 1]) == kind)
        --offset;
    return offset;
}

int NextWordStart(const std::wstring& text, int offset) {
    const int size = static_cast<int>(text.size());
    offset = std::max(0, offset);
    if (offset >= size)
        return size;
    const CharKind kind = KindOf(text[offset]);
    if (kind != CharKind::Separator)
        while (offset < size && KindOf(text[offset]) == kind)
            ++offset;
    else if (!IsBlank(text[offset]))
        ++offset;
    // The blanks after a word belong to it, as far as the next word.
    while (offset < size && IsBlank(text[offset]))
        ++offset;
    return offset;
}

std::pair<int, int> WordAround(const std::wstring& text, int offset) {
    const int size = static_cast<int>(text.size());
    if (size == 0)
        return {0, 0};
    auto kindAt = [&text](int i) { return KindOf(text[i]); };
    // At a word's end (or the text's end) the word before the offset is meant.
    int at = std::clamp(offset, 0, size);
    if (at == size || (at > 0 && kindAt(at) == CharKind::Separator && kindAt(at - 1) != CharKind::Separator))
        --at;
    const CharKind kind = kindAt(at);
    if (kind == CharKind::Separator)
        return {at, at + 1};
    int start = at, end = at + 1;
    while (start > 0 && kindAt(start - 1) == kind)
        --start;
    while (end < size && kindAt(end) == kind)
        ++end;
    return {start, end};
}

}  // namespace SOUI
