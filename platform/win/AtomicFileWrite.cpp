#include "platform/win/AtomicFileWrite.h"

#include <cerrno>
#include <cstdlib>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/win/UniqueFd.h"

namespace {

// The file a write goes to: the target of a link, so that the rename replaces
// the file and keeps the link; the path itself otherwise (also for a dangling link).
std::string WriteTarget(const std::string& path) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
        return path;
    char* resolved = realpath(path.c_str(), nullptr);
    if (resolved == nullptr)
        return path;
    std::string target = resolved;
    std::free(resolved);
    return target;
}

// Flushes the folder entry of a renamed file, so the rename itself survives a crash.
void SyncFolder(const std::string& path) {
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    const CUniqueFd fd(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.IsValid())
        fsync(fd.Get());
}

bool WriteAll(int fd, std::string_view bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t put = write(fd, bytes.data() + done, bytes.size() - done);
        if (put < 0 && errno == EINTR)
            continue;
        if (put < 0)
            return false;
        done += static_cast<size_t>(put);
    }
    return true;
}

}  // namespace

bool WriteFileAtomically(const std::string& requested, std::string_view bytes, mode_t mode, AtomicWriteMode how) {
    const std::string path = how == AtomicWriteMode::Replace ? WriteTarget(requested) : requested;
    const size_t slash = path.rfind('/');
    std::string pattern = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + ".";
    pattern += (slash == std::string::npos ? path : path.substr(slash + 1)) + ".XXXXXX";
    std::vector<char> temp(pattern.begin(), pattern.end());
    temp.push_back('\0');

    bool ok = false;
    {
        const CUniqueFd fd(mkostemp(temp.data(), O_CLOEXEC));
        if (!fd.IsValid())
            return false;
        ok = fchmod(fd.Get(), mode) == 0 && WriteAll(fd.Get(), bytes) && fsync(fd.Get()) == 0;
    }
    if (ok) {
        ok = how == AtomicWriteMode::Replace ? rename(temp.data(), path.c_str()) == 0
                                             : link(temp.data(), path.c_str()) == 0;
    }
    const int error = errno;
    // After a rename the name is gone already; after a link it is a second name.
    if (!ok || how == AtomicWriteMode::CreateNew)
        unlink(temp.data());
    if (!ok) {
        errno = error;
        return false;
    }
    SyncFolder(path);
    return true;
}
