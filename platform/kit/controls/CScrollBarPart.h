#pragma once

#include "platform/kit/render/CRect.h"
#include "platform/win/WinTypes.h"

namespace SOUI {

class CRenderTarget;
class SSkinScrollbar;

// One scroll bar drawn inside a control (the scroll view's two, the
// "scrollbar" control's one): the range, the position, the thumb's geometry,
// dragging and paging by the mouse, and painting with a scroll bar skin or
// as a slim rounded thumb on a light rail. Not a window: its owner forwards
// the mouse and paints it. UI thread only.
class CScrollBarPart {
public:
    explicit CScrollBarPart(bool vertical) : m_vertical(vertical) {}

    bool IsVertical() const { return m_vertical; }
    // content: the whole extent; page: the visible part (pixels or units).
    void SetRange(int content, int page);
    int GetContent() const { return m_content; }
    int GetPage() const { return m_page; }
    int GetMaxPos() const { return m_content > m_page ? m_content - m_page : 0; }
    // Whether there is anything to scroll.
    bool IsNeeded() const { return m_content > m_page && m_page > 0; }
    int GetPos() const { return m_pos; }
    // Clamps to [0, GetMaxPos()]; answers whether the position changed.
    bool SetPos(int pos);

    void SetRect(const CRect& rect) { m_rect = rect; }
    const CRect& GetRect() const { return m_rect; }
    CRect GetThumbRect() const;

    // Mouse in the owner's coordinates; each answers whether the position changed.
    // A press on the thumb starts a drag; on the rail it pages towards the point.
    bool OnLButtonDown(CPoint pt);
    bool OnMouseMove(CPoint pt);
    void OnLButtonUp() { m_dragging = false; }
    bool IsDragging() const { return m_dragging; }

    // The wheel notches of a WM_MOUSEWHEEL (positive: away from the user);
    // a partial notch counts as one.
    static int WheelNotches(WPARAM wParam);

    // hot: the pointer is over the bar (a darker thumb).
    void Draw(CRenderTarget* rt, const SSkinScrollbar* skin, bool hot) const;

private:
    int PosFromThumbStart(int thumbStart) const;

    bool m_vertical;
    int m_content = 0;
    int m_page = 0;
    int m_pos = 0;
    CRect m_rect;
    bool m_dragging = false;
    int m_dragOffset = 0;  // pixels from the thumb's start to the pointer
};

}  // namespace SOUI
