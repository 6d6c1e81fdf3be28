/*
 * Turns the clock and seconds-since-1970 values into date texts, and local date parts back into
 * seconds. It uses only the reentrant calls localtime_r, gmtime_r and mktime, which fill a
 * caller's tm rather than a shared static one. The local forms follow the time zone of the
 * process.
 */
#include "foundation/TimeText.h"

#include <ctime>

#include <cerrno>

#include "foundation/DebugOutput.h"
#include "foundation/StrFormat.h"

namespace {

constexpr size_t kMaxLocalTimeChars = 259;
constexpr int64_t kFirstSecondOf3001 = 32535216000;

}  // namespace

std::wstring FormatLocalTime(const wchar_t* format) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    // The milliseconds come from tv_nsec: 123456789 ns gives 123.
    std::wstring text = StrFormat(format, local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                                  local.tm_min, local.tm_sec, int(now.tv_nsec / 1000000));
    if (text.size() > kMaxLocalTimeChars)
        text.resize(kMaxLocalTimeChars);
    return text;
}

std::string FormatUtcTime(int64_t seconds) {
    // The range keeps the year at four digits, so the text is always 19 characters and fits the
    // buffer.
    if (seconds < 0 || seconds >= kFirstSecondOf3001)
        return {};
    const time_t t = time_t(seconds);
    tm utc{};
    if (!gmtime_r(&t, &utc))
        return {};
    char buffer[64];
    const size_t n = strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &utc);
    return std::string(buffer, n);
}

std::wstring FormatTime(const struct tm& calendar) {
    wchar_t buffer[64];
    // When the text would not fit in 64 wide characters, wcsftime returns 0 and the result is
    // empty.
    const size_t n = wcsftime(buffer, std::size(buffer), L"%Y-%m-%d#%H-%M-%S", &calendar);
    return std::wstring(buffer, n);
}

std::wstring FormatTime(int64_t seconds) {
    const time_t t = time_t(seconds);
    tm local{};
    // The short-circuit means localtime_r is never called for a negative value.
    if (seconds < 0 || !localtime_r(&t, &local))
        return {};
    return FormatTime(local);
}

bool HasLocalCalendarTime(int64_t seconds) {
    const time_t t = time_t(seconds);
    tm local{};
    return seconds >= 0 && localtime_r(&t, &local) != nullptr;
}

bool GetLocalTimeValue(int64_t& value, bool reportError) {
    const time_t now = time(nullptr);
    tm local{};
    if (now == time_t(-1) || !localtime_r(&now, &local)) {
        if (reportError)
            DebugLine(L"GetLocalTimeValue ErrorCode:%u", unsigned(errno));
        return false;
    }
    value = int64_t(now);
    return true;
}

int64_t MakeTimeValue(int year, int month, int day, int hour, int minute, int second) {
    tm parts{};
    parts.tm_year = year - 1900;
    // A month of 0 or less is taken as January rather than wrapping into the year before.
    parts.tm_mon = month > 0 ? month - 1 : 0;
    parts.tm_mday = day;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    parts.tm_sec = second;
    // Zero forces standard time, so a summer date is not shifted by an hour.
    parts.tm_isdst = 0;
    // A result of -1 is also a real time, one second before 1970. So errno, cleared here, is what
    // tells a failure apart from that time.
    errno = 0;
    const time_t t = mktime(&parts);
    return t == time_t(-1) && errno != 0 ? -1 : int64_t(t);
}
