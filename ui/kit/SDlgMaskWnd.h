#pragma once

#include "ui/kit/SDlgBaseWnd.h"

namespace SOUI {

// The darkened mask a modal dialog lays over its owner ("LAYOUTGLOBAL:dlg_mask"): its picture
// is kept only where the owner's picture covers the screen, so that it dims exactly what the
// owner shows, soft shadow and round corners included, and nothing around it. Where the screen
// shows the owner opaque (no compositor), the owner's picture covers its whole rectangle and so
// does the mask. Without an owner the picture stays as the layout paints it.
// UI thread only; the owner must outlive the mask's window.
class SDlgMaskWnd : public SDlgBaseWnd {
public:
    explicit SDlgMaskWnd(HWND maskedOwner);

protected:
    void AfterPaint(CRenderTarget* rt) override;

private:
    HWND m_maskedOwner;
};

}  // namespace SOUI
