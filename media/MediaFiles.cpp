#include "media/MediaFiles.h"

#include <sys/stat.h>
#include <unistd.h>

std::string PathToUtf8(std::wstring_view path) {
  // FIXME: use the foundation's Unicode2Utf8 once it is in place.
  std::string out;
  out.reserve(path.size());
  for (wchar_t wc : path) {
    auto cp = static_cast<std::uint32_t>(wc);
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return out;
}

UniqueFile OpenFile(std::wstring_view path, const char* mode) {
  if (path.empty()) return nullptr;
  return UniqueFile(std::fopen(PathToUtf8(path).c_str(), mode));
}

std::int64_t GetFileSizeOf(std::wstring_view path) {
  struct stat st {};
  if (path.empty() || ::stat(PathToUtf8(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return 0;
  return static_cast<std::int64_t>(st.st_size);
}

void RemoveFile(std::wstring_view path) {
  if (!path.empty()) ::unlink(PathToUtf8(path).c_str());
}
