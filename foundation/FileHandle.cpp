#include "foundation/FileHandle.h"

#include <cerrno>
#include <string>

#include "foundation/StrConvert.h"

UniqueFile OpenFile(std::wstring_view path, const char* mode) {
    const std::string utf8 = Unicode2Utf8(path);
    if (utf8.empty()) {
        errno = ENOENT;
        return nullptr;
    }
    // "e" is glibc's O_CLOEXEC, so a child started meanwhile never inherits it.
    const std::string fullMode = std::string(mode) + "e";
    return UniqueFile(fopen(utf8.c_str(), fullMode.c_str()));
}
