#pragma once

#include "platform/kit/SWindow.h"
#include "platform/kit/controls/CScrollBarPart.h"

namespace SOUI {

// "scrollbar": a scroll bar as a control of its own (the scroll view places
// two of them over its content). Dragging the thumb or pressing the rail
// moves the position; each change by the user fires EventScroll
// (EVT_SCROLL, "pos" the new position, "vertical"). With "skin" naming a
// scroll bar skin (class "scrollbar") the skin draws rail and thumb.
//
// Attributes (besides SWindow's): "vertical" (default 1), "max" (the whole
// extent), "page" (the visible part), "value", "autoHide" (drawn only while
// there is something to scroll, default 1). UI thread only.
class SScrollBar : public SWindow {
    SOUI_CLASS_NAME(SScrollBar, SWindow, L"scrollbar")

public:
    // The attributes it takes itself, searched before its base class's.
    static const SAttrTable<SScrollBar>& GetAttributeTable();
    SScrollBar();
    void SetRange(int content, int page);
    int GetPos() const { return m_bar.GetPos(); }
    // From code: no event. Answers whether the position changed.
    bool SetPos(int pos);
    bool IsVertical() const { return m_bar.IsVertical(); }
    void SetVertical(bool vertical);
    bool IsNeeded() const { return m_bar.IsNeeded(); }
    const CScrollBarPart& GetPart() const { return m_bar; }

protected:
    HRESULT OnAttribute(const std::wstring& name, const std::wstring& value, bool loading) override;
    BOOL ProcessSwndMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    void BeforePaint(CRenderTarget* rt) override;
    void OnPaint(CRenderTarget* rt) override;

private:
    void FireScroll(int code);

    CScrollBarPart m_bar{true};
    bool m_autoHide = true;
};

}  // namespace SOUI
