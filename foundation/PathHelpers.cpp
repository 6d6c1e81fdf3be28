/*
 * Path and whole-file helpers over POSIX calls, where every wide path passes through PathToSystem
 * (UTF-8) before a system call. The name helpers split at the last '/' and treat a dot at the
 * start of a name as part of the name. MakeSystemFolders builds on IsSystemFolder, GetModuleDir
 * builds on GetModulePath, and both text readers get their bytes from ReadTextFileBytes.
 */
#include "foundation/PathHelpers.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <vector>

#include <boost/filesystem.hpp>

#include "foundation/GeneralHelpers.h"
#include "foundation/StrConvert.h"
#include "foundation/TextFileEncoding.h"
#include "platform/win/UniqueFd.h"

namespace {

size_t NameStart(const std::wstring& path) {
    const size_t slash = path.rfind(L'/');
    return slash == std::wstring::npos ? 0 : slash + 1;
}

}  // namespace

std::string PathToSystem(const std::wstring& path) { return Unicode2Utf8(path); }

bool IsSystemFolder(const std::string& systemPath) {
    struct stat info {};
    return stat(systemPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool MakeSystemFolders(const std::string& systemPath, unsigned int mode) {
    // Starting at 1 keeps the leading '/' of an absolute path from giving an empty prefix. Each
    // pass handles the prefix up to the next '/', and the npos pass handles the whole path, so
    // "/a/b" checks "/a" and then "/a/b".
    for (size_t slash = systemPath.find('/', 1);; slash = systemPath.find('/', slash + 1)) {
        const std::string prefix = systemPath.substr(0, slash);
        // An EEXIST failure counts as success when a folder stands there now, as when another
        // process made it first. Any other failure returns false.
        if (!IsSystemFolder(prefix) && mkdir(prefix.c_str(), static_cast<mode_t>(mode)) != 0 &&
            !(errno == EEXIST && IsSystemFolder(prefix))) {
            return false;
        }
        if (slash == std::string::npos)
            return true;
    }
}

std::wstring TrimTrailingSlash(const std::wstring& path) {
    std::wstring trimmed = path;
    return PathRemoveTrailingSlash(trimmed);
}

std::wstring PathRemoveTrailingSlash(std::wstring& path) {
    if (!path.empty() && path.back() == L'/')
        path.pop_back();
    return path;
}

void PathAddTrailingSlash(std::wstring& path) {
    if (!path.empty() && path.back() != L'/')
        path.push_back(L'/');
}

void PathNormalizeDir(std::wstring& path) { PathAddTrailingSlash(path); }

bool PathIsExist(const std::wstring& path) {
    struct stat info {};
    return !path.empty() && stat(PathToSystem(path).c_str(), &info) == 0;
}

bool PathIsDir(const std::wstring& path) { return !path.empty() && IsSystemFolder(PathToSystem(path)); }

bool GetModulePath(std::wstring& path) {
    std::vector<char> buffer(4096);
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
    // readlink writes no terminator and fills the buffer when the target is too long, so a full
    // buffer is refused as possibly cut.
    if (length <= 0 || static_cast<size_t>(length) >= buffer.size())
        return false;
    path = Utf82Unicode(std::string_view(buffer.data(), static_cast<size_t>(length)));
    return true;
}

bool GetModuleDir(std::wstring& path) {
    std::wstring module;
    if (!GetModulePath(module))
        return false;
    const size_t slash = module.rfind(L'/');
    if (slash == std::wstring::npos)
        return false;
    module.resize(slash);
    // Extra slashes are dropped and one is added back, so "/opt/app//bin" gives "/opt/app/". An
    // executable in the root leaves an empty text, which PathNormalizeDir keeps empty, hence the
    // explicit "/".
    while (!module.empty() && module.back() == L'/')
        module.pop_back();
    PathNormalizeDir(module);
    path = module.empty() ? L"/" : module;
    return true;
}

std::wstring PathGetFileName(const std::wstring& path, bool removeExtension) {
    std::wstring name = path.substr(NameStart(path));
    if (removeExtension) {
        const size_t dot = name.rfind(L'.');
        // dot > 0 keeps ".profile" whole, while "b.tar.gz" loses only ".gz".
        if (dot != std::wstring::npos && dot > 0)
            name.resize(dot);
    }
    return name;
}

std::wstring PathGetExtension(const std::wstring& path) {
    // This checks the file system, so an existing folder named "x.d" gives no extension.
    if (path.empty() || PathIsDir(path))
        return std::wstring();
    const std::wstring name = path.substr(NameStart(path));
    const size_t dot = name.rfind(L'.');
    if (dot == std::wstring::npos || dot == 0)
        return std::wstring();
    return name.substr(dot);
}

bool PathAppendName(const std::wstring& path, int mode, const std::wstring& name, std::wstring& out) {
    out.clear();
    try {
        std::wstring trimmed = path;
        // Trailing slashes are removed first so that the last named part gives the stem.
        // absolute() joins a relative path to the current folder.
        while (!trimmed.empty() && trimmed.back() == L'/')
            trimmed.pop_back();
        const boost::filesystem::path full =
            boost::filesystem::absolute(boost::filesystem::path(PathToSystem(trimmed)));
        const std::wstring stem = Utf82Unicode(full.stem().string());
        std::wstring newStem;
        switch (mode) {
        case 0:
            newStem = name + stem;
            break;
        case 1:
            newStem = stem + name;
            break;
        case 2:
            newStem = name + stem + name;
            break;
        default:
            // This is caught below, so an unknown mode returns false with the message in out. Mode
            // 1 with "_x" on "/m/song.mp3" gives "/m/song_x.mp3".
            throw std::invalid_argument("未知路径操作类型," + std::to_string(mode));
        }
        out = Utf82Unicode(full.parent_path().generic_string()) + L"/" + newStem +
              Utf82Unicode(full.extension().string());
        return true;
    } catch (const std::exception& error) {
        out = L"PathAppendName->" + GetExceptionText(error);
        return false;
    }
}

bool WriteWholeFile(const std::wstring& path, const void* bytes, size_t length) {
    if (path.empty() || bytes == nullptr || length == 0)
        return false;
    CUniqueFd fd(open(PathToSystem(path).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (fd.Get() < 0)
        return false;
    const auto* data = static_cast<const char*>(bytes);
    size_t done = 0;
    while (done < length) {
        const ssize_t put = write(fd.Get(), data + done, length - done);
        // An interrupted write is retried, and a short write continues from done. A return of 0
        // counts as failure so the loop cannot spin. A failure leaves the file partly written.
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        done += static_cast<size_t>(put);
    }
    return true;
}

int64_t GetFileSizeByName(const std::wstring& path) {
    struct stat info {};
    if (path.empty() || stat(PathToSystem(path).c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return -1;
    return static_cast<int64_t>(info.st_size);
}

bool DeleteFileIfExists(const std::wstring& path) {
    struct stat info {};
    const std::string systemPath = PathToSystem(path);
    // lstat does not follow links, so a link, even one to a folder, is itself removed.
    if (path.empty() || lstat(systemPath.c_str(), &info) != 0 || S_ISDIR(info.st_mode))
        return false;
    return unlink(systemPath.c_str()) == 0;
}

bool ReadTextFileChs(const std::wstring& path, std::wstring& text) {
    std::string bytes;
    std::wstring reason;
    // A text document: a regular file within the text bound, never a pipe or a device.
    if (path.empty() || !ReadTextFileBytes(path, bytes, reason))
        return false;
    text = Acsi2WideByte(bytes);
    return true;
}

bool ReadFileAsUtf16(const std::wstring& path, std::wstring& text) {
    std::string bytes;
    std::wstring reason;
    if (path.empty() || !ReadTextFileBytes(path, bytes, reason)) {
        text.clear();
        return false;
    }
    std::string_view view(bytes);
    // Only the mark FF FE is dropped; any other leading bytes are converted as text.
    if (view.starts_with("\xFF\xFE"))
        view.remove_prefix(2);
    text = Utf16LeBytesToWide(view);
    return true;
}
