/*
 * Compares two wide paths by the device and inode numbers stat reports, converting each path to
 * the system's narrow form first.
 */
#include "media/FileIdentity.h"

#include <sys/stat.h>

#include "foundation/PathHelpers.h"

bool IsSameExistingFile(const std::wstring& first, const std::wstring& second) {
    if (first.empty() || second.empty())
        return false;
    struct stat a {};
    struct stat b {};
    if (stat(PathToSystem(first).c_str(), &a) != 0 || stat(PathToSystem(second).c_str(), &b) != 0)
        return false;
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}
