#pragma once

#include <memory>
#include <vector>

#include "platform/kit/IMessageFilter.h"
#include "platform/kit/SHostWnd.h"
#include "platform/kit/SMessageLoop.h"
#include "platform/kit/controls/SMenu.h"

namespace SOUI {

// The window a popup menu is shown in while SMenu::TrackPopupMenu runs: it
// measures and draws the items and runs the nested loop, whose message
// filter takes every key and ends the run on a click outside the menu and
// its open sub-menus. A sub-menu is a host of its own, owned by the host of
// the item it opened from and shown beside that item (on the other side
// when the work area has no room); keys go to the innermost open menu; the
// loop stays the outermost host's. Made and destroyed by TrackPopupMenu.
// UI thread only.
class SMenuHost : public SHostWnd, public IMessageFilter {
    SOUI_CLASS_NAME(SMenuHost, SHostWnd, L"menuhost")

public:
    SMenuHost(const SMenu& menu, int scale);
    ~SMenuHost() override;

    // Shows the menu at the screen point and answers the chosen command (0 for none).
    UINT Track(int x, int y, HWND owner);
    // The open sub-menu, or null.
    const SMenuHost* GetSubMenu() const { return m_child.get(); }
    // The item under a point of the window, or -1.
    int HitItem(CPoint pt) const;
    CRect GetItemRect(int index) const;
    int GetHotItem() const { return m_hot; }

    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    BOOL ProcessSwndMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    void BeforePaint(CRenderTarget* rt) override;
    void OnPaint(CRenderTarget* rt) override;

private:
    // A sub-menu of the parent's item.
    SMenuHost(SMenuHost& parent, int item);

    // Shows the window at the screen point, moved inside the work area.
    bool Show(int x, int y, HWND owner);
    SMenuHost& Root();
    SMenuHost& Innermost();
    bool IsMenuWindow(HWND hwnd) const;
    // Opens the item's sub-menu (closing another one); select: its first item is selected.
    void OpenSubMenu(int index, bool select);
    void CloseSubMenu();
    // The user chose the item: a command ends the run, a sub-menu opens.
    void Choose(int index, bool select);
    void OnKey(UINT vk);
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
    SMenuHost* m_parent = nullptr;
    std::unique_ptr<SMenuHost> m_child;
    int m_childItem = -1;  // the item the open sub-menu belongs to
    CRect m_screenRect;    // where the window was put
    SMessageLoop m_loop{SMessageLoop::Kind::Nested};
};

}  // namespace SOUI
