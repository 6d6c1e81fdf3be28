// The edit's messages: the map that takes each message apart, and the
// typed handlers of the mouse, the keys and the input method.
#include "platform/kit/controls/SEdit.h"

#include <algorithm>

#include "platform/kit/IKitBackend.h"
#include "platform/kit/SEventArgs.h"
#include "platform/kit/SImeComposition.h"
#include "platform/kit/SMessageMap.h"
#include "platform/kit/controls/EditWords.h"
#include "platform/kit/controls/SEditLayout.h"

namespace SOUI {
namespace {

// Each wheel notch of 120 units scrolls three lines; with 16-pixel lines one notch moves 3 * 16 *
// 120 / 120 = 48 pixels.
constexpr int kWheelLines = 3;

// The mouse position packed in lParam, taken apart by PointParamX and PointParamY.
CPoint PointOf(LPARAM lParam) { return CPoint(PointParamX(lParam), PointParamY(lParam)); }

// An answer of a message that is always handled.
BOOL Handled(LRESULT& result, LRESULT answer) {
    // Stores the answer and reports the message as handled, so a lambda that always answers can
    // end in one expression.
    result = answer;
    return 1;
}

}  // namespace

// The map is built once, as a function-local static. Each entry takes wParam and lParam apart and
// calls a typed handler. The wheel, scroll and key entries return whether their handler acted; the
// others always claim the message.
const SMessageMap<SEdit>& SEdit::GetMessageMap() {
    using E = SEdit;
    constexpr auto undo = [](E& e, UINT, WPARAM, LPARAM, LRESULT& r) -> BOOL {
        // Shared by EM_UNDO and WM_UNDO. A read-only box answers 0 without calling Undo, because
        // the && stops first.
        return Handled(r, !e.IsReadOnly() && e.Undo() ? 1 : 0);
    };
    constexpr auto composition = [](E& e, UINT msg, WPARAM, LPARAM l, LRESULT&) -> BOOL {
        // Shared by the three input-method messages. Only WM_IME_COMPOSITION carries a composition
        // in lParam; start and end pass null, which OnComposition takes as clearing the composed
        // text.
        e.OnComposition(msg == WM_IME_COMPOSITION ? reinterpret_cast<const SImeComposition*>(l) : nullptr);
        return 1;
    };
    constexpr auto key = [](E& e, UINT msg, WPARAM w, LPARAM l, LRESULT& r) -> BOOL {
        // WM_KEYDOWN and WM_SYSKEYDOWN share this entry; OnKeyMessage decides which of them the
        // box handles itself.
        return e.OnKeyMessage(msg, w, l, r);
    };
    static const SMessageMap<SEdit> map{
        {WM_LBUTTONDOWN,
         [](E& e, UINT, WPARAM, LPARAM l, LRESULT&) -> BOOL {
             e.OnMousePress(PointOf(l), KeyModifiersOf(l));
             return 1;
         }},
        {WM_LBUTTONDBLCLK,
         [](E& e, UINT, WPARAM, LPARAM l, LRESULT&) -> BOOL {
             e.OnMouseDoubleClick(PointOf(l));
             return 1;
         }},
        {WM_MOUSEMOVE,
         [](E& e, UINT, WPARAM, LPARAM l, LRESULT&) -> BOOL {
             e.OnMouseDrag(PointOf(l));
             return 1;
         }},
        {WM_LBUTTONUP,
         [](E& e, UINT, WPARAM, LPARAM, LRESULT&) -> BOOL {
             e.OnMouseRelease();
             return 1;
         }},
        {WM_RBUTTONDOWN,
         [](E& e, UINT, WPARAM, LPARAM l, LRESULT&) -> BOOL {
             e.OnContextPress(PointOf(l));
             return 1;
         }},
        {WM_MOUSEWHEEL,
         [](E& e, UINT, WPARAM w, LPARAM, LRESULT&) -> BOOL {
             // The high word of wParam is the signed wheel delta. A false answer leaves the
             // message unhandled, so the container can scroll.
             return e.OnWheel(static_cast<int16_t>((w >> 16) & 0xFFFF));
         }},
        {WM_KEYDOWN, key},
        {WM_SYSKEYDOWN, key},
        {WM_CHAR,
         [](E& e, UINT, WPARAM w, LPARAM, LRESULT&) -> BOOL {
             // wParam is cut to one UTF-16 unit.
             e.OnChar(static_cast<wchar_t>(w));
             return 1;
         }},
        {WM_IME_STARTCOMPOSITION, composition},
        {WM_IME_COMPOSITION, composition},
        {WM_IME_ENDCOMPOSITION, composition},
        {WM_VSCROLL,
         [](E& e, UINT, WPARAM w, LPARAM, LRESULT&) -> BOOL { return e.OnScrollCode(static_cast<UINT>(w & 0xFFFF)); }},
        {WM_GETTEXTLENGTH,
         [](E& e, UINT, WPARAM, LPARAM, LRESULT& r) { return Handled(r, static_cast<LRESULT>(e.m_text.size())); }},
        {EM_GETSEL,
         [](E& e, UINT, WPARAM w, LPARAM l, LRESULT& r) {
             // Either pointer may be null. The answer packs the selection's start and end into one
             // value.
             return Handled(r, e.OnGetSel(reinterpret_cast<DWORD*>(w), reinterpret_cast<DWORD*>(l)));
         }},
        {EM_SETSEL,
         [](E& e, UINT, WPARAM w, LPARAM l, LRESULT&) -> BOOL {
             // wParam goes through intptr_t so that an all-ones WPARAM arrives as -1 rather than
             // as a large positive number.
             e.SetSel(static_cast<int>(static_cast<intptr_t>(w)), static_cast<int>(l));
             return 1;
         }},
        {EM_REPLACESEL,
         [](E& e, UINT, WPARAM w, LPARAM l, LRESULT&) -> BOOL {
             // A null text changes nothing. Whether wParam is nonzero is passed on as ReplaceSel's
             // second argument.
             if (l)
                 e.ReplaceSel(reinterpret_cast<const wchar_t*>(l), w != 0);
             return 1;
         }},
        {EM_CANPASTE, [](E& e, UINT, WPARAM, LPARAM, LRESULT& r) { return Handled(r, e.CanPaste() ? 1 : 0); }},
        {EM_SETEVENTMASK,
         [](E& e, UINT, WPARAM, LPARAM l, LRESULT& r) {
             // The new mask replaces the old one, and the old mask is the answer.
             return Handled(r, static_cast<LRESULT>(std::exchange(e.m_eventMask, static_cast<DWORD>(l))));
         }},
        {EM_LIMITTEXT,
         [](E& e, UINT, WPARAM w, LPARAM, LRESULT&) -> BOOL {
             e.SetLimitText(static_cast<int>(w));
             return 1;
         }},
        {EM_CANUNDO, [](E& e, UINT, WPARAM, LPARAM, LRESULT& r) { return Handled(r, e.CanUndo() ? 1 : 0); }},
        {EM_UNDO, undo},
        {WM_UNDO, undo},
        {EM_CANREDO, [](E& e, UINT, WPARAM, LPARAM, LRESULT& r) { return Handled(r, e.CanRedo() ? 1 : 0); }},
        {EM_REDO,
         [](E& e, UINT, WPARAM, LPARAM, LRESULT& r) { return Handled(r, !e.IsReadOnly() && e.Redo() ? 1 : 0); }},
        {WM_CUT,
         [](E& e, UINT, WPARAM, LPARAM, LRESULT&) -> BOOL {
             e.Cut();
             return 1;
         }},
        {WM_COPY,
         [](E& e, UINT, WPARAM, LPARAM, LRESULT&) -> BOOL {
             e.Copy();
             return 1;
         }},
        {WM_PASTE,
         [](E& e, UINT, WPARAM, LPARAM, LRESULT&) -> BOOL {
             e.Paste();
             return 1;
         }},
        {WM_CLEAR,
         [](E& e, UINT, WPARAM, LPARAM, LRESULT&) -> BOOL {
             e.Clear();
             return 1;
         }},
    };
    return map;
}

BOOL SEdit::ProcessSwndMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    // The vertical bar sees mouse messages first, so a click or drag on the bar never moves the
    // caret. Dispatch returns true when the message has an entry, and that entry's answer is then
    // final, even 0. Only messages without an entry reach SWindow.
    if (OnVerticalBarMouse(msg, PointOf(lParam)))
        return 1;
    BOOL handled = 0;
    if (GetMessageMap().Dispatch(*this, msg, wParam, lParam, result, handled))
        return handled;
    return SWindow::ProcessSwndMessage(msg, wParam, lParam, result);
}

void SEdit::OnMousePress(CPoint pt, UINT mods) {
    // A click on a link goes to NotifyLink and does nothing more.
    if (NotifyLink(pt))
        return;
    SetFocus();
    // Capture keeps move and up messages coming while the drag leaves the box. m_goalX is reset so
    // the next Up or Down aims from the new caret.
    SetCapture();
    m_dragging = true;
    m_goalX = -1;
    // OffsetAt also sets m_caretAtLineEnd. It runs in its own statement so the flag is updated
    // before MoveCaret reads it; the order in which a call's arguments are evaluated is
    // unspecified.
    const int offset = OffsetAt(pt);
    MoveCaret(offset, (mods & kModShift) != 0, m_caretAtLineEnd);
}

void SEdit::OnMouseDoubleClick(CPoint pt) {
    SetFocus();
    // A double-click selects the word range that WordAround finds around the clicked offset.
    const auto [start, end] = WordAround(m_text, OffsetAt(pt));
    SetSel(start, end);
}

void SEdit::OnMouseDrag(CPoint pt) {
    if (m_dragging) {
        // Only a drag that began with a press in the text extends the selection. The offset is
        // taken first, as in OnMousePress.
        const int offset = OffsetAt(pt);
        MoveCaret(offset, true, m_caretAtLineEnd);
    }
}

void SEdit::OnMouseRelease() {
    m_dragging = false;
    ReleaseCapture();
}

void SEdit::OnContextPress(CPoint pt) {
    // A right-click focuses the box and fires a context-menu event at the point, leaving the caret
    // and selection as they are.
    SetFocus();
    EventCtxMenu e(this);
    e.pt = pt;
    FireEvent(e);
}

bool SEdit::OnWheel(int delta) {
    if (!IsMultiLine())
        return false;
    PrepareLayout();
    // The step is the first line's height, at least 1 pixel. most is the text's height minus the
    // view's. With a 500-pixel text, a 200-pixel view, 16-pixel lines, scroll 290 and delta -120:
    // 290 + 48 = 338, clamped to 300.
    const int line = std::max(1, m_layout->GetLine(0).height);
    const int most = std::max(0, m_layout->GetHeight() - TextRect().Height());
    const int scrolled = std::clamp(m_scrollY - delta * kWheelLines * line / 120, 0, most);
    if (scrolled == m_scrollY)
        return false;  // the box is at its end: the wheel goes on to the container
    m_scrollY = scrolled;
    // Clearing m_revealCaret keeps the next paint from scrolling back to the caret.
    m_revealCaret = false;
    Invalidate();
    return true;
}

BOOL SEdit::OnKeyMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    // OnKeyDown gets the first chance at WM_KEYDOWN. Keys it leaves, and every WM_SYSKEYDOWN, go
    // to m_keyForwarding when one is set, and that window's handled flag becomes the answer.
    if (msg == WM_KEYDOWN && OnKeyDown(static_cast<UINT>(wParam), KeyModifiersOf(lParam)))
        return 1;
    if (m_keyForwarding) {
        BOOL handled = 0;
        result = m_keyForwarding->SSendMessage(msg, wParam, lParam, &handled);
        return handled;
    }
    return 0;
}

bool SEdit::OnScrollCode(UINT code) {
    // Only SB_BOTTOM is acted on; every other code stays unhandled.
    if (code != SB_BOTTOM)
        return false;
    ScrollToBottom();
    return true;
}

LRESULT SEdit::OnGetSel(DWORD* start, DWORD* end) const {
    int first = 0, last = 0;
    GetSel(&first, &last);
    if (start)
        *start = static_cast<DWORD>(first);
    if (end)
        *end = static_cast<DWORD>(last);
    return static_cast<LRESULT>(MakeWParam(static_cast<uint32_t>(first), static_cast<uint32_t>(last)));
}

bool SEdit::OnMoveKey(UINT vk, bool ctrl, bool shift) {
    int start = 0, end = 0;
    GetSel(&start, &end);
    const bool collapse = !shift && start != end;
    const int size = static_cast<int>(m_text.size());
    if (vk == VK_LEFT || vk == VK_RIGHT) {
        const bool left = vk == VK_LEFT;
        int to = 0;
        // Without Shift, a plain arrow collapses a selection to its left or right side. Ctrl moves
        // by words from the caret. Otherwise the caret moves one character.
        if (collapse && !ctrl)
            to = left ? start : end;
        else if (ctrl)
            to = left ? PreviousWordStart(m_text, m_caret) : NextWordStart(m_text, m_caret);
        else
            to = m_caret + (left ? -1 : 1);
        m_goalX = -1;
        MoveCaret(to, shift);
        return true;
    }
    if (ctrl && (vk == VK_HOME || vk == VK_END)) {
        m_goalX = -1;
        // Ctrl+Home and Ctrl+End go to the text's ends.
        MoveCaret(vk == VK_HOME ? 0 : size, shift);
        return true;
    }
    PrepareLayout();
    const SEditLayout::Line line = m_layout->GetLine(
        m_caretAtLineEnd && m_caret > 0 && m_layout->GetLine(m_caret - 1).end == m_caret ? m_caret - 1 : m_caret);
    if (vk == VK_HOME || vk == VK_END) {
        m_goalX = -1;
        if (vk == VK_HOME)
            MoveCaret(line.start, shift);
        else
            MoveCaret(line.end, shift, line.wrapped);
        return true;
    }
    // Up, Down, PageUp, PageDown: by visual lines, aiming at the same x.
    if (m_goalX < 0)
        m_goalX = m_layout->GetCaretRect(m_caret, m_caretAtLineEnd).left;
    const bool up = vk == VK_UP || vk == VK_PRIOR;
    const int page = std::max(1, TextRect().Height());
    SEditLayout::Line target = line;
    if (vk == VK_UP || vk == VK_DOWN) {
        // Up takes the offset before the line's start. Down takes a wrapped line's end, which is
        // the next line's start, or steps past a paragraph's terminator. With size 20 and a last
        // line [15, 20), next is 21, so the caret goes to 20.
        const int next = up ? line.start - 1 : (line.wrapped ? line.end : line.end + 1);
        if (next < 0 || next > size) {
            MoveCaret(up ? 0 : size, shift);
            return true;
        }
        target = m_layout->GetLine(next);
    } else {
        // A page: the line a view's height away (the first or last line at the ends).
        const int y = up ? line.top - page : line.top + page;
        bool atLineEnd = false;
        target = m_layout->GetLine(m_layout->OffsetAt(CPoint(0, std::max(0, y)), &atLineEnd));
        // The view scrolls by the same page, so the caret keeps its place on screen.
        m_scrollY += up ? -page : page;
    }
    bool atLineEnd = false;
    // The offset on the target line nearest the goal x, and whether it is that wrapped line's end.
    const int to = m_layout->OffsetInLine(target, m_goalX, &atLineEnd);
    MoveCaret(to, shift, atLineEnd);
    return true;
}

bool SEdit::OnKeyDown(UINT vk, UINT mods) {
    // Ctrl shortcuts come first. Ctrl+Shift+Z redoes. A read-only box still consumes Z and Y but
    // changes nothing.
    const bool ctrl = (mods & kModCtrl) != 0, shift = (mods & kModShift) != 0;
    int start = 0, end = 0;
    GetSel(&start, &end);
    const int size = static_cast<int>(m_text.size());
    if (ctrl) {
        switch (vk) {
        case 'A':
            // An end of -1 selects the whole text.
            SetSel(0, -1);
            return true;
        case 'C':
            Copy();
            return true;
        case 'X':
            Cut();
            return true;
        case 'V':
            Paste();
            return true;
        case 'Z':
            if (!IsReadOnly())
                shift ? Redo() : Undo();
            return true;
        case 'Y':
            if (!IsReadOnly())
                Redo();
            return true;
        default:
            break;
        }
    }
    switch (vk) {
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
    case VK_HOME:
    case VK_END:
    case VK_PRIOR:
    case VK_NEXT:
        if (!IsMultiLine() && (vk == VK_UP || vk == VK_DOWN || vk == VK_PRIOR || vk == VK_NEXT))
            return false;
        return OnMoveKey(vk, ctrl, shift);
    case VK_BACK:
        if (IsReadOnly())
            return true;
        if (start == end && start > 0)
            m_anchor = ctrl ? PreviousWordStart(m_text, start) : start - 1, m_caret = start;
        ReplaceSel(L"");
        return true;
    case VK_DELETE:
        if (IsReadOnly())
            return true;
        if (start == end && end < size)
            m_anchor = start, m_caret = ctrl ? NextWordStart(m_text, end) : end + 1;
        ReplaceSel(L"");
        return true;
    case VK_RETURN:
        if (!IsMultiLine())
            return false;  // the dialog's default button takes it
        if (!IsReadOnly())
            ReplaceSel(L"\n");
        return true;
    default:
        return false;
    }
}

void SEdit::OnChar(wchar_t ch) {
    if (IsReadOnly() || ch < 0x20 || ch == 0x7F)
        return;  // control characters come as keys
    ReplaceSel(std::wstring(1, ch));
}

void SEdit::OnComposition(const SImeComposition* composition) {
    if (composition && !IsReadOnly()) {
        m_composition = PlainText(composition->text, false);
        // The cursor is clamped to the composed text, so a cursor of 9 in 4 characters becomes 4.
        // A null composition or a read-only box clears the composed text. The repaint draws the
        // composed text at the caret.
        m_compositionCursor = std::clamp(composition->cursor, 0, static_cast<int>(m_composition.size()));
    } else {
        m_composition.clear();
        m_compositionCursor = 0;
    }
    Invalidate();
}

}  // namespace SOUI
