/*
 * Percent-encodes and decodes URL texts byte by byte. UrlEncode and FormUrlEncode share one Encode
 * loop and differ only by their EncodeRules. NormalizeUrl, BuildQueryString and Rfc3986Encode are
 * built on those two. Text that fails IsUtf8 is run through AnsiBytesToUtf8, before encoding in
 * NormalizeUrl and after decoding in UrlDecodeToUtf8. Nothing is kept between calls.
 */
#include "foundation/UrlCode.h"

#include "foundation/StrConvert.h"

namespace {

constexpr char kHexUpper[] = "0123456789ABCDEF";

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return c - 'A' + 10;
}

char ToUpperHex(char c) { return c >= 'a' && c <= 'f' ? char(c - 'a' + 'A') : c; }

bool IsAlnum(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

bool IsIn(char c, std::string_view set) { return set.find(c) != std::string_view::npos; }

// A '%' at `i` that two hexadecimal digits follow.
bool IsEscapeAt(std::string_view text, size_t i) {
    // The check i + 2 < size keeps both digits inside the text, so a "%4" at the end is not an
    // escape.
    return text[i] == '%' && i + 2 < text.size() && IsHex(text[i + 1]) && IsHex(text[i + 2]);
}

void AppendEscaped(std::string& out, unsigned char byte) {
    out += '%';
    // The high nibble comes first: byte 0xE9 gives "%E9".
    out += kHexUpper[byte >> 4];
    out += kHexUpper[byte & 15];
}

constexpr std::string_view kUrlStructure = "/:?&=";

struct EncodeRules {
    std::string_view kept;  // punctuation copied as it is
    const char* blank;      // what a blank becomes
    bool plusIsEscaped;     // '+' -> "%2B" before any other rule
};

std::string Encode(std::string_view text, bool urlMode, const EncodeRules& rules) {
    std::string out;
    out.reserve(text.size() * 3 / 2);
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Blanks are tested first, so the rules' blank text always wins over the kept set.
        if (c == ' ') {
            out += rules.blank;
        } else if (c == '+' && rules.plusIsEscaped) {
            out += "%2B";
        } else if (urlMode && IsEscapeAt(text, i)) {
            out.append(text.substr(i, 3));
            i += 2;
        } else if (IsAlnum(c) || IsIn(c, rules.kept) || (urlMode && IsIn(c, kUrlStructure))) {
            out += c;
        } else {
            AppendEscaped(out, static_cast<unsigned char>(c));
        }
    }
    return out;
}

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
    // The search resumes after the inserted text, so a replacement is never scanned again: "+" to
    // "%20" continues three bytes on.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

bool HasHighByte(std::string_view text) {
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return true;
    }
    return false;
}

// CP936 to UTF-8 piece by piece, so that a zero byte does not end the text.
std::string AnsiBytesToUtf8(std::string_view text) {
    std::string out;
    size_t start = 0;
    while (true) {
        // Each zero-free piece is converted on its own and the zero byte is put back between
        // pieces: "a\0b" converts "a", appends '\0', then converts "b".
        const size_t zero = text.find('\0', start);
        out += Acsi2Utf8(text.substr(start, zero == std::string_view::npos ? std::string_view::npos : zero - start));
        if (zero == std::string_view::npos)
            break;
        out += '\0';
        start = zero + 1;
    }
    return out;
}

}  // namespace

std::string UrlEncode(std::string_view text, bool urlMode) { return Encode(text, urlMode, {".-_*", "%20", true}); }

std::string FormUrlEncode(std::string_view text, bool urlMode) { return Encode(text, urlMode, {".-_~", "+", false}); }

std::string UrlDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (IsEscapeAt(text, i)) {
            const char value = char(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            // Reserved and unreserved characters keep their escaped form, so "%2F" stays "%2F" and
            // never turns into a path separator. Other escapes, such as "%20", become the byte
            // itself.
            if (IsAlnum(value) || IsIn(value, "!$&'()*,-./:;=?@_")) {
                out.append(text.substr(i, 3));
            } else {
                out += value;
            }
            i += 2;
        } else {
            // Only a literal '+' becomes a blank. "%2B" becomes '+' through the branch above.
            out += c == '+' ? ' ' : c;
        }
    }
    return out;
}

std::string UrlDecodeToUtf8(std::string_view text) {
    const std::string decoded = UrlDecode(text);
    // A pure-ASCII result also fails IsUtf8, since IsUtf8 needs a non-ASCII byte, so it too goes
    // through AnsiBytesToUtf8.
    return IsUtf8(decoded) ? decoded : AnsiBytesToUtf8(decoded);
}

std::string NormalizeUrl(std::string_view url, bool urlMode) {
    // Decoding and encoding again would change meaning ("%2541" would become
    // "%41", "%00" would cut the text): escapes are kept as they are.
    std::string converted;
    // HasHighByte is tested first because IsUtf8 is false for pure ASCII, which must not be
    // converted.
    if (HasHighByte(url) && !IsUtf8(url)) {
        converted = AnsiBytesToUtf8(url);
        url = converted;
    }
    std::string out;
    out.reserve(url.size() * 3 / 2);
    for (size_t i = 0; i < url.size(); ++i) {
        const char c = url[i];
        if (IsEscapeAt(url, i)) {
            out += '%';
            // Only the hex digits are upper-cased: "%2f" becomes "%2F".
            out += ToUpperHex(url[i + 1]);
            out += ToUpperHex(url[i + 2]);
            i += 2;
        } else if (c == '+') {
            out += "%20";
        } else {
            // Each remaining byte is encoded alone, so a blank gives "%20" and a lone '%' gives
            // "%25".
            out += UrlEncode(std::string_view(&url[i], 1), urlMode);
        }
    }
    return out;
}

std::string BuildQueryString(const std::map<std::string, std::string>& params, bool encode) {
    std::string out;
    bool first = true;
    // A std::map iterates in key order, and an empty map gives an empty text.
    for (const auto& [key, value] : params) {
        if (!first)
            out += '&';
        first = false;
        out += encode ? UrlEncode(key, false) : key;
        out += '=';
        out += encode ? UrlEncode(value, false) : value;
    }
    return out;
}

std::string BuildUrlWithQuery(std::string_view url, const std::map<std::string, std::string>& params, bool encode) {
    std::string out(url);
    // The '?' is added even when params is empty, which gives "url?".
    out += '?';
    out += BuildQueryString(params, encode);
    return out;
}

std::string Rfc3986Encode(std::string_view text, bool encode, bool urlMode) {
    std::string out = encode ? FormUrlEncode(text, urlMode) : std::string(text);
    // After FormUrlEncode, any '+' left came from a blank. With encode false, the text is treated
    // as already encoded and only these three rewrites apply.
    ReplaceAll(out, "+", "%20");
    ReplaceAll(out, "*", "%2A");
    ReplaceAll(out, "%7E", "~");
    return out;
}

bool IsUtf8(std::string_view text) {
    // expected counts the continuation bytes still owed. For E4 B8 AD, E4 sets it to 2 and the
    // next two bytes bring it to 0, giving true. "abc" gives false because no byte is non-ASCII. A
    // text that ends mid-sequence gives false.
    int expected = 0;
    bool sawNonAscii = false;
    for (char ch : text) {
        const auto b = static_cast<unsigned char>(ch);
        if (expected > 0) {
            if (b < 0x80 || b > 0xBF)
                return false;
            --expected;
            continue;
        }
        if (b < 0x80)
            continue;
        sawNonAscii = true;
        if (b >= 0xC0 && b <= 0xDF) {
            expected = 1;
        } else if (b >= 0xE0 && b <= 0xEF) {
            expected = 2;
        } else if (b >= 0xF0 && b <= 0xF4) {
            expected = 3;
        } else {
            return false;  // a continuation byte without a lead, or no UTF-8 lead at all
        }
    }
    return expected == 0 && sawNonAscii;
}
