#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Random numbers and nonce texts from the kernel's cryptographic source
// (getrandom). Thread-safe.

// 32 random bits modulo `modulo`; unchanged when `modulo` is 0.
uint32_t RandomNumber(uint32_t modulo);

// `length` characters from A-Z, a-z, 0-9: each character first picks one of
// the three classes with equal chance, then a member of that class.
std::wstring RandomString(size_t length);
std::string RandomStringA(size_t length);
