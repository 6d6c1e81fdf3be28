/*
 * Helpers for percent-based display scale: version comparison, scale lookup and conversion,
 * scaling a rectangle about its centre, and laying out a host window again at a new scale.
 */
#include "ui/kit/DpiScale.h"

#include <algorithm>
#include <tuple>

#include "platform/kit/IKitBackend.h"
#include "platform/kit/SHostWnd.h"
#include "platform/kit/WindowPlacement.h"
#include "platform/win/WinMessages.h"

namespace SOUI {

bool IsVersionAtLeast(const FileVersion& version, uint16_t major, uint16_t minor, uint16_t build) {
    // std::tie compares lexicographically: version 2.1.0 against 2.0.9 is true at the minor field.
    return std::tie(version.major, version.minor, version.build) >= std::tie(major, minor, build);
}

int GetWindowScale(HWND hwnd) {
    const IKitBackend* backend = GetThreadBackend();
    return backend ? backend->GetScale(hwnd) : 100;
}

// For example, 144 dpi gives 14400 / 96 = 150, and 120 dpi gives 125.
int ScaleFromDpi(int dpi) { return dpi * 100 / 96; }

CRect ScaleRectAroundCenter(const CRect& rect, int scale) {
    const int width = rect.Width() * scale / 100;
    const int height = rect.Height() * scale / 100;
    // For example, (0,0,100,40) at 150 gives width 150 and height 60 around centre (50,20), so the
    // result is (-25,-10,125,50).
    const int cx = rect.left + rect.Width() / 2;
    const int cy = rect.top + rect.Height() / 2;
    const int left = cx - width / 2;
    const int top = cy - height / 2;
    return CRect(left, top, left + width, top + height);
}

void ApplyHostScale(SHostWnd& host, int scale, const CRect& target) {
    const int current = host.GetScale();
    // A current scale of zero or less would leave the ratio undefined, so nothing is done.
    if (scale == current || current <= 0)
        return;
    const double factor = static_cast<double>(scale) / current;
    const CRect now = host.GetNativeRect();
    const int width = static_cast<int>(now.Width() * factor);
    const int height = static_cast<int>(now.Height() * factor);
    ::SendMessageW(host.GetHwnd(), UM_SETSCALE, static_cast<WPARAM>(scale), 0);
    // Grown to the minimum at the new scale, and fitted to the monitor's work area.
    host.MoveWindow(FittedPlacement(CRect(target.TopLeft(), CSize(width, height)), host.GetWorkArea(),
                                    host.GetMinSizeOnScreen(), host.IsResizable() ? Sizing::Resizable : Sizing::Fixed));
}

}  // namespace SOUI
