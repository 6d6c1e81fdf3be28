#pragma once

#include "platform/kit/SWindow.h"

namespace SOUI {

// "button": a push button. A click (press and release inside it), Space or
// Enter while it has the focus, or its accelerator ("accel", e.g. "esc",
// "enter", "ctrl+s") fires EVT_CMD. With a "skin" the skin's states draw it
// (normal, hover, pushed, disabled); without one it draws a flat rounded
// face that follows the same states. Its wrap-content size is the text's
// plus a comfortable margin.
//
// Attributes (besides SWindow's): "radius" (corner radius of the drawn
// face, default 4), "primary" (the accent-coloured face of a dialog's main
// button). UI thread only.
class SButton : public SWindow {
    SOUI_CLASS_NAME(SButton, SWindow, L"button")

public:
    // The attributes it takes itself, searched before its base class's.
    static const SAttrTable<SButton>& GetAttributeTable();
    SButton();
    CSize GetDesiredSize(int wid, int hei) override;
    UINT OnGetDlgCode() const override { return 0; }

protected:
    HRESULT OnAttribute(const std::wstring& name, const std::wstring& value, bool loading) override;
    BOOL ProcessSwndMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    void BeforePaint(CRenderTarget* rt) override;
    void OnPaint(CRenderTarget* rt) override;
    void OnClick() override { FireCommand(); }
    // Whether the face is drawn by the control (no skin, no background colour).
    bool DrawsOwnFace() const;

private:
    SLayoutSize m_radius = SLayoutSize::Dp(4);
    bool m_primary = false;
};

}  // namespace SOUI
