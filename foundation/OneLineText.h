#pragma once

#include <string>
#include <string_view>

// Outside text, such as a service's error reply, made fit to be shown in one line of a message
// and written as one line of a log. Stateless; any thread.

// The text with every run of control characters (C0 with the zero character, DEL, C1, and the
// line and paragraph separators U+2028 and U+2029) turned into one blank, and without blanks at
// either end: nothing in it can start a new line or hide the rest of the line.
std::wstring OneLineText(std::wstring_view text);

// A reply's bytes as such a line: all of them, zero bytes included, read as UTF-8 when they are
// UTF-8, else in the ANSI code page.
std::wstring ReplyLineText(std::string_view bytes);
