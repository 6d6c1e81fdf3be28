#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

// A growable, always zero-terminated wide text buffer that keeps an error or
// status message. The recorded capacity is what callers asked for last; the
// block behind it may be larger (it only grows), so a small or zero capacity
// can never make a later write run past the block.
// Single-threaded; not copyable.
class CTextBuffer {
public:
    static constexpr uint32_t kDefaultCapacity = 260;

    CTextBuffer() : CTextBuffer(kDefaultCapacity) {}
    explicit CTextBuffer(uint32_t capacity);
    CTextBuffer(const CTextBuffer&) = delete;
    CTextBuffer& operator=(const CTextBuffer&) = delete;
    ~CTextBuffer() = default;

    const wchar_t* GetBuffer() const { return m_block.get(); }
    wchar_t* GetBuffer() { return m_block.get(); }
    // Capacity in characters as last requested.
    uint32_t GetCapacity() const { return m_capacity; }
    // Characters the requested capacity holds before its terminating zero.
    uint32_t GetMaxLength() const { return m_capacity == 0 ? 0 : m_capacity - 1; }

    // Records `count` as the capacity; when the block holds fewer than `count`
    // characters it is replaced by an empty one that does. Returns the
    // capacity before the call.
    uint32_t Reserve(uint32_t count);

    // Replaces the text with the printf-style result (see StrFormat).
    void Format(const wchar_t* format, ...);
    void SetText(std::wstring_view text);
    void Clear() { m_block[0] = L'\0'; }

private:
    std::unique_ptr<wchar_t[]> m_block;
    size_t m_blockChars = 0;  // real size of m_block in characters, at least 1
    uint32_t m_capacity = 0;  // as last requested, in characters
};
