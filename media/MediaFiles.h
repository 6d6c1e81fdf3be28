#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

// Small file helpers shared by the media code: wide paths become UTF-8 for the
// operating system, and every FILE* has one owner.

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using UniqueFile = std::unique_ptr<std::FILE, FileCloser>;

// UTF-8 form of a wide path (wchar_t holds one code point). Invalid code points
// become U+FFFD.
std::string PathToUtf8(std::wstring_view path);

// fopen of a wide path; null when it fails (errno tells why).
UniqueFile OpenFile(std::wstring_view path, const char* mode);

// Size in bytes of the regular file the path names; 0 when there is none.
std::int64_t GetFileSizeOf(std::wstring_view path);

// Removes the file; quiet when it is not there.
void RemoveFile(std::wstring_view path);
