/*
 * Small file helpers for the media tests: whole-file byte reads and writes, an existence check,
 * and PCM sample files stored as raw native-order 16-bit values.
 */
#include "tests/media/MediaTestUtil.h"

#include <sys/stat.h>

#include <algorithm>
#include <fstream>

#include "foundation/StrConvert.h"

std::wstring WFile(const CTempFolder& dir, const std::string& name) { return Utf82Unicode(dir.File(name)); }

void WriteBytes(const std::string& path, const std::string& bytes) {
    // Opened with trunc, so any existing content is replaced.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadBytes(const std::string& path) { return ReadFileBytes(path); }

// stat follows symlinks, so a dangling symlink counts as missing.
bool FileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

void WriteSamples(const std::string& path, const std::vector<std::int16_t>& samples) {
    WriteBytes(path, std::string(reinterpret_cast<const char*>(samples.data()), samples.size() * 2));
}

// A trailing odd byte is dropped: 5 bytes give 2 samples, taken from the first 4 bytes.
std::vector<std::int16_t> ReadSamples(const std::string& path) {
    const std::string bytes = ReadBytes(path);
    std::vector<std::int16_t> samples(bytes.size() / 2);
    std::copy(bytes.data(), bytes.data() + samples.size() * 2, reinterpret_cast<char*>(samples.data()));
    return samples;
}
