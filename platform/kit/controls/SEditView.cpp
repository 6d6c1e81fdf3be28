// The edit's view: where its text stands in the box, scrolling, the
// vertical bar, its wanted size and its painting.
#include "platform/kit/controls/SEdit.h"

#include <algorithm>

#include "platform/kit/IKitBackend.h"
#include "platform/kit/controls/SControlColors.h"
#include "platform/kit/controls/SEditLayout.h"
#include "platform/kit/render/CRenderTarget.h"
#include "platform/kit/render/CTextLayout.h"

namespace SOUI {
namespace {

// A scroll past any text's end: KeepScrollInRange brings it to the end.
constexpr int kScrollToEnd = 1 << 30;

}  // namespace

CRect SEdit::TextRect() const {
    CRect rc = GetClientRect();
    // The strip is kept whether or not the bar shows, so that the lines never wrap again when it comes.
    if (HasVerticalBar())
        rc.right = std::max(rc.left, std::min(rc.right, GetWindowRect().right - 1 - m_sbWidth.ToPixels(GetScale())));
    return rc;
}

void SEdit::UpdateVerticalBar() {
    const CRect box = GetWindowRect();
    const CRect text = TextRect();
    m_vBar.SetRect(CRect(box.right - 1 - m_sbWidth.ToPixels(GetScale()), box.top + 1, box.right - 1, box.bottom - 1));
    m_vBar.SetRange(HasVerticalBar() ? m_layout->GetHeight() : 0, text.Height());
    m_vBar.SetPos(m_scrollY);
}

bool SEdit::OnVerticalBarMouse(UINT msg, CPoint pt) {
    if (!HasVerticalBar())
        return false;
    bool moved = false;
    if (msg == WM_LBUTTONDOWN) {
        PrepareLayout();
        UpdateVerticalBar();
        if (!m_vBar.IsNeeded() || !m_vBar.GetRect().PtInRect(pt))
            return false;
        SetCapture();
        moved = m_vBar.OnLButtonDown(pt);
    } else if (msg == WM_MOUSEMOVE) {
        const bool hot = m_vBar.IsNeeded() && m_vBar.GetRect().PtInRect(pt);
        if (hot != m_vBarHot) {
            m_vBarHot = hot;
            Invalidate();
        }
        if (!m_vBar.IsDragging())
            return false;
        moved = m_vBar.OnMouseMove(pt);
    } else if (msg == WM_LBUTTONUP) {
        if (!m_vBar.IsDragging())
            return false;
        m_vBar.OnLButtonUp();
        ReleaseCapture();
        Invalidate();
        return true;
    } else {
        if (msg == WM_MOUSELEAVE && m_vBarHot) {
            m_vBarHot = false;
            Invalidate();
        }
        return false;
    }
    if (moved) {
        m_scrollY = m_vBar.GetPos();
        m_revealCaret = false;
        Invalidate();
    }
    return true;
}

void SEdit::PrepareLayout() {
    const uint32_t align = m_paraAlign == PFA_CENTER ? DT_CENTER : m_paraAlign == PFA_RIGHT ? DT_RIGHT : DT_LEFT;
    const FontPtr font = GetFont();
    const int wrapWidth = IsMultiLine() && m_wordWrap ? TextRect().Width() : -1;
    if (m_layout->HasFormat(font, wrapWidth, GetScale(), align))
        return;
    // Wrapped anew (the box was resized, or its font changed): a view at the text's end stays at
    // its end; any other keeps the line that was at its top there, wherever the wrapping puts it.
    const bool atEnd = IsScrolledToEnd();
    const int top = IsMultiLine() && m_scrollY > 0 ? m_layout->OffsetAt(CPoint(0, m_scrollY), nullptr) : 0;
    m_layout->SetFormat(font, wrapWidth, GetScale(), align);
    if (IsMultiLine())
        m_scrollY = atEnd ? kScrollToEnd : top > 0 ? m_layout->GetLine(top).top : 0;
    KeepScrollInRange();
}

bool SEdit::IsScrolledToEnd() {
    return IsMultiLine() && m_scrollY > 0 && m_viewHeight > 0 && m_scrollY >= m_layout->GetHeight() - m_viewHeight;
}

void SEdit::KeepScrollInRange() {
    const CRect rc = TextRect();
    m_viewHeight = rc.Height();
    if (IsMultiLine()) {
        // The lines down to the view's bottom laid out: where the text ends above it, its
        // height is known, not guessed.
        m_layout->OffsetAt(CPoint(0, m_scrollY + rc.Height()), nullptr);
        m_scrollY = std::clamp(m_scrollY, 0, std::max(0, m_layout->GetHeight() - rc.Height()));
    } else {
        m_scrollX = std::clamp(m_scrollX, 0, std::max(0, m_layout->GetWidth() - rc.Width() + 1));
    }
}

void SEdit::UpdateChildrenPosition() {
    SWindow::UpdateChildrenPosition();
    // A new size: the view keeps its text and stays inside it; at the text's end, at its end.
    const bool atEnd = IsScrolledToEnd();
    PrepareLayout();
    if (atEnd)
        m_scrollY = kScrollToEnd;
    KeepScrollInRange();
}

CPoint SEdit::DocumentOrigin() {
    const CRect rc = TextRect();
    if (IsMultiLine())
        return CPoint(rc.left, rc.top - m_scrollY);
    // One line, centred vertically; aligned in the box while it fits.
    const int height = m_layout->GetHeight();
    int x = rc.left - m_scrollX;
    if (m_paraAlign != PFA_LEFT) {
        const int room = rc.Width() - 1 - m_layout->GetWidth();
        if (room > 0)
            x += m_paraAlign == PFA_CENTER ? room / 2 : room;
    }
    return CPoint(x, rc.top + (rc.Height() - height) / 2);
}

void SEdit::ScrollToCaret() {
    PrepareLayout();
    const CRect rc = TextRect();
    const CRect caret = m_layout->GetCaretRect(m_caret, m_caretAtLineEnd);
    if (IsMultiLine()) {
        if (caret.bottom - m_scrollY > rc.Height())
            m_scrollY = caret.bottom - rc.Height();
        if (caret.top - m_scrollY < 0)
            m_scrollY = caret.top;
        m_scrollY = std::clamp(m_scrollY, 0, std::max(0, m_layout->GetHeight() - rc.Height()));
        m_scrollX = 0;
    } else {
        // Keep the caret inside the box: shift the line left as far as needed, and no further.
        if (caret.left - m_scrollX > rc.Width() - 1)
            m_scrollX = caret.left - rc.Width() + 1;
        if (caret.left - m_scrollX < 0)
            m_scrollX = caret.left;
        m_scrollX = std::clamp(m_scrollX, 0, std::max(0, m_layout->GetWidth() - rc.Width() + 1));
        m_scrollY = 0;
    }
}

int SEdit::OffsetAt(CPoint pt) {
    PrepareLayout();
    const CPoint origin = DocumentOrigin();
    bool atLineEnd = false;
    const int offset = m_layout->OffsetAt(CPoint(pt.x - origin.x, pt.y - origin.y), &atLineEnd);
    m_caretAtLineEnd = atLineEnd;
    return offset;
}

CSize SEdit::GetDesiredSize(int wid, int hei) {
    if (!m_autoFit)
        return SWindow::GetDesiredSize(wid, hei);
    // The text's own size, wrapped (multi-line) at the widest the box may grow to.
    const CRect pad = GetStylePadding();
    const int padX = pad.left + pad.right, padY = pad.top + pad.bottom;
    int most = m_maxWidth.ToPixels(GetScale());
    if (wid > 0)
        most = most > 0 ? std::min(most, wid) : wid;
    // Laid out as the box lays it out, formats and objects included; the
    // caret needs a pixel after the last character.
    SEditLayout text(&m_text, &m_formats);
    text.SetFormat(GetFont(), IsMultiLine() && most > padX ? std::max(1, most - padX - 1) : -1, GetScale());
    const int width = text.GetWidth();  // lays every block out, so the height is exact
    CSize out(width + 1 + padX, text.GetHeight() + padY);
    if (most > 0)
        out.cx = std::min(out.cx, most);
    const SLayoutParam& param = GetLayoutParam();
    if (!param.height.IsSpecial() && param.heightSet)
        out.cy = param.height.ToPixels(GetScale());
    return out;
}

void SEdit::BeforePaint(CRenderTarget* rt) {
    if (GetSkin() || !GetBkgndColor().IsNone()) {
        SWindow::BeforePaint(rt);
        return;
    }
    namespace C = ControlColors;
    const CRect rc = GetWindowRect();
    rt->FillRoundRect(rc, CSize(4, 4), IsReadOnly() || IsDisabled(true) ? C::kFaceDisabled : C::kFace);
    rt->DrawRoundRect(rc, CSize(4, 4), CPen{IsFocused() ? C::kAccent : C::kBorder, 1, PenStyle::Solid});
}

void SEdit::OnPaint(CRenderTarget* rt) {
    const CRect rc = TextRect();
    FontPtr font = GetFont();
    rt->PushClipRect(rc);
    if (m_text.empty() && !m_cueText.empty() && !IsFocused()) {
        FontPtr oldFont = rt->SelectFont(font);
        CColor oldColor = rt->SetTextColor(m_cueColor);
        const uint32_t align = m_paraAlign == PFA_CENTER ? DT_CENTER : m_paraAlign == PFA_RIGHT ? DT_RIGHT : DT_LEFT;
        rt->DrawText(m_cueText, rc,
                     DT_NOPREFIX | align | (IsMultiLine() ? DT_WORDBREAK : (DT_SINGLELINE | DT_VCENTER)));
        rt->SetTextColor(oldColor);
        rt->SelectFont(oldFont);
    }
    PrepareLayout();
    if (m_revealCaret) {
        ScrollToCaret();
        m_revealCaret = false;
    }
    KeepScrollInRange();
    const CPoint origin = DocumentOrigin();
    SEditLayout::PaintParams params;
    params.origin = origin;
    params.viewTop = rc.top;
    params.viewBottom = rc.bottom;
    GetSel(&params.selStart, &params.selEnd);
    params.text = CurrentTextColor();
    params.selection = ControlColors::kSelection;
    m_layout->Paint(rt, params);
    if (IsFocused() && !IsReadOnly()) {
        CRect caret = m_layout->GetCaretRect(m_caret, m_caretAtLineEnd);
        caret.OffsetRect(origin);
        int caretX = caret.left;
        if (!m_composition.empty()) {
            // The text being composed, over the text after the caret, underlined.
            CTextLayout preedit(m_composition, font.get(), DT_NOPREFIX | DT_LEFT | DT_SINGLELINE, CRect(0, 0, 0, 0));
            const CRect box(caret.left, caret.top, caret.left + preedit.GetSize().cx + 1,
                            caret.top + std::max(caret.Height(), preedit.GetSize().cy));
            rt->FillSolidRect(box, IsDisabled(true) ? ControlColors::kFaceDisabled : ControlColors::kFace);
            preedit.Draw(rt, box.TopLeft(), GetTextColor());
            rt->FillSolidRect(CRect(box.left, box.bottom - 1, box.right - 1, box.bottom), GetTextColor());
            caretX = box.left + preedit.CharRect(m_compositionCursor).left;
        }
        const CRect bar(caretX, caret.top, caretX + 1, caret.bottom);
        rt->FillSolidRect(bar, GetTextColor());
        if (IKitBackend* backend = GetThreadBackend())
            if (ISwndContainer* c = GetContainer())
                backend->SetImeCursorRect(c->GetHostHwnd(), bar);
    }
    rt->PopClip();
    if (HasVerticalBar()) {
        UpdateVerticalBar();
        m_vBar.Draw(rt, nullptr, m_vBarHot || m_vBar.IsDragging());
    }
}

}  // namespace SOUI
