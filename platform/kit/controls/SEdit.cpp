#include "platform/kit/controls/SEdit.h"

#include <algorithm>
#include <optional>

#include <cairo.h>
#include <pango/pangocairo.h>

#include "platform/kit/IKitBackend.h"
#include "platform/kit/SEventArgs.h"
#include "platform/kit/SImeComposition.h"
#include "platform/kit/controls/ControlAttr.h"
#include "platform/kit/controls/EditWords.h"
#include "platform/kit/controls/SControlColors.h"
#include "platform/kit/controls/SEditLayout.h"
#include "platform/kit/render/CRenderTarget.h"
#include "platform/kit/render/CTextLayout.h"
#include "platform/kit/render/TextFormat.h"

namespace SOUI {
namespace {

constexpr UINT kVkPageUp = 0x21;
constexpr UINT kVkPageDown = 0x22;
constexpr UINT kVkEnd = 0x23;
constexpr UINT kVkHome = 0x24;
constexpr UINT DLGC_WANTALLKEYS = 0x0004;
constexpr UINT DLGC_WANTCHARS = 0x0080;
constexpr size_t kUndoDepth = 100;
constexpr int kWheelLines = 3;

// Plain text for the box: no NULs, no object characters; a single-line box
// keeps the first line.
std::wstring PlainText(std::wstring text, bool multiLine) {
    std::erase_if(text, [](wchar_t c) { return c == L'\0' || c == L'\r' || c == kObjectChar; });
    if (!multiLine) {
        const size_t nl = text.find(L'\n');
        if (nl != std::wstring::npos)
            text.resize(nl);
    }
    return text;
}

void SetSource(cairo_t* cr, CColor c) {
    cairo_set_source_rgba(cr, c.Red() / 255.0, c.Green() / 255.0, c.Blue() / 255.0, c.Alpha() / 255.0);
}

}  // namespace

SEdit::SEdit() : m_layout(std::make_unique<SEditLayout>(&m_text, &m_formats)) {
    SetAttribute(L"focusable", L"1");
    SetAttribute(L"cursor", L"ibeam");
    SetAttribute(L"padding", L"8,4,8,4");
}

SEdit::~SEdit() = default;

UINT SEdit::OnGetDlgCode() const { return DLGC_WANTCHARS | (IsMultiLine() ? DLGC_WANTALLKEYS : 0); }

long SEdit::GetLaidOutChars() const { return m_layout->GetLaidOutChars(); }

void SEdit::SetWindowText(const std::wstring& text) {
    m_text = PlainText(text, IsMultiLine());
    if (m_limit > 0 && static_cast<int>(m_text.size()) > m_limit)
        m_text.resize(m_limit);
    m_formats.Reset(static_cast<int>(m_text.size()));
    m_caretFormat = 0;
    m_layout->Reset();
    m_caret = m_anchor = static_cast<int>(m_text.size());
    m_caretAtLineEnd = false;
    m_undo.clear();
    m_redo.clear();
    m_formats.Compact({}, &m_caretFormat);
    TextChanged();
}

void SEdit::GetSel(int* start, int* end) const {
    if (start)
        *start = std::min(m_caret, m_anchor);
    if (end)
        *end = std::max(m_caret, m_anchor);
}

void SEdit::SetSel(int start, int end) {
    const int size = static_cast<int>(m_text.size());
    if (end < 0 || end > size)
        end = size;
    start = std::clamp(start, 0, size);
    const bool moved = start != m_anchor || end != m_caret;
    m_anchor = start;
    m_caret = end;
    m_caretAtLineEnd = false;
    if (moved)
        UpdateCaretFormat();
    m_revealCaret = true;
    Invalidate();
}

void SEdit::ReplaceSel(const std::wstring& input, bool canUndo) {
    int start = 0, end = 0;
    GetSel(&start, &end);
    std::wstring text = PlainText(input, IsMultiLine());
    if (m_limit > 0) {
        const int room = m_limit - (static_cast<int>(m_text.size()) - (end - start));
        if (room <= 0 && !text.empty() && start == end)
            return;
        if (static_cast<int>(text.size()) > std::max(0, room))
            text.resize(std::max(0, room));
    }
    if (start == end && text.empty())
        return;
    ReplaceRange(start, end, text, canUndo ? Record::Undo : Record::None);
}

void SEdit::ReplaceRange(int start, int end, const std::wstring& text, Record record,
                         const std::vector<uint32_t>* formats) {
    const int length = static_cast<int>(text.size());
    std::vector<uint32_t> removedFormats;
    std::wstring removed;
    if (record == Record::Undo) {
        removedFormats = m_formats.Slice(start, end);
        removed = m_text.substr(start, end - start);
    }
    m_text.replace(start, end - start, text);
    m_formats.OnReplace(start, end, length, formats ? 0 : m_caretFormat);
    if (formats)
        m_formats.Assign(start, *formats);
    m_layout->OnReplace(start, end, length);
    if (record == Record::Undo) {
        if (m_undo.size() >= kUndoDepth)
            m_undo.erase(m_undo.begin());
        m_undo.push_back({start, std::move(removed), text, m_caret, m_anchor, std::move(removedFormats),
                          m_formats.Slice(start, start + length)});
        m_redo.clear();
    }
    m_caret = m_anchor = start + length;
    m_caretAtLineEnd = false;
    UpdateCaretFormat();
    CompactFormats();
    TextChanged();
}

void SEdit::UpdateCaretFormat() {
    const int at = std::min(m_caret, m_anchor);
    const int size = static_cast<int>(m_text.size());
    if (m_formats.IsPlain() || size == 0) {
        m_caretFormat = 0;
        return;
    }
    const uint32_t index = m_formats.At(at > 0 ? at - 1 : 0);
    const CEditFormats::Entry& entry = m_formats.Get(index);
    // Text typed after an object takes the object's format, not the object.
    m_caretFormat = entry.object ? m_formats.Intern(entry.format) : index;
}

void SEdit::CompactFormats() {
    if (m_formats.GetTableSize() < m_compactAt)
        return;
    std::vector<std::vector<uint32_t>*> kept;
    for (auto* steps : {&m_undo, &m_redo})
        for (EditStep& step : *steps) {
            kept.push_back(&step.removedFormats);
            kept.push_back(&step.insertedFormats);
        }
    m_formats.Compact(kept, &m_caretFormat);
    m_compactAt = std::max<size_t>(64, m_formats.GetTableSize() * 2);
}

bool SEdit::Undo() {
    if (m_undo.empty())
        return false;
    EditStep step = std::move(m_undo.back());
    m_undo.pop_back();
    ReplaceRange(step.start, step.start + static_cast<int>(step.inserted.size()), step.removed, Record::None,
                 &step.removedFormats);
    const int size = static_cast<int>(m_text.size());
    m_caret = std::min(step.caret, size);
    m_anchor = std::min(step.anchor, size);
    UpdateCaretFormat();
    m_redo.push_back(std::move(step));
    return true;
}

bool SEdit::Redo() {
    if (m_redo.empty())
        return false;
    EditStep step = std::move(m_redo.back());
    m_redo.pop_back();
    ReplaceRange(step.start, step.start + static_cast<int>(step.removed.size()), step.inserted, Record::None,
                 &step.insertedFormats);
    m_undo.push_back(std::move(step));
    return true;
}

void SEdit::SetReadOnly(bool readOnly) {
    m_style = readOnly ? (m_style | ES_READONLY) : (m_style & ~ES_READONLY);
    Invalidate();
}

void SEdit::TextChanged() {
    m_revealCaret = true;
    m_goalX = -1;
    if (m_autoFit)
        RequestRelayout();
    Invalidate();
    NotifyChange();
}

void SEdit::NotifyChange() {
    if (!(m_eventMask & ENM_CHANGE))
        return;
    EventRENotify e(this);
    e.iNotify = EN_CHANGE;
    FireEvent(e);
}

bool SEdit::NotifyLink(CPoint pt) {
    if (!(m_eventMask & ENM_LINK) || m_formats.IsPlain())
        return false;
    PrepareLayout();
    const CPoint origin = DocumentOrigin();
    const int at = m_layout->CharAt(CPoint(pt.x - origin.x, pt.y - origin.y));
    auto isLink = [this](int i) {
        const CCharFormat& f = m_formats.Get(m_formats.At(i)).format;
        return (f.mask & CFM_LINK) && (f.effects & CFE_LINK);
    };
    if (at < 0 || !isLink(at))
        return false;
    EventRELink e(this);
    e.linkStart = at;
    e.linkEnd = at + 1;
    const int size = static_cast<int>(m_text.size());
    while (e.linkStart > 0 && isLink(e.linkStart - 1))
        --e.linkStart;
    while (e.linkEnd < size && isLink(e.linkEnd))
        ++e.linkEnd;
    return FireEvent(e);
}

bool SEdit::Copy() {
    int start = 0, end = 0;
    GetSel(&start, &end);
    IKitBackend* backend = GetThreadBackend();
    std::wstring text = m_text.substr(start, end - start);
    std::erase(text, kObjectChar);
    return start < end && backend && backend->SetClipboardText(text);
}

bool SEdit::Paste() {
    IKitBackend* backend = GetThreadBackend();
    std::wstring text;
    if (IsReadOnly() || !backend || !backend->GetClipboardText(&text) || text.empty())
        return false;
    ReplaceSel(text);
    return true;
}

void SEdit::MoveCaret(int pos, bool extend, bool atLineEnd) {
    m_caret = std::clamp(pos, 0, static_cast<int>(m_text.size()));
    m_caretAtLineEnd = atLineEnd;
    if (!extend)
        m_anchor = m_caret;
    UpdateCaretFormat();
    m_revealCaret = true;
    Invalidate();
}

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
    m_layout->SetFormat(GetFont(), IsMultiLine() && m_wordWrap ? TextRect().Width() : -1, GetScale(), align);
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

bool SEdit::OnMoveKey(UINT vk, bool ctrl, bool shift) {
    int start = 0, end = 0;
    GetSel(&start, &end);
    const bool collapse = !shift && start != end;
    const int size = static_cast<int>(m_text.size());
    if (vk == VK_LEFT || vk == VK_RIGHT) {
        const bool left = vk == VK_LEFT;
        int to = 0;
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
    if (ctrl && (vk == kVkHome || vk == kVkEnd)) {
        m_goalX = -1;
        MoveCaret(vk == kVkHome ? 0 : size, shift);
        return true;
    }
    PrepareLayout();
    const SEditLayout::Line line = m_layout->GetLine(
        m_caretAtLineEnd && m_caret > 0 && m_layout->GetLine(m_caret - 1).end == m_caret ? m_caret - 1 : m_caret);
    if (vk == kVkHome || vk == kVkEnd) {
        m_goalX = -1;
        if (vk == kVkHome)
            MoveCaret(line.start, shift);
        else
            MoveCaret(line.end, shift, line.wrapped);
        return true;
    }
    // Up, Down, PageUp, PageDown: by visual lines, aiming at the same x.
    if (m_goalX < 0)
        m_goalX = m_layout->GetCaretRect(m_caret, m_caretAtLineEnd).left;
    const bool up = vk == VK_UP || vk == kVkPageUp;
    const int page = std::max(1, TextRect().Height());
    SEditLayout::Line target = line;
    if (vk == VK_UP || vk == VK_DOWN) {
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
        m_scrollY += up ? -page : page;
    }
    bool atLineEnd = false;
    const int to = m_layout->OffsetInLine(target, m_goalX, &atLineEnd);
    MoveCaret(to, shift, atLineEnd);
    return true;
}

bool SEdit::OnKeyDown(UINT vk, UINT mods) {
    const bool ctrl = (mods & kModCtrl) != 0, shift = (mods & kModShift) != 0;
    int start = 0, end = 0;
    GetSel(&start, &end);
    const int size = static_cast<int>(m_text.size());
    if (ctrl) {
        switch (vk) {
        case 'A':
            SetSel(0, -1);
            return true;
        case 'C':
            Copy();
            return true;
        case 'X':
            if (!IsReadOnly() && Copy())
                ReplaceSel(L"");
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
    case kVkHome:
    case kVkEnd:
    case kVkPageUp:
    case kVkPageDown:
        if (!IsMultiLine() && (vk == VK_UP || vk == VK_DOWN || vk == kVkPageUp || vk == kVkPageDown))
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

void SEdit::OnComposition(UINT msg, LPARAM lParam) {
    if (msg == WM_IME_COMPOSITION && lParam && !IsReadOnly()) {
        const auto* composition = reinterpret_cast<const SImeComposition*>(lParam);
        m_composition = PlainText(composition->text, false);
        m_compositionCursor = std::clamp(composition->cursor, 0, static_cast<int>(m_composition.size()));
    } else {
        m_composition.clear();
        m_compositionCursor = 0;
    }
    Invalidate();
}

BOOL SEdit::ProcessSwndMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    const CPoint pt(PointParamX(lParam), PointParamY(lParam));
    if (OnVerticalBarMouse(msg, pt))
        return 1;
    switch (msg) {
    case WM_LBUTTONDOWN: {
        if (NotifyLink(pt))
            return 1;
        SetFocus();
        SetCapture();
        m_dragging = true;
        m_goalX = -1;
        const int offset = OffsetAt(pt);
        MoveCaret(offset, (KeyModifiersOf(lParam) & kModShift) != 0, m_caretAtLineEnd);
        return 1;
    }
    case WM_LBUTTONDBLCLK: {
        SetFocus();
        const auto [start, end] = WordAround(m_text, OffsetAt(pt));
        SetSel(start, end);
        return 1;
    }
    case WM_MOUSEMOVE:
        if (m_dragging) {
            const int offset = OffsetAt(pt);
            MoveCaret(offset, true, m_caretAtLineEnd);
        }
        return 1;
    case WM_LBUTTONUP:
        m_dragging = false;
        ReleaseCapture();
        return 1;
    case WM_RBUTTONDOWN: {
        SetFocus();
        EventCtxMenu e(this);
        e.pt = pt;
        FireEvent(e);
        return 1;
    }
    case WM_MOUSEWHEEL: {
        if (!IsMultiLine())
            return 0;
        PrepareLayout();
        const int delta = static_cast<int16_t>((wParam >> 16) & 0xFFFF);
        const int line = std::max(1, m_layout->GetLine(0).height);
        const int most = std::max(0, m_layout->GetHeight() - TextRect().Height());
        const int scrolled = std::clamp(m_scrollY - delta * kWheelLines * line / 120, 0, most);
        if (scrolled == m_scrollY)
            return 0;  // the box is at its end: the wheel goes on to the container
        m_scrollY = scrolled;
        m_revealCaret = false;
        Invalidate();
        return 1;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        if (msg == WM_KEYDOWN && OnKeyDown(static_cast<UINT>(wParam), KeyModifiersOf(lParam)))
            return 1;
        if (m_keyForwarding) {
            BOOL handled = 0;
            result = m_keyForwarding->SSendMessage(msg, wParam, lParam, &handled);
            return handled;
        }
        return 0;
    case WM_CHAR:
        OnChar(static_cast<wchar_t>(wParam));
        return 1;
    case WM_IME_STARTCOMPOSITION:
    case WM_IME_COMPOSITION:
    case WM_IME_ENDCOMPOSITION:
        OnComposition(msg, lParam);
        return 1;
    case WM_VSCROLL:
        if ((wParam & 0xFFFF) != SB_BOTTOM)
            return 0;
        ScrollToBottom();
        return 1;
    case WM_GETTEXTLENGTH:
        result = static_cast<LRESULT>(m_text.size());
        return 1;
    case EM_GETSEL: {
        int start = 0, end = 0;
        GetSel(&start, &end);
        if (wParam)
            *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(start);
        if (lParam)
            *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(end);
        result = static_cast<LRESULT>(MakeWParam(static_cast<uint32_t>(start), static_cast<uint32_t>(end)));
        return 1;
    }
    case EM_SETSEL:
        SetSel(static_cast<int>(static_cast<intptr_t>(wParam)), static_cast<int>(lParam));
        return 1;
    case EM_REPLACESEL:
        if (lParam)
            ReplaceSel(reinterpret_cast<const wchar_t*>(lParam), wParam != 0);
        return 1;
    case EM_CANPASTE: {
        std::wstring text;
        IKitBackend* backend = GetThreadBackend();
        result = backend && backend->GetClipboardText(&text) && !text.empty() ? 1 : 0;
        return 1;
    }
    case EM_SETEVENTMASK:
        result = static_cast<LRESULT>(std::exchange(m_eventMask, static_cast<DWORD>(lParam)));
        return 1;
    case EM_LIMITTEXT:
        SetLimitText(static_cast<int>(wParam));
        return 1;
    case EM_CANUNDO:
        result = CanUndo() ? 1 : 0;
        return 1;
    case EM_UNDO:
    case WM_UNDO:
        result = !IsReadOnly() && Undo() ? 1 : 0;
        return 1;
    case EM_CANREDO:
        result = CanRedo() ? 1 : 0;
        return 1;
    case EM_REDO:
        result = !IsReadOnly() && Redo() ? 1 : 0;
        return 1;
    case WM_CUT:
        if (!IsReadOnly() && Copy())
            ReplaceSel(L"");
        return 1;
    case WM_COPY:
        Copy();
        return 1;
    case WM_PASTE:
        Paste();
        return 1;
    case WM_CLEAR:
        if (!IsReadOnly())
            ReplaceSel(L"");
        return 1;
    default:
        return SWindow::ProcessSwndMessage(msg, wParam, lParam, result);
    }
}

HRESULT SEdit::OnAttribute(const std::wstring& name, const std::wstring& value, bool loading) {
    if (name == L"multilines" || name == L"multiline") {
        m_style = ParseBool(value) ? (m_style | ES_MULTILINE) : (m_style & ~ES_MULTILINE);
        return S_OK;
    }
    if (name == L"wordwrap") {
        m_wordWrap = ParseBool(value);
        return S_OK;
    }
    if (name == L"readonly") {
        SetReadOnly(ParseBool(value));
        return S_OK;
    }
    if (name == L"maxlength") {
        std::optional<int> v = ParseInt(value);
        if (!v || *v < 0)
            return E_FAIL;
        SetLimitText(*v);
        return S_FALSE;
    }
    if (name == L"cuetext") {
        m_cueText = value;
        return S_OK;
    }
    if (name == L"cuecolor")
        return ParseColorAttr(value, m_cueColor);
    // The style keeps them too; the box needs to know which were given.
    static const wchar_t* const kStateColors[] = {L"colortext", L"colortexthover", L"colortextpush",
                                                  L"colortextdisable"};
    for (int i = 0; i < 4; ++i)
        if (name == kStateColors[i]) {
            CColor color = CColor::None();
            if (ParseColorAttr(value, color) == E_FAIL)
                return E_FAIL;
            m_stateTextColors[i] = color;
            break;
        }
    if (name == L"autofitsize") {
        m_autoFit = ParseBool(value);
        RequestRelayout();
        return S_OK;
    }
    if (name == L"maxwidth") {
        const HRESULT hr = ParseSizeAttr(value, m_maxWidth);
        RequestRelayout();
        return hr;
    }
    if (name == L"vscrollbar") {
        m_vBarWanted = ParseBool(value);
        Invalidate();
        return S_OK;
    }
    if (name == L"sbwidth") {
        const HRESULT hr = ParseSizeAttr(value, m_sbWidth);
        Invalidate();
        return hr;
    }
    if (name == L"text") {
        SetWindowText(value);
        return S_OK;
    }
    return SWindow::OnAttribute(name, value, loading);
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
    const CPoint origin = DocumentOrigin();
    cairo_t* cr = rt->GetCairo();
    if (cr) {
        SEditLayout::PaintParams params;
        params.origin = origin;
        params.viewTop = rc.top;
        params.viewBottom = rc.bottom;
        GetSel(&params.selStart, &params.selEnd);
        params.text = CurrentTextColor();
        params.selection = ControlColors::kSelection;
        cairo_save(cr);
        m_layout->Paint(cr, params);
        cairo_restore(cr);
    }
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
            if (cr) {
                cairo_save(cr);
                SetSource(cr, GetTextColor());
                cairo_move_to(cr, box.left, box.top);
                pango_cairo_show_layout(cr, preedit.Get());
                cairo_restore(cr);
            }
            rt->FillSolidRect(CRect(box.left, box.bottom - 1, box.right - 1, box.bottom), GetTextColor());
            PangoRectangle pos;
            const char* begin = pango_layout_get_text(preedit.Get());
            pango_layout_index_to_pos(
                preedit.Get(), static_cast<int>(g_utf8_offset_to_pointer(begin, m_compositionCursor) - begin), &pos);
            caretX = box.left + pos.x / PANGO_SCALE;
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

// ---- rich text ----

CFontDesc SEdit::BoxFontDesc() const {
    CFontDesc desc = GetFont()->GetDesc();
    desc.size = desc.size * 100 / std::max(1, GetScale());
    return desc;
}

CColor SEdit::CurrentTextColor() const {
    if (!m_defaultTextColor.IsNone())
        return m_defaultTextColor;
    if (!IsDisabled(true))
        return GetTextColor();
    return m_stateTextColors[3].IsNone() ? ControlColors::kTextDisabled : m_stateTextColors[3];
}

CCharFormat SEdit::Resolve(uint32_t index) const {
    CCharFormat format = ResolveCharFormat(m_formats.Get(index).format, BoxFontDesc());
    if (format.effects & CFE_AUTOCOLOR)
        format.color = CurrentTextColor();
    return format;
}

CCharFormat SEdit::GetCharFormatAt(int offset) const { return Resolve(m_formats.At(offset)); }

CCharFormat SEdit::GetSelectionCharFormat() const {
    int start = 0, end = 0;
    GetSel(&start, &end);
    if (start == end)
        return Resolve(m_caretFormat);
    std::optional<CCharFormat> common;
    for (int i = start; i < end; ++i) {
        const CCharFormat resolved = Resolve(m_formats.At(i));
        common = common ? CommonCharFormat(*common, resolved) : resolved;
        if (m_formats.IsPlain())
            break;
    }
    return *common;
}

void SEdit::SetSelectionCharFormat(const CCharFormat& change) {
    int start = 0, end = 0;
    GetSel(&start, &end);
    if (start == end) {
        const CEditFormats::Entry& caret = m_formats.Get(m_caretFormat);
        m_caretFormat = m_formats.Intern(MergeCharFormat(caret.format, change));
        return;
    }
    m_formats.Apply(start, end, change);
    m_layout->OnReplace(start, end, end - start);
    UpdateCaretFormat();
    CompactFormats();
    m_revealCaret = true;
    Invalidate();
}

bool SEdit::InsertObject(EditObjectPtr object, bool canUndo) {
    if (!object)
        return false;
    int start = 0, end = 0;
    GetSel(&start, &end);
    if (m_limit > 0 && static_cast<int>(m_text.size()) - (end - start) + 1 > m_limit)
        return false;
    const std::vector<uint32_t> format{m_formats.Intern(m_formats.Get(m_caretFormat).format, std::move(object))};
    ReplaceRange(start, end, std::wstring(1, kObjectChar), canUndo ? Record::Undo : Record::None, &format);
    return true;
}

SEditObject* SEdit::GetObjectAt(int offset) const {
    if (offset < 0 || offset >= static_cast<int>(m_text.size()) || m_text[offset] != kObjectChar)
        return nullptr;
    return m_formats.Get(m_formats.At(offset)).object.get();
}

void SEdit::SetParaAlign(int align) {
    m_paraAlign = align == PFA_CENTER || align == PFA_RIGHT ? align : PFA_LEFT;
    m_revealCaret = true;
    Invalidate();
}

void SEdit::SetDefaultTextColor(CColor color) {
    m_defaultTextColor = color;
    Invalidate();
}

CColor SEdit::GetStateTextColor(int state) const {
    return state >= 0 && state < 4 ? m_stateTextColors[state] : CColor::None();
}

void SEdit::SetCueColor(CColor color, bool redraw) {
    m_cueColor = color;
    if (redraw && m_text.empty())
        Invalidate();
}

void SEdit::ScrollToBottom() {
    if (!IsMultiLine())
        return;
    PrepareLayout();
    m_scrollY = std::max(0, m_layout->GetHeight() - TextRect().Height());
    m_revealCaret = false;
    Invalidate();
}

}  // namespace SOUI
