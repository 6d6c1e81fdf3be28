/*
 * Shows a popup menu in a window of its own and runs a nested loop until something is chosen or
 * the menu is dismissed. Each host copies its items and style, either from an SMenu or from the
 * parent host's item, then measures itself and places itself inside the work area. Sub-menus form
 * a chain through m_parent and m_child, and each parent owns its child. Only the root host runs
 * m_loop and filters its messages: keys go to the innermost open host, and a click outside every
 * open window ends the run with 0. Choosing a command quits the root loop with that item's id, and
 * Track then closes the chain and destroys the window.
 */
#include "platform/kit/controls/SMenuHost.h"

#include <algorithm>

#include "platform/kit/IKitBackend.h"
#include "platform/kit/SApplication.h"
#include "platform/kit/controls/ControlPaint.h"
#include "platform/kit/controls/SControlColors.h"
#include "platform/kit/render/CRenderTarget.h"

namespace SOUI {
namespace {

// Blank space above the first row and below the last, and the inset of every row from the window's
// left and right edges.
constexpr int kPaddingDp = 4;
constexpr int kSeparatorDp = 9;
constexpr int kArrowDp = 12;  // room for the mark of an item that opens a sub-menu

}  // namespace

// Copies each item into m_items, so the shown menu does not change when the SMenu is edited while
// it is open.
SMenuHost::SMenuHost(const SMenu& menu, int scale) : m_style(menu.GetStyle()), m_scale(NormalizeScale(scale)) {
    for (int i = 0; i < menu.GetMenuItemCount(); ++i)
        m_items.push_back(*menu.GetItem(i));
}

// The caller must pass a valid index; OpenSubMenu checks IsChoosable first. The parent owns this
// host through m_child, so the raw m_parent pointer stays valid for the child's whole life.
SMenuHost::SMenuHost(SMenuHost& parent, int item)
    : m_items(parent.m_items[item].subItems),
      m_style(parent.m_style),
      m_scale(parent.m_scale),
      m_parent(&parent) {}

SMenuHost::~SMenuHost() = default;

SMenuHost& SMenuHost::Root() { return m_parent ? m_parent->Root() : *this; }

SMenuHost& SMenuHost::Innermost() { return m_child ? m_child->Innermost() : *this; }

// Checks this window and its open descendants, never its ancestors. It is called on the root, so
// it covers the whole chain.
bool SMenuHost::IsMenuWindow(HWND hwnd) const { return hwnd == m_hWnd || (m_child && m_child->IsMenuWindow(hwnd)); }

// Uses the style's font if one is set, else the application's default font, else a default
// CFontDesc. The size is scaled afterwards.
FontPtr SMenuHost::MenuFont() const {
    SApplication* app = SApplication::getSingletonPtr();
    CFontDesc desc = m_style.fontSet ? m_style.font : (app ? app->GetDefaultFont() : CFontDesc());
    desc.size = ScaleValue(static_cast<float>(desc.size), m_scale);
    return CKitFont::Create(desc);
}

int SMenuHost::ItemHeight(int index) const {
    return m_items[index].separator ? ScaleValue(kSeparatorDp, m_scale) : Px(m_style.itemHeight);
}

// The range check comes first, so -1 (no hot item) and out-of-range indices answer false without
// indexing m_items.
bool SMenuHost::IsChoosable(int index) const {
    return index >= 0 && index < static_cast<int>(m_items.size()) && !m_items[index].separator &&
           !m_items[index].grayed;
}

// Text is measured on a throwaway 1x1 target using the menu font. With text 60 px wide, margins of
// 12 and 8 px and no icon skin, a row needs 60+24+0+8 = 92, so the 120 px minimum width wins.
CSize SMenuHost::MeasureMenu() const {
    RenderTargetPtr rt = CRenderTarget::Create(1, 1);
    rt->SelectFont(MenuFont());
    SkinPtr icons = FindNamedSkin(m_style.iconSkin, m_scale);
    const int iconWidth = icons ? icons->GetSkinSize().cx + Px(m_style.iconMargin) : 0;
    int width = Px(m_style.minWidth);
    for (const SMenuItem& item : m_items)
        if (!item.separator)
            width = std::max(
                width, rt->MeasureText(item.text).cx + 2 * Px(m_style.textMargin) + iconWidth + Px(m_style.iconMargin));
    // The arrow room is added after the widest row is found, so a "maxWidth" limit can cut into
    // it.
    if (std::any_of(m_items.begin(), m_items.end(), [](const SMenuItem& item) { return item.HasSubMenu(); }))
        width += ScaleValue(kArrowDp, m_scale);
    if (Px(m_style.maxWidth) > 0)
        width = std::min(width, Px(m_style.maxWidth));
    int height = 2 * ScaleValue(kPaddingDp, m_scale);
    for (size_t i = 0; i < m_items.size(); ++i)
        height += ItemHeight(static_cast<int>(i));
    return CSize(width, height);
}

// The top is found by summing the heights of the rows above, starting after the padding, so every
// call costs time in proportion to the index.
CRect SMenuHost::GetItemRect(int index) const {
    if (index < 0 || index >= static_cast<int>(m_items.size()))
        return {};
    const int pad = ScaleValue(kPaddingDp, m_scale);
    int top = pad;
    for (int i = 0; i < index; ++i)
        top += ItemHeight(i);
    const CRect rc = GetWindowRect();
    return CRect(rc.left + pad, top, rc.right - pad, top + ItemHeight(index));
}

// Separators and greyed rows can be hit as well. Callers filter the result with IsChoosable.
int SMenuHost::HitItem(CPoint pt) const {
    for (int i = 0; i < static_cast<int>(m_items.size()); ++i)
        if (GetItemRect(i).PtInRect(pt))
            return i;
    return -1;
}

void SMenuHost::SetHot(int index) {
    if (index == m_hot)
        return;
    m_hot = index;
    Invalidate();
}

// Wraps around and skips rows that cannot be chosen. Adding count keeps the modulo non-negative:
// with 4 rows, index 0 and step -1 give (0-1+4)%4 = 3. With no hot row, the search starts at the
// first row (or the last when moving up). If no row can be chosen, the hot row stays as it was.
void SMenuHost::MoveHot(int step) {
    const int count = static_cast<int>(m_items.size());
    int i = m_hot;
    for (int n = 0; n < count; ++n) {
        i = i < 0 ? (step > 0 ? 0 : count - 1) : (i + step + count) % count;
        if (IsChoosable(i)) {
            SetHot(i);
            return;
        }
    }
}

// Only adjusts the position when a backend is present. Example: the work area's right edge is at
// 1920, x is 1850 and the menu is 120 wide, so x becomes 1730.
bool SMenuHost::Show(int x, int y, HWND owner) {
    const CSize size = MeasureMenu();
    if (IKitBackend* backend = GetThreadBackend()) {
        // Keep the menu inside the work area: open it to the left or upwards when it would not fit.
        const CRect area = backend->GetWorkArea(owner);
        if (x + size.cx > area.right)
            x = std::max(area.left, x - size.cx);
        if (y + size.cy > area.bottom)
            y = std::max(area.top, y - size.cy);
        x = std::max(x, area.left);
        y = std::max(y, area.top);
    }
    if (!Create(owner, x, y, size.cx, size.cy))
        return false;
    // Records the screen position, which OpenSubMenu uses to place sub-menus beside this window.
    m_screenRect = CRect(x, y, x + size.cx, y + size.cy);
    SSendMessage(UM_SETSCALE, static_cast<WPARAM>(m_scale));
    ShowWindow(SW_SHOWNOACTIVATE);
    return true;
}

// If the window cannot be shown, answers 0 without running the loop. The filter is attached only
// while the loop runs. Sub-menus are closed before this window is destroyed, and zero or negative
// exit codes become 0.
UINT SMenuHost::Track(int x, int y, HWND owner) {
    if (!Show(x, y, owner))
        return 0;
    m_loop.AddMessageFilter(this);
    const int code = m_loop.Run();
    m_loop.RemoveMessageFilter(this);
    CloseSubMenu();
    DestroyWindow();
    return code > 0 ? static_cast<UINT>(code) : 0;
}

// When the same item's sub-menu is already open, this only selects its first item if asked and
// none is selected yet.
void SMenuHost::OpenSubMenu(int index, bool select) {
    if (m_child && m_childItem == index) {
        if (select && m_child->m_hot < 0)
            m_child->MoveHot(1);
        return;
    }
    CloseSubMenu();
    if (!IsChoosable(index) || !m_items[index].HasSubMenu())
        return;
    // If Show fails, the new host is dropped at the end of scope and m_child stays empty.
    auto child = std::unique_ptr<SMenuHost>(new SMenuHost(*this, index));
    // Beside the item, overlapping the menu's padding; on the left when there is no room on the right.
    const int pad = ScaleValue(kPaddingDp, m_scale);
    const CSize size = child->MeasureMenu();
    int x = m_screenRect.right - pad;
    // Subtracting the padding lines the sub-menu's first row up with the item, because the first
    // row sits one padding below the window's top.
    const int y = m_screenRect.top + GetItemRect(index).top - pad;
    if (IKitBackend* backend = GetThreadBackend(); backend && x + size.cx > backend->GetWorkArea(m_hWnd).right)
        x = m_screenRect.left + pad - size.cx;
    if (!child->Show(x, y, m_hWnd))
        return;
    m_child = std::move(child);
    m_childItem = index;
    // Keeps the opening item highlighted while the pointer is in the sub-menu.
    SetHot(index);
    if (select)
        m_child->MoveHot(1);
}

// Closes from the innermost menu outward, and destroys each window before its host object is
// released.
void SMenuHost::CloseSubMenu() {
    if (!m_child)
        return;
    m_child->CloseSubMenu();
    m_child->DestroyWindow();
    m_child.reset();
    m_childItem = -1;
}

// Ignores -1 from HitItem and greyed rows. A command quits the root's loop, because only the root
// runs it.
void SMenuHost::Choose(int index, bool select) {
    if (!IsChoosable(index))
        return;
    if (m_items[index].HasSubMenu())
        OpenSubMenu(index, select);
    else
        Root().m_loop.Quit(static_cast<int>(m_items[index].id));
}

// Called on the innermost host. Left on the root menu does nothing.
void SMenuHost::OnKey(UINT vk) {
    switch (vk) {
    case VK_ESCAPE:
    case VK_LEFT:
        // Closes this sub-menu (which destroys this host), or the whole menu on Esc.
        if (m_parent)
            m_parent->CloseSubMenu();
        else if (vk == VK_ESCAPE)
            m_loop.Quit(0);
        // Returns at once: this host may already be destroyed by the parent's CloseSubMenu.
        return;
    case VK_DOWN:
        MoveHot(1);
        return;
    case VK_UP:
        MoveHot(-1);
        return;
    case VK_RIGHT:
        if (IsChoosable(m_hot) && m_items[m_hot].HasSubMenu())
            OpenSubMenu(m_hot, true);
        return;
    case VK_RETURN:
        Choose(m_hot, true);
        return;
    default:
        return;
    }
}

// Installed only on the root host. Button presses on any open menu window pass through, and
// key-ups and characters are swallowed so they never reach the owner.
BOOL SMenuHost::PreTranslateMessage(MSG* msg) {
    switch (msg->message) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        if (IsMenuWindow(msg->hwnd))
            return 0;
        m_loop.Quit(0);  // a click outside closes the menu and goes nowhere else
        return 1;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        Innermost().OnKey(static_cast<UINT>(msg->wParam));
        return 1;
    case WM_KEYUP:
    case WM_CHAR:
        return 1;
    default:
        return 0;
    }
}

// Coordinates from lParam are relative to this window.
BOOL SMenuHost::ProcessSwndMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    const CPoint pt(PointParamX(lParam), PointParamY(lParam));
    switch (msg) {
    case WM_MOUSEMOVE:
    case WM_MOUSEHOVER: {
        const int hit = HitItem(pt);
        if (IsChoosable(hit)) {
            SetHot(hit);
            if (m_items[hit].HasSubMenu())
                OpenSubMenu(hit, false);
            else
                CloseSubMenu();
        } else if (!m_child) {
            SetHot(-1);
        }
        return 1;
    }
    case WM_MOUSELEAVE:
        if (!m_child)
            SetHot(-1);  // an open sub-menu keeps its item selected
        return 1;
    // Presses are swallowed. The choice is made on button release, left or right.
    case WM_LBUTTONDOWN:
        return 1;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
        Choose(HitItem(pt), false);
        return 1;
    default:
        return SHostWnd::ProcessSwndMessage(msg, wParam, lParam, result);
    }
}

// A frame skin replaces both the fill and the border.
void SMenuHost::BeforePaint(CRenderTarget* rt) {
    const CRect rc = GetWindowRect();
    if (SkinPtr frame = FindNamedSkin(m_style.frameSkin, m_scale)) {
        frame->Draw(rt, rc, 0, m_style.alpha);
        return;
    }
    rt->FillSolidRect(rc, m_style.colorBkgnd.ScaleAlpha(m_style.alpha));
    rt->DrawRectangle(rc, CPen{ControlColors::kBorder, 1, PenStyle::Solid});
}

// The icon column is reserved whenever an icon skin exists, even for rows without an icon, so
// their texts line up.
void SMenuHost::OnPaint(CRenderTarget* rt) {
    SkinPtr itemSkin = FindNamedSkin(m_style.itemSkin, m_scale);
    SkinPtr icons = FindNamedSkin(m_style.iconSkin, m_scale);
    const FontPtr font = MenuFont();
    for (int i = 0; i < static_cast<int>(m_items.size()); ++i) {
        const SMenuItem& item = m_items[i];
        const CRect rc = GetItemRect(i);
        if (item.separator) {
            const int y = rc.top + rc.Height() / 2;
            rt->FillSolidRect(CRect(rc.left + Px(m_style.iconMargin), y, rc.right - Px(m_style.iconMargin), y + 1),
                              ControlColors::kRail);
            continue;
        }
        const bool hot = i == m_hot;
        if (itemSkin)
            itemSkin->Draw(rt, rc, hot ? 1 : 0);
        else if (hot)
            rt->FillRoundRect(rc, CSize(4, 4), ControlColors::kSelection);
        CRect text = rc;
        text.left += Px(m_style.iconMargin);
        if (icons) {
            const CSize size = icons->GetSkinSize();
            if (item.icon >= 0) {
                const CRect box(CPoint(text.left, rc.top + (rc.Height() - size.cy) / 2), size);
                // An icon index past the skin's last frame is drawn with the last frame.
                icons->Draw(rt, box, std::min(item.icon, icons->GetStates() - 1));
            }
            text.left += size.cx + Px(m_style.iconMargin);
        }
        if (item.checked) {
            // The check mark sits in the left margin. In a 32 px row, s is 8.
            const int s = rc.Height() / 4;
            const CPoint c(rc.left + Px(m_style.iconMargin) / 2 + s / 2, rc.top + rc.Height() / 2);
            rt->DrawPolyline({CPoint(c.x - s / 2, c.y), CPoint(c.x, c.y + s / 2), CPoint(c.x + s, c.y - s / 2)},
                             CPen{ControlColors::kAccent, 2, PenStyle::Solid});
        }
        // The icon margin was already added once before the icon column, so the text's net left
        // offset is the text margin, plus the icon column when there is one.
        text.left += Px(m_style.textMargin) - Px(m_style.iconMargin);
        text.right -= Px(m_style.textMargin);
        CColor color = m_style.colorText;
        // Grey wins over the selection colour, and the selection colour is used only when it is
        // set.
        if (item.grayed)
            color = m_style.colorTextGray;
        else if (hot && !m_style.colorTextSel.IsNone())
            color = m_style.colorTextSel;
        if (item.HasSubMenu()) {
            // A chevron at the right: this item opens a sub-menu.
            const int s = std::max(2, rc.Height() / 8);
            const CPoint c(rc.right - Px(m_style.textMargin) / 2 - s / 2, rc.top + rc.Height() / 2);
            rt->DrawPolyline({CPoint(c.x - s / 2, c.y - s), CPoint(c.x + s / 2, c.y), CPoint(c.x - s / 2, c.y + s)},
                             CPen{item.grayed ? m_style.colorTextGray : m_style.colorText, 1, PenStyle::Solid});
            text.right -= ScaleValue(kArrowDp, m_scale);
        }
        const bool centred = item.centred || m_style.centred;
        // Centred text ignores the icon column and the arrow room, using the whole row minus the
        // text margins.
        if (centred)
            text = CRect(rc.left + Px(m_style.textMargin), rc.top, rc.right - Px(m_style.textMargin), rc.bottom);
        DrawControlText(rt, font, color, item.text, text,
                        (centred ? DT_CENTER : DT_LEFT) | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
    }
}

}  // namespace SOUI
