/*
 * Loads one regular file whole into an owned, zero-terminated buffer, and writes byte buffers to a
 * file through stdio. ReadAll keeps its buffer and size in members, and the first successful read
 * fixes them. Write counts every byte it is handed in a running total.
 */
#include "foundation/CFileReadWriteBytes.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>

#include "foundation/FileHandle.h"
#include "foundation/StrConvert.h"
#include "platform/win/UniqueFd.h"

namespace {

// Bytes passed to each fwrite call: 10000 bytes go out as 4096, 4096 and 1808.
constexpr size_t kWriteChunkBytes = 4096;

}  // namespace

void CFileReadWriteBytes::Reset() {
    m_size = 0;
    m_bytesWritten = 0;
}

const char* CFileReadWriteBytes::ReadAll(std::wstring_view path) {
    if (m_data)
        return m_data.get();
    // O_NONBLOCK keeps the open of a FIFO from waiting for a writer. Only a
    // regular file has a size to read: a FIFO, device or folder is refused.
    CUniqueFd file(open(Unicode2Utf8(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (!file.IsValid())
        return nullptr;
    struct stat info {};
    if (fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode))
        return nullptr;
    const auto size = static_cast<size_t>(info.st_size);
    // One extra byte is value-initialised to zero and ends the text. An empty file still gets a
    // one-byte buffer, so the result is "" and not null.
    std::unique_ptr<char[]> data(new (std::nothrow) char[size + 1]());
    if (!data)
        return nullptr;
    size_t got = 0;
    while (got < size) {
        const ssize_t n = read(file.Get(), data.get() + got, size - got);
        if (n < 0 && errno == EINTR)
            continue;
        // A zero read means end of file before st_size bytes arrived, as when the file shrank. The
        // check below then refuses the result.
        if (n <= 0)
            break;
        got += static_cast<size_t>(n);
    }
    if (got != size)
        return nullptr;
    m_data = std::move(data);
    m_size = size;
    return m_data.get();
}

bool CFileReadWriteBytes::Write(std::wstring_view path, const void* bytes, size_t length, WriteMode mode) {
    UniqueFile file = OpenFile(path, mode == WriteMode::Append ? "a+b" : "w+b");
    if (!file)
        return false;
    // The file was already opened, and so created or emptied, above.
    if (!bytes || length == 0)
        return true;
    m_path = std::wstring(path);
    // Counted before the chunks go out, so a write that fails part way still adds its full length.
    m_bytesWritten += length;
    const auto* at = static_cast<const char*>(bytes);
    for (size_t done = 0; done < length;) {
        const size_t chunk = std::min(kWriteChunkBytes, length - done);
        if (fwrite(at + done, 1, chunk, file.get()) != chunk)
            return false;
        done += chunk;
    }
    // release hands the stream to fclose, so a failed close shows in the result.
    return fclose(file.release()) == 0;
}

bool CFileReadWriteBytes::Write(std::wstring_view path, std::string_view bytes, WriteMode mode) {
    return Write(path, bytes.data(), bytes.size(), mode);
}
