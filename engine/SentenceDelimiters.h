#pragma once

#include <string_view>

// Where the speech requests may be cut: after the last sentence delimiter of a piece. Shared by
// the cutting of the short-text service's requests and the long-text service's chunks.
// Pure text work; thread-safe.

// Which delimiters count.
enum class DelimiterSet {
    // , . : ; ! ?  full-width ，。：；  “ ”  full-width ！？  line feed
    Plain,
    // The same and '>', so that a cut can fall right after a markup element.
    WithElementEnd,
};

// Index of the last delimiter of piece, or npos. A '.' or '。' directly followed by the same
// character is inside a run and does not count, so a run is cut only after its last character.
size_t FindLastSentenceDelimiter(std::wstring_view piece, DelimiterSet set);

// True when a piece has nothing to speak: no character but blanks, line ends, the ideographic
// space, a byte-order mark or a zero. Such a piece is never sent as a request of its own.
bool HasNothingToSpeak(std::wstring_view piece);
