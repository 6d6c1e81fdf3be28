/*
 * Wraps stat and unlink for wide paths converted to UTF-8; both treat an empty path as nothing to
 * do.
 */
#include "media/MediaFiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include "foundation/StrConvert.h"

std::int64_t GetFileSizeOf(std::wstring_view path) {
    struct stat st {};
    if (path.empty() || ::stat(Unicode2Utf8(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return 0;
    return static_cast<std::int64_t>(st.st_size);
}

void RemoveFile(std::wstring_view path) {
    if (!path.empty()) ::unlink(Unicode2Utf8(path).c_str());
}
