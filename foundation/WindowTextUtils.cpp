/*
 * Shortens text with "..." to fit a pixel width by measuring candidate texts through
 * ITextMeasurer, one Measure call per candidate. It also scales integers by a percentage. A width
 * of 0 or less stands for the measurer's available width. A failed measure of the whole text, or
 * of a prefix, returns the text unchanged.
 */
#include "foundation/WindowTextUtils.h"

#include <cmath>

namespace {

const std::wstring kEllipsis = L"...";

// Width of text, or -1 when it cannot be measured.
int WidthOf(ITextMeasurer& window, const std::wstring& text) {
    TextSize size;
    return window.Measure(text, size) ? size.width : -1;
}

int TargetWidth(ITextMeasurer& window, int width) { return width > 0 ? width : window.GetAvailableWidth(); }

}  // namespace

int ScaleByPercent(int value, int percent) {
    // Adding 0.5 and flooring rounds half up: ScaleByPercent(15, 150) is 22.5 + 0.5, giving 23.
    const float scaled = static_cast<float>(value) * static_cast<float>(percent) / 100.0f + 0.5f;
    return static_cast<int>(std::floor(scaled));
}

TextSize MeasureWindowText(ITextMeasurer* window, const std::wstring& text) {
    TextSize size;
    if (text.empty() || window == nullptr || !window->Measure(text, size))
        return TextSize{};
    return size;
}

std::wstring EllipsizeTextEnd(ITextMeasurer* window, const std::wstring& text, int width) {
    if (window == nullptr)
        return text;
    const int target = TargetWidth(*window, width);

    // The longest prefix narrower than the target.
    size_t kept = text.size();
    // The loop measures ever longer prefixes and stops at the first one reaching the target; the
    // prefix one character shorter is kept.
    for (size_t n = 1; n <= text.size(); ++n) {
        const int w = WidthOf(*window, text.substr(0, n));
        if (w < 0)
            return text;
        if (w >= target) {
            kept = n - 1;
            break;
        }
    }
    if (kept == text.size())
        return text;

    // When not even one character fits, the result is "..." alone if that fits, else empty.
    if (kept == 0)
        return WidthOf(*window, kEllipsis) <= target ? kEllipsis : std::wstring();
    // The kept prefix shrinks until the prefix plus "..." fits, because adding the ellipsis may
    // push it past the target.
    for (size_t k = kept; k >= 1; --k) {
        const std::wstring candidate = text.substr(0, k) + kEllipsis;
        const int w = WidthOf(*window, candidate);
        if (w >= 0 && w <= target)
            return candidate;
    }
    return std::wstring();
}

std::wstring EllipsizeTextMiddle(const std::wstring& text, ITextMeasurer* window, int width) {
    if (window == nullptr)
        return text;
    const int target = TargetWidth(*window, width);
    const int whole = WidthOf(*window, text);
    if (whole < 0)
        return text;
    if (whole < target)
        return text;
    const int ellipsis = WidthOf(*window, kEllipsis);
    if (ellipsis < 0 || target < ellipsis)
        return std::wstring();

    // Each side gets half the room left after the ellipsis: a target of 100 and an ellipsis of 12
    // give 44.
    const int half = (target - ellipsis) / 2;
    size_t head = 0;
    for (int used = 0; head < text.size(); ++head) {
        const int w = WidthOf(*window, text.substr(head, 1));
        if (w < 0 || used + w > half)
            break;
        used += w;
    }
    size_t tail = 0;
    // The tail takes only characters the head did not take, so the two parts never overlap.
    for (int used = 0; tail < text.size() - head; ++tail) {
        const int w = WidthOf(*window, text.substr(text.size() - tail - 1, 1));
        if (w < 0 || used + w > half)
            break;
        used += w;
    }
    return text.substr(0, head) + kEllipsis + text.substr(text.size() - tail);
}
