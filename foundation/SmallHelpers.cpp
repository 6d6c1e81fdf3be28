/*
 * Collects small helpers: UTF-8 wrappers over wide trimming and duration formatting, and
 * clock-based formatting built on BrokenDown. It also has a process-wide counter and log and probe
 * files made with O_EXCL, so no existing file is reused. File moves go through ShellCopyFile. The
 * atomic counter is the only shared state.
 */
#include "foundation/SmallHelpers.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cinttypes>
#include <cstdio>
#include <ctime>

#include "foundation/FolderHelpers.h"
#include "foundation/GeneralHelpers.h"
#include "foundation/PathHelpers.h"
#include "foundation/PathNames.h"
#include "foundation/ShellFileOps.h"
#include "foundation/StrConvert.h"
#include "platform/win/UniqueFd.h"

namespace {

// Atomic, so GetCounterText hands out distinct numbers on any thread.
std::atomic<int> s_counter{0};

// The box that FitImageSize shrinks images into.
constexpr int kFitWidth = 395;
constexpr int kFitHeight = 295;

bool BrokenDown(int64_t seconds, int offsetSeconds, tm& parts) {
    const time_t t = time_t(seconds + offsetSeconds);
    // Negative seconds are refused. The offset shifts the time before gmtime_r, so the fields read
    // as wall time in that zone.
    return seconds >= 0 && gmtime_r(&t, &parts) != nullptr;
}

std::wstring Widen(const char* text) { return Utf82Unicode(text); }

}  // namespace

// Converts to wide, trims and converts back, so the trim rules of the wide version apply.
std::string TrimBlank(const std::string& text) { return Unicode2Utf8(TrimBlank(Utf82Unicode(text))); }

std::string TrimChars(const std::string& text, const std::string& set) {
    return Unicode2Utf8(TrimChars(Utf82Unicode(text), Utf82Unicode(set)));
}

// Only newline, return, space and tab count.
bool HasWhitespace(std::wstring_view text) { return text.find_first_of(L"\n\r \t") != std::wstring_view::npos; }

bool StripQuotedText(std::wstring& text) {
    const size_t lastQuote = text.rfind(L'"');
    if (text.empty() || lastQuote == std::wstring::npos)
        return false;
    // Drops the first character, whatever it is, and everything from the last quote on, so "abc"
    // with its quotes gives abc. A lone quote at the start gives empty text and false.
    text = lastQuote > 0 ? text.substr(1, lastQuote - 1) : std::wstring();
    return !text.empty();
}

void FitImageSize(int& width, int& height) {
    if (width <= 0 || height <= 0 || (width <= kFitWidth && height <= kFitHeight))
        return;
    // The smaller of the two ratios decides, computed in integers to avoid drift.
    if (int64_t(width) * kFitHeight >= int64_t(height) * kFitWidth) {
        height = int(int64_t(height) * kFitWidth / width);
        width = kFitWidth;
    } else {
        width = int(int64_t(width) * kFitHeight / height);
        height = kFitHeight;
    }
}

std::wstring FormatTickDifference(uint64_t first, uint64_t second) {
    // The absolute difference, whichever argument is larger.
    return FormatDuration(first > second ? first - second : second - first);
}

std::string FormatDurationA(uint64_t milliseconds) { return Unicode2Utf8(FormatDuration(milliseconds)); }

std::string FormatTickDifferenceA(uint64_t first, uint64_t second) {
    return Unicode2Utf8(FormatTickDifference(first, second));
}

std::wstring FormatUtc8Time(int64_t seconds) {
    tm parts{};
    // Eight hours are added, so the text shows UTC+8 time.
    if (!BrokenDown(seconds, 8 * 3600, parts))
        return {};
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d-%02d-%02d-%02d", parts.tm_year + 1900, parts.tm_mon + 1,
                  parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec);
    return Widen(buffer);
}

std::wstring FormatUtcDate(int64_t seconds) {
    tm parts{};
    if (!BrokenDown(seconds, 0, parts))
        return {};
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04d / %02d / %02d", parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday);
    return Widen(buffer);
}

int64_t UtcTimeStamp(int64_t seconds) {
    tm parts{};
    if (!BrokenDown(seconds, 0, parts))
        return 0;
    // Each field takes two decimal digits, giving yymmddhhmmss as one number: year%100 of 7, month
    // 1, day 2 and 03:04:05 give 70102030405.
    return ((((int64_t(parts.tm_year % 100) * 100 + parts.tm_mon + 1) * 100 + parts.tm_mday) * 100 + parts.tm_hour) *
                100 +
            parts.tm_min) *
               100 +
           parts.tm_sec;
}

// fetch_add returns the value before the increment: "0", then "1", and so on.
std::wstring GetCounterText() { return std::to_wstring(s_counter.fetch_add(1)); }

std::wstring WriteLogFile(const std::wstring& folder, std::string_view bytes) {
    tm parts{};
    if (!BrokenDown(int64_t(time(nullptr)), 0, parts))
        return {};
    char name[64];
    std::snprintf(name, sizeof name, "%04d%02d%02d%02d%02d%02d.log", parts.tm_year + 1900, parts.tm_mon + 1,
                  parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec);
    std::wstring path = folder;
    PathAddTrailingSlash(path);
    path += Widen(name);
    // The name has one-second resolution, and O_EXCL makes a second log in the same second fail
    // with an empty result rather than overwrite the first.
    CUniqueFd fd(open(PathToSystem(path).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (fd.Get() < 0)
        return {};
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t put = write(fd.Get(), bytes.data() + done, bytes.size() - done);
        // A failed write deletes the partial file, so no truncated log remains.
        if (put <= 0) {
            unlink(PathToSystem(path).c_str());
            return {};
        }
        done += size_t(put);
    }
    return path;
}

std::wstring WriteLogFile(std::string_view bytes) { return WriteLogFile(GetLogFileFolder(), bytes); }

bool InitGeneralHelpers() { return true; }

bool ReleaseGeneralHelpers() { return true; }

std::wstring GetLogFileFolder() { return {}; }

std::wstring GetGeneralHelpersError() { return {}; }

bool MoveFileByCopy(const std::wstring& source, const std::wstring& target) {
    // Only files are moved, and a same-file pair is refused before copying, since the copy would
    // overwrite the source.
    if (source.empty() || PathIsDir(source) || PathIsDir(target) || PathIsSame(source, target))
        return false;
    // With false, an existing target is replaced.
    if (!ShellCopyFile(source, target, false))
        return false;
    return DeleteFileIfExists(source);
}

bool IsFolderWritable(const std::wstring& folder) {
    if (!PathIsDir(folder))
        return false;
    std::wstring base = folder;
    PathAddTrailingSlash(base);
    // Up to five names from local time with milliseconds; later tries add the attempt number, so a
    // clash with an existing file just moves on.
    for (int attempt = 0; attempt < 5; ++attempt) {
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        tm parts{};
        localtime_r(&now.tv_sec, &parts);
        char name[64];
        std::snprintf(name, sizeof name, "%.4d%.2d%.2d#%.2d-%.2d-%.2d.%.3d%s.txt", parts.tm_year + 1900,
                      parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec,
                      int(now.tv_nsec / 1000000), attempt == 0 ? "" : std::to_string(attempt).c_str());
        const std::string path = PathToSystem(base + Widen(name));
        // O_EXCL keeps the probe from opening any existing file.
        if (!CUniqueFd(open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600)).IsValid())
            continue;
        unlink(path.c_str());
        return true;
    }
    return false;
}

double GetDiskFreeShare(const std::wstring& path) {
    uint64_t freeBytes = 0, totalBytes = 0;
    std::wstring error;
    // A failed query or a zero total gives 0; otherwise 25 free of 100 gives 0.25.
    if (!GetDiskSpace(path, freeBytes, totalBytes, error) || totalBytes == 0)
        return 0;
    return double(freeBytes) / double(totalBytes);
}
