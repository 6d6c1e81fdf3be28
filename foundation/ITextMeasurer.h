#pragma once

#include <string>

// Size of a text in pixels.
struct TextSize {
    int width = 0;
    int height = 0;
};

// What the text-fitting functions need of a window: the size its text takes
// when drawn with the window's font and text format (alignment left aside),
// and the width its client area offers inside its padding. The window kit
// implements it for its windows; tests use a fixed-width fake. UI thread only.
class ITextMeasurer {
public:
    virtual ~ITextMeasurer() = default;
    // False when nothing can be measured (no render target).
    virtual bool Measure(const std::wstring& text, TextSize& size) = 0;
    // Client width less padding, in pixels.
    virtual int GetAvailableWidth() = 0;
};
