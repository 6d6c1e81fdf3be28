/*
 * Treats its STabPage children as the tabs and rebuilds that list from the child list on every
 * call, so a page's index is its place among the STabPage children. m_curSel names the shown page.
 * SetCurSel fires a cancellable changing event before switching and a changed event after, and
 * ShowOnly makes that page the only visible one. Tab rects are computed on each call from
 * tabheight, tabwidth, tabinterval and the titles; hit testing and painting share them. m_hover
 * tracks the tab under the pointer and drives leave and hover events.
 */
#include "platform/kit/controls/STabCtrl.h"

#include <algorithm>
#include <utility>

#include <pugixml.hpp>

#include "platform/kit/controls/ControlAttr.h"
#include "platform/kit/SApplication.h"
#include "platform/kit/SSkinColorRect.h"
#include "platform/kit/SEventArgs.h"
#include "platform/kit/controls/ControlPaint.h"
#include "platform/kit/controls/ItemSelection.h"
#include "platform/kit/controls/SControlColors.h"
#include "platform/kit/controls/STabPage.h"
#include "platform/kit/render/CRenderTarget.h"

namespace SOUI {

STabCtrl::STabCtrl() { SetAttribute(L"focusable", L"1"); }

std::vector<STabPage*> STabCtrl::Pages() const {
    // Non-page children are skipped, so they neither count nor shift indexes.
    std::vector<STabPage*> pages;
    for (size_t i = 0; i < GetChildrenCount(); ++i)
        if (auto* page = dynamic_cast<STabPage*>(GetChild(i)))
            pages.push_back(page);
    return pages;
}

int STabCtrl::GetItemCount() const { return static_cast<int>(Pages().size()); }

STabPage* STabCtrl::GetItem(int index) const {
    std::vector<STabPage*> pages = Pages();
    // An out-of-range index gives null.
    return index >= 0 && index < static_cast<int>(pages.size()) ? pages[index] : nullptr;
}

int STabCtrl::GetPageIndex(const std::wstring& pageName) const {
    std::vector<STabPage*> pages = Pages();
    // The first page with a matching name wins; -1 when none matches, which SetCurSel(name) then
    // rejects.
    for (size_t i = 0; i < pages.size(); ++i)
        if (pages[i]->GetName() == pageName)
            return static_cast<int>(i);
    return -1;
}

bool STabCtrl::SetCurSel(const std::wstring& pageName) { return SetCurSel(GetPageIndex(pageName)); }

bool STabCtrl::SetCurSel(int index) {
    if (index < 0 || index >= GetItemCount())
        return false;
    // Reselecting a page that is already shown succeeds without events. A current page that is
    // hidden goes through the full path and is shown again.
    if (index == m_curSel && GetItem(index)->IsVisible())
        return true;
    EventTabSelChanging changing(this);
    changing.oldSel = m_curSel;
    changing.newSel = index;
    // Subscribers can veto by setting cancel; nothing then changes and false is returned.
    FireEvent(changing);
    if (changing.cancel)
        return false;
    const int old = m_curSel;
    m_curSel = index;
    ShowOnly(index);
    Invalidate();
    EventTabSelChanged changed(this);
    changed.oldSel = old;
    changed.newSel = index;
    FireEvent(changed);
    return true;
}

void STabCtrl::ShowOnly(int index) {
    std::vector<STabPage*> pages = Pages();
    for (size_t i = 0; i < pages.size(); ++i)
        pages[i]->SetVisible(static_cast<int>(i) == index, true);
}

int STabCtrl::InsertItem(const std::wstring& xml, int index) {
    // The XML must produce an STabPage; anything else it created is destroyed and -1 is returned.
    // The new page starts out last.
    SWindow* created = CreateChildren(xml);
    auto* page = dynamic_cast<STabPage*>(created);
    if (!page) {
        if (created)
            DestroyChild(created);
        return -1;
    }
    const int count = GetItemCount();
    // To place it at index, each page from index to the old last one is removed and appended again
    // in order. Pages A B C with new D at 1: B, then C move behind D, giving A D B C. A negative
    // index, or one at or past the last slot, leaves the page at the end.
    if (index >= 0 && index < count - 1) {
        // Move the later pages behind the new one, keeping their order.
        std::vector<STabPage*> pages = Pages();
        for (int i = index; i < count - 1; ++i) {
            // The extra reference keeps the page alive while it is out of the child list.
            SAutoRefPtr<SWindow> keep(pages[i]);
            RemoveChild(pages[i]);
            InsertChild(pages[i]);
        }
        m_curSel = SelectionAfterInsert(m_curSel, index);
    } else {
        index = count - 1;
    }
    ShowOnly(std::clamp(m_curSel, 0, GetItemCount() - 1));
    if (m_curSel >= GetItemCount())
        m_curSel = 0;
    return index;
}

bool STabCtrl::RemoveItem(int index) {
    STabPage* page = GetItem(index);
    if (!page)
        return false;
    DestroyChild(page);
    m_hover = -1;  // the tabs moved under the pointer
    const int count = GetItemCount();
    // Removing a page before the selection shifts the selection down, so the same page stays
    // selected. Removing the selected page keeps its index, selecting the page that followed it,
    // or the new last page after clamping. With no pages left nothing is shown.
    if (index < m_curSel)
        --m_curSel;
    m_curSel = std::clamp(m_curSel, 0, std::max(0, count - 1));
    ShowOnly(count ? m_curSel : -1);
    Invalidate();
    return true;
}

namespace {

// A tab size that is not negative; the width may also fit its title.
HRESULT ParseTabSize(const std::wstring& value, SLayoutSize& target, bool allowWrap) {
    std::optional<SLayoutSize> s = SLayoutSize::Parse(value);
    // Negatives are rejected unless wrap-content is allowed; only tabwidth allows it, so a tab
    // fits its title.
    if (!s || (s->value < 0 && !(allowWrap && s->IsWrapContent())))
        return E_FAIL;
    target = *s;
    return S_OK;
}

}  // namespace

const SAttrTable<STabCtrl>& STabCtrl::GetAttributeTable() {
    using T = STabCtrl;
    using V = const std::wstring&;
    static const SAttrTable<STabCtrl> table{
        {L"cursel",
         [](T& t, V v, bool loading) {
             std::optional<int> n = ParseInt(v);
             if (!n || *n < 0)
                 return E_FAIL;
             // While loading, or before any page exists, the index is only stored; OnInitFinished
             // checks it later. Afterwards it goes through SetCurSel with its events and may be
             // refused.
             if (loading || t.GetItemCount() == 0)
                 t.m_curSel = *n;
             else if (!t.SetCurSel(*n))
                 return E_FAIL;
             return S_OK;
         }},
        {L"tabheight", [](T& t, V v, bool) { return ParseTabSize(v, t.m_tabHeight, false); }},
        {L"tabwidth", [](T& t, V v, bool) { return ParseTabSize(v, t.m_tabWidth, true); }},
        {L"tabinterval", [](T& t, V v, bool) { return ParseTabSize(v, t.m_tabInterval, false); }},
        {L"tabalign",
         [](T& t, V v, bool) {
             // Only "top" and "left" are accepted, in any case; "left" sets m_vertical, so the
             // tabs form a column beside the pages.
             if (EqualNoCase(v, L"top"))
                 t.m_vertical = false;
             else if (EqualNoCase(v, L"left"))
                 t.m_vertical = true;
             else
                 return E_FAIL;
             return S_OK;
         }},
        {L"tabskin", [](T& t, V v, bool) { return ParseSkinAttr(v, t.m_tabSkin); }},
        {L"colortextsel", [](T& t, V v, bool) { return ParseColorAttr(v, t.m_colorTextSel); }},
    };
    return table;
}

HRESULT STabCtrl::OnAttribute(const std::wstring& name, const std::wstring& value, bool loading) {
    HRESULT hr = E_FAIL;
    return GetAttributeTable().Apply(*this, name, value, loading, hr) ? hr : SWindow::OnAttribute(name, value, loading);
}

void STabCtrl::OnInitFinished(pugi::xml_node node) {
    SWindow::OnInitFinished(node);
    // With the pages created, a selection past the last page falls back to the first, and only the
    // selected page is shown.
    if (m_curSel >= GetItemCount())
        m_curSel = 0;
    ShowOnly(m_curSel);
}

int STabCtrl::TabExtent(int index) const {
    // Column tabs all take tabheight. Row tabs take a fixed tabwidth, or the title's text width
    // plus 32 scaled pixels of room.
    const int room = ScaleValue(32, GetScale());
    if (m_vertical)
        return m_tabHeight.ToPixels(GetScale());
    if (!m_tabWidth.IsSpecial())
        return m_tabWidth.ToPixels(GetScale());
    STabPage* page = GetItem(index);
    return page ? MeasureText(page->GetTitle(), -1).cx + room : 0;
}

CRect STabCtrl::GetItemRect(int index) const {
    const int count = GetItemCount();
    // A tab height of zero hides the strip: no tab gets a rect, so none can be hit or painted.
    if (index < 0 || index >= count || m_tabHeight.ToPixels(GetScale()) == 0)
        return {};
    const CRect client = GetClientRect();
    const int gap = m_tabInterval.ToPixels(GetScale());
    if (m_vertical) {
        // Column tabs run from the client's left edge to the page area and stack at equal steps.
        // Row tabs are laid left to right, each start adding up the earlier extents and gaps:
        // widths 60 and 80 with a gap of 4 put tab 2 at left + 148.
        const int width = GetPageRect().left - client.left;
        const int h = TabExtent(index);
        const int top = client.top + index * (h + gap);
        return CRect(client.left, top, client.left + width, top + h);
    }
    int left = client.left;
    for (int i = 0; i < index; ++i)
        left += TabExtent(i) + gap;
    return CRect(left, client.top, left + TabExtent(index), client.top + m_tabHeight.ToPixels(GetScale()));
}

CRect STabCtrl::GetPageRect() const {
    CRect rc = GetClientRect();
    const int tabHeight = m_tabHeight.ToPixels(GetScale());
    if (tabHeight == 0)
        return rc;
    if (!m_vertical) {
        // The pages start below the strip, clamped so the rect never inverts on a short window.
        rc.top = std::min(rc.bottom, rc.top + tabHeight);
        return rc;
    }
    int width = 0;
    // A column is as wide as the fixed tabwidth, or the widest title plus the same 32-pixel room
    // TabExtent adds.
    if (!m_tabWidth.IsSpecial()) {
        width = m_tabWidth.ToPixels(GetScale());
    } else {
        for (STabPage* page : Pages())
            width = std::max(width, MeasureText(page->GetTitle(), -1).cx);
        width += ScaleValue(32, GetScale());
    }
    rc.left = std::min(rc.right, rc.left + width);
    return rc;
}

void STabCtrl::UpdateChildrenPosition() {
    // Every page gets the same rect; visibility decides which one shows.
    const CRect pageRect = GetPageRect();
    for (STabPage* page : Pages())
        page->Move(pageRect);
}

int STabCtrl::HitTab(CPoint pt) const {
    for (int i = 0; i < GetItemCount(); ++i)
        if (GetItemRect(i).PtInRect(pt))
            return i;
    return -1;
}

void STabCtrl::SetHover(int index) {
    if (index == m_hover)
        return;
    SAutoRefPtr<SWindow> keep(this);  // a subscriber may remove the control
    // m_hover changes before the events, so subscribers see the new state. The hover event fires
    // only if no leave subscriber has changed m_hover meanwhile.
    const int old = std::exchange(m_hover, index);
    Invalidate();
    if (old >= 0) {
        EventTabItemLeave leave(this);
        leave.iLeave = old;
        FireEvent(leave);
    }
    if (index >= 0 && index == m_hover) {
        EventTabItemHover hover(this);
        hover.iHover = index;
        FireEvent(hover);
    }
}

BOOL STabCtrl::ProcessSwndMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    const CPoint pt(PointParamX(lParam), PointParamY(lParam));
    switch (msg) {
    case WM_LBUTTONDOWN: {
        // Any press focuses the control, and a press on a tab selects it; presses elsewhere are
        // consumed as well.
        SetFocus();
        const int hit = HitTab(pt);
        if (hit >= 0)
            SetCurSel(hit);
        return 1;
    }
    case WM_LBUTTONUP:
        return 1;
    case WM_MOUSEMOVE:
    case WM_MOUSEHOVER:
        SetHover(HitTab(pt));
        // Moves are consumed here; hover messages also go on to SWindow.
        return msg == WM_MOUSEMOVE ? 1 : SWindow::ProcessSwndMessage(msg, wParam, lParam, result);
    case WM_MOUSELEAVE:
        SetHover(-1);
        return SWindow::ProcessSwndMessage(msg, wParam, lParam, result);
    case WM_KEYDOWN: {
        // Arrows follow the strip's direction and stop at the ends without wrapping.
        const UINT back = m_vertical ? VK_UP : VK_LEFT, forward = m_vertical ? VK_DOWN : VK_RIGHT;
        if (wParam == back && m_curSel > 0)
            return SetCurSel(m_curSel - 1), 1;
        if (wParam == forward && m_curSel + 1 < GetItemCount())
            return SetCurSel(m_curSel + 1), 1;
        return 0;
    }
    default:
        return SWindow::ProcessSwndMessage(msg, wParam, lParam, result);
    }
}

void STabCtrl::OnPaint(CRenderTarget* rt) {
    namespace C = ControlColors;
    const int count = GetItemCount();
    if (count == 0 || m_tabHeight.ToPixels(GetScale()) == 0)
        return;
    const CRect client = GetClientRect();
    const CRect pages = GetPageRect();
    // A one-pixel rail line separates the tabs from the pages along the strip's inner edge.
    if (m_vertical)
        rt->FillSolidRect(CRect(pages.left - 1, client.top, pages.left, client.bottom), C::kRail);
    else
        rt->FillSolidRect(CRect(client.left, pages.top - 1, client.right, pages.top), C::kRail);
    SApplication* app = SApplication::getSingletonPtr();
    // The skin is looked up on each paint and drawn with state 2 for the selected tab, 1 for the
    // hovered one and 0 otherwise.
    SkinPtr skin = app && !m_tabSkin.empty() ? app->GetSkinPool().GetSkin(m_tabSkin, GetScale()) : SkinPtr();
    const int bar = std::max(2, ScaleValue(2, GetScale()));
    for (int i = 0; i < count; ++i) {
        const CRect rc = GetItemRect(i);
        const bool selected = i == m_curSel, hover = i == m_hover;
        if (skin) {
            skin->Draw(rt, rc, selected ? 2 : hover ? 1 : 0);
        } else {
            if (hover && !selected)
                rt->FillRoundRect(rc, CSize(4, 4), C::kFaceHover);
            if (selected) {
                // The selection mark is a bar at least 2 pixels thick, on a column tab's left edge
                // or along a row tab's bottom.
                const CRect mark = m_vertical ? CRect(rc.left, rc.top + 4, rc.left + bar, rc.bottom - 4)
                                              : CRect(rc.left + 8, rc.bottom - bar, rc.right - 8, rc.bottom);
                rt->FillRoundRect(mark, CSize(bar / 2, bar / 2), C::kAccent);
            }
        }
        CColor color = GetTextColor();
        // Selected titles use colortextsel when it is set; otherwise they take the accent colour
        // without a skin and the normal text colour with one. A disabled control overrides both.
        if (selected)
            color = m_colorTextSel.IsNone() ? (skin ? color : C::kAccent) : m_colorTextSel;
        if (IsDisabled(true))
            color = C::kTextDisabled;
        DrawControlText(rt, GetFont(), color, GetItem(i)->GetTitle(), rc,
                        DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
    }
}

}  // namespace SOUI
