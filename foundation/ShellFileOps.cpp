/*
 * Carries out copy, move and delete with boost filesystem and POSIX calls. Copy and move share
 * their checks: the source must exist and differ from the destination by PathIsSame.
 * PrepareDestination then makes the destination's folder and picks a free name when asked, and
 * CopyTree does the copying for both. A move tries rename first and falls back to copy plus
 * ShellDeleteFile. Trashing writes a reserved ".trashinfo" record before the rename.
 */
#include "foundation/ShellFileOps.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include <boost/filesystem.hpp>

#include "foundation/FileQueries.h"
#include "foundation/FolderHelpers.h"
#include "foundation/OutputFiles.h"
#include "foundation/PathHelpers.h"
#include "foundation/PathNames.h"
#include "foundation/ProductDataFolder.h"
#include "foundation/StrConvert.h"
#include "platform/win/PercentEncode.h"
#include "platform/win/UniqueFd.h"

namespace fs = boost::filesystem;

namespace {

bool Exists(const std::wstring& path) {
    struct stat info {};
    // lstat, so a dangling link still counts as existing.
    return lstat(PathToSystem(path).c_str(), &info) == 0;
}

// The destination to write: the given one, or with renameOnCollision the next
// free name beside an existing one. Its folder is made. Empty on failure.
std::wstring PrepareDestination(const std::wstring& destination, bool renameOnCollision) {
    if (destination.empty() || CreateDirectoryTree(destination, true) != 0)
        return {};
    if (renameOnCollision && Exists(destination))
        return GetUniqueNameInFolder(destination);
    return destination;
}

bool CopyTree(const std::wstring& source, const std::wstring& target) {
    boost::system::error_code error;
    const fs::path from(PathToSystem(source)), to(PathToSystem(target));
    // symlink_status does not follow links, so a link to a folder takes the file branch instead of
    // a recursive copy.
    if (fs::is_directory(fs::symlink_status(from, error))) {
        // copy_symlinks copies the links inside the tree as links.
        fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks, error);
    } else {
        fs::copy_file(from, to, fs::copy_options::overwrite_existing, error);
    }
    return !error;
}

}  // namespace

bool ShellCopyFile(const std::wstring& source, const std::wstring& destination, bool renameOnCollision) {
    // PathIsSame also catches a destination that is the source through a link or hard link.
    if (source.empty() || !Exists(source) || PathIsSame(source, destination))
        return false;
    const std::wstring target = PrepareDestination(destination, renameOnCollision);
    return !target.empty() && CopyTree(source, target);
}

bool ShellMoveFile(const std::wstring& source, const std::wstring& destination, bool renameOnCollision) {
    if (source.empty() || !Exists(source) || PathIsSame(source, destination))
        return false;
    const std::wstring target = PrepareDestination(destination, renameOnCollision);
    if (target.empty())
        return false;
    if (rename(PathToSystem(source).c_str(), PathToSystem(target).c_str()) == 0)
        return true;
    // Another file system: copy, and remove the source only once the copy is whole.
    return errno == EXDEV && CopyTree(source, target) && ShellDeleteFile(source);
}

bool ShellDeleteFile(const std::wstring& path) {
    if (path.empty() || !Exists(path))
        return false;
    boost::system::error_code error;
    fs::remove_all(fs::path(PathToSystem(path)), error);  // never follows links
    // Checking again makes true mean the path is really gone.
    return !error && !Exists(path);
}

bool ShellDeletePath(const std::wstring& path, bool permanent) {
    if (permanent)
        return ShellDeleteFile(path);
    std::wstring full;
    if (!Exists(path) || !PathGetFullPath(path, full))
        return false;
    const std::wstring trash = GetLocalAppDataFolder();
    if (trash.empty())
        return false;
    // The freedesktop trash layout: moved items go under files, and the records of their origin go
    // under info.
    const std::wstring files = trash + L"/Trash/files/", info = trash + L"/Trash/info/";
    if (CreateDirectoryRecursive(files) != 0 || CreateDirectoryRecursive(info) != 0)
        return false;
    // The record is made first, with O_EXCL: its name reserves the trash name.
    const std::wstring baseName = PathGetFileName(TrimTrailingSlash(full), false);
    for (int n = 1; n < 10000; ++n) {
        // Tries "name", then "name.2", "name.3" and so on, up to 9999.
        const std::wstring name = n == 1 ? baseName : baseName + L"." + std::to_wstring(n);
        const std::string record = PathToSystem(info + name + L".trashinfo");
        CUniqueFd fd(open(record.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        if (fd.Get() < 0) {
            if (errno == EEXIST)
                continue;
            return false;
        }
        char when[32];
        const time_t now = time(nullptr);
        tm local{};
        localtime_r(&now, &local);
        strftime(when, sizeof when, "%Y-%m-%dT%H:%M:%S", &local);
        // The path is percent-encoded with '/' kept, and the date is written in local time.
        const std::string text =
            "[Trash Info]\nPath=" + platform::PercentEncode(Unicode2Utf8(TrimTrailingSlash(full)), "/") +
            "\nDeletionDate=" + when + "\n";
        const bool written = write(fd.Get(), text.data(), text.size()) == ssize_t(text.size());
        if (!written ||
            rename(PathToSystem(TrimTrailingSlash(full)).c_str(), PathToSystem(files + name).c_str()) != 0) {
            // Removing the record leaves no record without its trashed item.
            unlink(record.c_str());
            return false;
        }
        return true;
    }
    return false;
}
