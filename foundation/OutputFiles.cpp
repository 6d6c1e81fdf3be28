#include "foundation/OutputFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cwchar>
#include <mutex>

#include "foundation/PathHelpers.h"
#include "platform/win/UniqueFd.h"

namespace {

std::mutex s_uniquePathMutex;  // held for the whole of MakeUniqueFilePath
std::mutex s_folderPathMutex;  // held for the whole of CreateFolderPath

// Where the name part of a path starts (after the last '/').
size_t NameStart(const std::wstring& path) {
    const size_t slash = path.rfind(L'/');
    return slash == std::wstring::npos ? 0 : slash + 1;
}

// Position of the dot that starts the extension of the name at nameStart, or npos.
size_t ExtensionDot(const std::wstring& path, size_t nameStart) {
    const size_t dot = path.rfind(L'.');
    if (dot == std::wstring::npos || dot <= nameStart)
        return std::wstring::npos;
    return dot;
}

// The longest file name the system takes, in bytes of UTF-8.
constexpr size_t kMaxNameBytes = NAME_MAX;

// folder + base + tail, with base cut by whole characters from its end until
// the name (base + tail) fits in kMaxNameBytes. A tail that alone is too long
// leaves the name as it is: no shortening can help then.
std::wstring FitName(const std::wstring& folder, std::wstring base, const std::wstring& tail) {
    const size_t tailBytes = PathToSystem(tail).size();
    if (tailBytes >= kMaxNameBytes)
        return folder + base + tail;
    while (!base.empty() && PathToSystem(base).size() + tailBytes > kMaxNameBytes)
        base.pop_back();
    return folder + base + tail;
}

enum class Reservation { Reserved, Taken, Unavailable };

Reservation Reserve(const std::wstring& candidate) {
    const std::string path = PathToSystem(candidate);
    if (CUniqueFd(open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666)).IsValid())
        return Reservation::Reserved;
    if (errno == EEXIST)
        return Reservation::Taken;
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 ? Reservation::Taken : Reservation::Unavailable;
}

}  // namespace

namespace {

std::wstring UniquePathWithSuffix(const std::wstring& path, const std::wstring& suffix) {
    if (path.empty())
        return path;
    std::lock_guard lock(s_uniquePathMutex);
    const size_t nameStart = NameStart(path);
    const size_t dot = ExtensionDot(path, nameStart);
    const std::wstring folder = path.substr(0, nameStart);
    const std::wstring base = path.substr(nameStart, dot == std::wstring::npos ? std::wstring::npos : dot - nameStart);
    const std::wstring extension = dot == std::wstring::npos ? std::wstring() : path.substr(dot);

    // A name over the system's limit could never be created: every candidate,
    // the first included, gives up characters of its base name to fit.
    std::wstring candidate = FitName(folder, base, extension);
    const std::wstring first = candidate;
    for (int n = 0; n < INT_MAX; ++n) {
        const Reservation reservation = Reserve(candidate);
        if (reservation != Reservation::Taken)
            return candidate;
        do {
            const std::wstring counter = n > 0 ? L"(" + std::to_wstring(n - 1) + L")" : L"";
            candidate = FitName(folder, base, suffix + counter + extension);
        } while (candidate == first && ++n < INT_MAX);
    }
    return candidate;
}

}  // namespace

std::wstring MakeUniqueFilePath(const std::wstring& path, bool addSuffix) {
    return UniquePathWithSuffix(path, addSuffix ? L"_convert" : L"");
}

std::wstring MakeUniqueSdAudioPath(const std::wstring& path) { return UniquePathWithSuffix(path, L"_sdAudio"); }

bool CreateFolderPath(const std::wstring& path) {
    if (path.empty())
        return false;
    std::lock_guard lock(s_folderPathMutex);
    return MakeSystemFolders(PathToSystem(path), 0777);
}

std::wstring GetFileDir(const std::wstring& path, bool keepSlash) {
    const size_t slash = path.rfind(L'/');
    if (slash == std::wstring::npos)
        return std::wstring();
    return path.substr(0, keepSlash ? slash + 1 : slash);
}

std::wstring GetFileBaseName(const std::wstring& path) {
    return path.find(L'/') == std::wstring::npos ? std::wstring() : PathGetFileName(path, true);
}

std::wstring GetFileExt(const std::wstring& path) {
    const size_t dot = ExtensionDot(path, NameStart(path));
    return dot == std::wstring::npos ? std::wstring() : path.substr(dot + 1);
}

int64_t GetFileSizeByPath(const std::wstring& path) {
    // Devices, pipes and sockets have no size of their own (stat reports 0), so only the
    // missing file and the folder differ from GetFileSizeByName, and both give 0 here.
    return std::max<int64_t>(GetFileSizeByName(path), 0);
}

bool FormatFileSize(int64_t size, std::wstring& text) {
    if (size < 0)
        return false;
    static const wchar_t* const kUnits[] = {L"B", L"KB", L"MB", L"GB"};
    double value = static_cast<double>(size);
    size_t unit = 0;
    while (value >= 1024.0 && unit + 1 < std::size(kUnits)) {
        value /= 1024.0;
        ++unit;
    }
    wchar_t buffer[64];
    // No process locale is ever set, so "%.2f" always writes a '.'.
    std::swprintf(buffer, 64, L"%.2f %ls", value, kUnits[unit]);
    text = buffer;
    return unit == 3 || (unit == 2 && value >= 2.0);
}
