#pragma once

#include <string>
#include <string_view>

// The text as the inside of a JavaScript string literal in single or double
// quotes: the literal reads back as exactly this text, and nothing in it can
// end the literal or the script line. Quotes and the backslash are escaped
// with a backslash; control characters, line and paragraph separators and
// lone surrogates become \uXXXX, and a
// value beyond U+10FFFF the replacement character.
std::wstring EscapeJsString(std::wstring_view text);
