/*
 * Holds a vector of rows (text, optional icon frame, caller data) with one optional selection. The
 * rows are drawn at a fixed height under a built-in vertical scrollbar, m_bar, whose position is
 * in pixels. UpdateScrollBar sets the bar's range to the rows' total height and its page to the
 * client height. It runs after edits, before each message and before painting, so row geometry,
 * hit tests and scrolling always agree. User input goes through SelectByUser, which fires a
 * cancellable changing event and then a changed event. SetCurSel moves the selection without any
 * event.
 */
#include "platform/kit/controls/ControlAttr.h"
#include "platform/kit/controls/ItemSelection.h"
#include "platform/kit/controls/SListBox.h"

#include <algorithm>

#include <pugixml.hpp>

#include "platform/kit/SEventArgs.h"
#include "platform/kit/SSkinColorRect.h"
#include "platform/kit/SSkinScrollbar.h"
#include "platform/kit/controls/ControlPaint.h"
#include "platform/kit/controls/SControlColors.h"
#include "platform/kit/render/CRenderTarget.h"
#include "platform/win/UnicodeCodec.h"

namespace SOUI {

// The list takes keyboard focus so that the arrow, Home and End keys below reach it.
SListBox::SListBox() { SetAttribute(L"focusable", L"1"); }

int SListBox::AddString(const std::wstring& text, int icon, LPARAM data) {
    return InsertString(GetCount(), text, icon, data);
}

int SListBox::InsertString(int index, const std::wstring& text, int icon, LPARAM data) {
    if (index < 0 || index > GetCount())
        return -1;
    m_items.insert(m_items.begin() + index, Item{text, icon, data});
    // Rows shift at and after the insertion point, so the selected index is recomputed from the
    // old one.
    m_curSel = SelectionAfterInsert(m_curSel, index);
    UpdateScrollBar();
    Invalidate();
    return index;
}

bool SListBox::DeleteString(int index) {
    if (index < 0 || index >= GetCount())
        return false;
    m_items.erase(m_items.begin() + index);
    m_curSel = SelectionAfterErase(m_curSel, index);
    // Deleting renumbers the rows below, so the stored hover no longer names the same row.
    m_hover = -1;
    UpdateScrollBar();
    Invalidate();
    return true;
}

void SListBox::DeleteAll() {
    m_items.clear();
    m_curSel = m_hover = -1;
    UpdateScrollBar();
    Invalidate();
}

std::wstring SListBox::GetText(int index) const {
    return index >= 0 && index < GetCount() ? m_items[index].text : std::wstring();
}

bool SListBox::SetText(int index, const std::wstring& text) {
    if (index < 0 || index >= GetCount())
        return false;
    m_items[index].text = text;
    Invalidate();
    return true;
}

LPARAM SListBox::GetItemData(int index) const { return index >= 0 && index < GetCount() ? m_items[index].data : 0; }

bool SListBox::SetItemData(int index, LPARAM data) {
    if (index < 0 || index >= GetCount())
        return false;
    m_items[index].data = data;
    return true;
}

// The search starts after start, so -1 searches from row 0. It does not wrap around.
int SListBox::FindString(int start, const std::wstring& text) const {
    for (int i = std::max(0, start + 1); i < GetCount(); ++i)
        if (EqualNoCase(m_items[i].text, text))
            return i;
    return -1;
}

// Accepts -1 to clear the selection. It returns true even when nothing changed, and still scrolls
// the row into view.
bool SListBox::SetCurSel(int index) {
    if (index < -1 || index >= GetCount())
        return false;
    if (index != m_curSel) {
        m_curSel = index;
        Invalidate();
    }
    if (index >= 0)
        EnsureVisible(index);
    return true;
}

bool SListBox::SelectByUser(int index) {
    // Rejecting -1 here means a click below the last row, or a key on an empty list, selects
    // nothing and fires nothing.
    if (index < 0 || index >= GetCount() || index == m_curSel)
        return false;
    EventLBSelChanging changing(this);
    changing.oldSel = m_curSel;
    changing.newSel = index;
    FireEvent(changing);
    if (changing.cancel)
        return false;
    // The old selection is saved before SetCurSel overwrites it, so the changed event can report
    // it.
    const int old = m_curSel;
    SetCurSel(index);
    EventLBSelChanged changed(this);
    changed.oldSel = old;
    changed.newSel = index;
    FireEvent(changed);
    return true;
}

CRect SListBox::GetListRect() const {
    CRect rc = GetClientRect();
    // When the bar is shown, rows stop at its left edge instead of running under it.
    if (m_bar.IsNeeded())
        rc.right = m_bar.GetRect().left;
    return rc;
}

void SListBox::UpdateScrollBar() {
    const CRect client = GetClientRect();
    const int sb = m_sbWidth.ToPixels(GetScale());
    // For example, 50 rows of 20 pixels give a range of 1000 over a page of the client's height.
    m_bar.SetRange(GetCount() * GetItemHeight(), client.Height());
    m_bar.SetRect(CRect(client.right - sb, client.top, client.right, client.bottom));
}

// For example, with the bar at 45 and rows of 20 pixels, the top row is row 2, partly scrolled
// off.
int SListBox::GetTopIndex() const { return GetItemHeight() > 0 ? m_bar.GetPos() / GetItemHeight() : 0; }

void SListBox::EnsureVisible(int index) {
    UpdateScrollBar();
    const int h = GetItemHeight();
    const int top = index * h, page = GetClientRect().Height();
    // The list scrolls the least it can. For example, with rows of 20, a page of 100, and the bar
    // at 0, row 7 has its top at 140 and its bottom past 100, so the bar moves to 60 and the row
    // sits at the bottom.
    if (top < m_bar.GetPos())
        m_bar.SetPos(top);
    else if (top + h > m_bar.GetPos() + page)
        m_bar.SetPos(top + h - page);
    Invalidate();
}

// The index is not range-checked. The row's rectangle is offset by the scroll position, so rows
// above the view get negative tops.
CRect SListBox::GetItemRect(int index) const {
    const CRect list = GetListRect();
    const int top = list.top + index * GetItemHeight() - m_bar.GetPos();
    return CRect(list.left, top, list.right, top + GetItemHeight());
}

int SListBox::HitTest(CPoint pt) const {
    const CRect list = GetListRect();
    if (!list.PtInRect(pt) || GetItemHeight() <= 0)
        return -1;
    // The point is mapped back through the scroll offset. For example, 10 pixels below the list
    // top with the bar at 45 and rows of 20 gives 55 / 20, which is row 2.
    const int index = (pt.y - list.top + m_bar.GetPos()) / GetItemHeight();
    return index < GetCount() ? index : -1;
}

CSize SListBox::GetDesiredSize(int wid, int hei) {
    CSize size = SWindow::GetDesiredSize(wid, hei);
    const SLayoutParam& lp = GetLayoutParam();
    const CRect pad = GetStylePadding();
    if (!lp.heightSet || lp.height.IsSpecial())
        size.cy = GetCount() * GetItemHeight() + pad.top + pad.bottom;
    if (!lp.widthSet || lp.width.IsSpecial()) {
        int widest = 0;
        for (const Item& item : m_items)
            widest = std::max(widest, MeasureText(item.text, -1).cx);
        // The open width is the widest text, plus the text indent on both sides, plus padding.
        size.cx = widest + 2 * m_textIndent.ToPixels(GetScale()) + pad.left + pad.right;
    }
    return size;
}

const SAttrTable<SListBox>& SListBox::GetAttributeTable() {
    using L = SListBox;
    using V = const std::wstring&;
    static const SAttrTable<SListBox> table{
        {L"itemheight", [](L& l, V v, bool) { return ParseSizeAttr(v, l.m_itemHeight); }},
        {L"textindent", [](L& l, V v, bool) { return ParseSizeAttr(v, l.m_textIndent); }},
        {L"sbwidth", [](L& l, V v, bool) { return ParseSizeAttr(v, l.m_sbWidth); }},
        {L"itemskin", [](L& l, V v, bool) { return ParseSkinAttr(v, l.m_itemSkin); }},
        {L"iconskin", [](L& l, V v, bool) { return ParseSkinAttr(v, l.m_iconSkin); }},
        {L"sbskin", [](L& l, V v, bool) { return ParseSkinAttr(v, l.m_sbSkin); }},
        {L"coloritembkgnd", [](L& l, V v, bool) { return ParseColorAttr(v, l.m_colorItem); }},
        {L"coloritemhoverbkgnd", [](L& l, V v, bool) { return ParseColorAttr(v, l.m_colorItemHover); }},
        {L"coloritemselbkgnd", [](L& l, V v, bool) { return ParseColorAttr(v, l.m_colorItemSel); }},
        {L"colortextsel", [](L& l, V v, bool) { return ParseColorAttr(v, l.m_colorTextSel); }},
        {L"cursel",
         [](L& l, V v, bool) {
             std::optional<int> n = ParseInt(v);
             if (!n || *n < -1)
                 return E_FAIL;
             l.m_curSel = *n;
             return S_OK;
         }},
    };
    return table;
}

HRESULT SListBox::OnAttribute(const std::wstring& name, const std::wstring& value, bool loading) {
    HRESULT hr = E_FAIL;
    return GetAttributeTable().Apply(*this, name, value, loading, hr) ? hr : SWindow::OnAttribute(name, value, loading);
}

void SListBox::OnInitFinished(pugi::xml_node node) {
    // "curSel" names a row of the layout's list, read before the rows.
    const int layoutSel = m_curSel;
    for (pugi::xml_node item : node.child("items").children("item")) {
        AddString(platform::Utf8ToWide(item.attribute("text").value()), item.attribute("icon").as_int(-1),
                  static_cast<LPARAM>(item.attribute("data").as_llong(0)));
    }
    m_curSel = layoutSel < GetCount() ? layoutSel : -1;
}

BOOL SListBox::ProcessSwndMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    const CPoint pt(PointParamX(lParam), PointParamY(lParam));
    // The bar's geometry is refreshed for every message, so a resize since the last paint cannot
    // leave it stale.
    UpdateScrollBar();
    switch (msg) {
    case WM_LBUTTONDOWN:
        SetFocus();
        SetCapture();
        // A press on the visible bar goes only to the bar and never changes the selection.
        if (m_bar.IsNeeded() && m_bar.GetRect().PtInRect(pt)) {
            m_bar.OnLButtonDown(pt);
            Invalidate();
            return 1;
        }
        SelectByUser(HitTest(pt));
        return 1;
    case WM_MOUSEMOVE: {
        // While the thumb is dragged, moves go only to the bar, and the hover does not change.
        if (m_bar.IsDragging()) {
            if (m_bar.OnMouseMove(pt))
                Invalidate();
            return 1;
        }
        const int hover = HitTest(pt);
        const bool barHot = m_bar.IsNeeded() && m_bar.GetRect().PtInRect(pt);
        if (hover != m_hover || barHot != m_barHot) {
            m_hover = hover;
            m_barHot = barHot;
            Invalidate();
        }
        return 1;
    }
    case WM_LBUTTONUP:
        // Any thumb drag ends on release, wherever the pointer is.
        m_bar.OnLButtonUp();
        ReleaseCapture();
        Invalidate();
        return 1;
    case WM_LBUTTONDBLCLK: {
        const int hit = HitTest(pt);
        if (hit >= 0) {
            // The event fires only over a row and carries no index. Handlers read the selection,
            // which the preceding press has set.
            TypedEvent<EVT_LB_DBCLICK> e(this);
            FireEvent(e);
        }
        return 1;
    }
    case WM_MOUSELEAVE:
        m_hover = -1;
        m_barHot = false;
        Invalidate();
        return SWindow::ProcessSwndMessage(msg, wParam, lParam, result);
    case WM_MOUSEWHEEL: {
        // Returning 0 when there is nothing to scroll leaves the wheel unhandled.
        if (!m_bar.IsNeeded())
            return 0;
        const int notches = CScrollBarPart::WheelNotches(wParam);
        // Each notch moves three rows. The count is subtracted, so a positive count moves toward
        // the top.
        if (m_bar.SetPos(m_bar.GetPos() - notches * 3 * GetItemHeight()))
            Invalidate();
        return 1;
    }
    case WM_KEYDOWN: {
        int target = -1;
        switch (wParam) {
        case VK_UP:
            // With no selection, Up and Down both land on row 0. At either end the target equals
            // the selection, so SelectByUser rejects it and nothing fires.
            target = std::max(0, m_curSel - 1);
            break;
        case VK_DOWN:
            target = std::min(GetCount() - 1, m_curSel + 1);
            break;
        case VK_HOME:
            target = 0;
            break;
        case VK_END:
            target = GetCount() - 1;
            break;
        default:
            return 0;
        }
        SelectByUser(target);
        return 1;
    }
    default:
        return SWindow::ProcessSwndMessage(msg, wParam, lParam, result);
    }
}

void SListBox::DrawItem(CRenderTarget* rt, const CRect& rect, int index) {
    namespace C = ControlColors;
    const bool selected = index == m_curSel, hover = index == m_hover;
    if (SkinPtr skin = FindNamedSkin(m_itemSkin, GetScale())) {
        // Skin frames 0, 1 and 2 mean normal, hover and selected. Without a skin, the selected and
        // hover colours fall back to the theme's colours when none is set.
        skin->Draw(rt, rect, selected ? 2 : hover ? 1 : 0);
    } else {
        CColor bk = m_colorItem;
        if (selected)
            bk = m_colorItemSel.IsNone() ? C::kSelection : m_colorItemSel;
        else if (hover)
            bk = m_colorItemHover.IsNone() ? C::kFaceHover : m_colorItemHover;
        if (!bk.IsNone())
            rt->FillSolidRect(rect, bk);
    }
    CRect text = rect;
    text.left += m_textIndent.ToPixels(GetScale());
    const Item& item = m_items[index];
    // The icon frame index is clamped to the skin's last frame. The icon is centred vertically at
    // the indent, and the text starts half an indent after it.
    if (SkinPtr icons = FindNamedSkin(m_iconSkin, GetScale()); icons && item.icon >= 0) {
        const CSize size = icons->GetSkinSize();
        const CRect box(CPoint(text.left, rect.top + (rect.Height() - size.cy) / 2), size);
        icons->Draw(rt, box, std::min(item.icon, icons->GetStates() - 1));
        text.left = box.right + m_textIndent.ToPixels(GetScale()) / 2;
    }
    CColor color = GetTextColor();
    if (selected && !m_colorTextSel.IsNone())
        color = m_colorTextSel;
    // A disabled list greys all text, including the selected row's colour.
    if (IsDisabled(true))
        color = C::kTextDisabled;
    DrawControlText(rt, GetFont(), color, item.text, text,
                    DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
}

void SListBox::OnPaint(CRenderTarget* rt) {
    UpdateScrollBar();
    const CRect list = GetListRect();
    // The clip keeps partly scrolled rows from spilling over the bar or past the list's edges.
    rt->PushClipRect(list);
    const int h = GetItemHeight();
    // Painting starts at the first visible row and stops at the first row whose top is below the
    // list.
    for (int i = h > 0 ? m_bar.GetPos() / h : 0; i < GetCount(); ++i) {
        const CRect rc = GetItemRect(i);
        if (rc.top >= list.bottom)
            break;
        DrawItem(rt, rc, i);
    }
    rt->PopClip();
    SkinPtr sb = FindNamedSkin(m_sbSkin, GetScale());
    // The bar is drawn after the clip is popped. A skin that is not a scrollbar skin casts to
    // null.
    m_bar.Draw(rt, dynamic_cast<const SSkinScrollbar*>(sb.get()), m_barHot);
}

}  // namespace SOUI
