#include "foundation/StrConvert.h"

#include <cerrno>
#include <algorithm>
#include <cstdint>
#include <cstring>

#include <iconv.h>

#include "foundation/StrFormat.h"

namespace {

constexpr char32_t kReplacement = 0xFFFD;

template <typename View>
View UpToZero(View text) {
    const auto zero = text.find(typename View::value_type(0));
    return zero == View::npos ? text : text.substr(0, zero);
}

bool IsHighSurrogate(uint32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(uint32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
bool IsSurrogate(uint32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

void AppendUtf8(std::string& out, uint32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// Decodes UTF-8; each maximal ill-formed subpart becomes one U+FFFD, the way
// the Unicode standard recommends.
std::wstring DecodeUtf8(std::string_view in) {
    std::wstring out;
    out.reserve(in.size());
    size_t i = 0;
    const size_t n = in.size();
    while (i < n) {
        const auto b = static_cast<unsigned char>(in[i]);
        if (b < 0x80) {
            out += wchar_t(b);
            ++i;
            continue;
        }
        int need = 0;
        uint32_t cp = 0;
        unsigned char lo = 0x80, hi = 0xBF;
        if (b >= 0xC2 && b <= 0xDF) {
            need = 1;
            cp = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            need = 2;
            cp = b & 0x0F;
            if (b == 0xE0) lo = 0xA0;  // overlong
            if (b == 0xED) hi = 0x9F;  // surrogates
        } else if (b >= 0xF0 && b <= 0xF4) {
            need = 3;
            cp = b & 0x07;
            if (b == 0xF0) lo = 0x90;  // overlong
            if (b == 0xF4) hi = 0x8F;  // above U+10FFFF
        } else {
            out += wchar_t(kReplacement);
            ++i;
            continue;
        }
        size_t j = i + 1;
        int got = 0;
        while (got < need && j < n) {
            const auto c = static_cast<unsigned char>(in[j]);
            if (c < lo || c > hi) break;
            cp = (cp << 6) | (c & 0x3F);
            lo = 0x80;
            hi = 0xBF;
            ++j;
            ++got;
        }
        out += wchar_t(got == need ? cp : kReplacement);
        i = j;
    }
    return out;
}

// The code point at units[i], joining a high/low surrogate pair (and then
// stepping i over the low half). A lone surrogate or a value past U+10FFFF
// gives U+FFFD.
template <typename Unit>
uint32_t NextCodePoint(std::basic_string_view<Unit> units, size_t& i) {
    const uint32_t c = static_cast<uint32_t>(units[i]);
    if (IsHighSurrogate(c) && i + 1 < units.size() && IsLowSurrogate(uint32_t(units[i + 1]))) {
        return 0x10000 + ((c - 0xD800) << 10) + (uint32_t(units[++i]) - 0xDC00);
    }
    return IsSurrogate(c) || c > 0x10FFFF ? kReplacement : c;
}

std::string EncodeUtf8(std::wstring_view in) {
    std::string out;
    out.reserve(in.size());
    for (size_t i = 0; i < in.size(); ++i) AppendUtf8(out, NextCodePoint(in, i));
    return out;
}

class CIconv {
public:
    CIconv(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~CIconv() {
        if (Ok()) iconv_close(m_cd);
    }
    CIconv(const CIconv&) = delete;
    CIconv& operator=(const CIconv&) = delete;

    bool Ok() const { return m_cd != reinterpret_cast<iconv_t>(-1); }
    iconv_t Get() const { return m_cd; }

private:
    iconv_t m_cd;
};

constexpr const char* kAnsiCodePage = "CP936";

void SetOpenError(std::wstring* error, const wchar_t* name, int err) {
    if (error) *error = StrFormat(L"Err:%ls,无法获取转换大小,%d", name, err);
}

// Runs iconv over the whole input. An input sequence the target cannot hold
// (or the source does not define) is skipped by `skipUnit` bytes and replaced
// by `substitute`; a sequence cut off at the end is replaced the same way.
bool RunIconv(iconv_t cd, const char* in, size_t inBytes, size_t skipUnit, std::string_view substitute,
              std::string& out) {
    std::string result;
    result.resize(inBytes * 2 + 16);
    size_t used = 0;
    char* src = const_cast<char*>(in);
    size_t srcLeft = inBytes;
    while (srcLeft > 0) {
        char* dst = result.data() + used;
        size_t dstLeft = result.size() - used;
        const size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        const int err = errno;
        used = result.size() - dstLeft;
        if (rc != size_t(-1)) continue;
        if (err == E2BIG) {
            result.resize(result.size() * 2);
        } else if (err == EILSEQ || err == EINVAL) {
            if (result.size() - used < substitute.size()) result.resize(result.size() * 2 + substitute.size());
            result.replace(used, substitute.size(), substitute);
            used += substitute.size();
            const size_t skip = err == EINVAL ? srcLeft : std::min(skipUnit, srcLeft);
            src += skip;
            srcLeft -= skip;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
        } else {
            errno = err;
            return false;
        }
    }
    result.resize(used);
    out = std::move(result);
    return true;
}

std::wstring BytesToWide(const std::string& bytes) {
    std::wstring out(bytes.size() / sizeof(wchar_t), L'\0');
    for (size_t i = 0; i < out.size(); ++i) {
        uint32_t c;
        std::memcpy(&c, bytes.data() + i * sizeof(wchar_t), sizeof(c));
        out[i] = wchar_t(c);
    }
    return out;
}

std::string ReplacementAsWcharBytes() {
    const wchar_t c = wchar_t(kReplacement);
    return std::string(reinterpret_cast<const char*>(&c), sizeof(c));
}

// The value form of a checking converter: its output, empty on failure.
template <typename In, typename Out>
Out ValueForm(bool (*convert)(In, Out&, std::wstring*), In in) {
    Out out;
    if (!convert(in, out, nullptr)) out.clear();
    return out;
}

}  // namespace

bool Utf82Unicode(std::string_view utf8, std::wstring& out, std::wstring*) {
    out = DecodeUtf8(UpToZero(utf8));
    return true;
}

std::wstring Utf82Unicode(std::string_view utf8) { return DecodeUtf8(UpToZero(utf8)); }

bool Unicode2Utf8(std::wstring_view wide, std::string& out, std::wstring*) {
    out = EncodeUtf8(UpToZero(wide));
    return true;
}

std::string Unicode2Utf8(std::wstring_view wide) { return EncodeUtf8(UpToZero(wide)); }

bool Acsi2WideByte(std::string_view ansi, std::wstring& out, std::wstring* error) {
    ansi = UpToZero(ansi);
    CIconv cd("WCHAR_T", kAnsiCodePage);
    if (!cd.Ok()) {
        SetOpenError(error, L"Acsi2WideByte", errno);
        return false;
    }
    std::string bytes;
    if (!RunIconv(cd.Get(), ansi.data(), ansi.size(), 1, ReplacementAsWcharBytes(), bytes)) {
        SetOpenError(error, L"Acsi2WideByte", errno);
        return false;
    }
    out = BytesToWide(bytes);
    return true;
}

std::wstring Acsi2WideByte(std::string_view ansi) {
    return ValueForm<std::string_view, std::wstring>(&Acsi2WideByte, ansi);
}

bool WideByte2Acsi(std::wstring_view wide, std::string& out, std::wstring* error) {
    wide = UpToZero(wide);
    CIconv cd(kAnsiCodePage, "WCHAR_T");
    if (!cd.Ok()) {
        SetOpenError(error, L"WideByte2Acsi", errno);
        return false;
    }
    std::string bytes;
    if (!RunIconv(cd.Get(), reinterpret_cast<const char*>(wide.data()), wide.size() * sizeof(wchar_t),
                  sizeof(wchar_t), "?", bytes)) {
        SetOpenError(error, L"WideByte2Acsi", errno);
        return false;
    }
    out = std::move(bytes);
    return true;
}

std::string WideByte2Acsi(std::wstring_view wide) {
    return ValueForm<std::wstring_view, std::string>(&WideByte2Acsi, wide);
}

bool Utf82Acsi(std::string_view utf8, std::string& out, std::wstring* error) {
    std::wstring wide;
    return Utf82Unicode(utf8, wide, error) && WideByte2Acsi(wide, out, error);
}

std::string Utf82Acsi(std::string_view utf8) {
    return ValueForm<std::string_view, std::string>(&Utf82Acsi, utf8);
}

bool Acsi2Utf8(std::string_view ansi, std::string& out, std::wstring* error) {
    std::wstring wide;
    return Acsi2WideByte(ansi, wide, error) && Unicode2Utf8(wide, out, error);
}

std::string Acsi2Utf8(std::string_view ansi) {
    return ValueForm<std::string_view, std::string>(&Acsi2Utf8, ansi);
}

std::wstring Unicode2Unicode(std::wstring_view wide) { return std::wstring(UpToZero(wide)); }

std::string WStrToUtf8(std::wstring_view wide) { return Unicode2Utf8(wide); }

std::wstring Utf8ToWStr(std::string_view utf8) { return Utf82Unicode(utf8); }

std::wstring Utf16ToWide(std::u16string_view utf16) {
    std::wstring out;
    out.reserve(utf16.size());
    for (size_t i = 0; i < utf16.size(); ++i) out += wchar_t(NextCodePoint(utf16, i));
    return out;
}

std::u16string WideToUtf16(std::wstring_view wide) {
    std::u16string out;
    out.reserve(wide.size());
    for (size_t i = 0; i < wide.size(); ++i) {
        uint32_t c = NextCodePoint(wide, i);
        if (c >= 0x10000) {
            c -= 0x10000;
            out += char16_t(0xD800 + (c >> 10));
            out += char16_t(0xDC00 + (c & 0x3FF));
        } else {
            out += char16_t(c);
        }
    }
    return out;
}

std::wstring Utf16LeBytesToWide(std::string_view bytes) {
    std::u16string units(bytes.size() / 2, u'\0');
    for (size_t i = 0; i < units.size(); ++i) {
        units[i] = char16_t(static_cast<unsigned char>(bytes[2 * i]) |
                            (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
    }
    return Utf16ToWide(units);
}

std::string WideToUtf16LeBytes(std::wstring_view wide) {
    const std::u16string units = WideToUtf16(wide);
    std::string out(units.size() * 2, '\0');
    for (size_t i = 0; i < units.size(); ++i) {
        out[2 * i] = char(units[i] & 0xFF);
        out[2 * i + 1] = char(units[i] >> 8);
    }
    return out;
}
