#pragma once

#include <string>
#include <string_view>

// Conversions between wide text (one code point per wchar_t) and the byte
// encodings that meet it at the platform's borders: UTF-8, UTF-16 in either
// byte order, and the ANSI code page CP936 (GBK, through iconv).
//
// All functions are free of shared state and safe on any thread. None of them
// touches the process locale. Decoding never fails: a byte sequence that is not
// valid in its encoding becomes U+FFFD; encoding to CP936 writes '?' for a
// character the code page cannot hold.
namespace platform {

enum class ByteOrder { LittleEndian, BigEndian };

constexpr wchar_t kReplacementChar = 0xFFFD;

// Whether the bytes are well-formed UTF-8 (no overlong forms, no surrogates,
// nothing above U+10FFFF, no sequence cut off at the end).
bool IsValidUtf8(std::string_view bytes);

// UTF-8 bytes to wide text. Overlong forms, surrogates and code points above
// U+10FFFF count as invalid.
std::wstring Utf8ToWide(std::string_view bytes);
// Wide text to UTF-8. A unit that is no Unicode scalar value is written as U+FFFD.
std::string WideToUtf8(std::wstring_view text);

// UTF-16 bytes (no byte-order mark) to wide text; surrogate pairs are joined,
// a lone surrogate becomes U+FFFD and an odd last byte is dropped.
std::wstring Utf16ToWide(std::string_view bytes, ByteOrder order);
// Wide text to UTF-16 bytes without a byte-order mark; characters beyond the
// Basic Multilingual Plane become surrogate pairs.
std::string WideToUtf16(std::wstring_view text, ByteOrder order);

// CP936 bytes to wide text.
std::wstring Cp936ToWide(std::string_view bytes);
// GB18030 bytes to wide text: the system code page read as its superset. Every sequence that
// CP936 decodes gives CP936's character (the single byte 0x80, which GB18030 lacks, is the
// euro sign), and the four-byte sequences CP936 lacks are read too.
std::wstring Gb18030ToWide(std::string_view bytes);
// Wide text to CP936 bytes.
std::string WideToCp936(std::wstring_view text);

}  // namespace platform
