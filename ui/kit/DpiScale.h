#pragma once

#include <cstdint>

#include "platform/kit/render/CRect.h"
#include "platform/win/WinTypes.h"

// The display scale of windows, in percent (100 = 96 dots per inch).
namespace SOUI {

class SHostWnd;

// A version as four 16-bit fields.
struct FileVersion {
    uint16_t major = 0;
    uint16_t minor = 0;
    uint16_t build = 0;
    uint16_t revision = 0;
};

// Compares major, then minor, then build (the revision plays no part).
bool IsVersionAtLeast(const FileVersion& version, uint16_t major, uint16_t minor, uint16_t build);

// The scale of the monitor the window is on, as the thread's back end tells
// it (from the monitor's scale factor and Xft.dpi); 100 without a back end.
int GetWindowScale(HWND hwnd);

// dpi * 100 / 96 in integer arithmetic.
int ScaleFromDpi(int dpi);

// The rectangle's width and height times scale / 100 (computed as
// w * scale / 100, so that 150 percent is not truncated to 1), centred on the
// old rectangle's centre.
CRect ScaleRectAroundCenter(const CRect& rect, int scale);

// Lays the host out at a new scale: nothing when the root already has it;
// otherwise the kit re-lays the tree (message 2024) and the window moves to
// the target's top-left corner with its size grown by new / old scale, never
// below the layout's minimum size at the new scale.
void ApplyHostScale(SHostWnd& host, int scale, const CRect& target);

}  // namespace SOUI
