#include "platform/kit/render/CImageDecoder.h"

#include <cstring>

#include "platform/win/UnicodeCodec.h"

namespace SOUI {

CImageDecoder::Format CImageDecoder::Sniff(const void* data, size_t size) {
    const auto* b = static_cast<const unsigned char*>(data);
    if (!b) return Format::Unknown;
    if (size >= 8 && std::memcmp(b, "\x89PNG\r\n\x1a\n", 8) == 0) return Format::Png;
    if (size >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) return Format::Jpeg;
    if (size >= 6 && (std::memcmp(b, "GIF87a", 6) == 0 || std::memcmp(b, "GIF89a", 6) == 0)) return Format::Gif;
    if (size >= 14 && b[0] == 'B' && b[1] == 'M') return Format::Bmp;
    return Format::Unknown;
}

// FIXME: decoding follows; the signatures are final.
BitmapPtr CImageDecoder::Decode(const void* data, size_t size) { return nullptr; }
BitmapPtr CImageDecoder::DecodeFile(const std::string& utf8Path) { return nullptr; }
BitmapPtr CImageDecoder::DecodeFile(const std::wstring& path) { return DecodeFile(platform::WideToUtf8(path)); }
std::vector<CImageFrame> CImageDecoder::DecodeFrames(const void* data, size_t size) { return {}; }
std::vector<CImageFrame> CImageDecoder::DecodeFramesFile(const std::string& utf8Path) { return {}; }
std::vector<CImageFrame> CImageDecoder::DecodeFramesFile(const std::wstring& path) {
    return DecodeFramesFile(platform::WideToUtf8(path));
}

}  // namespace SOUI
