/*
 * Converts between wide strings holding one code point per element and UTF-8, UTF-16, CP936 and
 * GB18030. The UTF forms are coded by hand: DecodeUtf8At reads one sequence at a time for both
 * IsValidUtf8 and Utf8ToWide, and the encoders turn each non-scalar value into U+FFFD first. The
 * code pages go through iconv with UTF-32LE on the wide side, using one converter per call owned
 * by CIconv; when it cannot be opened, only ASCII passes. Bad input never stops a conversion: it
 * becomes U+FFFD when decoding and '?' when encoding.
 */
#include "platform/win/UnicodeCodec.h"

#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <vector>

namespace platform {
namespace {

// Scalar values are code points up to U+10FFFF outside D800 to DFFF; only these are written by the
// encoders as they are.
bool IsScalarValue(uint32_t cp) { return cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF); }

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// One iconv descriptor per call: iconv_t carries conversion state and must not
// be shared between threads.
class CIconv {
public:
    CIconv(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~CIconv() {
        if (IsOpen())
            iconv_close(m_cd);
    }
    CIconv(const CIconv&) = delete;
    CIconv& operator=(const CIconv&) = delete;

    // iconv_open reports failure as (iconv_t)-1, so that value marks a converter that did not open
    // and keeps the destructor from closing it.
    bool IsOpen() const { return m_cd != reinterpret_cast<iconv_t>(-1); }
    iconv_t Get() const { return m_cd; }

private:
    iconv_t m_cd;
};

void AppendUtf16Unit(std::string& out, uint16_t unit, ByteOrder order) {
    const char low = static_cast<char>(unit & 0xFF);
    const char high = static_cast<char>(unit >> 8);
    if (order == ByteOrder::LittleEndian) {
        out.push_back(low);
        out.push_back(high);
    } else {
        out.push_back(high);
        out.push_back(low);
    }
}

// One UTF-8 sequence: the code point, how many bytes it spans, and whether it
// was well-formed (when not, it stands for one U+FFFD).
struct Utf8Sequence {
    uint32_t cp = 0;
    size_t used = 1;
    bool valid = false;
};

// The lead byte sets the length: C2 to DF give two bytes, E0 to EF three, F0 to F4 four; any other
// lead gets length 0 and is one invalid byte. Continuation bytes are taken only while they look
// like ones, so a cut-off sequence spans just what it has and yields one U+FFFD. For E2 82 AC, cp
// goes 2, then 0x82, then 0x20AC.
Utf8Sequence DecodeUtf8At(std::string_view bytes, size_t i) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    if (lead < 0x80)
        return {lead, 1, true};
    size_t length = 0;
    uint32_t cp = 0;
    uint32_t minimum = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, cp = lead & 0x1F, minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, cp = lead & 0x0F, minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, cp = lead & 0x07, minimum = 0x10000;
    }
    size_t used = 1;
    while (length != 0 && used < length && i + used < bytes.size() &&
           IsContinuation(static_cast<unsigned char>(bytes[i + used]))) {
        cp = (cp << 6) | (static_cast<unsigned char>(bytes[i + used]) & 0x3F);
        ++used;
    }
    // The minimum rejects overlong forms: E0 80 80 decodes to 0, which is below 0x800, so its
    // three bytes become one invalid sequence.
    return {cp, used, length != 0 && used == length && cp >= minimum && IsScalarValue(cp)};
}

}  // namespace

bool IsValidUtf8(std::string_view bytes) {
    for (size_t i = 0; i < bytes.size();) {
        const Utf8Sequence sequence = DecodeUtf8At(bytes, i);
        if (!sequence.valid)
            return false;
        i += sequence.used;
    }
    return true;
}

std::wstring Utf8ToWide(std::string_view bytes) {
    std::wstring out;
    out.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size();) {
        const Utf8Sequence sequence = DecodeUtf8At(bytes, i);
        out.push_back(sequence.valid ? static_cast<wchar_t>(sequence.cp) : kReplacementChar);
        i += sequence.used;
    }
    return out;
}

std::string WideToUtf8(std::wstring_view text) {
    std::string out;
    out.reserve(text.size());
    for (wchar_t ch : text) {
        uint32_t cp = static_cast<uint32_t>(ch);
        if (!IsScalarValue(cp))
            cp = kReplacementChar;
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            // For U+20AC, 0x20AC >> 12 is 2, giving E2; the next two six-bit groups give 82 and
            // AC.
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

std::wstring Utf16ToWide(std::string_view bytes, ByteOrder order) {
    const size_t units = bytes.size() / 2;
    auto unitAt = [&](size_t k) -> uint32_t {
        const auto a = static_cast<unsigned char>(bytes[2 * k]);
        const auto b = static_cast<unsigned char>(bytes[2 * k + 1]);
        return order == ByteOrder::LittleEndian ? (a | (b << 8)) : ((a << 8) | b);
    };
    std::wstring out;
    out.reserve(units);
    for (size_t k = 0; k < units; ++k) {
        const uint32_t unit = unitAt(k);
        // A high surrogate joins only with a low one right after it: D83D DE00 becomes 0x10000 +
        // (0x3D << 10) + 0x200 = U+1F600. A high surrogate at the end, or followed by anything
        // else, falls through to U+FFFD.
        if (unit >= 0xD800 && unit <= 0xDBFF && k + 1 < units) {
            const uint32_t next = unitAt(k + 1);
            if (next >= 0xDC00 && next <= 0xDFFF) {
                out.push_back(static_cast<wchar_t>(0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00)));
                ++k;
                continue;
            }
        }
        out.push_back(unit >= 0xD800 && unit <= 0xDFFF ? kReplacementChar : static_cast<wchar_t>(unit));
    }
    return out;
}

std::string WideToUtf16(std::wstring_view text, ByteOrder order) {
    std::string out;
    out.reserve(text.size() * 2);
    for (wchar_t ch : text) {
        uint32_t cp = static_cast<uint32_t>(ch);
        if (!IsScalarValue(cp))
            cp = kReplacementChar;
        if (cp < 0x10000) {
            AppendUtf16Unit(out, static_cast<uint16_t>(cp), order);
        } else {
            // For U+1F600, subtracting 0x10000 leaves 0xF600; its top ten bits, 0x3D, give D83D
            // and its low ten bits, 0x200, give DE00.
            cp -= 0x10000;
            AppendUtf16Unit(out, static_cast<uint16_t>(0xD800 + (cp >> 10)), order);
            AppendUtf16Unit(out, static_cast<uint16_t>(0xDC00 + (cp & 0x3FF)), order);
        }
    }
    return out;
}

namespace {

// Bytes of a multi-byte code page to wide text through iconv. Where no character starts, the
// byte becomes lone(byte) (U+FFFD unless the caller knows better) and decoding goes on with the
// next byte; so does a sequence cut off by the end of the bytes.
std::wstring DecodeMultiByte(const char* charset, std::string_view bytes, wchar_t (*lone)(unsigned char)) {
    std::wstring out;
    if (bytes.empty())
        return out;
    CIconv cd("UTF-32LE", charset);
    if (!cd.IsOpen()) {
        // Without the converter only ASCII can be trusted.
        for (char c : bytes) {
            const auto b = static_cast<unsigned char>(c);
            out.push_back(b < 0x80 ? static_cast<wchar_t>(b) : kReplacementChar);
        }
        return out;
    }
    // iconv takes a non-const input pointer and advances it, so the bytes are copied into a buffer
    // of our own.
    std::vector<char> input(bytes.begin(), bytes.end());
    // The buffer has one slot per input byte plus one; if iconv still runs out of room it reports
    // E2BIG, and the loop goes round again after emptying the buffer into out.
    std::vector<uint32_t> buffer(bytes.size() + 1);
    char* in = input.data();
    size_t inLeft = input.size();
    while (inLeft > 0) {
        char* outPtr = reinterpret_cast<char*>(buffer.data());
        size_t outLeft = buffer.size() * sizeof(uint32_t);
        const size_t rc = iconv(cd.Get(), &in, &inLeft, &outPtr, &outLeft);
        const int error = errno;
        // What iconv wrote before stopping is appended even when it failed, so the characters
        // before a bad byte are kept.
        const size_t produced = (buffer.size() * sizeof(uint32_t) - outLeft) / sizeof(uint32_t);
        for (size_t k = 0; k < produced; ++k) {
            const uint32_t le = buffer[k];  // x86_64 and every Linux target we build for are little-endian
            out.push_back(static_cast<wchar_t>(le));
        }
        if (rc != static_cast<size_t>(-1))
            break;
        if (error == E2BIG)
            continue;
        // EILSEQ: an invalid sequence; EINVAL: a sequence cut off at the end. Its first byte
        // stands alone and the rest is read again, as single bytes or a new sequence.
        out.push_back(lone(static_cast<unsigned char>(*in)));
        ++in;
        --inLeft;
    }
    return out;
}

wchar_t Replacement(unsigned char) { return kReplacementChar; }

// GB18030 has no single byte 0x80; CP936 reads it as the euro sign.
wchar_t Cp936Single(unsigned char byte) { return byte == 0x80 ? L'\u20AC' : kReplacementChar; }

}  // namespace

std::wstring Cp936ToWide(std::string_view bytes) { return DecodeMultiByte("CP936", bytes, &Replacement); }

// GB18030 is decoded with Cp936Single, so a single byte 0x80 still becomes the euro sign.
std::wstring Gb18030ToWide(std::string_view bytes) { return DecodeMultiByte("GB18030", bytes, &Cp936Single); }

std::string WideToCp936(std::wstring_view text) {
    std::string out;
    if (text.empty())
        return out;
    CIconv cd("CP936", "UTF-32LE");
    std::vector<uint32_t> input;
    input.reserve(text.size());
    for (wchar_t ch : text)
        input.push_back(static_cast<uint32_t>(ch));
    if (!cd.IsOpen()) {
        for (uint32_t cp : input)
            out.push_back(cp < 0x80 ? static_cast<char>(cp) : '?');
        return out;
    }
    // The buffer allows two bytes per character plus slack; longer output makes iconv return
    // E2BIG, and the loop continues with the rest.
    std::vector<char> buffer(text.size() * 2 + 16);
    char* in = reinterpret_cast<char*>(input.data());
    size_t inLeft = input.size() * sizeof(uint32_t);
    while (inLeft > 0) {
        char* outPtr = buffer.data();
        size_t outLeft = buffer.size();
        const size_t rc = iconv(cd.Get(), &in, &inLeft, &outPtr, &outLeft);
        const int error = errno;
        out.append(buffer.data(), buffer.size() - outLeft);
        if (rc != static_cast<size_t>(-1))
            break;
        if (error == E2BIG)
            continue;
        // A character the code page lacks (or no character at all) becomes '?'.
        out.push_back('?');
        // A character that fails is skipped as one whole 4-byte unit; with fewer than 4 bytes left
        // there is nothing to skip, so the conversion ends.
        if (inLeft < sizeof(uint32_t))
            break;
        in += sizeof(uint32_t);
        inLeft -= sizeof(uint32_t);
    }
    return out;
}

}  // namespace platform
