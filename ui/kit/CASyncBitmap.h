#pragma once

#include <atomic>
#include <cstddef>
#include <mutex>
#include <string>

#include "foundation/CStateUtil.h"
#include "platform/kit/render/CKitBitmap.h"

namespace SOUI {

// The picture an image control shows, shared between the control (UI thread)
// and its load tasks (a pool worker). A load drops the picture held first, so
// a failed load leaves none; a disabled holder loads nothing.
//
// Loads refuse what a server or a file could use to exhaust memory: more than
// kMaxBytes of data, a file that is not a regular file, or a picture larger
// than kMaxSide pixels a side (read from the header before decoding).
//
// Thread-safe: m_lock guards the picture and the shape; the enabled flag is
// atomic. Decoding and the circle cut run without the lock.
class CASyncBitmap : public CStateUtil {
public:
    static constexpr size_t kMaxBytes = size_t(16) << 20;
    static constexpr int kMaxSide = 8192;
    static constexpr int kShapeCircle = 0;
    static constexpr int kShapeNone = 1;

    // Disabling also drops the picture.
    void SetEnabled(bool enabled);
    bool IsEnabled() const { return m_enabled.load(); }
    void SetShape(int shape);
    int GetShape() const;

    // Each answers whether a picture is held afterwards.
    bool LoadFromFile(const std::wstring& path);
    bool LoadFromMemory(const void* bytes, size_t size);

    // The picture when enabled, else null.
    BitmapPtr GetBitmap() const;

    // The width and height a PNG, GIF, JPEG or BMP header declares; false for
    // anything else or a header cut short.
    static bool PeekImageSize(const void* bytes, size_t size, int* width, int* height);

private:
    void Drop();

    mutable std::mutex m_lock;
    std::atomic<bool> m_enabled{true};
    BitmapPtr m_bitmap;        // guarded by m_lock
    int m_shape = kShapeNone;  // guarded by m_lock
};

}  // namespace SOUI
