#pragma once

#include <string>

#include "foundation/ITextMeasurer.h"

// Sizing and shortening texts for the window kit's controls, and scaling by
// the window scale. UI thread (the measurer belongs to a window there).

// value * percent / 100 in single precision, rounded half up (floor of +0.5):
// 15 at 150 gives 23, 7 at 125 gives 9.
int ScaleByPercent(int value, int percent);

// The size the text takes in the window; 0 x 0 for an empty text, no window
// (null) or a window that cannot measure.
TextSize MeasureWindowText(ITextMeasurer* window, const std::wstring& text);

// The text cut at its end and followed by "..." when it is wider than width
// (width <= 0: the window's client width less padding). The longest prefix
// narrower than width is kept when the whole text does not fit, then shortened
// until it fits with "..."; "..." alone when not even the first character fits
// (empty when "..." does not fit either). Unchanged without a measuring window.
std::wstring EllipsizeTextEnd(ITextMeasurer* window, const std::wstring& text, int width);

// The text with its middle replaced by "..." when it is not narrower than
// width (width <= 0 as above): head and tail each take characters while their
// summed widths stay within half of what "..." leaves. Empty when even "..."
// does not fit. Unchanged without a measuring window.
std::wstring EllipsizeTextMiddle(const std::wstring& text, ITextMeasurer* window, int width);
