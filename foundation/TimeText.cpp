#include "foundation/TimeText.h"

#include <ctime>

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
    std::wstring text = StrFormat(format, local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                                  local.tm_min, local.tm_sec, int(now.tv_nsec / 1000000));
    if (text.size() > kMaxLocalTimeChars) text.resize(kMaxLocalTimeChars);
    return text;
}

std::string FormatUtcTime(int64_t seconds) {
    if (seconds < 0 || seconds >= kFirstSecondOf3001) return {};
    const time_t t = time_t(seconds);
    tm utc{};
    if (!gmtime_r(&t, &utc)) return {};
    char buffer[64];
    const size_t n = strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &utc);
    return std::string(buffer, n);
}
