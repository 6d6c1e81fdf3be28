/*
 * Converts byte strings to and from hexadecimal text with no shared state. The decoder reads
 * digits of either letter case.
 */
#include "foundation/HexText.h"

std::string HexEncode(std::string_view bytes, HexCase hexCase) {
    const char* digits = hexCase == HexCase::Lower ? "0123456789abcdef" : "0123456789ABCDEF";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        hex += digits[b >> 4];
        hex += digits[b & 15];
    }
    return hex;
}

std::string HexDecode(std::string_view hex) {
    auto nibble = [](char c) -> unsigned {
        const auto b = static_cast<unsigned char>(c);
        // 'a' (0x61) and 'A' (0x41) both give 1 + 9 = 10, while '7' (0x37) gives 7.
        return (b & 0x40) ? (b & 0x0F) + 9 : (b & 0x0F);
    };
    std::string out;
    out.reserve((hex.size() + 1) / 2);
    for (size_t i = 0; i < hex.size(); i += 2) {
        const unsigned high = nibble(hex[i]);
        const unsigned low = i + 1 < hex.size() ? nibble(hex[i + 1]) : 0;
        out += char(((high << 4) | low) & 0xFF);
    }
    return out;
}
