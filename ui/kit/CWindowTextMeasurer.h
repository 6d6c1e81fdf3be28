#pragma once

#include <string>

#include "foundation/ITextMeasurer.h"

namespace SOUI {

class SWindow;

// Measures texts as a kit window draws them: its font and its text format
// (alignment left aside), in a 10000 x 10000 box. Borrows the window.
// UI thread only.
class CWindowTextMeasurer : public ITextMeasurer {
public:
    explicit CWindowTextMeasurer(const SWindow* window) : m_window(window) {}

    bool Measure(const std::wstring& text, TextSize& size) override;
    int GetAvailableWidth() override;

private:
    const SWindow* m_window;
};

}  // namespace SOUI
