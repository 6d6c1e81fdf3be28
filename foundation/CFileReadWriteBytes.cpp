#include "foundation/CFileReadWriteBytes.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include <sys/stat.h>
#include <sys/types.h>

#include "foundation/FileHandle.h"

namespace {

constexpr size_t kWriteChunkBytes = 4096;

}  // namespace

void CFileReadWriteBytes::Reset() {
    m_size = 0;
    m_bytesWritten = 0;
}

const char* CFileReadWriteBytes::ReadAll(std::wstring_view path) {
    if (m_data) return m_data.get();
    UniqueFile file = OpenFile(path, "rb");
    if (!file) return nullptr;
    // Only a regular file has a size to read: a folder or a device would
    // report a meaningless end position.
    struct stat info{};
    if (fstat(fileno(file.get()), &info) != 0 || !S_ISREG(info.st_mode)) return nullptr;
    if (fseeko(file.get(), 0, SEEK_END) != 0) return nullptr;
    const off_t end = ftello(file.get());
    if (end < 0 || fseeko(file.get(), 0, SEEK_SET) != 0) return nullptr;
    const auto size = static_cast<size_t>(end);
    std::unique_ptr<char[]> data(new (std::nothrow) char[size + 1]());
    if (!data) return nullptr;
    size_t got = 0;
    while (got < size) {
        const size_t n = fread(data.get() + got, 1, size - got, file.get());
        if (n == 0) break;
        got += n;
    }
    if (ferror(file.get()) || got != size) return nullptr;
    m_data = std::move(data);
    m_size = size;
    return m_data.get();
}

bool CFileReadWriteBytes::Write(std::wstring_view path, const void* bytes, size_t length, WriteMode mode) {
    UniqueFile file = OpenFile(path, mode == WriteMode::Append ? "a+b" : "w+b");
    if (!file) return false;
    if (!bytes || length == 0) return true;
    m_path = std::wstring(path);
    m_bytesWritten += length;
    const auto* at = static_cast<const char*>(bytes);
    for (size_t done = 0; done < length;) {
        const size_t chunk = std::min(kWriteChunkBytes, length - done);
        if (fwrite(at + done, 1, chunk, file.get()) != chunk) return false;
        done += chunk;
    }
    return fclose(file.release()) == 0;
}

bool CFileReadWriteBytes::Write(std::wstring_view path, std::string_view bytes, WriteMode mode) {
    return Write(path, bytes.data(), bytes.size(), mode);
}
