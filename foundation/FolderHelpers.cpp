/*
 * Folder helpers built on POSIX calls. Path texts are converted with PathToSystem or UTF-8 before
 * any system call. Deletion opens the top folder with O_NOFOLLOW and then works only through
 * directory descriptors: EmptyFolderAt walks each level with fstatat, unlinkat and openat relative
 * to that level. Folder creation runs either through MakeDirs, prefix by prefix, or through
 * MakeSystemFolders. The product-folder getters add kProductFolderName to a base folder, which may
 * come from the temp, documents or app-data lookups.
 */
#include "foundation/FolderHelpers.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>

#include "foundation/OutputFiles.h"
#include "foundation/PathHelpers.h"
#include "foundation/ProductDataFolder.h"
#include "foundation/StrConvert.h"
#include "foundation/StrFormat.h"
#include "foundation/UserFolders.h"
#include "platform/win/UniqueDir.h"
#include "platform/win/UniqueFd.h"

namespace {

// Deletes what the folder open at dirFd holds; subfolders are emptied the same
// way and removed when asked. False when anything stays.
bool EmptyFolderAt(CUniqueFd dirFd, bool removeSubfolders) {
    // fdopendir takes over the descriptor only when it succeeds; on failure dirFd still owns it
    // and closes it.
    UniqueDir dir(fdopendir(dirFd.Get()));
    if (!dir)
        return false;
    // Releasing the descriptor prevents it from being closed twice, once by CUniqueFd and once by
    // closedir.
    dirFd.Release();  // the stream owns it now
    bool all = true;
    while (const dirent* entry = readdir(dir.get())) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        struct stat info {};
        // With AT_SYMLINK_NOFOLLOW a link to a folder is seen as a link, so it is unlinked rather
        // than descended into.
        if (fstatat(dirfd(dir.get()), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            all = false;
            continue;
        }
        if (!S_ISDIR(info.st_mode)) {
            // The unlink is evaluated before all, so one failure does not stop the remaining
            // entries from being deleted.
            all = unlinkat(dirfd(dir.get()), name.c_str(), 0) == 0 && all;
            continue;
        }
        // O_NOFOLLOW refuses a link that was put in place of the folder after fstatat checked it.
        CUniqueFd child(openat(dirfd(dir.get()), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!child.IsValid() || !EmptyFolderAt(std::move(child), removeSubfolders)) {
            all = false;
            continue;
        }
        if (removeSubfolders) {
            all = unlinkat(dirfd(dir.get()), name.c_str(), AT_REMOVEDIR) == 0 && all;
        } else {
            all = false;  // the subfolder stays, so the folder cannot go
        }
    }
    return all;
}

}  // namespace

bool GetCurrentDir(std::wstring& out) {
    // getcwd with a null buffer and size 0 allocates a buffer large enough for the path, which
    // std::free then releases.
    std::unique_ptr<char, decltype(&std::free)> cwd(getcwd(nullptr, 0), &std::free);
    if (!cwd)
        return false;
    out = Utf82Unicode(cwd.get());
    PathAddTrailingSlash(out);
    return true;
}

std::wstring GetTempDir() {
    const char* tmp = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset.
    const std::string folder = tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
    char real[PATH_MAX];
    if (realpath(folder.c_str(), real) == nullptr || !IsSystemFolder(real))
        return {};
    std::wstring out = Utf82Unicode(real);
    PathAddTrailingSlash(out);
    return out;
}

bool MakeDirs(const std::wstring& path) {
    const std::string system = PathToSystem(path);
    // For "/a/b/c" the slash at 0 is skipped, then "/a/" and "/a/b/" are made; "c" has no slash
    // after it and is left alone.
    for (size_t slash = system.find('/'); slash != std::string::npos; slash = system.find('/', slash + 1)) {
        if (slash == 0)
            continue;
        const std::string prefix = system.substr(0, slash + 1);
        // EEXIST is accepted only when the prefix really is a folder by then, which covers another
        // process making it in the meantime.
        if (!IsSystemFolder(prefix) && mkdir(prefix.c_str(), 0777) != 0 && !(errno == EEXIST && IsSystemFolder(prefix)))
            return false;
    }
    return true;
}

bool DeleteDirectory(const std::wstring& path, bool removeSubfolders) {
    if (path.empty())
        return false;
    // The trailing slash is trimmed so that O_NOFOLLOW applies to the folder's own last name.
    const std::string system = PathToSystem(TrimTrailingSlash(path));
    CUniqueFd dirFd(open(system.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!dirFd.IsValid())
        return false;
    // The result is ignored because rmdir decides: a folder that still holds anything cannot be
    // removed.
    EmptyFolderAt(std::move(dirFd), removeSubfolders);
    return rmdir(system.c_str()) == 0;
}

bool GetDiskSpace(const std::wstring& path, uint64_t& freeBytes, uint64_t& totalBytes, std::wstring& error) {
    if (path.empty()) {
        error = L"Err:GetDiskSpace,路径非法," + path;
        return false;
    }
    struct statvfs info {};
    if (statvfs(PathToSystem(path).c_str(), &info) != 0) {
        error = StrFormat(L"Err:GetDiskSpace,无法获取磁盘容量,%ls,%d", path.c_str(), errno);
        return false;
    }
    // f_bavail counts the blocks available to unprivileged users; multiplying by the fragment size
    // turns them into bytes.
    freeBytes = uint64_t(info.f_bavail) * info.f_frsize;
    totalBytes = uint64_t(info.f_blocks) * info.f_frsize;
    return true;
}

bool HasDiskSpace(const std::wstring& path, uint64_t needed, uint64_t reserve) {
    uint64_t freeBytes = 0, totalBytes = 0;
    std::wstring error;
    return GetDiskSpace(path, freeBytes, totalBytes, error) && freeBytes >= needed + reserve;
}

int CreateDirectoryRecursive(const std::string& path) {
    if (path.empty())
        return 22;
    std::string folder = path;
    // Trailing slashes are dropped, but a lone "/" stays because the size must be above 1.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return MakeSystemFolders(folder, 0777) ? 0 : -1;
}

int CreateDirectoryRecursive(const std::wstring& path) { return CreateDirectoryRecursive(PathToSystem(path)); }

int CreateDirectoryTree(const std::wstring& path, bool ofFile) {
    const std::wstring folder = ofFile ? GetFileDir(path, false) : path;
    return !folder.empty() && CreateDirectoryRecursive(folder) == 0 ? 0 : -1;
}

std::wstring GetLocalAppDataFolder() { return GetCommonAppDataDir(); }

std::wstring GetDocumentsFolder() {
    return TrimTrailingSlash(CSysSpecialFolder::GetFolder(CSysSpecialFolder::Folder::Documents));
}

std::wstring GetLocalAppDataDir() {
    std::wstring folder = GetLocalAppDataFolder();
    PathAddTrailingSlash(folder);
    return folder;
}

namespace {

std::wstring ProductFolderIn(const std::wstring& parent, bool create) {
    if (parent.empty())
        return {};
    // For example, the parent "/tmp/" becomes "/tmp/" followed by kProductFolderName and a '/'.
    const std::wstring folder = TrimTrailingSlash(parent) + L"/" + kProductFolderName + L"/";
    if (create && CreateDirectoryRecursive(folder) != 0)
        return {};
    return folder;
}

}  // namespace

std::wstring GetTempProductFolder() { return ProductFolderIn(GetTempDir(), true); }

std::wstring GetDocumentsProductFolder() { return ProductFolderIn(GetDocumentsFolder(), true); }

// This folder is only named, never created, so the caller must check that it exists.
std::wstring GetLocalAppDataProductFolder() { return ProductFolderIn(GetLocalAppDataFolder(), false); }
