#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/kit/render/CRect.h"

// Parsing of attribute values as layouts write them. Every parser is
// locale-independent (a decimal-comma locale changes nothing) and answers
// nothing (std::nullopt) for a malformed value instead of guessing, so that
// a caller can reject the attribute. Safe on any thread.
namespace SOUI {

// A colour as 0xAARRGGBB (straight, not premultiplied alpha).
using SColor = uint32_t;
// The kit's "no colour" value.
inline constexpr SColor CR_INVALID = 0x00FFFFFF;

inline constexpr SColor MakeColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
    return (SColor{a} << 24) | (SColor{r} << 16) | (SColor{g} << 8) | b;
}

// Booleans are off only for "0" and "false"; every other text is on.
bool ParseBool(std::wstring_view text);

// Decimal with an optional sign, or hexadecimal after "0x"; blanks around are
// allowed, anything else is not. Values outside int are refused.
std::optional<int> ParseInt(std::wstring_view text);

// A decimal number with an optional fraction ("0.5", "-3", "12.25").
std::optional<double> ParseFloat(std::wstring_view text);

// "#RRGGBB", "#RRGGBBAA", "rgb(r,g,b)" or "rgba(r,g,b,a)" (components 0..255).
std::optional<SColor> ParseColor(std::wstring_view text);

// Comma-separated integers; `count` > 0 requires exactly that many.
std::optional<std::vector<int>> ParseIntList(std::wstring_view text, size_t count = 0);

// "l,t,r,b".
std::optional<CRect> ParseRect(std::wstring_view text);

// Text split at every `sep`, each piece trimmed of blanks.
std::vector<std::wstring> SplitTrimmed(std::wstring_view text, wchar_t sep);
std::wstring_view TrimBlanks(std::wstring_view text);

// Comparison and lower-casing of ASCII letters only: names in layouts are ASCII.
bool EqualNoCase(std::wstring_view a, std::wstring_view b);
std::wstring LowerAscii(std::wstring_view text);

}  // namespace SOUI
