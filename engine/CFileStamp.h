#pragma once

#include <cstdint>
#include <string>

// What a file was at one moment: its size and modification time. Two equal stamps of one path
// mean that the file was, as far as the file system tells, not changed in between. A plain value;
// thread-safe.
struct CFileStamp {
    int64_t size = -1;     // bytes; -1 when unknown
    int64_t mtimeNs = -1;  // nanoseconds since the epoch; -1 when unknown

    // The stamp of the file now; unknown when it cannot be read.
    static CFileStamp Of(const std::wstring& path);

    bool IsKnown() const { return size >= 0 && mtimeNs >= 0; }
    bool operator==(const CFileStamp&) const = default;
};
