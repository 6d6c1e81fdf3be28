/*
 * Reads a descriptor or a named file into a string, up to a byte limit. ReadWholeFile opens the
 * file, reads up to one byte past the limit through ReadToEnd, and hands the bytes over only when
 * they fit.
 */
#include "platform/win/ReadWholeFile.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "platform/win/UniqueFd.h"

bool ReadToEnd(int fd, std::string& bytes, size_t maxBytes) {
    bytes.clear();
    char chunk[65536];
    while (bytes.size() < maxBytes) {
        // Each read asks only for the room left below maxBytes, so the string never grows past it;
        // with maxBytes 10 and 8 bytes already in, 2 are asked for.
        const size_t want = std::min(sizeof chunk, maxBytes - bytes.size());
        const ssize_t got = ::read(fd, chunk, want);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            break;
        bytes.append(chunk, static_cast<size_t>(got));
    }
    return true;
}

bool ReadWholeFile(const std::string& systemPath, std::string& bytes, size_t maxBytes) {
    const CUniqueFd fd(::open(systemPath.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.IsValid())
        return false;
    // One byte past the limit tells a file of exactly maxBytes from a longer one.
    const size_t probe = maxBytes == std::numeric_limits<size_t>::max() ? maxBytes : maxBytes + 1;
    std::string content;
    if (!ReadToEnd(fd.Get(), content, probe))
        return false;
    if (content.size() > maxBytes) {
        errno = EFBIG;
        return false;
    }
    bytes = std::move(content);
    return true;
}
