#include "app/JsStringEscape.h"

namespace {

void AppendUnicodeEscape(std::wstring& out, char32_t c) {
    constexpr wchar_t kHex[] = L"0123456789ABCDEF";
    out += L"\\u";
    for (int shift = 12; shift >= 0; shift -= 4)
        out += kHex[(c >> shift) & 0xF];
}

}  // namespace

std::wstring EscapeJsString(std::wstring_view text) {
    std::wstring out;
    out.reserve(text.size());
    for (const wchar_t ch : text) {
        const auto c = static_cast<char32_t>(ch);
        if (c == L'\\' || c == L'\'' || c == L'"') {
            out += L'\\';
            out += ch;
        } else if (c == L'\n') {
            out += L"\\n";
        } else if (c == L'\r') {
            out += L"\\r";
        } else if (c == L'\t') {
            out += L"\\t";
        } else if (c < 0x20 || c == 0x7F || c == 0x2028 || c == 0x2029 || (c >= 0xD800 && c <= 0xDFFF)) {
            AppendUnicodeEscape(out, c);
        } else if (c > 0x10FFFF) {
            AppendUnicodeEscape(out, 0xFFFD);  // no character: the replacement character
        } else {
            out += ch;
        }
    }
    return out;
}
