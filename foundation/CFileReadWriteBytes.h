#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

enum class WriteMode { Replace, Append };

// Reads one whole regular file into memory (a FIFO, device or folder is
// refused without waiting), and writes or appends byte buffers to
// files in chunks of 4096 bytes. Once a read has succeeded, every later read
// returns that same data, whatever path it names. Failures are reported by
// the result alone. Single-threaded.
class CFileReadWriteBytes {
public:
    CFileReadWriteBytes() = default;
    CFileReadWriteBytes(const CFileReadWriteBytes&) = delete;
    CFileReadWriteBytes& operator=(const CFileReadWriteBytes&) = delete;
    virtual ~CFileReadWriteBytes() = default;

    // Size and bytes written become 0; the data and the path stay.
    virtual void Reset();

    // The file's bytes followed by one zero byte (owned by this object), or
    // null when the file cannot be read whole.
    const char* ReadAll(std::wstring_view path);
    // Bytes of the data read (0 after Reset).
    size_t GetSize() const { return m_size; }

    // Writes the bytes to the file, created or emptied (Replace) or appended
    // to (Append). Writing nothing still creates or empties the file.
    bool Write(std::wstring_view path, const void* bytes, size_t length, WriteMode mode);
    bool Write(std::wstring_view path, std::string_view bytes, WriteMode mode);

    // The path of the last write that had data.
    const std::wstring& GetPath() const { return m_path; }
    // Running total of bytes handed to writes.
    size_t GetBytesWritten() const { return m_bytesWritten; }

private:
    std::wstring m_path;
    std::unique_ptr<char[]> m_data;  // m_size bytes and a zero byte
    size_t m_size = 0;
    size_t m_bytesWritten = 0;
};
