#pragma once

#include <vector>

#include "platform/kit/IMessageFilter.h"
#include "platform/kit/SHostWnd.h"
#include "platform/kit/SMessageLoop.h"
#include "platform/kit/controls/SMenu.h"

namespace SOUI {

// The window a popup menu is shown in while SMenu::TrackPopupMenu runs: it
// measures and draws the items and runs the nested loop, whose message
// filter takes every key and ends the run on a click outside the menu.
// Made and destroyed by TrackPopupMenu. UI thread only.
class SMenuHost : public SHostWnd, public IMessageFilter {
    SOUI_CLASS_NAME(SMenuHost, SHostWnd, L"menuhost")

public:
    SMenuHost(const SMenu& menu, int scale);
    ~SMenuHost() override;

    // Shows the menu at the screen point and answers the chosen command (0 for none).
    UINT Track(int x, int y, HWND owner);
    // The item under a point of the window, or -1.
    int HitItem(CPoint pt) const;
    CRect GetItemRect(int index) const;
    int GetHotItem() const { return m_hot; }
    // Told the window once it exists (SMenu keeps the tracking window).
    void SetTrackingHook(void (*hook)(HWND)) { m_trackingHook = hook; }

    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    BOOL ProcessSwndMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    void BeforePaint(CRenderTarget* rt) override;
    void OnPaint(CRenderTarget* rt) override;

private:
    CSize MeasureMenu() const;
    int Px(const SLayoutSize& size) const { return size.ToPixels(m_scale); }
    int ItemHeight(int index) const;
    bool IsChoosable(int index) const;
    void MoveHot(int step);
    void SetHot(int index);
    FontPtr MenuFont() const;

    std::vector<SMenuItem> m_items;
    SMenuStyle m_style;
    int m_scale;
    int m_hot = -1;
    void (*m_trackingHook)(HWND) = nullptr;
    SMessageLoop m_loop{SMessageLoop::Kind::Nested};
};

}  // namespace SOUI
