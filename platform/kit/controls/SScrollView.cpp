/*
 * Keeps an inner SWindow (the view, created with msgTransparent set) and two SScrollBar children:
 * index 0 is horizontal and index 1 is vertical. UpdateChildrenPosition moves stray children onto
 * the view and measures the view against the client rect. It reserves bar strips on the sides
 * where the view overflows, then gives the bars their range, rect, visibility and position, and
 * PlaceView offsets the view by m_pos. The wheel, a bar's EVT_SCROLL and callers in code all reach
 * SetScrollPos. SetScrollPos clamps the position, syncs the bar, moves the view and fires
 * EventScroll from this window.
 */
#include "platform/kit/controls/ControlAttr.h"
#include "platform/kit/controls/SScrollView.h"

#include <algorithm>

#include <pugixml.hpp>

#include "platform/kit/SApplication.h"
#include "platform/kit/SEventArgs.h"
#include "platform/kit/controls/CScrollBarPart.h"
#include "platform/kit/controls/SScrollBar.h"

namespace SOUI {
namespace {

constexpr WPARAM kWheelShift = 0x0004;  // MK_SHIFT in the wheel message's key state

// Resolves one axis of viewSize: match-parent gives the port, wrap-content gives the measured
// content, anything else gives its own pixels at the scale. With "-2,-1", a 300x200 port and
// content of 280x900 give a 300x900 view.
int ViewExtent(const SLayoutSize& extent, int port, int content, int scale) {
    if (extent.IsMatchParent())
        return port;
    if (extent.IsWrapContent())
        return content;
    return extent.ToPixels(scale);
}

}  // namespace

SScrollView::SScrollView() {
    // The default is width = port, height = content. The view and both bars are inserted here,
    // before any other child, so AdoptStrayChildren can tell them from windows added later. The
    // bars start hidden and report their scrolls to OnBarScroll.
    m_viewExtent[0] = SLayoutSize{SLayoutSize::kMatchParent, LayoutUnit::Px};
    m_viewExtent[1] = SLayoutSize{SLayoutSize::kWrapContent, LayoutUnit::Px};
    m_view = SAutoRefPtr<SWindow>::Adopt(new SWindow());
    m_view->SetAttribute(L"msgTransparent", L"1");
    InsertChild(m_view.get());
    for (int i = 0; i < 2; ++i) {
        m_bars[i] = SAutoRefPtr<SScrollBar>::Adopt(new SScrollBar());
        m_bars[i]->SetVertical(i == 1);
        m_bars[i]->SetVisible(false, false);
        m_bars[i]->SubscribeEvent(EVT_SCROLL, Subscriber(&SScrollView::OnBarScroll, this));
        InsertChild(m_bars[i].get());
    }
}

SScrollView::~SScrollView() = default;

SScrollBar* SScrollView::GetScrollBar(bool vertical) const { return m_bars[vertical ? 1 : 0].get(); }

CPoint SScrollView::GetScrollPos() const { return m_pos; }

HRESULT SScrollView::SetViewLayoutAttr(const wchar_t* name, const std::wstring& value, bool loading) {
    // The view lays out the children; the window keeps the value too.
    const HRESULT hr = m_view->SetAttribute(name, value, loading);
    // An E_FAIL from the view stops here, so the window never keeps a value the view refused.
    return hr == E_FAIL ? hr : SWindow::OnAttribute(name, value, loading);
}

const SAttrTable<SScrollView>& SScrollView::GetAttributeTable() {
    using S = SScrollView;
    using V = const std::wstring&;
    static const SAttrTable<SScrollView> table{
        {L"viewsize",
         [](S& s, V v, bool) {
             // Takes exactly two comma parts; a negative part is allowed only as a special size.
             // Both parts are checked before either field is written, so a bad second part leaves
             // the old size in place.
             std::vector<std::wstring> parts = SplitTrimmed(v, L',');
             if (parts.size() != 2)
                 return E_FAIL;
             SLayoutSize extents[2];
             for (int i = 0; i < 2; ++i) {
                 std::optional<SLayoutSize> e = SLayoutSize::Parse(parts[i]);
                 if (!e || (e->value < 0 && !e->IsSpecial()))
                     return E_FAIL;
                 extents[i] = *e;
             }
             s.m_viewExtent[0] = extents[0];
             s.m_viewExtent[1] = extents[1];
             return S_OK;
         }},
        {L"sbskin",
         [](S& s, V v, bool loading) {
             // The name is kept here and also set as "skin" on both bars, which draw with it.
             if (ParseSkinAttr(v, s.m_sbSkin) == E_FAIL)
                 return E_FAIL;
             for (auto& bar : s.m_bars)
                 bar->SetAttribute(L"skin", v, loading);
             return S_OK;
         }},
        {L"sbwidth", [](S& s, V v, bool) { return ParseSizeAttr(v, s.m_sbWidth); }},
        {L"sbvisible",
         [](S& s, V v, bool) {
             s.m_sbVisible = ParseBool(v);
             return S_OK;
         }},
        {L"scrollstep", [](S& s, V v, bool) { return ParseSizeAttr(v, s.m_step); }},
        {L"layout", [](S& s, V v, bool loading) { return s.SetViewLayoutAttr(L"layout", v, loading); }},
        {L"gravity", [](S& s, V v, bool loading) { return s.SetViewLayoutAttr(L"gravity", v, loading); }},
        {L"interval", [](S& s, V v, bool loading) { return s.SetViewLayoutAttr(L"interval", v, loading); }},
    };
    return table;
}

HRESULT SScrollView::OnAttribute(const std::wstring& name, const std::wstring& value, bool loading) {
    HRESULT hr = E_FAIL;
    return GetAttributeTable().Apply(*this, name, value, loading, hr) ? hr : SWindow::OnAttribute(name, value, loading);
}

// The layout element's children are created on the view rather than on this window.
void SScrollView::OnInitFinished(pugi::xml_node node) { m_view->CreateChildren(node); }

void SScrollView::AdoptStrayChildren() {
    // Collected first and moved afterwards, so removing children does not disturb the index loop.
    // The reference pointers keep each window alive between RemoveChild and InsertChild.
    std::vector<SAutoRefPtr<SWindow>> strays;
    for (size_t i = 0; i < GetChildrenCount(); ++i) {
        SWindow* child = GetChild(i);
        if (child != m_view.get() && child != m_bars[0].get() && child != m_bars[1].get())
            strays.emplace_back(child);
    }
    for (auto& child : strays) {
        RemoveChild(child.get());
        m_view->InsertChild(child.get());
    }
}

CSize SScrollView::MeasureView(CSize port) {
    const bool wrapW = m_viewExtent[0].IsWrapContent(), wrapH = m_viewExtent[1].IsWrapContent();
    const int w = ViewExtent(m_viewExtent[0], port.cx, 0, GetScale());
    CSize content;
    // The view is measured only when an axis wraps its content. The width offered is the resolved
    // width, or unbounded when the width wraps too.
    if (wrapW || wrapH)
        content = m_view->GetDesiredSize(wrapW ? -1 : w, -1);
    return CSize(ViewExtent(m_viewExtent[0], port.cx, content.cx, GetScale()),
                 ViewExtent(m_viewExtent[1], port.cy, content.cy, GetScale()));
}

CSize SScrollView::GetDesiredSize(int wid, int hei) {
    const CRect pad = GetStylePadding();
    // Padding is taken off the offered width before the view measures; a negative width means
    // unbounded. Fixed viewSize axes replace the measured content, and an explicit non-special
    // layout width or height then replaces the total.
    const int inner = wid < 0 ? -1 : std::max(0, wid - pad.left - pad.right);
    CSize content = m_view->GetDesiredSize(inner, -1);
    if (!m_viewExtent[0].IsSpecial())
        content.cx = m_viewExtent[0].ToPixels(GetScale());
    if (!m_viewExtent[1].IsSpecial())
        content.cy = m_viewExtent[1].ToPixels(GetScale());
    CSize out(content.cx + pad.left + pad.right, content.cy + pad.top + pad.bottom);
    const SLayoutParam& lp = GetLayoutParam();
    if (lp.widthSet && !lp.width.IsSpecial())
        out.cx = lp.width.ToPixels(GetScale());
    if (lp.heightSet && !lp.height.IsSpecial())
        out.cy = lp.height.ToPixels(GetScale());
    return out;
}

void SScrollView::UpdateChildrenPosition() {
    AdoptStrayChildren();
    const CRect client = GetClientRect();
    const int sb = m_sbVisible ? m_sbWidth.ToPixels(GetScale()) : 0;
    CRect port = client;
    CSize view = MeasureView(port.Size());
    // Bar strips are reserved in order, remeasuring after each: a vertical strip when the view is
    // too tall, then a horizontal one when it is too wide. If the horizontal strip makes the view
    // too tall, a vertical strip is added after all. Example: client 200x100, 10-pixel bars, fixed
    // viewSize 210,100. No vertical bar is needed at first; a horizontal one is, so the port
    // becomes 200x90. The view no longer fits in height, the vertical bar is added, and the port
    // ends at 190x90.
    bool needV = view.cy > port.Height(), needH = false;
    // With sbVisible off, sb is 0: no strip is reserved and both bars stay hidden, but the ranges
    // and m_pos still let the wheel scroll.
    if (needV && sb) {
        port.right -= sb;
        view = MeasureView(port.Size());
    }
    needH = view.cx > port.Width();
    if (needH && sb) {
        port.bottom -= sb;
        view = MeasureView(port.Size());
        if (!needV && view.cy > port.Height()) {
            needV = true;
            port.right -= sb;
            view = MeasureView(port.Size());
        }
    }
    m_viewPort = port;
    m_viewSize = view;
    m_bars[1]->SetRange(view.cy, port.Height());
    m_bars[0]->SetRange(view.cx, port.Width());
    // Bars are placed along the port edges even while hidden, so they are in place when they
    // become visible.
    m_bars[1]->Move(CRect(port.right, client.top, client.right, port.bottom));
    m_bars[0]->Move(CRect(client.left, port.bottom, port.right, client.bottom));
    m_bars[1]->SetVisible(needV && sb > 0, false);
    m_bars[0]->SetVisible(needH && sb > 0, false);
    // The kept position is clamped again to the new range, so shrinking content or a growing
    // window never leaves the view scrolled past its end.
    m_pos.x = std::clamp(m_pos.x, 0, std::max(0, view.cx - port.Width()));
    m_pos.y = std::clamp(m_pos.y, 0, std::max(0, view.cy - port.Height()));
    m_bars[0]->SetPos(m_pos.x);
    m_bars[1]->SetPos(m_pos.y);
    PlaceView();
}

void SScrollView::PlaceView() {
    // The view sits at the port origin shifted back by the position: a port left of 0 with m_pos.x
    // 50 puts the view's left at -50.
    m_view->Move(CRect(CPoint(m_viewPort.left - m_pos.x, m_viewPort.top - m_pos.y), m_viewSize));
}

bool SScrollView::SetScrollPos(bool vertical, int pos) {
    // max is negative when the view fits, and std::max(0, max) then limits the range to 0..0. An
    // unchanged position returns false before any event; the bar's SetPos fires nothing, so no
    // event loop forms.
    const int max = vertical ? m_viewSize.cy - m_viewPort.Height() : m_viewSize.cx - m_viewPort.Width();
    pos = std::clamp(pos, 0, std::max(0, max));
    int& current = vertical ? m_pos.y : m_pos.x;
    if (pos == current)
        return false;
    current = pos;
    m_bars[vertical ? 1 : 0]->SetPos(pos);
    PlaceView();
    Invalidate();
    EventScroll e(this);
    e.vertical = vertical;
    e.pos = pos;
    FireEvent(e);
    return true;
}

// The code is ignored; every call is treated as a request for that position.
bool SScrollView::OnScroll(bool vertical, UINT code, int pos) { return SetScrollPos(vertical, pos); }

bool SScrollView::OnBarScroll(EventArgs* evt) {
    // The event comes from one of the bars subscribed in the constructor; the handler always
    // answers true.
    auto* e = static_cast<EventScroll*>(evt);
    SetScrollPos(e->vertical, e->pos);
    return true;
}

BOOL SScrollView::ProcessSwndMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (msg == WM_MOUSEWHEEL) {
        // The wheel scrolls vertically unless Shift is held or the view cannot scroll vertically;
        // then it scrolls horizontally. When the chosen direction cannot scroll, 0 is returned
        // without reaching SWindow.
        const bool canV = m_viewSize.cy > m_viewPort.Height(), canH = m_viewSize.cx > m_viewPort.Width();
        const bool vertical = canV && !(wParam & kWheelShift);
        if (!(vertical ? canV : canH))
            return 0;
        const int notches = CScrollBarPart::WheelNotches(wParam);
        const int step = m_step.ToPixels(GetScale());
        // A positive notch count moves toward the start: two notches at a 48-pixel step take 96
        // from the position.
        SetScrollPos(vertical, (vertical ? m_pos.y : m_pos.x) - notches * step);
        return 1;
    }
    return SWindow::ProcessSwndMessage(msg, wParam, lParam, result);
}

}  // namespace SOUI
