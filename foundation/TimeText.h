#pragma once

#include <cstdint>
#include <ctime>
#include <string>

// Time texts. Thread-safe.

// The local time printed with `format`, which receives seven int arguments:
// year, month, day, hour, minute, second, millisecond. At most 259 characters.
std::wstring FormatLocalTime(const wchar_t* format);

// "%Y-%m-%d %H:%M:%S" in UTC for seconds since 1970; empty for a negative
// time or one past the year 3000.
std::string FormatUtcTime(int64_t seconds);

// A calendar time as "%Y-%m-%d#%H-%M-%S".
std::wstring FormatTime(const struct tm& calendar);
// Seconds since 1970 as local "%Y-%m-%d#%H-%M-%S"; empty when the value has
// no local calendar time.
std::wstring FormatTime(int64_t seconds);

// Whether seconds since 1970 have a local calendar time.
bool HasLocalCalendarTime(int64_t seconds);

// The current time in seconds since 1970 when it has a local calendar time;
// otherwise false, value untouched, and with reportError a debug line
// "ErrorCode:%u" naming the system's error (no program here stops the user
// with a modal box for it).
bool GetLocalTimeValue(int64_t& value, bool reportError);

// Local year, month (1..12; 0 is taken as January), day, hour, minute and
// second as seconds since 1970, read without daylight saving time. -1 when
// the parts make no time.
int64_t MakeTimeValue(int year, int month, int day, int hour, int minute, int second);
