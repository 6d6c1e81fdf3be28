#pragma once

#include <string>
#include <string_view>

// Code-page converters between wide text (one code point per wchar_t), UTF-8
// and the ANSI code page (CP936), on the platform codec. Every converter
// stops at the first zero character of its input. ANSI text is read as
// GB18030, CP936's superset (every CP936 text reads the same, its four-byte
// characters are kept), and written as CP936.
//
// Each converter has a checking form (input, output, optional error text)
// that returns false and leaves the output untouched on failure, writing the
// reason into *error when given; and a value form that returns the converted
// text, or an empty text on failure. On Linux no conversion fails: invalid
// UTF-8 or GB18030 input becomes U+FFFD, a character CP936 cannot hold becomes
// '?', and a wide unit that is no Unicode scalar value (a surrogate) becomes
// U+FFFD in UTF-8. Thread-safe.

bool Utf82Unicode(std::string_view utf8, std::wstring& out, std::wstring* error = nullptr);
std::wstring Utf82Unicode(std::string_view utf8);

bool Unicode2Utf8(std::wstring_view wide, std::string& out, std::wstring* error = nullptr);
std::string Unicode2Utf8(std::wstring_view wide);

bool Acsi2WideByte(std::string_view ansi, std::wstring& out, std::wstring* error = nullptr);
std::wstring Acsi2WideByte(std::string_view ansi);

bool WideByte2Acsi(std::wstring_view wide, std::string& out, std::wstring* error = nullptr);
std::string WideByte2Acsi(std::wstring_view wide);

// Chained forms: the first failing step writes its own message.
bool Utf82Acsi(std::string_view utf8, std::string& out, std::wstring* error = nullptr);
std::string Utf82Acsi(std::string_view utf8);

bool Acsi2Utf8(std::string_view ansi, std::string& out, std::wstring* error = nullptr);
std::string Acsi2Utf8(std::string_view ansi);

// A copy of the text up to its first zero character.
std::wstring Unicode2Unicode(std::wstring_view wide);

// Same results as the value forms of Unicode2Utf8 and Utf82Unicode.
std::string WStrToUtf8(std::wstring_view wide);
std::wstring Utf8ToWStr(std::string_view utf8);

// UTF-16LE bytes (no byte-order mark) and wide text, whole input, zero
// units included. Surrogate pairs join into one wchar_t; a lone surrogate
// becomes U+FFFD; an odd last byte is dropped.
std::wstring Utf16LeBytesToWide(std::string_view bytes);
std::string WideToUtf16LeBytes(std::wstring_view wide);
