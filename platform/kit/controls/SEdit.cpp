#include "platform/kit/controls/SEdit.h"

#include <algorithm>

#include <cairo.h>
#include <pango/pangocairo.h>

#include "platform/kit/IKitBackend.h"
#include "platform/kit/SEventArgs.h"
#include "platform/kit/controls/ControlAttr.h"
#include "platform/kit/controls/SControlColors.h"
#include "platform/kit/render/CRenderTarget.h"
#include "platform/kit/render/CTextLayout.h"
#include "platform/win/UnicodeCodec.h"

namespace SOUI {
namespace {

constexpr UINT VK_HOME = 0x24;
constexpr UINT VK_END = 0x23;
constexpr UINT DLGC_WANTALLKEYS = 0x0004;
constexpr UINT DLGC_WANTCHARS = 0x0080;
constexpr size_t kUndoDepth = 100;

// The UTF-8 byte index of a character offset, and back.
int ByteIndex(const std::wstring& text, int offset) {
    return static_cast<int>(platform::WideToUtf8(std::wstring_view(text).substr(0, offset)).size());
}
int OffsetOfByte(const std::string& utf8, int index) {
    return static_cast<int>(platform::Utf8ToWide(std::string_view(utf8).substr(0, std::max(0, index))).size());
}

// Plain text for the box: no NULs; a single-line box keeps the first line.
std::wstring PlainText(std::wstring text, bool multiLine) {
    text.erase(std::remove(text.begin(), text.end(), L'\0'), text.end());
    text.erase(std::remove(text.begin(), text.end(), L'\r'), text.end());
    if (!multiLine) {
        const size_t nl = text.find(L'\n');
        if (nl != std::wstring::npos)
            text.resize(nl);
    }
    return text;
}

uint32_t EditFormat(bool multiLine, bool wordWrap) {
    return DT_NOPREFIX | DT_LEFT | (multiLine ? (wordWrap ? DT_WORDBREAK : 0) : (DT_SINGLELINE | DT_VCENTER));
}

}  // namespace

SEdit::SEdit() {
    SetAttribute(L"focusable", L"1");
    SetAttribute(L"cursor", L"ibeam");
    SetAttribute(L"padding", L"8,4,8,4");
}

UINT SEdit::OnGetDlgCode() const { return DLGC_WANTCHARS | (IsMultiLine() ? DLGC_WANTALLKEYS : 0); }

void SEdit::SetWindowText(const std::wstring& text) {
    m_text = PlainText(text, IsMultiLine());
    if (m_limit > 0 && static_cast<int>(m_text.size()) > m_limit)
        m_text.resize(m_limit);
    m_caret = m_anchor = static_cast<int>(m_text.size());
    m_undo.clear();
    Invalidate();
    NotifyChange();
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
    m_anchor = start;
    m_caret = end;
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
    if (canUndo) {
        if (m_undo.size() >= kUndoDepth)
            m_undo.erase(m_undo.begin());
        m_undo.push_back({m_text, m_caret});
    }
    m_text.replace(start, end - start, text);
    m_caret = m_anchor = start + static_cast<int>(text.size());
    Invalidate();
    NotifyChange();
}

bool SEdit::Undo() {
    if (m_undo.empty())
        return false;
    UndoStep step = std::move(m_undo.back());
    m_undo.pop_back();
    m_text = std::move(step.text);
    m_caret = m_anchor = std::min(step.caret, static_cast<int>(m_text.size()));
    Invalidate();
    NotifyChange();
    return true;
}

void SEdit::SetReadOnly(bool readOnly) {
    m_style = readOnly ? (m_style | ES_READONLY) : (m_style & ~ES_READONLY);
    Invalidate();
}

void SEdit::NotifyChange() {
    if (!(m_eventMask & ENM_CHANGE))
        return;
    EventRENotify e(this);
    e.iNotify = EN_CHANGE;
    FireEvent(e);
}

bool SEdit::Copy() {
    int start = 0, end = 0;
    GetSel(&start, &end);
    IKitBackend* backend = GetThreadBackend();
    return start < end && backend && backend->SetClipboardText(m_text.substr(start, end - start));
}

bool SEdit::Paste() {
    IKitBackend* backend = GetThreadBackend();
    std::wstring text;
    if (IsReadOnly() || !backend || !backend->GetClipboardText(&text) || text.empty())
        return false;
    ReplaceSel(text);
    return true;
}

void SEdit::MoveCaret(int pos, bool extend) {
    m_caret = std::clamp(pos, 0, static_cast<int>(m_text.size()));
    if (!extend)
        m_anchor = m_caret;
    Invalidate();
}

CRect SEdit::TextRect() const { return GetClientRect(); }

int SEdit::OffsetAt(CPoint pt) const {
    const CRect rc = TextRect();
    FontPtr font = GetFont();
    CTextLayout layout(m_text, font.get(), EditFormat(IsMultiLine(), m_wordWrap), rc);
    const CPoint origin(layout.GetOrigin().x - m_scrollX, layout.GetOrigin().y);
    int index = 0, trailing = 0;
    pango_layout_xy_to_index(layout.Get(), (pt.x - origin.x) * PANGO_SCALE, (pt.y - origin.y) * PANGO_SCALE, &index,
                             &trailing);
    const std::string utf8 = platform::WideToUtf8(m_text);
    int offset = OffsetOfByte(utf8, index);
    // trailing counts characters past the index: a click on a glyph's right half goes after it.
    return std::min(offset + trailing, static_cast<int>(m_text.size()));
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
                Undo();
            return true;
        default:
            break;
        }
    }
    switch (vk) {
    case VK_LEFT:
        MoveCaret(!shift && start != end ? start : m_caret - 1, shift);
        return true;
    case VK_RIGHT:
        MoveCaret(!shift && start != end ? end : m_caret + 1, shift);
        return true;
    case VK_HOME: {
        const size_t nl = m_caret > 0 ? m_text.rfind(L'\n', m_caret - 1) : std::wstring::npos;
        MoveCaret(ctrl || nl == std::wstring::npos ? 0 : static_cast<int>(nl) + 1, shift);
        return true;
    }
    case VK_END: {
        const size_t nl = m_text.find(L'\n', m_caret);
        MoveCaret(ctrl || nl == std::wstring::npos ? size : static_cast<int>(nl), shift);
        return true;
    }
    case VK_BACK:
        if (IsReadOnly())
            return true;
        if (start == end && start > 0)
            m_anchor = start - 1, m_caret = start;
        ReplaceSel(L"");
        return true;
    case VK_DELETE:
        if (IsReadOnly())
            return true;
        if (start == end && end < size)
            m_anchor = start, m_caret = end + 1;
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

BOOL SEdit::ProcessSwndMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    const CPoint pt(PointParamX(lParam), PointParamY(lParam));
    switch (msg) {
    case WM_LBUTTONDOWN:
        SetFocus();
        SetCapture();
        m_dragging = true;
        MoveCaret(OffsetAt(pt), (KeyModifiersOf(lParam) & kModShift) != 0);
        return 1;
    case WM_MOUSEMOVE:
        if (m_dragging)
            MoveCaret(OffsetAt(pt), true);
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
    case WM_KEYDOWN:
        return OnKeyDown(static_cast<UINT>(wParam), KeyModifiersOf(lParam)) ? 1 : 0;
    case WM_CHAR:
        OnChar(static_cast<wchar_t>(wParam));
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
    if (name == L"text") {
        SetWindowText(value);
        return S_OK;
    }
    return SWindow::OnAttribute(name, value, loading);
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
    const uint32_t format = EditFormat(IsMultiLine(), m_wordWrap);
    FontPtr font = GetFont();
    rt->PushClipRect(rc);
    if (m_text.empty()) {
        if (!m_cueText.empty() && !IsFocused()) {
            FontPtr oldFont = rt->SelectFont(font);
            CColor oldColor = rt->SetTextColor(m_cueColor);
            rt->DrawText(m_cueText, rc, format);
            rt->SetTextColor(oldColor);
            rt->SelectFont(oldFont);
        }
    }
    CTextLayout layout(m_text, font.get(), format, rc);
    if (IsMultiLine()) {
        m_scrollX = 0;
    } else {
        // Keep the caret inside the box: shift the line left as far as needed, and no further.
        PangoRectangle caret;
        pango_layout_index_to_pos(layout.Get(), ByteIndex(m_text, m_caret), &caret);
        const int caretX = layout.GetOrigin().x + caret.x / PANGO_SCALE - rc.left;
        const int textWidth = layout.GetSize().cx;
        if (caretX - m_scrollX > rc.Width() - 1)
            m_scrollX = caretX - rc.Width() + 1;
        if (caretX - m_scrollX < 0)
            m_scrollX = caretX;
        m_scrollX = std::clamp(m_scrollX, 0, std::max(0, textWidth - rc.Width() + 1));
    }
    const CPoint origin(layout.GetOrigin().x - m_scrollX, layout.GetOrigin().y);
    int start = 0, end = 0;
    GetSel(&start, &end);
    if (start < end) {
        // The selection's runs, line by line.
        const int from = ByteIndex(m_text, start), to = ByteIndex(m_text, end);
        PangoLayoutIter* iter = pango_layout_get_iter(layout.Get());
        do {
            PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter);
            int y0 = 0, y1 = 0;
            pango_layout_iter_get_line_yrange(iter, &y0, &y1);
            int* ranges = nullptr;
            int count = 0;
            pango_layout_line_get_x_ranges(line, from, to, &ranges, &count);
            for (int i = 0; i < count; ++i)
                rt->FillSolidRect(CRect(origin.x + ranges[2 * i] / PANGO_SCALE, origin.y + y0 / PANGO_SCALE,
                                        origin.x + ranges[2 * i + 1] / PANGO_SCALE, origin.y + y1 / PANGO_SCALE),
                                  ControlColors::kSelection);
            g_free(ranges);
        } while (pango_layout_iter_next_line(iter));
        pango_layout_iter_free(iter);
    }
    // The layout measured above is drawn as it is: one layout of the text per paint.
    if (cairo_t* cr = rt->GetCairo(); cr && !m_text.empty()) {
        const CColor color = IsDisabled(true) ? ControlColors::kTextDisabled : GetTextColor();
        cairo_save(cr);
        cairo_set_source_rgba(cr, color.Red() / 255.0, color.Green() / 255.0, color.Blue() / 255.0,
                              color.Alpha() / 255.0);
        cairo_move_to(cr, origin.x, origin.y);
        pango_cairo_show_layout(cr, layout.Get());
        cairo_restore(cr);
    }
    if (IsFocused() && !IsReadOnly()) {
        PangoRectangle pos;
        pango_layout_index_to_pos(layout.Get(), ByteIndex(m_text, m_caret), &pos);
        const int x = origin.x + pos.x / PANGO_SCALE;
        const int top = origin.y + pos.y / PANGO_SCALE;
        const int height = std::max(1, pos.height / PANGO_SCALE);
        rt->FillSolidRect(CRect(x, top, x + 1, top + height), GetTextColor());
        if (IKitBackend* backend = GetThreadBackend())
            if (ISwndContainer* c = GetContainer())
                backend->SetImeCursorRect(c->GetHostHwnd(), CRect(x, top, x + 1, top + height));
    }
    rt->PopClip();
}

}  // namespace SOUI
