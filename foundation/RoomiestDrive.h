#pragma once

#include <string>
#include <vector>

// The mounted file system with the most room: the "drives" of this system are
// the mount points. No state; any thread.

struct MountPoint {
    std::wstring root;  // where it is mounted
    std::wstring type;  // its file-system type ("ext4", "tmpfs", ...)
};

// The mounted file systems of this process's view, in the order the system lists them.
std::vector<MountPoint> ListMountPoints();

// The root among mounts with the most bytes free to the caller (the first of
// equals), skipping those of type skipType (empty: none skipped) and, when
// needWritable, those where a new file with an 8-character random name cannot
// be made (it is deleted again). Empty when none qualifies.
std::wstring FindRoomiestRoot(const std::vector<MountPoint>& mounts, const std::wstring& skipType, bool needWritable);

// FindRoomiestRoot over ListMountPoints.
std::wstring FindRoomiestDrive(const std::wstring& skipType, bool needWritable);
