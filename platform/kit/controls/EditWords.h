#pragma once

#include <string>
#include <utility>

// Where words start and end, for the edit box's Ctrl moves, Ctrl deletes and
// double clicks. A word is a run of ideographs or a run of word characters
// (letters, digits, '_'); blanks (space, tab, the ideographic space) after a
// word go with it; any other character (punctuation, a line end) is a step
// of its own. Offsets are characters of the text.
namespace SOUI {

// CJK ideographs (the unified blocks, their extensions and compatibility forms).
bool IsIdeograph(wchar_t c);

// Ctrl+Left: the start of the word before the offset (over blanks first).
int PreviousWordStart(const std::wstring& text, int offset);
// Ctrl+Right: past the word at the offset and the blanks after it.
int NextWordStart(const std::wstring& text, int offset);
// A double click: the word under the offset (at a word's end or the text's
// end, the word before it), or the one other character there; [start, end).
std::pair<int, int> WordAround(const std::wstring& text, int offset);

}  // namespace SOUI
