#pragma once

#include <string>

// Reads a JavaScript string literal at the start of text as a script engine
// does: a quote, characters and escapes, the same quote. *end is the index
// after the closing quote. False for what an engine would refuse: no opening
// quote, a raw line terminator, a bad escape or no closing quote.
inline bool ReadJsStringLiteral(const std::wstring& text, size_t* end, std::wstring* out) {
    out->clear();
    if (text.empty() || (text[0] != L'\'' && text[0] != L'"'))
        return false;
    const wchar_t quote = text[0];
    auto hex = [&](size_t at, size_t count, char32_t* value) {
        if (at + count > text.size())
            return false;
        *value = 0;
        for (size_t i = at; i < at + count; ++i) {
            const wchar_t c = text[i];
            const int digit = c >= L'0' && c <= L'9'   ? c - L'0'
                              : c >= L'a' && c <= L'f' ? c - L'a' + 10
                              : c >= L'A' && c <= L'F' ? c - L'A' + 10
                                                       : -1;
            if (digit < 0)
                return false;
            *value = *value * 16 + digit;
        }
        return true;
    };
    for (size_t i = 1; i < text.size(); ++i) {
        const wchar_t c = text[i];
        if (c == quote) {
            *end = i + 1;
            return true;
        }
        if (c == L'\n' || c == L'\r' || c == 0x2028 || c == 0x2029)
            return false;
        if (c != L'\\') {
            *out += c;
            continue;
        }
        if (++i >= text.size())
            return false;
        char32_t value = 0;
        switch (text[i]) {
        case L'n':
            *out += L'\n';
            break;
        case L'r':
            *out += L'\r';
            break;
        case L't':
            *out += L'\t';
            break;
        case L'b':
            *out += L'\b';
            break;
        case L'f':
            *out += L'\f';
            break;
        case L'v':
            *out += L'\v';
            break;
        case L'0':
            *out += L'\0';
            break;
        case L'x':
            if (!hex(i + 1, 2, &value))
                return false;
            *out += static_cast<wchar_t>(value);
            i += 2;
            break;
        case L'u':
            if (!hex(i + 1, 4, &value))
                return false;
            *out += static_cast<wchar_t>(value);
            i += 4;
            break;
        case L'\n':
        case L'\r':
            return false;  // a line continuation is no character of the text
        default:
            *out += text[i];  // \\ \' \" and any other character stand for themselves
        }
    }
    return false;
}
