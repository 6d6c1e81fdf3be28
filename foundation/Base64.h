#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Base64 of RFC 4648 (standard alphabet, '=' padding, no line breaks) over
// byte strings that may hold any byte. Thread-safe.

std::string Base64EncodeBytes(const void* bytes, size_t length);
std::string Base64EncodeStr(std::string_view bytes);

// Decodes up to the end, the first '=' or the first character that is not
// of the alphabet (a line break included). A last group of two or three
// characters gives one or two bytes; a single leftover character nothing.
std::string Base64DecodeStr(std::string_view text);

// An ASCII letter or digit, '+' or '/'.
bool IsBase64Char(char c);

// Decodes one group of up to four characters (missing ones and characters
// outside the alphabet count as 0) and appends its first `byteCount` bytes.
void Base64AppendGroup(std::string& out, std::string_view chars, size_t byteCount);
