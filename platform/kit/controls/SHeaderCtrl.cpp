/*
 * Keeps an ordered list of column titles, each with a pixel width and caller data, and turns mouse
 * input into column clicks, resizes and swaps. Columns sit left to right from the client's left
 * edge, so every column's rectangle is the running sum of the widths before it. Hit tests, the
 * resize drag and painting all use that same rectangle. The drag is a small state machine over
 * m_hover, m_pressed and m_resizing, where -1 means none. A press sets either m_resizing or
 * m_pressed, moves update the width or the hover, and the release fires the final event and clears
 * the state.
 */
#include "platform/kit/controls/SHeaderCtrl.h"

#include <algorithm>
#include <cstdlib>

#include <pugixml.hpp>

#include "platform/kit/SEventArgs.h"
#include "platform/kit/controls/ControlAttr.h"
#include "platform/kit/controls/ControlPaint.h"
#include "platform/kit/controls/SControlColors.h"
#include "platform/kit/render/CRenderTarget.h"
#include "platform/win/UnicodeCodec.h"

namespace SOUI {
namespace {

// Half-width, in device-independent units, of the band around a column's right edge that counts as
// its divider.
constexpr int kDividerSlopDp = 4;
// A resize drag never makes a column narrower than this, after scaling.
constexpr int kMinColumnDp = 8;

}  // namespace

SHeaderCtrl::SHeaderCtrl() = default;

// Inserting at GetItemCount() appends. A negative width is stored as 0.
int SHeaderCtrl::InsertItem(int index, const std::wstring& text, int width, LPARAM data) {
    if (index < 0 || index > GetItemCount())
        return -1;
    m_items.insert(m_items.begin() + index, Item{text, std::max(0, width), data});
    Invalidate();
    return index;
}

bool SHeaderCtrl::DeleteItem(int index) {
    if (index < 0 || index >= GetItemCount())
        return false;
    m_items.erase(m_items.begin() + index);
    Invalidate();
    return true;
}

void SHeaderCtrl::DeleteAllItems() {
    m_items.clear();
    // Every stored index would be stale once the list is empty, so all three go back to -1.
    m_hover = m_pressed = m_resizing = -1;
    Invalidate();
}

std::wstring SHeaderCtrl::GetItemText(int index) const {
    return index >= 0 && index < GetItemCount() ? m_items[index].text : std::wstring();
}

LPARAM SHeaderCtrl::GetItemData(int index) const {
    return index >= 0 && index < GetItemCount() ? m_items[index].data : 0;
}

int SHeaderCtrl::GetItemWidth(int index) const {
    return index >= 0 && index < GetItemCount() ? m_items[index].width : 0;
}

bool SHeaderCtrl::SetItemWidth(int index, int width) {
    if (index < 0 || index >= GetItemCount() || width < 0)
        return false;
    m_items[index].width = width;
    Invalidate();
    return true;
}

int SHeaderCtrl::GetTotalWidth() const {
    int total = 0;
    for (const Item& item : m_items)
        total += item.width;
    return total;
}

// Each call adds up the widths of the columns before index, so positions follow any width change
// without a cache. Zero-width columns give empty rectangles.
CRect SHeaderCtrl::GetItemRect(int index) const {
    if (index < 0 || index >= GetItemCount())
        return {};
    const CRect client = GetClientRect();
    int left = client.left;
    for (int i = 0; i < index; ++i)
        left += m_items[i].width;
    return CRect(left, client.top, left + m_items[index].width, client.bottom);
}

int SHeaderCtrl::HitItem(CPoint pt) const {
    for (int i = 0; i < GetItemCount(); ++i)
        if (GetItemRect(i).PtInRect(pt))
            return i;
    return -1;
}

// The columns are checked in order and the first edge within the slop wins. For example, an edge
// at x=120 with a slop of 4 catches x from 116 to 124.
int SHeaderCtrl::HitDivider(CPoint pt) const {
    if (m_fixWidth)
        return -1;
    const int slop = ScaleValue(kDividerSlopDp, GetScale());
    for (int i = 0; i < GetItemCount(); ++i)
        if (std::abs(pt.x - GetItemRect(i).right) <= slop)
            return i;
    return -1;
}

const SAttrTable<SHeaderCtrl>& SHeaderCtrl::GetAttributeTable() {
    using H = SHeaderCtrl;
    using V = const std::wstring&;
    static const SAttrTable<SHeaderCtrl> table{
        {L"fixwidth",
         [](H& h, V v, bool) {
             h.m_fixWidth = ParseBool(v);
             return S_FALSE;
         }},
        {L"itemswapenable",
         [](H& h, V v, bool) {
             h.m_swapEnable = ParseBool(v);
             return S_FALSE;
         }},
        {L"itemskin", [](H& h, V v, bool) { return ParseSkinAttr(v, h.m_itemSkin); }},
    };
    return table;
}

// Apply reports whether this class's table knows the name; only unknown names fall through to
// SWindow.
HRESULT SHeaderCtrl::OnAttribute(const std::wstring& name, const std::wstring& value, bool loading) {
    HRESULT hr = E_FAIL;
    return GetAttributeTable().Apply(*this, name, value, loading, hr) ? hr : SWindow::OnAttribute(name, value, loading);
}

// Each item is appended in document order. Its width comes from a "width" layout size converted to
// pixels, and defaults to 80 scaled. Its text comes from the "text" attribute, or else from the
// element's inner text. Its data comes from "data", defaulting to 0.
void SHeaderCtrl::OnInitFinished(pugi::xml_node node) {
    for (pugi::xml_node item : node.child("items").children("item")) {
        std::optional<SLayoutSize> width = SLayoutSize::Parse(platform::Utf8ToWide(item.attribute("width").value()));
        const std::wstring text =
            platform::Utf8ToWide(item.attribute("text") ? item.attribute("text").value() : item.text().get());
        InsertItem(GetItemCount(), text, width ? width->ToPixels(GetScale()) : ScaleValue(80, GetScale()),
                   static_cast<LPARAM>(item.attribute("data").as_llong(0)));
    }
}

BOOL SHeaderCtrl::ProcessSwndMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    // The point is decoded for every message but is only meaningful for the mouse cases below.
    const CPoint pt(PointParamX(lParam), PointParamY(lParam));
    switch (msg) {
    case WM_LBUTTONDOWN:
        // Capture keeps moves and the release coming here even after the pointer leaves the header
        // during a drag.
        SetCapture();
        // A divider hit takes priority over a title hit, so a press near an edge resizes instead
        // of pressing the title.
        m_resizing = HitDivider(pt);
        if (m_resizing >= 0) {
            m_resizeStartX = pt.x;
            m_resizeStartWidth = m_items[m_resizing].width;
        } else {
            m_pressed = HitItem(pt);
        }
        Invalidate();
        return 1;
    case WM_MOUSEMOVE:
        // The width follows the pointer from where the drag began. For example, a start width of
        // 100 at x=200 with the pointer now at x=150 gives 50, unless that is below the scaled
        // minimum.
        if (m_resizing >= 0) {
            const int width =
                std::max(ScaleValue(kMinColumnDp, GetScale()), m_resizeStartWidth + pt.x - m_resizeStartX);
            // The changing event fires only when the width really changes, not on every move.
            if (width != m_items[m_resizing].width) {
                m_items[m_resizing].width = width;
                EventHeaderItemChanging e(this);
                e.iItem = m_resizing;
                e.nWidth = width;
                FireEvent(e);
                Invalidate();
            }
        } else if (const int hover = HitItem(pt); hover != m_hover) {
            m_hover = hover;
            Invalidate();
        }
        return 1;
    case WM_LBUTTONUP: {
        ReleaseCapture();
        if (m_resizing >= 0) {
            EventHeaderItemChanged e(this);
            e.iItem = m_resizing;
            e.nWidth = m_items[m_resizing].width;
            // The resize state is cleared before the event fires, so a handler already sees no
            // drag in progress.
            m_resizing = -1;
            FireEvent(e);
        } else if (m_pressed >= 0) {
            // m_pressed is cleared before any event fires, so handlers never see a stale pressed
            // column.
            const int pressed = std::exchange(m_pressed, -1);
            const int over = HitItem(pt);
            if (over == pressed) {
                EventHeaderClick e(this);
                e.iItem = pressed;
                FireEvent(e);
            } else if (over >= 0 && m_swapEnable) {
                // The two columns trade places, with text, width and data together; the columns
                // between them do not move.
                std::swap(m_items[pressed], m_items[over]);
                EventHeaderItemSwap e(this);
                e.iOldIndex = pressed;
                e.iNewIndex = over;
                FireEvent(e);
            }
        }
        Invalidate();
        return 1;
    }
    case WM_MOUSELEAVE:
        m_hover = -1;
        Invalidate();
        // The hover is cleared on leave, and the base class still gets the message.
        return SWindow::ProcessSwndMessage(msg, wParam, lParam, result);
    default:
        return SWindow::ProcessSwndMessage(msg, wParam, lParam, result);
    }
}

void SHeaderCtrl::OnPaint(CRenderTarget* rt) {
    namespace C = ControlColors;
    const CRect client = GetClientRect();
    SkinPtr skin = FindNamedSkin(m_itemSkin, GetScale());
    const int indent = ScaleValue(10, GetScale());
    for (int i = 0; i < GetItemCount(); ++i) {
        const CRect rc = GetItemRect(i);
        // Skin frames 0, 1 and 2 are the normal, hover and pushed states. Without a skin, only the
        // hovered or pressed title gets a fill.
        if (skin)
            skin->Draw(rt, rc, i == m_pressed ? 2 : i == m_hover ? 1 : 0);
        else if (i == m_pressed)
            rt->FillSolidRect(rc, C::kFacePushed);
        else if (i == m_hover)
            rt->FillSolidRect(rc, C::kFaceHover);
        // The unskinned divider is a 1-pixel line at the column's right edge that covers the
        // middle half of its height.
        if (!skin)
            rt->FillSolidRect(CRect(rc.right - 1, rc.top + rc.Height() / 4, rc.right, rc.bottom - rc.Height() / 4),
                              C::kBorder);
        // The title's text is inset by the scaled indent on both sides and cut off with an
        // ellipsis when it does not fit.
        DrawControlText(rt, GetFont(), GetTextColor(), m_items[i].text,
                        CRect(rc.left + indent, rc.top, rc.right - indent, rc.bottom),
                        GetTextAlign() | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    }
    // Without a skin, a 1-pixel border runs across the bottom of the whole client area.
    if (!skin)
        rt->FillSolidRect(CRect(client.left, client.bottom - 1, client.right, client.bottom), C::kBorder);
}

}  // namespace SOUI
