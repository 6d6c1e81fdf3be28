/*
 * Draws 32-bit values from getrandom and builds letter-and-digit texts from them. Each character
 * takes one draw for its class and one for its member.
 */
#include "foundation/RandomText.h"

#include <cerrno>
#include <cstdlib>

#include <sys/random.h>

uint32_t RandomNumber(uint32_t modulo) {
    uint32_t value = 0;
    auto* bytes = reinterpret_cast<unsigned char*>(&value);
    size_t got = 0;
    // Loops until all four bytes arrive: a short read continues where it stopped, and EINTR simply
    // tries again.
    while (got < sizeof value) {
        const ssize_t n = getrandom(bytes + got, sizeof value - got, 0);
        if (n > 0) {
            got += size_t(n);
        } else if (n < 0 && errno != EINTR) {
            // The kernel has offered getrandom since 3.17; without it there is
            // no source a nonce may come from.
            abort();
        }
    }
    return modulo == 0 ? value : value % modulo;
}

std::string RandomStringA(size_t length) {
    std::string text;
    text.reserve(length);
    for (size_t i = 0; i < length; ++i) {
        switch (RandomNumber(3)) {
        case 0:
            text += char('A' + RandomNumber(26));
            break;
        case 1:
            text += char('a' + RandomNumber(26));
            break;
        default:
            text += char('0' + RandomNumber(10));
            break;
        }
    }
    return text;
}

std::wstring RandomString(size_t length) {
    const std::string narrow = RandomStringA(length);
    // Every character is ASCII, so each byte widens to the same code point.
    return std::wstring(narrow.begin(), narrow.end());
}
