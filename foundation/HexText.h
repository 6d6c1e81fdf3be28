#pragma once

#include <string>
#include <string_view>

// Hexadecimal texts of byte strings. Thread-safe.

// Letter case of hexadecimal digits.
enum class HexCase { Upper, Lower };

// Two hexadecimal digits per byte, high nibble first.
std::string HexEncode(std::string_view bytes, HexCase hexCase);
// One byte per two digits; an odd last digit pairs with 0. Digits are not
// checked: a character with its 0x40 bit set counts as a letter digit.
std::string HexDecode(std::string_view hex);
