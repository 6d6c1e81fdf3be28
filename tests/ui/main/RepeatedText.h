#pragma once

#include <string>

// A piece of text written the given number of times.
inline std::wstring Repeat(const std::wstring& piece, int times) {
    std::wstring text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}
