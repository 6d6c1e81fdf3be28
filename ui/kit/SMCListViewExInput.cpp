// The multi-column list's input: the messages it takes itself, what it hands
// on to its rows, its scroll bars' mouse, and the gestures (a rubber band, a
// dragged row).
#include "ui/kit/SMCListViewEx.h"

#include <algorithm>

#include "platform/kit/SEventArgs.h"
#include "platform/kit/controls/SHeaderCtrl.h"
#include "platform/kit/controls/SItemPanel.h"
#include "platform/win/WinMessages.h"
#include "ui/kit/SMcItemPanel.h"

namespace SOUI {
namespace {

// The scroll code OnScroll receives while a bar's thumb is being dragged.
constexpr UINT kSbThumbTrack = 5;

// Relies on the mouse messages being numbered contiguously from WM_MOUSEMOVE to WM_MOUSEHWHEEL.
bool IsMouseMessage(UINT msg) { return msg >= WM_MOUSEMOVE && msg <= WM_MOUSEHWHEEL; }

bool IsButtonDown(UINT msg) { return msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN || msg == WM_MBUTTONDOWN; }

// Keys (key-down aside) and the input method's messages, which the current row takes.
bool IsRowKeyMessage(UINT msg) {
    constexpr UINT kImeRequest = 0x0288;
    // The key range starts strictly after WM_KEYDOWN, so key-down itself stays with OnKeyDown.
    return (msg > WM_KEYDOWN && msg <= 0x0109) || (msg >= WM_IME_STARTCOMPOSITION && msg <= WM_IME_COMPOSITION) ||
           msg == WM_IME_CHAR || msg == kImeRequest;
}

CRect Normalized(CPoint a, CPoint b) {
    // Gives the same rectangle whichever way the band is dragged: start (50,80) with current
    // (20,30) gives (20,30,50,80).
    return CRect(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
}

// Exactly the modifier with the left button, or the modifier alone.
bool OnlyModifier(WPARAM keys, WPARAM modifier) {
    // Only the buttons, Shift and Ctrl are compared. Shift with the left button matches MK_SHIFT,
    // but Shift+Ctrl with the left button matches neither modifier, and the plain-press branch
    // skips it too.
    const WPARAM held = keys & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON | MK_SHIFT | MK_CONTROL);
    return held == (modifier | MK_LBUTTON) || held == modifier;
}

}  // namespace

// ---- messages ----

BOOL SMCListViewEx::ProcessSwndMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    // The wheels are left out here and handled in the switch. Without an adapter, even the mouse
    // goes to SWindow.
    if (IsMouseMessage(msg) && msg != WM_MOUSEWHEEL && msg != WM_MOUSEHWHEEL) {
        if (!m_adapter)
            return SWindow::ProcessSwndMessage(msg, wParam, lParam, result);
        OnMouse(msg, wParam, lParam);
        return 1;
    }
    switch (msg) {
    case WM_MOUSEWHEEL: {
        // The current row under the pointer gets the wheel first; only what it leaves scrolls the
        // list.
        if (ForwardWheelToRow(wParam, lParam))
            return 1;
        const int notches = CScrollBarPart::WheelNotches(wParam);
        // Shift turns the wheel horizontal only while the horizontal bar is shown; otherwise the
        // vertical bar scrolls.
        const bool vertical = !(wParam & MK_SHIFT) || !m_barShown[0];
        const int old = Bar(vertical).GetPos();
        // One notch at a scrollSpeed of 100 px asks ScrollBy for -100. The wheel counts as handled
        // only if the position moved, so at either end it is reported unhandled.
        return ScrollBy(vertical, -notches * m_scrollSpeed.ToPixels(SWindow::GetScale())) != old;
    }
    case WM_MOUSELEAVE:
        SWindow::ProcessSwndMessage(msg, wParam, lParam, result);
        // The pointer has left the list, so the hovered panel and its inner window get their leave
        // messages.
        UpdateHoverPanel(nullptr, 0, CPoint());
        return 1;
    case WM_KEYDOWN:
        return OnKeyDown(wParam, lParam);
    case WM_SETFOCUS:
        SWindow::ProcessSwndMessage(msg, wParam, lParam, result);
        // After the base handling, the remembered window of the current row regains its focus.
        RestorePanelFocus();
        return 1;
    case WM_KILLFOCUS:
        SWindow::ProcessSwndMessage(msg, wParam, lParam, result);
        EndGestures();
        // wParam is the window gaining the focus; it is passed on as the next window to the row's
        // window that loses the keys. Gestures end first so no band or drag survives the focus
        // loss.
        StorePanelFocus(static_cast<SWND>(wParam));
        return 1;
    case UM_CONTROL_TIMER:
        if (wParam != kAutoScrollTimer)
            return SWindow::ProcessSwndMessage(msg, wParam, lParam, result);
        // Each 10 ms tick scrolls one line toward where the pointer left the rows. With neither
        // flag set, the tick does nothing but the timer keeps running.
        if (m_cursorBelow)
            ScrollBy(true, m_locator ? m_locator->GetScrollLineSize() : 0);
        else if (m_cursorAbove)
            ScrollBy(true, m_locator ? -m_locator->GetScrollLineSize() : 0);
        return 1;
    default:
        if (IsRowKeyMessage(msg))
            if (SWindow* row = RowKeyReceiver()) {
                BOOL handled = 0;
                result = row->SSendMessage(msg, wParam, lParam, &handled);
                // The row's own result and its handled flag are answered, so keys the row ignores
                // are reported unhandled.
                return handled;
            }
        return SWindow::ProcessSwndMessage(msg, wParam, lParam, result);
    }
}

SWindow* SMCListViewEx::RowKeyReceiver() const {
    SItemPanel* panel = GetRowPanel(m_curRow);
    if (!panel)
        return nullptr;
    SWindow* focus = FromSwnd(m_panelFocus);
    // The remembered focus counts only while it sits in the current row's panel; otherwise the
    // panel itself takes the message.
    return focus && PanelOf(focus) == panel ? focus : panel;
}

bool SMCListViewEx::ForwardWheelToRow(WPARAM wParam, LPARAM lParam) {
    SItemPanel* panel = GetRowPanel(m_curRow);
    const CPoint pt(PointParamX(lParam), PointParamY(lParam));
    if (!panel || !panel->GetWindowRect().PtInRect(pt))
        return false;
    SWindow* hit = panel->HitTest(pt);
    // Walks from the window under the pointer up through its parents, ending with the panel, and
    // stops at the first one that handles the wheel. The reference pointer keeps each window alive
    // during its send.
    for (SAutoRefPtr<SWindow> w(hit ? hit : panel); w; w = w.get() == panel ? nullptr : w->GetParent()) {
        BOOL handled = 0;
        w->SSendMessage(WM_MOUSEWHEEL, wParam, lParam, &handled);
        if (handled)
            return true;
    }
    return false;
}

void SMCListViewEx::SetPanelFocus(SWND swnd) {
    if (swnd == m_panelFocus)
        return;
    SAutoRefPtr<SWindow> old(FromSwnd(m_panelFocus));
    m_panelFocus = swnd;
    // While the list lacks the focus, the window is only remembered, and no focus messages are
    // sent.
    if (!SWindow::IsFocused())
        return;
    if (old)
        old->SSendMessage(WM_KILLFOCUS, swnd);
    if (SWindow* now = FromSwnd(swnd))
        now->SSendMessage(WM_SETFOCUS);
}

void SMCListViewEx::StorePanelFocus(SWND next) {
    // The row's window stays remembered; only the keys leave it.
    if (SWindow* focus = FromSwnd(m_panelFocus))
        focus->SSendMessage(WM_KILLFOCUS, next);
}

void SMCListViewEx::RestorePanelFocus() {
    SWindow* focus = FromSwnd(m_panelFocus);
    if (!focus)
        return;
    // A hidden window, or one outside the current row, is dropped rather than given the focus.
    if (!focus->IsVisible(true) || PanelOf(focus) != GetRowPanel(m_curRow)) {
        m_panelFocus = 0;  // its row is no longer the current one
        return;
    }
    focus->SSendMessage(WM_SETFOCUS);
}

BOOL SMCListViewEx::OnKeyDown(WPARAM key, LPARAM lParam) {
    if (!m_adapter)
        return 0;
    // With wantTab, the row sees the key first, and only a key it leaves falls through to the
    // list's navigation.
    if (m_wantTab)
        if (SWindow* row = RowKeyReceiver()) {
            BOOL handled = 0;
            row->SSendMessage(WM_KEYDOWN, key, lParam, &handled);
            if (handled)
                return 1;
        }
    if (key == VK_ESCAPE || key == VK_RETURN) {
        // With no owner, Enter and Escape are reported unhandled, so the list's host sees them.
        if (!m_owner)
            return 0;
        ::SendMessageW(m_owner, WM_KEYDOWN, key, lParam);
        return 1;
    }
    constexpr UINT kPageUp = 0x21, kPageDown = 0x22, kEnd = 0x23, kHome = 0x24;
    const int count = RowCount();
    int target = -1;
    if (key == VK_DOWN) {
        // Down on the last row (m_curRow == count - 1) picks no target but still counts as
        // handled. With m_curRow at -1 and rows present, Down picks row 0.
        if (m_curRow < count - 1)
            target = m_curRow + 1;
    } else if (key == VK_UP) {
        if (m_curRow > 0)
            target = m_curRow - 1;
    } else if (key == kPageUp || key == kPageDown || key == kEnd || key == kHome) {
        // Page keys scroll by one page of the vertical bar; Home and End jump to position 0 or the
        // maximum. The target is then the first or last row in m_visible.
        const int page = Bar(true).GetPage();
        if (key == kPageUp)
            ScrollBy(true, -page);
        else if (key == kPageDown)
            ScrollBy(true, page);
        else
            SetScrollPosition(true, key == kEnd ? Bar(true).GetMaxPos() : 0);
        if (!m_visible.empty())
            target =
                (key == kPageUp || key == kHome) ? m_firstRow : m_firstRow + static_cast<int>(m_visible.size()) - 1;
    } else {
        return 0;
    }
    if (target >= 0) {
        ScrollRowIntoView(target);
        SetSel(target, 1);
    }
    return 1;
}

bool SMCListViewEx::OnBarMouse(UINT msg, CPoint pt) {
    if (msg == WM_LBUTTONDOWN) {
        // The vertical bar is tested before the horizontal one.
        for (int axis = 1; axis >= 0; --axis) {
            if (!m_barShown[axis] || !m_bars[axis].GetRect().PtInRect(pt))
                continue;
            const int old = m_bars[axis].GetPos();
            m_bars[axis].OnLButtonDown(pt);
            const int now = m_bars[axis].GetPos();
            // The bar's own position is put back so that SetScrollPosition moves the bar and the
            // rows together.
            m_bars[axis].SetPos(old);
            SetScrollPosition(axis == 1, now);
            m_barDrag = axis;
            SetCapture();
            return true;
        }
        return false;
    }
    // While a bar is being dragged, every mouse message is taken here.
    if (m_barDrag < 0)
        return false;
    if (msg == WM_MOUSEMOVE) {
        const int old = m_bars[m_barDrag].GetPos();
        m_bars[m_barDrag].OnMouseMove(pt);
        const int now = m_bars[m_barDrag].GetPos();
        m_bars[m_barDrag].SetPos(old);
        // Thumb moves go through OnScroll as thumb-track, the same path an external scroll message
        // takes.
        OnScroll(m_barDrag == 1, kSbThumbTrack, now);
    } else if (msg == WM_LBUTTONUP) {
        m_bars[m_barDrag].OnLButtonUp();
        m_barDrag = -1;
        ReleaseCapture();
    }
    return true;
}

SItemPanel* SMCListViewEx::PanelOf(SWindow* window) const {
    if (!window)
        return nullptr;
    // Only visible rows are searched, so a window of an idle panel yields null.
    SWindow* root = window->GetRoot();
    for (const VisibleRow& v : m_visible)
        if (v.panel.get() == root)
            return v.panel.get();
    return nullptr;
}

void SMCListViewEx::UpdateHoverPanel(SItemPanel* panel, WPARAM wParam, CPoint pt) {
    if (panel == m_hoverPanel)
        return;
    if (SItemPanel* old = m_hoverPanel) {
        // The inner hovered window leaves before its panel, and it is skipped when it is the panel
        // itself so the panel does not get two leave messages.
        if (SWindow* inner = FromSwnd(m_innerHover); inner && inner != old)
            inner->SSendMessage(WM_MOUSELEAVE);
        m_innerHover = 0;
        old->SSendMessage(WM_MOUSELEAVE);
        old->Invalidate();
    }
    m_hoverPanel = panel;
    if (panel) {
        panel->SSendMessage(WM_MOUSEHOVER, wParam, MakePointParam(pt.x, pt.y));
        panel->Invalidate();
    }
}

void SMCListViewEx::ForwardToPanel(SItemPanel* panel, UINT msg, WPARAM wParam, LPARAM lParam) {
    const CPoint pt(PointParamX(lParam), PointParamY(lParam));
    SAutoRefPtr<SWindow> target(FromSwnd(m_innerCapture));
    // A capture held inside this panel wins; otherwise the hit-tested window, or the panel itself,
    // receives the message.
    if (!target || PanelOf(target.get()) != panel) {
        SWindow* hit = panel->HitTest(pt);
        target = hit ? hit : panel;
    }
    // Inner hover changes only on moves and button presses, so a button-up never moves the hover.
    if (msg == WM_MOUSEMOVE || IsButtonDown(msg)) {
        const SWND now = target->GetSwnd();
        if (now != m_innerHover) {
            SAutoRefPtr<SWindow> old(FromSwnd(m_innerHover));
            m_innerHover = now;
            if (old && old.get() != panel)
                old->SSendMessage(WM_MOUSELEAVE);
            if (target.get() != panel)
                target->SSendMessage(WM_MOUSEHOVER, wParam, lParam);
        }
    }
    // Remembered so that only a release on the panel that got the press can become a row click.
    if (msg == WM_LBUTTONDOWN)
        m_pressPanel = panel;
    target->SSendMessage(msg, wParam, lParam);
    // A click on a window inside the row (not taken as the panel's own) is a click on the row too.
    if (msg == WM_LBUTTONUP && std::exchange(m_pressPanel, nullptr) == panel && target.get() != panel &&
        panel->GetWindowRect().PtInRect(pt) && !panel->IsDestroyed()) {
        // Fired after the release was delivered, and only if the panel was not destroyed while
        // handling it.
        EventItemPanelClick e(panel);
        panel->FireEvent(e);
    }
}

void SMCListViewEx::OnMouse(UINT msg, WPARAM wParam, LPARAM lParam) {
    const CPoint pt(PointParamX(lParam), PointParamY(lParam));
    m_lastMouse = pt;
    // A bar under the pointer, or a bar being dragged, takes the message before the rows.
    if (OnBarMouse(msg, pt))
        return;
    if (msg == WM_LBUTTONDOWN) {
        m_leftDown = true;
        SetFocus();
    }
    // Gestures see the move before hover and forwarding, and they run while the left button is
    // held.
    if (msg == WM_MOUSEMOVE && (m_leftDown || (wParam & MK_LBUTTON)))
        OnMouseMoveGestures(wParam, pt, RowAtPoint(pt));
    SAutoRefPtr<SItemPanel> row(RowAtPoint(pt));
    const int index = row ? row->GetItemIndex() : -1;
    if (msg == WM_LBUTTONDOWN && OnlyModifier(wParam, MK_SHIFT)) {
        if (row) {
            m_pressSelectedMs = Now();
            m_adapter->SelectRange(index);
            m_adapter->OnSelectChanged();
        }
        return;
    }
    if (msg == WM_LBUTTONDOWN && OnlyModifier(wParam, MK_CONTROL)) {
        if (row) {
            m_pressSelectedMs = Now();
            m_adapter->ToggleSelect(index);
            // The panel's check state follows the adapter: the first argument is added and the
            // second removed.
            row->ModifyState(m_adapter->IsSelected(index) ? WndState_Check : 0,
                             m_adapter->IsSelected(index) ? 0 : WndState_Check);
            m_adapter->OnSelectChanged();
        }
        return;
    }
    if (msg == WM_LBUTTONDOWN && (wParam & (MK_SHIFT | MK_CONTROL)) == 0) {
        // With canSwap on, a plain press on a selected row only starts the drag timer. Any other
        // plain press starts a band; on empty space, BeginSelect gets -1.
        if (row && m_adapter->IsSelected(index) && m_canSwap) {
            m_dragMove = m_dragMoved = false;
            m_pressSelectedMs = Now();
        } else {
            if (row)
                SetSel(-1, 1);
            m_bandStart = m_bandCurrent = pt;
            m_bandActive = true;
            m_adapter->BeginSelect(index);
            if (row)
                m_pressUnselectedMs = Now();
        }
        // Every plain press captures the mouse until the button-up releases it in
        // OnLButtonUpGestures.
        SetCapture();
    }
    UpdateHoverPanel(row.get(), wParam, pt);
    // A panel holding the capture keeps receiving messages even when the pointer is outside it.
    // During a row drag nothing is forwarded.
    SItemPanel* receiver = m_capturePanel ? m_capturePanel : m_hoverPanel;
    if (receiver && !m_dragMove)
        ForwardToPanel(receiver, msg, wParam, lParam);
    else if (!m_hoverPanel && IsButtonDown(msg) && msg != WM_LBUTTONDOWN)
        SetSel(-1, 1);
    if (msg == WM_LBUTTONUP)
        OnLButtonUpGestures(wParam, pt, RowAtPoint(pt));
}

void SMCListViewEx::OnMouseMoveGestures(WPARAM wParam, CPoint pt, SItemPanel* row) {
    const int64_t now = Now();
    // Example: a press at 1000 ms and a move at 1150 ms gives 150 > 100, so the drag begins.
    if (m_pressSelectedMs && now - *m_pressSelectedMs > kDragDelayMs && m_canSwap)
        m_dragMove = true;
    if (m_pressUnselectedMs && now - *m_pressUnselectedMs > kDragDelayMs && row)
        m_adapter->OnDragHover(row->GetItemIndex());
    if (m_bandActive) {
        m_cursorAbove = m_cursorBelow = false;
        InvalidateBand();
        m_bandCurrent = pt;
        InvalidateBand();
        if (row) {
            m_adapter->SelectTo(row->GetItemIndex());
        } else {
            // The probe at the band's starting x still selects when the pointer has moved sideways
            // off the rows.
            if (SItemPanel* probe = RowAtPoint(CPoint(m_bandStart.x, pt.y)))
                m_adapter->SelectTo(probe->GetItemIndex());
            const CRect rows = GetListRect();
            if (pt.y < rows.top)
                m_cursorAbove = true;
            else if (pt.y > rows.bottom)
                m_cursorBelow = true;
        }
        // The auto-scroll timer starts once per band, on its first move.
        if (!m_autoScroll) {
            SetTimer(kAutoScrollTimer, kAutoScrollMs);
            m_autoScroll = true;
        }
    } else if (m_dragMove) {
        m_dragMoved = true;
        if (row) {
            const CRect rc = row->GetWindowRect();
            // For a row with top 100 and height 30, a pointer above y 115 drops before the row;
            // otherwise it drops after it.
            m_dropAbove = pt.y < rc.top + rc.Height() / 2;
            row->Invalidate();
            const CRect client = GetViewClient();
            // A row reaching the bottom of the client area, or the header's lower edge, scrolls
            // the list one line toward it.
            if (rc.bottom >= client.bottom)
                ScrollBy(true, m_locator->GetScrollLineSize());
            else if (rc.top <= client.top + GetHeaderHeight())
                ScrollBy(true, -m_locator->GetScrollLineSize());
        }
        Invalidate();
    }
}

void SMCListViewEx::OnLButtonUpGestures(WPARAM wParam, CPoint pt, SItemPanel* row) {
    m_leftDown = false;
    m_pressUnselectedMs.reset();
    if ((wParam & (MK_SHIFT | MK_CONTROL)) == 0)
        m_pressSelectedMs.reset();
    if (m_dragMove) {
        // A release on a row with no move in between replays that press and release to the row as
        // an ordinary click.
        if (!m_dragMoved && row) {
            // Held without moving: the press was a click on the row.
            m_dragMove = false;
            ForwardToPanel(row, WM_LBUTTONDOWN, MK_LBUTTON, MakePointParam(pt.x, pt.y));
            ForwardToPanel(row, WM_LBUTTONUP, 0, MakePointParam(pt.x, pt.y));
        }
        // Dropping below row 4 gives 5. A release outside the rows passes -1.
        const int target = row ? (m_dropAbove ? row->GetItemIndex() : row->GetItemIndex() + 1) : -1;
        m_dragMove = false;
        m_adapter->MoveSelectTo(target);
        Invalidate();
    }
    if (m_bandActive) {
        m_bandActive = false;
        m_autoScroll = false;
        KillTimer(kAutoScrollTimer);
        InvalidateBand();
        m_adapter->OnSelectChanged();
    }
    if (m_hoverPanel)
        m_hoverPanel->Invalidate();
    m_innerCapture = 0;
    m_capturePanel = nullptr;
    // The capture is released on every left-button release, including one that followed a bar or
    // modifier press.
    ReleaseCapture();
}

void SMCListViewEx::EndGestures() {
    // Unlike the button-up, this calls no MoveSelectTo, so a drag in progress ends without moving
    // anything.
    m_dragMove = false;
    m_leftDown = false;
    if (m_bandActive) {
        m_bandActive = false;
        InvalidateBand();
        if (m_adapter)
            m_adapter->OnSelectChanged();
    }
    KillTimer(kAutoScrollTimer);
    m_autoScroll = false;
    m_innerCapture = 0;
    m_capturePanel = nullptr;
    ReleaseCapture();
}

CRect SMCListViewEx::BandRect() const { return Normalized(m_bandStart, m_bandCurrent); }

void SMCListViewEx::InvalidateBand() {
    CRect rc = BandRect();
    // Grown by one pixel on each side, so the band's border is repainted too.
    rc.InflateRect(1, 1);
    InvalidateRect(rc);
}

}  // namespace SOUI
