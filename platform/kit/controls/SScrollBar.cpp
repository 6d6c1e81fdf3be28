/*
 * Wraps a CScrollBarPart (m_bar) as a window of its own. Setters and attributes pass content, page
 * and position to the part, and the setters then repaint. Mouse messages go to the part after its
 * rect is refreshed from the client rect. Position changes made by the mouse are reported through
 * FireScroll as an EventScroll that carries the part's position and orientation. Painting fills
 * the background and lets the part draw itself; with autohide on, both steps are skipped while the
 * part reports nothing to scroll.
 */
#include "platform/kit/controls/SScrollBar.h"

#include "platform/kit/SEventArgs.h"
#include "platform/kit/SSkinScrollbar.h"
#include "platform/kit/render/CRenderTarget.h"

namespace SOUI {
namespace {

// Codes put in EventScroll::code: the first while the position follows the mouse, the second when
// the button is released after a drag.
constexpr int SB_THUMBTRACK = 5;
constexpr int SB_ENDSCROLL = 8;

}  // namespace

SScrollBar::SScrollBar() = default;

// Repaints every time, even when the part's range ends up unchanged.
void SScrollBar::SetRange(int content, int page) {
    m_bar.SetRange(content, page);
    Invalidate();
}

// Repaints only when the part reports a change, so setting the same position again costs no
// repaint; no event fires here.
bool SScrollBar::SetPos(int pos) {
    if (!m_bar.SetPos(pos))
        return false;
    Invalidate();
    return true;
}

void SScrollBar::SetVertical(bool vertical) {
    // The part takes its orientation only when it is built, so a fresh part is made and gets the
    // old content and page first, then the old position. Nothing else of the old part is copied;
    // its rect is set again before each message and each paint.
    CScrollBarPart bar(vertical);
    bar.SetRange(m_bar.GetContent(), m_bar.GetPage());
    bar.SetPos(m_bar.GetPos());
    m_bar = bar;
    Invalidate();
}

namespace {

// A count that is not negative, handed to `set`.
template <class Set>
HRESULT SetCountAttr(const std::wstring& value, Set set) {
    // Rejects text that is not a number, and negatives, with E_FAIL before calling set: "-3" fails
    // and leaves the bar untouched, "12" calls set(12).
    std::optional<int> n = ParseInt(value);
    if (!n || *n < 0)
        return E_FAIL;
    set(*n);
    return S_OK;
}

}  // namespace

const SAttrTable<SScrollBar>& SScrollBar::GetAttributeTable() {
    using S = SScrollBar;
    using V = const std::wstring&;
    // Built once on first use and shared by every instance. "max" and "page" each keep the other
    // half of the range from the part, so their order in the XML does not matter. Unlike SetRange,
    // these entries do not invalidate.
    static const SAttrTable<SScrollBar> table{
        {L"vertical",
         [](S& s, V v, bool) {
             s.SetVertical(ParseBool(v));
             return S_OK;
         }},
        {L"max",
         [](S& s, V v, bool) { return SetCountAttr(v, [&](int n) { s.m_bar.SetRange(n, s.m_bar.GetPage()); }); }},
        {L"page",
         [](S& s, V v, bool) { return SetCountAttr(v, [&](int n) { s.m_bar.SetRange(s.m_bar.GetContent(), n); }); }},
        {L"value", [](S& s, V v, bool) { return SetCountAttr(v, [&](int n) { s.m_bar.SetPos(n); }); }},
        {L"autohide",
         [](S& s, V v, bool) {
             s.m_autoHide = ParseBool(v);
             return S_OK;
         }},
    };
    return table;
}

HRESULT SScrollBar::OnAttribute(const std::wstring& name, const std::wstring& value, bool loading) {
    HRESULT hr = E_FAIL;
    // Apply answers whether the name is in the table and leaves the handler's result in hr;
    // unknown names go on to SWindow.
    return GetAttributeTable().Apply(*this, name, value, loading, hr) ? hr : SWindow::OnAttribute(name, value, loading);
}

void SScrollBar::FireScroll(int code) {
    EventScroll e(this);
    e.code = code;
    e.pos = m_bar.GetPos();
    e.vertical = m_bar.IsVertical();
    FireEvent(e);
}

BOOL SScrollBar::ProcessSwndMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    const CPoint pt(PointParamX(lParam), PointParamY(lParam));
    // Refreshed before every message so hit testing sees any move or resize since the last paint.
    m_bar.SetRect(GetClientRect());
    switch (msg) {
    case WM_LBUTTONDOWN:
        // Capture keeps move and up messages coming here while the pointer leaves the bar during a
        // drag.
        SetCapture();
        if (m_bar.OnLButtonDown(pt))
            FireScroll(SB_THUMBTRACK);
        Invalidate();
        return 1;
    case WM_MOUSEMOVE:
        if (m_bar.OnMouseMove(pt)) {
            Invalidate();
            FireScroll(SB_THUMBTRACK);
        }
        return 1;
    case WM_LBUTTONUP:
        // Asked before the part gets OnLButtonUp, so the drag state read here is the one from
        // during the drag.
        if (m_bar.IsDragging())
            FireScroll(SB_ENDSCROLL);
        m_bar.OnLButtonUp();
        ReleaseCapture();
        Invalidate();
        return 1;
    default:
        return SWindow::ProcessSwndMessage(msg, wParam, lParam, result);
    }
}

void SScrollBar::BeforePaint(CRenderTarget* rt) {
    // Fills the whole window rect in the background colour. Skipped when no colour is set, or when
    // autohide is on and there is nothing to scroll.
    if (!GetBkgndColor().IsNone() && (!m_autoHide || m_bar.IsNeeded()))
        rt->FillSolidRect(GetWindowRect(), GetBkgndColor());
}

void SScrollBar::OnPaint(CRenderTarget* rt) {
    if (m_autoHide && !m_bar.IsNeeded())
        return;
    m_bar.SetRect(GetClientRect());
    // The skin goes in as null when the window's skin is not a scroll bar skin; the hover flag
    // comes from the window state.
    m_bar.Draw(rt, dynamic_cast<const SSkinScrollbar*>(GetSkin()), (GetState() & WndState_Hover) != 0);
}

}  // namespace SOUI
