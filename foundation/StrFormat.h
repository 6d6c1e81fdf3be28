#pragma once

#include <cstdarg>
#include <string>

// printf-style formatting into a new string, as glibc formats: in the wide
// form "%ls" takes a wide text and "%s" a narrow one (ASCII only, since the
// program never switches from the "C" locale). The buffer grows until the
// text fits. A format glibc cannot use (or an argument it cannot encode)
// gives an empty text. Thread-safe.

std::wstring StrFormat(const wchar_t* format, ...);
std::string StrFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

std::wstring StrFormatV(const wchar_t* format, va_list args);
std::string StrFormatV(const char* format, va_list args) __attribute__((format(printf, 1, 0)));
