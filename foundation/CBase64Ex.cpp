/*
 * Wraps the Base64 helpers for wide text and files. Wide text goes through UTF-8 before encoding
 * and after decoding. Each failure gives an empty result and leaves a message in m_error, which
 * GetErrorText exposes. Decoding is its own loop that checks every group and reuses
 * Base64AppendGroup.
 */
#include "foundation/CBase64Ex.h"

#include <algorithm>

#include "foundation/Base64.h"
#include "foundation/CFileReadWriteBytes.h"
#include "foundation/PathHelpers.h"
#include "foundation/StrConvert.h"

namespace {

// Characters from '{' on lie outside the decoding table.
constexpr unsigned kDecodeTableSize = 123;

}  // namespace

std::string CBase64Ex::Encode(const void* bytes, size_t length) { return Base64EncodeBytes(bytes, length); }

std::wstring CBase64Ex::EncodeW(const void* bytes, size_t length) { return Utf82Unicode(Encode(bytes, length)); }

std::wstring CBase64Ex::EncodeString(std::wstring_view text) {
    const std::string utf8 = Unicode2Utf8(text);
    return EncodeW(utf8.data(), utf8.size());
}

std::wstring CBase64Ex::EncodeFile(std::wstring_view path) {
    const std::wstring pathText(path);
    CFileReadWriteBytes file;
    // The returned buffer belongs to file, so it is encoded before file goes out of scope.
    const char* data = file.ReadAll(path);
    if (!data) {
        m_error.Format(L"Err:FileRead,%ls", pathText.c_str());
        return {};
    }
    // An empty file counts as a failure with its own error text, rather than producing an empty
    // encoding.
    if (file.GetSize() == 0) {
        m_error.Format(L"Err:FileGetSize,%ls", pathText.c_str());
        return {};
    }
    return EncodeW(data, file.GetSize());
}

std::string CBase64Ex::Decode(std::string_view text) {
    std::string out;
    out.reserve(text.size() / 4 * 3 + 2);
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '\r' || text[i] == '\n') {
            ++i;  // a line break between groups
            continue;
        }
        const size_t n = std::min<size_t>(4, text.size() - i);
        const std::string_view group = text.substr(i, n);
        for (char c : group) {
            const auto code = static_cast<unsigned char>(c);
            // Bytes below '{' that are outside the alphabet pass this check and decode as 0. A
            // single byte at or above '{' discards the whole result.
            if (code >= kDecodeTableSize) {
                m_error.Format(L"Err:DecodeTable 索引越界,%d,%d", int(code), int(kDecodeTableSize));
                return {};
            }
        }
        i += n;
        // n characters carry n - 1 whole bytes; each '=' in the third or
        // fourth place takes one away.
        size_t bytes = n - 1;
        // "QUI=" decodes to the two bytes "AB" and "QQ==" to the single byte "A". A '=' in the
        // third place decides the count even when the fourth character is not '='.
        if (n >= 3 && group[2] == '=') {
            bytes = 1;
        } else if (n == 4 && group[3] == '=') {
            bytes = 2;
        }
        Base64AppendGroup(out, group, bytes);
    }
    return out;
}

std::wstring CBase64Ex::DecodeW(std::string_view text) { return Utf82Unicode(Decode(text)); }

std::wstring CBase64Ex::DecodeString(std::wstring_view text) { return DecodeW(Unicode2Utf8(text)); }

bool CBase64Ex::DecodeToFile(std::wstring_view text, std::wstring_view path) {
    const std::wstring decoded = DecodeString(text);
    // An empty decode returns false without touching the file; m_error keeps whatever Decode left,
    // which may be nothing.
    if (decoded.empty())
        return false;
    // The file receives the decoded text re-encoded as UTF-16LE, not the raw decoded bytes.
    const std::string bytes = WideToUtf16LeBytes(decoded);
    if (!WriteWholeFile(std::wstring(path), bytes.data(), bytes.size())) {
        const std::wstring pathText(path);
        m_error.Format(L"Err:FileUpdate,%ls", pathText.c_str());
        return false;
    }
    return true;
}
