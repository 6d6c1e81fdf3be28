/*
 * Answers questions about one path at a time with stat, open, flock and renameat2, converting each
 * wide path through PathToSystem. The exclusive-open checks share CanOpenAlone, which first
 * requires a regular file. It then opens the file and tries a non-blocking exclusive flock. The
 * renames only compute the target name and refuse to overwrite an existing file.
 */
#include "foundation/FileQueries.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>

#include "foundation/PathHelpers.h"
#include "foundation/PathNames.h"
#include "platform/win/UniqueFd.h"

namespace {

bool StatOf(const std::wstring& path, struct stat& info) {
    // An empty path is rejected before stat is called.
    return !path.empty() && stat(PathToSystem(path).c_str(), &info) == 0;
}

bool CanOpenAlone(const std::wstring& path, int access) {
    if (!IsPlainFile(path))
        return false;
    // O_NONBLOCK: a file with a mandatory lease must not block the question.
    CUniqueFd fd(open(PathToSystem(path).c_str(), access | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (fd.Get() < 0)
        return false;
    // LOCK_NB makes the call fail at once instead of waiting when another holder has a lock. The
    // answer only holds for that moment, because the lock goes away with fd.
    return flock(fd.Get(), LOCK_EX | LOCK_NB) == 0;  // released when fd closes
}

}  // namespace

bool IsPlainFile(const std::wstring& path) {
    struct stat info {};
    return StatOf(path, info) && S_ISREG(info.st_mode);
}

bool IsReadOnlyFile(const std::wstring& path) {
    struct stat info {};
    // Only the mode bits are checked, so the caller's own identity and any ACLs play no part.
    return StatOf(path, info) && (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

bool CanOpenExclusive(const std::wstring& path) { return CanOpenAlone(path, O_RDWR); }

bool CanOpenExclusiveRead(const std::wstring& path) { return CanOpenAlone(path, O_RDONLY); }

bool RenameFile(const std::wstring& path, const std::wstring& newName, std::wstring& newPath) {
    const std::wstring target = PathReplaceFileName(path, newName);
    if (target.empty())
        return false;
    // newPath is filled before the rename, so it holds the target even when the rename then fails.
    newPath = target;
    // RENAME_NOREPLACE: a plain rename would silently replace a file of that name.
    return renameat2(AT_FDCWD, PathToSystem(path).c_str(), AT_FDCWD, PathToSystem(target).c_str(), RENAME_NOREPLACE) ==
           0;
}

bool RenameFile(const std::wstring& path, const std::wstring& newName) {
    std::wstring ignored;
    return RenameFile(path, newName, ignored);
}

std::wstring GetUniqueNameInFolder(const std::wstring& path) {
    if (!PathIsExist(path))
        return {};
    const std::wstring stem = PathWithoutExtension(path);
    // For example, "/d/a.txt" has the stem "/d/a" and the extension ".txt", so the first candidate
    // is "/d/a (2).txt".
    const std::wstring extension = path.substr(stem.size());
    for (int n = 2; n < 100000; ++n) {
        const std::wstring candidate = stem + L" (" + std::to_wstring(n) + L")" + extension;
        struct stat info {};
        // lstat also counts a dangling link as a name already in use.
        if (lstat(PathToSystem(candidate).c_str(), &info) != 0)
            return candidate;
    }
    // Reached only after every number from 2 to 99999 is taken.
    return {};
}
