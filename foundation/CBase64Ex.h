#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "foundation/CTextBuffer.h"

// Base64 over buffers, wide texts and files, with failures kept in the
// object's error text. Encoding equals Base64EncodeBytes. Decoding skips line
// breaks between groups of four, and refuses (with an error text) any
// character at or above '{', non-ASCII bytes included.
// Single-threaded.
class CBase64Ex {
public:
    CBase64Ex() = default;
    CBase64Ex(const CBase64Ex&) = delete;
    CBase64Ex& operator=(const CBase64Ex&) = delete;
    virtual ~CBase64Ex() = default;

    std::string Encode(const void* bytes, size_t length);
    std::wstring EncodeW(const void* bytes, size_t length);
    // Base64 of the text's UTF-8 form.
    std::wstring EncodeString(std::wstring_view text);
    // Base64 of a whole file; empty, with an error text, when the file cannot
    // be read or is empty.
    std::wstring EncodeFile(std::wstring_view path);

    // Decoded bytes; empty, with an error text, on a character it refuses.
    // A last group of two or three characters gives one or two bytes.
    std::string Decode(std::string_view text);
    // Decode, with the bytes read as UTF-8.
    std::wstring DecodeW(std::string_view text);
    std::wstring DecodeString(std::wstring_view text);
    // Writes the text of DecodeString as the file's whole content in
    // UTF-16LE. False when there is nothing to write or the write fails.
    bool DecodeToFile(std::wstring_view text, std::wstring_view path);

    const wchar_t* GetErrorText() const { return m_error.GetBuffer(); }

private:
    CTextBuffer m_error;
};
