#include "foundation/StrFormat.h"

#include <cerrno>
#include <cstdio>
#include <cwchar>
#include <vector>

namespace {

// A wide text longer than this is treated as a runaway format.
constexpr size_t kMaxWideChars = size_t(1) << 24;

}  // namespace

std::wstring StrFormatV(const wchar_t* format, va_list args) {
    if (!format)
        return {};
    // vswprintf has no counting mode and answers -1 both for "too small" and
    // for an encoding error; only the latter sets errno.
    std::vector<wchar_t> buffer(256);
    while (buffer.size() <= kMaxWideChars) {
        va_list copy;
        va_copy(copy, args);
        errno = 0;
        const int n = vswprintf(buffer.data(), buffer.size(), format, copy);
        va_end(copy);
        if (n >= 0)
            return std::wstring(buffer.data(), size_t(n));
        if (errno != 0)
            return {};
        buffer.resize(buffer.size() * 2);
    }
    return {};
}

std::string StrFormatV(const char* format, va_list args) {
    if (!format)
        return {};
    va_list copy;
    va_copy(copy, args);
    const int count = vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (count < 0)
        return {};
    std::string text(size_t(count) + 1, '\0');
    va_copy(copy, args);
    const int n = vsnprintf(text.data(), text.size(), format, copy);
    va_end(copy);
    if (n < 0)
        return {};
    text.resize(size_t(n));
    return text;
}

std::wstring StrFormat(const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    std::wstring text = StrFormatV(format, args);
    va_end(args);
    return text;
}

std::string StrFormat(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = StrFormatV(format, args);
    va_end(args);
    return text;
}
