#pragma once

// Small helpers shared by the foundation tests.

#include <sys/stat.h>

#include <string>

#include "foundation/StrConvert.h"
#include "tests/support/CTempFolder.h"

namespace foundationtest {

// A UTF-8 test path or text as the wide text the code under test takes.
inline std::wstring Wide(const std::string& utf8) { return Utf82Unicode(utf8); }
// Wide text as UTF-8, for traces.
inline std::string Narrow(const std::wstring& wide) { return Unicode2Utf8(wide); }

// Whether the path names a folder, looked at without the code under test.
inline bool IsDir(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Whether anything (a dangling link included) stands at the path.
inline bool Exists(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0;
}

// A file's whole content; empty when it cannot be read.
inline std::string ReadBytes(const std::string& path) { return ReadFileBytes(path); }

}  // namespace foundationtest
