#pragma once

#include <cstdint>
#include <string>

// Time texts. Thread-safe.

// The local time printed with `format`, which receives seven int arguments:
// year, month, day, hour, minute, second, millisecond. At most 259 characters.
std::wstring FormatLocalTime(const wchar_t* format);

// "%Y-%m-%d %H:%M:%S" in UTC for seconds since 1970; empty for a negative
// time or one past the year 3000.
std::string FormatUtcTime(int64_t seconds);
