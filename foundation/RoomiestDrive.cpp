/*
 * Reads the process's mount table, then picks the mount root with the most space available to
 * unprivileged users. When asked, it first checks that a file can be made and removed there.
 */
#include "foundation/RoomiestDrive.h"

#include <fcntl.h>
#include <mntent.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdint>

#include "foundation/PathHelpers.h"
#include "foundation/RandomText.h"
#include "foundation/StrConvert.h"
#include "platform/win/UniqueFd.h"

namespace {

// Makes and deletes a new file in the folder; false when it cannot be made.
bool CanMakeFile(const std::string& folder) {
    const std::string path = folder + (folder.empty() || folder.back() != '/' ? "/" : "") + RandomStringA(8) + ".tmp";
    // O_EXCL makes the probe fail rather than open a file that already exists, so no existing file
    // is touched.
    if (!CUniqueFd(open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600)).IsValid())
        return false;
    unlink(path.c_str());
    return true;
}

}  // namespace

std::vector<MountPoint> ListMountPoints() {
    std::vector<MountPoint> mounts;
    // The "e" mode opens the table close-on-exec.
    FILE* table = setmntent("/proc/self/mounts", "re");
    if (!table)
        return mounts;
    struct mntent entry {};
    // getmntent_r stores the strings of one entry in this buffer, overwriting them on each call.
    char buffer[4096];
    while (getmntent_r(table, &entry, buffer, sizeof(buffer)))
        mounts.push_back({Utf82Unicode(entry.mnt_dir), Utf82Unicode(entry.mnt_type)});
    endmntent(table);
    return mounts;
}

std::wstring FindRoomiestRoot(const std::vector<MountPoint>& mounts, const std::wstring& skipType, bool needWritable) {
    std::wstring best;
    uint64_t bestFree = 0;
    bool found = false;
    for (const MountPoint& mount : mounts) {
        if (!skipType.empty() && mount.type == skipType)
            continue;
        const std::string root = PathToSystem(mount.root);
        struct statvfs info {};
        if (statvfs(root.c_str(), &info) != 0)
            continue;
        // Blocks free to the caller times fragment size: 1000 blocks of 4096 bytes give 4096000.
        const uint64_t freeBytes = static_cast<uint64_t>(info.f_bavail) * info.f_frsize;
        // The free-space test comes first, so the write probe runs only for a mount that would
        // lead; <= keeps the first of equals.
        if (found && freeBytes <= bestFree)
            continue;
        if (needWritable && !CanMakeFile(root))
            continue;
        best = mount.root;
        bestFree = freeBytes;
        found = true;
    }
    return best;
}

std::wstring FindRoomiestDrive(const std::wstring& skipType, bool needWritable) {
    return FindRoomiestRoot(ListMountPoints(), skipType, needWritable);
}
