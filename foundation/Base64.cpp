/*
 * Encodes bytes as standard Base64 and decodes them back. Both directions share one 256-entry
 * decode table built at compile time from the alphabet. Decoding goes group by group through
 * Base64AppendGroup, which the extended decoder also reuses.
 */
#include "foundation/Base64.h"

#include <algorithm>
#include <array>

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<unsigned char, 256> MakeDecodeTable() {
    // Zero-initialised, so '=' and every character outside the alphabet decode as 0.
    std::array<unsigned char, 256> table{};
    for (int i = 0; i < 64; ++i)
        table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<unsigned char>(i);
    return table;
}

constexpr auto kDecodeTable = MakeDecodeTable();

}  // namespace

// Packs four 6-bit values into 24 bits and emits bytes from the top. For example, "TWE" gives 19,
// 22, 4 and a missing 0, which is bits 0x4D6100, so two bytes give "Ma".
void Base64AppendGroup(std::string& out, std::string_view chars, size_t byteCount) {
    unsigned bits = 0;
    for (size_t k = 0; k < 4; ++k) {
        bits <<= 6;
        if (k < chars.size())
            bits |= kDecodeTable[static_cast<unsigned char>(chars[k])];
    }
    for (size_t k = 0; k < byteCount && k < 3; ++k)
        out += char((bits >> (16 - 8 * k)) & 0xFF);
}

std::string Base64EncodeBytes(const void* bytes, size_t length) {
    const auto* in = static_cast<const unsigned char*>(bytes);
    std::string out;
    // Four characters for each started group of three bytes: 4 bytes reserve 8.
    out.reserve((length + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= length; i += 3) {
        const unsigned b0 = in[i], b1 = in[i + 1], b2 = in[i + 2];
        out += kAlphabet[b0 >> 2];
        out += kAlphabet[((b0 & 3) << 4) | (b1 >> 4)];
        out += kAlphabet[((b1 & 15) << 2) | (b2 >> 6)];
        out += kAlphabet[b2 & 63];
    }
    // One leftover byte makes two characters plus "==", and two leftover bytes make three
    // characters plus "=".
    if (length - i == 1) {
        const unsigned b0 = in[i];
        out += kAlphabet[b0 >> 2];
        out += kAlphabet[(b0 & 3) << 4];
        out += "==";
    } else if (length - i == 2) {
        const unsigned b0 = in[i], b1 = in[i + 1];
        out += kAlphabet[b0 >> 2];
        out += kAlphabet[((b0 & 3) << 4) | (b1 >> 4)];
        out += kAlphabet[(b1 & 15) << 2];
        out += '=';
    }
    return out;
}

std::string Base64EncodeStr(std::string_view bytes) { return Base64EncodeBytes(bytes.data(), bytes.size()); }

bool IsBase64Char(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

std::string Base64DecodeStr(std::string_view text) {
    size_t end = 0;
    while (end < text.size() && IsBase64Char(text[end]))
        ++end;
    std::string out;
    out.reserve(end / 4 * 3 + 2);
    for (size_t i = 0; i < end; i += 4) {
        const size_t n = std::min<size_t>(4, end - i);
        // A group of n characters holds n - 1 whole bytes, so a lone trailing character yields
        // none.
        Base64AppendGroup(out, text.substr(i, n), n - 1);
    }
    return out;
}
