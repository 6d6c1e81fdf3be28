#pragma once

#include "platform/kit/SHostWnd.h"
#include "platform/kit/SLayoutSize.h"
#include "platform/win/WinMessages.h"
#include "ui/kit/DpiScale.h"

namespace SOUI {

// Keeps a host window at the scale of the monitor it is on. T is the host
// class (an SHostWnd); its routing calls ProcessDpiMessage as its last step
// while the kit's default layout unit is dp. The handler never marks a
// message handled: the host's own handling of WM_INITDIALOG goes on.
//
// WM_INITDIALOG: the window's scale is compared with the monitor's and the
// window re-laid out at the monitor's, its size scaled around its centre. A
// window whose layout would not fit the monitor's work area at that scale
// takes the largest smaller scale at which it does.
// WM_DPICHANGED: the new dots per inch in the high word of wParam, the
// suggested rectangle (screen pixels) behind lParam.
// UI thread only.
template <typename T>
class SDpiHandler {
public:
    virtual ~SDpiHandler() = default;

    // The window at `scale` percent, placed at the target's top-left corner.
    virtual void OnScaleChanged(int scale, const CRect& target) = 0;

    // The monitor's scale, or a smaller one where the window's layout would not fit its work area
    // (SHostWnd::ScaleFittingScreen).
    void OnDpiChanged(int dpi, const CRect& suggested) {
        OnScaleChanged(static_cast<T*>(this)->ScaleFittingScreen(NormalizeScale(ScaleFromDpi(dpi))), suggested);
    }

protected:
    BOOL ProcessDpiMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
        if (SLayoutSize::GetDefaultUnit() != LayoutUnit::Dp)
            return 0;
        T* host = static_cast<T*>(this);
        if (msg == WM_INITDIALOG) {
            const int scale = host->ScaleFittingScreen(NormalizeScale(GetWindowScale(hwnd)));
            OnScaleChanged(scale, ScaleRectAroundCenter(host->GetNativeRect(), scale));
            result = 0;
        } else if (msg == WM_DPICHANGED && lParam) {
            OnDpiChanged(static_cast<int>((wParam >> 16) & 0xFFFF), *reinterpret_cast<const CRect*>(lParam));
            result = 0;
        }
        return 0;
    }
};

}  // namespace SOUI
