// SHostWnd's native window: showing, placing and sizing it.
#include "platform/kit/SHostWnd.h"

#include <algorithm>

#include "platform/kit/IKitBackend.h"
#include "platform/kit/SApplication.h"
#include "platform/kit/WindowPlacement.h"

namespace SOUI {

namespace {

int SizePixels(const SLayoutSize& s, int scale) { return s.ToPixels(scale); }

}  // namespace

// A pending layout is painted before showing, so the first picture is current. Only
// SW_SHOWNOACTIVATE shows without activating. Hiding skips both the layout and the redraw.
void SHostWnd::ShowWindow(int cmdShow) {
    const bool show = cmdShow != SW_HIDE;
    if (show && m_relayout)
        Paint();
    m_nativeVisible = show;
    if (IKitBackend* backend = GetThreadBackend())
        backend->ShowNativeWindow(m_hWnd, show, cmdShow != SW_SHOWNOACTIVATE);
    if (show)
        Redraw();
}

void SHostWnd::EnableNativeWindow(bool enable) {
    m_nativeEnabled = enable;
    if (IKitBackend* backend = GetThreadBackend())
        backend->EnableNativeWindow(m_hWnd, enable);
}

// Example: a minimum of 400x300 and a wanted 300x500 give 400x500 at the wanted corner. A pure
// move keeps the layout; only a change of size calls OnSize.
void SHostWnd::MoveWindow(const CRect& wanted) {
    // Never below the minimum (the native window would keep it and the two would differ).
    const CSize minSize = GetMinSizeOnScreen();
    const CRect rect(wanted.TopLeft(),
                     CSize(std::max(wanted.Width(), minSize.cx), std::max(wanted.Height(), minSize.cy)));
    const bool resized = rect.Size() != m_rcNative.Size();
    m_rcNative = rect;
    if (IKitBackend* backend = GetThreadBackend())
        backend->MoveNativeWindow(m_hWnd, rect);
    if (resized)
        OnSize(rect.Width(), rect.Height());
}

void SHostWnd::CenterWindow(HWND over) {
    IKitBackend* backend = GetThreadBackend();
    // The owner counts only if `over` is a host of this thread. Otherwise the window is centred on
    // its own work area, and an empty area leaves it where it is.
    SHostWnd* owner = over ? FromHwnd(over) : nullptr;
    // The work area of the monitor it is centred on: over an owner, the owner's.
    const CRect workArea = backend ? backend->GetWorkArea(owner ? over : m_hWnd) : CRect();
    const CRect area = owner ? owner->GetNativeRect() : workArea;
    if (area.IsRectEmpty())
        return;
    MoveWindow(CenteredPlacement(m_rcNative.Size(), area, workArea, MinSizeOnWorkArea(GetMinSize(), workArea),
                                 m_resizable ? Sizing::Resizable : Sizing::Fixed));
}

void SHostWnd::SetTitle(const std::wstring& title) {
    m_title = title;
    if (m_hWnd)
        if (IKitBackend* backend = GetThreadBackend())
            backend->SetNativeTitle(m_hWnd, title);
}

CSize SHostWnd::GetMinSize() const {
    const int scale = SWindow::GetScale();
    // Each "minsize" value converted to pixels at the window's current scale.
    return CSize(SizePixels(m_minSize[0], scale), SizePixels(m_minSize[1], scale));
}

CRect SHostWnd::GetWorkArea() const {
    IKitBackend* backend = GetThreadBackend();
    return backend ? backend->GetWorkArea(m_hWnd) : CRect();
}

CSize SHostWnd::GetMinSizeOnScreen() const { return MinSizeOnWorkArea(GetMinSize(), GetWorkArea()); }

int SHostWnd::ScaleFittingScreen(int scale) const {
    const SLayoutParam& lp = GetLayoutParam();
    // A size counts as fixed only for a host the user cannot resize and a width or height that is
    // set and not special, such as the wrapping -1.
    const bool fixedWidth = !m_resizable && lp.widthSet && !lp.width.IsSpecial();
    const bool fixedHeight = !m_resizable && lp.heightSet && !lp.height.IsSpecial();
    // Called for each step tried: the pixels the window needs at that step.
    return ScaleFittingWorkArea(scale, GetWorkArea(), [&](int step) {
        CSize needed(SizePixels(m_minSize[0], step), SizePixels(m_minSize[1], step));
        if (fixedWidth)
            needed.cx = std::max(needed.cx, lp.width.ToPixels(step));
        if (fixedHeight)
            needed.cy = std::max(needed.cy, lp.height.ToPixels(step));
        return needed;
    });
}

void SHostWnd::ApplyMinSize() {
    const CSize minSize = GetMinSizeOnScreen();
    if (IKitBackend* backend = GetThreadBackend())
        backend->SetNativeMinSize(m_hWnd, minSize);
    // A window below its new minimum grows to it, keeping its top left corner.
    if (m_rcNative.Width() < minSize.cx || m_rcNative.Height() < minSize.cy)
        MoveWindow(m_rcNative);
}

CRect SHostWnd::GetHostMargin() const {
    const int scale = SWindow::GetScale();
    return CRect(SizePixels(m_hostMargin[0], scale), SizePixels(m_hostMargin[1], scale),
                 SizePixels(m_hostMargin[2], scale), SizePixels(m_hostMargin[3], scale));
}

void SHostWnd::OnSize(int cx, int cy) {
    // The root follows the window; the layout is redone at the next paint.
    SWindow::Move(CRect(0, 0, cx, cy));
    m_relayout = true;
    if (!m_backBuffer)
        m_backBuffer = CRenderTarget::Create(std::max(1, cx), std::max(1, cy));
    else if (m_backBuffer->GetSize() != CSize(cx, cy))
        m_backBuffer->Resize(std::max(1, cx), std::max(1, cy));
    // After a resize the whole window is dirty and is painted again.
    m_dirty = CRect(0, 0, cx, cy);
}

}  // namespace SOUI
