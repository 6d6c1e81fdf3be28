#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/kit/SLayoutSize.h"
#include "platform/kit/render/CColor.h"
#include "platform/kit/render/CFontDesc.h"
#include "platform/win/WinTypes.h"

namespace SOUI {

inline constexpr UINT MF_STRING = 0x0000;
inline constexpr UINT MF_ENABLED = 0x0000;
inline constexpr UINT MF_BYCOMMAND = 0x0000;
inline constexpr UINT MF_GRAYED = 0x0001;
inline constexpr UINT MF_DISABLED = 0x0002;
inline constexpr UINT MF_CHECKED = 0x0008;
inline constexpr UINT MF_POPUP = 0x0010;
inline constexpr UINT MF_BYPOSITION = 0x0400;
inline constexpr UINT MF_SEPARATOR = 0x0800;
inline constexpr UINT TPM_LEFTALIGN = 0x0000;
inline constexpr UINT TPM_NONOTIFY = 0x0080;
inline constexpr UINT TPM_RETURNCMD = 0x0100;

// What a menu looks like: read from the menu resource's root element.
struct SMenuStyle {
    SLayoutSize itemHeight = SLayoutSize::Dp(32);
    SLayoutSize iconMargin = SLayoutSize::Dp(8);
    SLayoutSize textMargin = SLayoutSize::Dp(12);
    SLayoutSize minWidth = SLayoutSize::Dp(120);
    SLayoutSize maxWidth = SLayoutSize::Dp(0);  // 0: no limit
    std::wstring itemSkin;                      // item states: normal, hover (the selected row)
    std::wstring iconSkin;                      // frames picked by an item's icon index
    std::wstring frameSkin;                     // the menu's background ("skin")
    CColor colorBkgnd = CColor(0xFF, 0xFF, 0xFF);
    CColor colorText = CColor(0x1F, 0x23, 0x28);
    CColor colorTextSel = CColor::None();
    CColor colorTextGray = CColor(0xA0, 0xA6, 0xAF);
    bool fontSet = false;
    CFontDesc font;  // size at 100 %
    uint8_t alpha = 255;
    bool centred = false;  // "align" "center" for every item
};

struct SMenuItem {
    UINT_PTR id = 0;
    std::wstring text;
    int icon = -1;
    bool grayed = false;
    bool checked = false;
    bool separator = false;
    bool centred = false;
    std::vector<SMenuItem> subItems;  // a sub-menu's items; such an item has no command itself

    bool HasSubMenu() const { return !subItems.empty(); }
};

class SMenuHost;

// A popup menu: items loaded from a menu resource ("SMENUEX:NAME", a
// <menu> element of <item id text icon disable check align/> and <sep/>
// children, its own attributes styling the menu; an <item> holding items of
// its own opens them as a sub-menu) or added by code (MF_POPUP with a
// sub-menu's SMenu* as the id), shown by TrackPopupMenu in a window of its
// own while a nested loop runs. The loop ends on a click on an enabled item
// of the menu or of any open sub-menu (its command), Esc on the menu itself,
// or a click outside every open menu (0). Up and Down move over the enabled
// items, Enter chooses. A sub-menu opens when the pointer rests on its item,
// on a click there, or with Right or Enter on it (its first item then
// selected); Left or Esc closes it again, keeping the menu. Greyed items and
// separators are shown and never chosen.
//
// Menu attributes: "itemHeight", "iconMargin", "textMargin", "minWidth",
// "maxWidth", "itemSkin", "iconSkin", "skin", "colorBkgnd", "colorText",
// "colorTextSel", "colorTextGray", "font", "alpha", "align".
// UI thread only.
class SMenu {
public:
    // False (and a debug line) when the resource is missing or malformed.
    bool LoadMenu(std::wstring_view resId);
    bool AppendMenu(UINT flags, UINT_PTR id, const std::wstring& text, int icon = -1);
    // Before the item at `position` (MF_BYPOSITION) or before the item with
    // that command. With MF_POPUP, id is a `const SMenu*` whose items are copied
    // as the new item's sub-menu.
    bool InsertMenu(UINT position, UINT flags, UINT_PTR id, const std::wstring& text, int icon = -1);
    bool DeleteMenu(UINT position, UINT flags);
    // MF_GRAYED or MF_DISABLED grey the item, MF_ENABLED enables it; answers
    // the previous state (MF_GRAYED or MF_ENABLED), or -1 when there is no such item.
    int EnableMenuItem(UINT item, UINT flags);
    int CheckMenuItem(UINT item, UINT flags);
    int GetMenuItemCount() const { return static_cast<int>(m_items.size()); }
    const SMenuItem* GetItem(int index) const;
    const SMenuStyle& GetStyle() const { return m_style; }

    // Shows the menu with its top-left at the screen point (moved inside the
    // work area) and runs until it closes. With TPM_RETURNCMD answers the
    // chosen command (0 for none); otherwise posts WM_COMMAND with it to the
    // owner (unless TPM_NONOTIFY) and answers whether one was chosen.
    UINT TrackPopupMenu(UINT flags, int x, int y, HWND owner, int scale = 100);
    // The window of the menu being tracked on this thread (level 0), or of
    // its open sub-menu at that depth (1, 2, ...); null when there is none.
    static HWND GetTrackingWindow(int level = 0);

private:
    SMenuItem* Find(UINT item, UINT flags);

    std::vector<SMenuItem> m_items;
    SMenuStyle m_style;
};

}  // namespace SOUI
