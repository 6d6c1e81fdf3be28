/*
 * The text lives in a block that only grows, and the requested capacity is kept apart from it;
 * each write goes through Reserve first.
 */
#include "foundation/CTextBuffer.h"

#include <algorithm>
#include <cstdarg>
#include <limits>
#include <string>

#include "foundation/StrFormat.h"

CTextBuffer::CTextBuffer(uint32_t capacity) {
    // A capacity of 0 still gets a one-character block, so the terminating zero always has room.
    m_blockChars = std::max<size_t>(capacity, 1);
    m_block = std::make_unique<wchar_t[]>(m_blockChars);
    m_block[0] = L'\0';
    m_capacity = capacity;
}

uint32_t CTextBuffer::Reserve(uint32_t count) {
    const uint32_t before = m_capacity;
    if (m_blockChars < count) {
        m_block = std::make_unique<wchar_t[]>(count);
        m_block[0] = L'\0';
        m_blockChars = count;
    }
    m_capacity = count;
    return before;
}

void CTextBuffer::SetText(std::wstring_view text) {
    // The text is cut to UINT32_MAX - 1 characters, so its length plus the zero still fits the
    // uint32_t passed to Reserve.
    const size_t maxText = std::numeric_limits<uint32_t>::max() - 1;
    if (text.size() > maxText)
        text = text.substr(0, maxText);
    Reserve(uint32_t(text.size() + 1));
    text.copy(m_block.get(), text.size());
    m_block[text.size()] = L'\0';
}

void CTextBuffer::Format(const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    const std::wstring text = StrFormatV(format, args);
    va_end(args);
    SetText(text);
}
