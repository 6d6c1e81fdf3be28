/*
 * Keeps one scroll bar's range and position and maps them to thumb pixels and back. SetRange and
 * SetPos clamp the position, and GetThumbRect sizes and places the thumb inside m_rect. The mouse
 * handlers turn presses and drags into SetPos calls through PosFromThumbStart. Draw paints from
 * the same thumb rectangle, so m_rect must be set before the thumb is hit-tested or drawn.
 */
#include "platform/kit/controls/CScrollBarPart.h"

#include <algorithm>
#include <cmath>

#include "platform/kit/SSkinScrollbar.h"
#include "platform/kit/controls/SControlColors.h"
#include "platform/kit/render/CRenderTarget.h"

namespace SOUI {
namespace {

int Length(const CRect& rc, bool vertical) { return vertical ? rc.Height() : rc.Width(); }
int Start(const CRect& rc, bool vertical) { return vertical ? rc.top : rc.left; }
int Along(CPoint pt, bool vertical) { return vertical ? pt.y : pt.x; }

}  // namespace

void CScrollBarPart::SetRange(int content, int page) {
    m_content = std::max(0, content);
    m_page = std::max(0, page);
    // Re-clamps the position so that shrinking content never leaves it past the new maximum.
    m_pos = std::clamp(m_pos, 0, GetMaxPos());
}

bool CScrollBarPart::SetPos(int pos) {
    pos = std::clamp(pos, 0, GetMaxPos());
    if (pos == m_pos)
        return false;
    m_pos = pos;
    return true;
}

CRect CScrollBarPart::GetThumbRect() const {
    if (!IsNeeded())
        return {};
    const int length = Length(m_rect, m_vertical);
    // The thumb is at least twice the bar's thickness, with 16 pixels as a floor, but never longer
    // than the bar itself.
    const int minThumb = std::min(length, std::max(16, (m_vertical ? m_rect.Width() : m_rect.Height()) * 2));
    // The proportional length: a 200-pixel bar showing page 100 of content 400 gives 50. The
    // int64_t keeps length times page from overflowing int, and IsNeeded guarantees a nonzero
    // m_content.
    const int thumb = std::max(minThumb, int(int64_t(length) * m_page / m_content));
    const int travel = length - thumb;
    // Scales the position over the free travel. With travel 150, position 150 of a maximum of 300
    // puts the thumb 75 pixels in.
    const int offset = GetMaxPos() > 0 ? int(std::lround(double(travel) * m_pos / GetMaxPos())) : 0;
    CRect rc = m_rect;
    if (m_vertical) {
        rc.top += offset;
        rc.bottom = rc.top + thumb;
    } else {
        rc.left += offset;
        rc.right = rc.left + thumb;
    }
    return rc;
}

int CScrollBarPart::PosFromThumbStart(int thumbStart) const {
    const CRect thumb = GetThumbRect();
    // Inverts GetThumbRect's offset: a thumb start 75 pixels in on 150 of travel gives 75*300/150
    // = 150. Out-of-range results are clamped later by SetPos.
    const int travel = Length(m_rect, m_vertical) - Length(thumb, m_vertical);
    if (travel <= 0)
        return 0;
    const int offset = thumbStart - Start(m_rect, m_vertical);
    return int(std::lround(double(offset) * GetMaxPos() / travel));
}

int CScrollBarPart::WheelNotches(WPARAM wParam) {
    constexpr int kWheelDelta = 120;
    // The wheel delta is the signed high word of wParam, at 120 units per notch.
    const int delta = static_cast<int16_t>((wParam >> 16) & 0xFFFF);
    const int notches = delta / kWheelDelta;
    // Integer division drops partial notches, so a delta of 60 divides to 0. It is counted as 1,
    // and -60 as -1.
    return notches != 0 ? notches : (delta > 0 ? 1 : delta < 0 ? -1 : 0);
}

bool CScrollBarPart::OnLButtonDown(CPoint pt) {
    if (!IsNeeded() || !m_rect.PtInRect(pt))
        return false;
    const CRect thumb = GetThumbRect();
    if (thumb.PtInRect(pt)) {
        m_dragging = true;
        // Remembers where in the thumb the press fell, so the drag keeps that point under the
        // pointer. The position has not moved yet, hence false.
        m_dragOffset = Along(pt, m_vertical) - Start(thumb, m_vertical);
        return false;
    }
    const bool before = Along(pt, m_vertical) < Start(thumb, m_vertical);
    return SetPos(m_pos + (before ? -m_page : m_page));
}

bool CScrollBarPart::OnMouseMove(CPoint pt) {
    if (!m_dragging)
        return false;
    return SetPos(PosFromThumbStart(Along(pt, m_vertical) - m_dragOffset));
}

void CScrollBarPart::Draw(CRenderTarget* rt, const SSkinScrollbar* skin, bool hot) const {
    if (!IsNeeded() || m_rect.IsRectEmpty())
        return;
    const CRect thumb = GetThumbRect();
    // The skin state index is 2 while dragging, 1 when hot, else 0.
    const int state = m_dragging ? 2 : hot ? 1 : 0;
    if (skin) {
        skin->DrawPart(rt, m_rect, SSkinScrollbar::PartRail, state, m_vertical);
        skin->DrawPart(rt, thumb, SSkinScrollbar::PartThumb, state, m_vertical);
        return;
    }
    // A slim thumb, inset from the bar's sides, on a rail that shows only while hot.
    const int across = m_vertical ? m_rect.Width() : m_rect.Height();
    const int inset = std::max(1, across / 4);
    CRect rail = m_rect;
    CRect body = thumb;
    if (m_vertical) {
        rail.DeflateRect(inset, 0);
        body.DeflateRect(inset, 1);
    } else {
        rail.DeflateRect(0, inset);
        body.DeflateRect(1, inset);
    }
    // The radius is half the rail's thickness, and the thumb body is inset by the same amount
    // across, so both have fully rounded ends.
    const int r = (m_vertical ? rail.Width() : rail.Height()) / 2;
    if (hot || m_dragging)
        rt->FillRoundRect(rail, CSize(r, r), ControlColors::kRail);
    rt->FillRoundRect(body, CSize(r, r), hot || m_dragging ? ControlColors::kThumbHover : ControlColors::kThumb);
}

}  // namespace SOUI
