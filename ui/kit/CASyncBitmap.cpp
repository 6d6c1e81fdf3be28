/*
 * Holds one decoded bitmap that is loaded from a file or from memory and read under m_lock. A load
 * first drops the current bitmap, rejects input over kMaxBytes, and checks the side lengths that
 * the header declares before decoding. It then checks the decoded size again, crops the image to a
 * circle when the shape is kShapeCircle, and publishes the result under the lock. Decoding runs
 * outside the lock, so readers see no bitmap while a load is in progress. While disabled, loads do
 * nothing and GetBitmap returns null.
 */
#include "ui/kit/CASyncBitmap.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "platform/win/ReadWholeFile.h"
#include "platform/win/UnicodeCodec.h"
#include "platform/win/UniqueFd.h"
#include "ui/kit/ImageFunctions.h"

namespace SOUI {
namespace {

// Fixed-width readers: Be32 reads big-endian, Le16 and Le32 read little-endian. Callers check the
// bounds.
uint32_t Be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
int Le16(const uint8_t* p) { return p[0] | p[1] << 8; }
int32_t Le32(const uint8_t* p) {
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

// Starts after SOI and walks the segments: each is FF, a marker, and a big-endian length that
// counts its own two bytes. For example, FF E0 00 10 at pos 2 moves pos to 20.
bool PeekJpegSize(const uint8_t* p, size_t size, int* width, int* height) {
    size_t pos = 2;
    while (pos + 4 <= size) {
        if (p[pos] != 0xFF)
            return false;
        const uint8_t marker = p[pos + 1];
        if (marker == 0xFF) {
            ++pos;
            continue;
        }
        const size_t length = size_t(p[pos + 2]) << 8 | p[pos + 3];
        // SOF markers carry the frame size; C4, C8 and CC lie in that range but are not frames.
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            // Height is at pos+5 and width at pos+7, so the bytes up to pos+8 must exist.
            if (pos + 9 > size)
                return false;
            *height = p[pos + 5] << 8 | p[pos + 6];
            *width = p[pos + 7] << 8 | p[pos + 8];
            return true;
        }
        if (length < 2)
            return false;
        pos += 2 + length;
    }
    return false;
}

// The whole of a regular file of at most `limit` bytes; false for anything else.
bool ReadRegularFile(const std::wstring& path, size_t limit, std::string* bytes) {
    // O_NONBLOCK keeps a FIFO from blocking the open; the fstat below then rejects it.
    const CUniqueFd fd(::open(platform::WideToUtf8(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fd.IsValid())
        return false;
    struct stat st {};
    if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0 || size_t(st.st_size) > limit)
        return false;
    ReadToEnd(fd.Get(), *bytes, size_t(st.st_size));
    return !bytes->empty();
}

}  // namespace

bool CASyncBitmap::PeekImageSize(const void* bytes, size_t size, int* width, int* height) {
    const auto* p = static_cast<const uint8_t*>(bytes);
    if (!p)
        return false;
    // PNG: 8-byte signature, then the IHDR chunk type at 12 and width and height at 16 and 20.
    // Values above INT_MAX clamp to INT_MAX.
    if (size >= 24 && std::memcmp(p, "\x89PNG\r\n\x1a\n", 8) == 0 && std::memcmp(p + 12, "IHDR", 4) == 0) {
        const uint32_t w = Be32(p + 16), h = Be32(p + 20);
        *width = w > 0x7FFFFFFFu ? 0x7FFFFFFF : int(w);
        *height = h > 0x7FFFFFFFu ? 0x7FFFFFFF : int(h);
        return true;
    }
    if (size >= 10 && (std::memcmp(p, "GIF87a", 6) == 0 || std::memcmp(p, "GIF89a", 6) == 0)) {
        *width = Le16(p + 6);
        *height = Le16(p + 8);
        return true;
    }
    // JPEG begins with SOI, FF D8.
    if (size >= 4 && p[0] == 0xFF && p[1] == 0xD8)
        return PeekJpegSize(p, size, width, height);
    // BMP info header: width at 18, height at 22. A negative height means top-down rows, so its
    // absolute value is used. A negative width or INT32_MIN becomes INT_MAX.
    if (size >= 26 && p[0] == 'B' && p[1] == 'M') {
        const int32_t w = Le32(p + 18), h = Le32(p + 22);
        *width = w < 0 ? 0x7FFFFFFF : w;
        *height = h == INT32_MIN ? 0x7FFFFFFF : (h < 0 ? -h : h);
        return true;
    }
    return false;
}

void CASyncBitmap::SetEnabled(bool enabled) {
    m_enabled = enabled;
    if (!enabled)
        Drop();
}

void CASyncBitmap::SetShape(int shape) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_shape = shape;
}

int CASyncBitmap::GetShape() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_shape;
}

BitmapPtr CASyncBitmap::GetBitmap() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_enabled ? m_bitmap : nullptr;
}

void CASyncBitmap::Drop() {
    std::lock_guard<std::mutex> lock(m_lock);
    m_bitmap = nullptr;
}

// While disabled, this reports what GetBitmap returns, which is null then; the held bitmap stays
// untouched.
bool CASyncBitmap::LoadFromFile(const std::wstring& path) {
    if (!m_enabled)
        return GetBitmap() != nullptr;
    // Dropping first means a failed load leaves no bitmap rather than the previous one.
    Drop();
    std::string bytes;
    if (!ReadRegularFile(path, kMaxBytes, &bytes))
        return false;
    return LoadFromMemory(bytes.data(), bytes.size());
}

bool CASyncBitmap::LoadFromMemory(const void* bytes, size_t size) {
    if (!m_enabled)
        return GetBitmap() != nullptr;
    Drop();
    if (!bytes || size == 0 || size > kMaxBytes)
        return false;
    int width = 0, height = 0;
    // Only a recognised header can reject before decoding; other formats are checked after the
    // decoder runs.
    if (PeekImageSize(bytes, size, &width, &height) && (width > kMaxSide || height > kMaxSide))
        return false;
    BitmapPtr bitmap = LoadSouiBitmapFromMemory(bytes, size);
    if (!bitmap || bitmap->GetWidth() > kMaxSide || bitmap->GetHeight() > kMaxSide)
        return false;
    // The shape is read once; a SetShape made during decoding applies to the next load.
    if (GetShape() == kShapeCircle) {
        ImageSurfacePtr image = SouiBitmapToGdiplus(bitmap);
        ImageSurfacePtr circle = CreateCircleImage(image.get());
        bitmap = GdiplusToSouiBitmap(circle.get());
        if (!bitmap)
            return false;
    }
    std::lock_guard<std::mutex> lock(m_lock);
    m_bitmap = std::move(bitmap);
    return true;
}

}  // namespace SOUI
