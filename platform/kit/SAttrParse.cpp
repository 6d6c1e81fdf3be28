/*
 * Parses attribute texts into bools, integers, floats, colours, integer lists and rectangles, with
 * helpers for trimming, splitting and ASCII-only case folding. Number parsing narrows to ASCII
 * first and uses std::from_chars, so results do not depend on the locale, and each parser that
 * returns an optional answers nullopt for any text it does not wholly consume. Colours come as
 * #RRGGBB, #RRGGBBAA or rgb()/rgba() with 0-255 components and alpha defaulting to 255.
 */
#include "platform/kit/SAttrParse.h"

#include <charconv>
#include <limits>

namespace SOUI {
namespace {

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n'; }

// The text narrowed to ASCII; nullopt when it holds anything else.
std::optional<std::string> NarrowAscii(std::wstring_view text) {
    std::string out;
    out.reserve(text.size());
    for (wchar_t c : text) {
        // Rejects NUL, any negative value where wchar_t is signed, and anything above 0x7F.
        if (c <= 0 || c > 0x7F)
            return std::nullopt;
        out.push_back(static_cast<char>(c));
    }
    return out;
}

std::optional<int> ParseComponent(std::wstring_view text) {
    std::optional<int> v = ParseInt(text);
    if (!v || *v < 0 || *v > 255)
        return std::nullopt;
    return v;
}

std::optional<SColor> ParseFunctionalColor(std::wstring_view text, std::wstring_view prefix, size_t count) {
    // The prefix matches in any case and the text must end in ')'; "RGB( 1, 2 ,3)" splits into
    // "1", "2", "3". "rgb()" yields one empty part and fails the count.
    if (text.size() < prefix.size() + 1 || !EqualNoCase(text.substr(0, prefix.size()), prefix) || text.back() != L')')
        return std::nullopt;
    std::vector<std::wstring> parts = SplitTrimmed(text.substr(prefix.size(), text.size() - prefix.size() - 1), L',');
    if (parts.size() != count)
        return std::nullopt;
    // Alpha stays 255 when only three components are given.
    int c[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < count; ++i) {
        std::optional<int> v = ParseComponent(parts[i]);
        if (!v)
            return std::nullopt;
        c[i] = *v;
    }
    return MakeColor(static_cast<uint8_t>(c[0]), static_cast<uint8_t>(c[1]), static_cast<uint8_t>(c[2]),
                     static_cast<uint8_t>(c[3]));
}

}  // namespace

std::wstring_view TrimBlanks(std::wstring_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Always answers at least one piece: empty text gives one empty piece, and "a,,b" gives "a", "",
// "b", each trimmed.
std::vector<std::wstring> SplitTrimmed(std::wstring_view text, wchar_t sep) {
    std::vector<std::wstring> out;
    size_t start = 0;
    for (;;) {
        size_t pos = text.find(sep, start);
        std::wstring_view piece =
            text.substr(start, pos == std::wstring_view::npos ? std::wstring_view::npos : pos - start);
        out.emplace_back(TrimBlanks(piece));
        if (pos == std::wstring_view::npos)
            break;
        start = pos + 1;
    }
    return out;
}

bool EqualNoCase(std::wstring_view a, std::wstring_view b) {
    if (a.size() != b.size())
        return false;
    // Only A-Z are folded; every other character must match exactly.
    for (size_t i = 0; i < a.size(); ++i) {
        wchar_t x = a[i], y = b[i];
        if (x >= L'A' && x <= L'Z')
            x = x - L'A' + L'a';
        if (y >= L'A' && y <= L'Z')
            y = y - L'A' + L'a';
        if (x != y)
            return false;
    }
    return true;
}

std::wstring LowerAscii(std::wstring_view text) {
    std::wstring out(text);
    for (wchar_t& c : out)
        if (c >= L'A' && c <= L'Z')
            c = c - L'A' + L'a';
    return out;
}

// Only exactly "0" and "false" are false; "FALSE" and empty text count as true.
bool ParseBool(std::wstring_view text) { return !(text == L"0" || text == L"false"); }

std::optional<int> ParseInt(std::wstring_view text) {
    std::optional<std::string> narrow = NarrowAscii(TrimBlanks(text));
    if (!narrow || narrow->empty())
        return std::nullopt;
    std::string_view s = *narrow;
    bool negative = false;
    if (s.front() == '-' || s.front() == '+') {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    int base = 10;
    // Needs more than two characters, so "0x" alone stays decimal and then fails at 'x'.
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        s.remove_prefix(2);
    }
    // A second sign ("--1", "-0x-1") is refused here, since from_chars itself would read a minus.
    if (s.empty() || s.front() == '-' || s.front() == '+')
        return std::nullopt;
    int64_t value = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value, base);
    if (ec != std::errc() || end != s.data() + s.size())
        return std::nullopt;
    // from_chars fails on values beyond int64, so negation cannot overflow.
    if (negative)
        value = -value;
    // Hexadecimal colours and flags up to 0xFFFFFFFF are common: keep their bits.
    if (base == 16 && !negative && value <= int64_t{std::numeric_limits<uint32_t>::max()})
        return static_cast<int>(static_cast<uint32_t>(value));
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(value);
}

// Only fixed notation is read, so "1e3" fails; a leading '+' is stripped first because from_chars
// does not accept one.
std::optional<double> ParseFloat(std::wstring_view text) {
    std::optional<std::string> narrow = NarrowAscii(TrimBlanks(text));
    if (!narrow || narrow->empty())
        return std::nullopt;
    std::string_view s = *narrow;
    if (s.front() == '+')
        s.remove_prefix(1);
    double value = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::fixed);
    if (ec != std::errc() || end != s.data() + s.size())
        return std::nullopt;
    return value;
}

std::optional<SColor> ParseColor(std::wstring_view text) {
    text = TrimBlanks(text);
    if (!text.empty() && text.front() == L'#') {
        std::wstring_view hex = text.substr(1);
        // "#FF8000" gives 255, 128, 0 with alpha 255; eight digits set alpha from the last pair.
        if (hex.size() != 6 && hex.size() != 8)
            return std::nullopt;
        uint8_t c[4] = {0, 0, 0, 255};
        for (size_t i = 0; i < hex.size() / 2; ++i) {
            std::optional<std::string> pair = NarrowAscii(hex.substr(i * 2, 2));
            if (!pair)
                return std::nullopt;
            unsigned v = 0;
            auto [end, ec] = std::from_chars(pair->data(), pair->data() + 2, v, 16);
            if (ec != std::errc() || end != pair->data() + 2)
                return std::nullopt;
            c[i] = static_cast<uint8_t>(v);
        }
        return MakeColor(c[0], c[1], c[2], c[3]);
    }
    // Components, alpha included, are each 0 to 255.
    if (std::optional<SColor> c = ParseFunctionalColor(text, L"rgba(", 4))
        return c;
    return ParseFunctionalColor(text, L"rgb(", 3);
}

// A count of 0 accepts any length; empty text yields one empty piece, which fails ParseInt.
std::optional<std::vector<int>> ParseIntList(std::wstring_view text, size_t count) {
    std::vector<int> out;
    for (const std::wstring& piece : SplitTrimmed(text, L',')) {
        std::optional<int> v = ParseInt(piece);
        if (!v)
            return std::nullopt;
        out.push_back(*v);
    }
    if (count != 0 && out.size() != count)
        return std::nullopt;
    return out;
}

std::optional<CRect> ParseRect(std::wstring_view text) {
    std::optional<std::vector<int>> v = ParseIntList(text, 4);
    if (!v)
        return std::nullopt;
    // The four values are taken in order as left, top, right, bottom.
    return CRect{(*v)[0], (*v)[1], (*v)[2], (*v)[3]};
}

}  // namespace SOUI
