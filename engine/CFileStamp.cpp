/*
 * Stamps a regular file with its size and modification time; anything else gives the unknown
 * stamp.
 */
#include "engine/CFileStamp.h"

#include <sys/stat.h>

#include "foundation/PathHelpers.h"

CFileStamp CFileStamp::Of(const std::wstring& path) {
    struct stat info {};
    if (path.empty() || ::stat(PathToSystem(path).c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return CFileStamp();
    CFileStamp stamp;
    stamp.size = static_cast<int64_t>(info.st_size);
    // For example, 2 seconds and 5 nanoseconds give 2000000005.
    stamp.mtimeNs = static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    return stamp;
}
