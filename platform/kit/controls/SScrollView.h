#pragma once

#include <string>

#include "platform/kit/SAutoRefPtr.h"
#include "platform/kit/SWindow.h"

namespace SOUI {

class SScrollBar;

// "scrollview": a window whose children live on a view ("viewSize") that
// may be larger than the window, scrolled by the wheel (Shift or a view
// wider than high for the horizontal direction), by the scroll bars (shown
// only when the view is larger than the window) and by SetScrollPos.
// Each change of position fires EventScroll (EVT_SCROLL).
//
// The children of the layout element, and windows created later with
// CreateChildren, go onto the view; the window's "layout", "gravity" and
// "interval" lay them out there.
//
// Attributes (besides SWindow's): "viewSize" ("w,h": a size, -1 the
// content's size, -2 the window's size; default "-2,-1"), "sbSkin" (a
// scroll bar skin), "sbWidth" (default 10), "sbVisible" ("0": no bars, the
// wheel still scrolls), "scrollStep" (pixels per wheel notch, default 48).
// UI thread only.
class SScrollView : public SWindow {
    SOUI_CLASS_NAME(SScrollView, SWindow, L"scrollview")

public:
    // The attributes it takes itself, searched before its base class's.
    static const SAttrTable<SScrollView>& GetAttributeTable();
    SScrollView();
    ~SScrollView() override;

    CSize GetDesiredSize(int wid, int hei) override;
    void UpdateChildrenPosition() override;
    bool OnScroll(bool vertical, UINT code, int pos) override;

    // The view, holding the content windows.
    SWindow* GetView() const { return m_view.get(); }
    CSize GetViewSize() const { return m_viewSize; }
    CPoint GetScrollPos() const;
    // Clamped to the scrollable range; answers whether the position changed.
    bool SetScrollPos(bool vertical, int pos);
    // The part of the window the view shows (without the bars).
    CRect GetViewPort() const { return m_viewPort; }
    SScrollBar* GetScrollBar(bool vertical) const;

protected:
    HRESULT OnAttribute(const std::wstring& name, const std::wstring& value, bool loading) override;
    BOOL ProcessSwndMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    void OnInitFinished(pugi::xml_node node) override;

private:
    // A layout attribute of the view ("layout", "gravity", "interval").
    HRESULT SetViewLayoutAttr(const wchar_t* name, const std::wstring& value, bool loading);
    bool OnBarScroll(EventArgs* evt);
    // Moves windows inserted straight into this window onto the view.
    void AdoptStrayChildren();
    // The view's size for a port of that size.
    CSize MeasureView(CSize port);
    void PlaceView();

    SAutoRefPtr<SWindow> m_view;
    SAutoRefPtr<SScrollBar> m_bars[2];  // horizontal, vertical
    SLayoutSize m_viewExtent[2];        // width, height (-1 content, -2 port)
    CSize m_viewSize;
    CRect m_viewPort;
    CPoint m_pos;
    std::wstring m_sbSkin;
    SLayoutSize m_sbWidth = SLayoutSize::Dp(10);
    bool m_sbVisible = true;
    SLayoutSize m_step = SLayoutSize::Dp(48);
};

}  // namespace SOUI
