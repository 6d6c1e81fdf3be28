#pragma once

#include <string>
#include <vector>

#include "platform/kit/SWindow.h"

namespace SOUI {

// Messages and styles of the edit control (the numbers the callers use).
inline constexpr UINT WM_GETTEXTLENGTH = 0x000E;
inline constexpr UINT EM_GETSEL = 0x00B0;
inline constexpr UINT EM_SETSEL = 0x00B1;
inline constexpr UINT EM_REPLACESEL = 0x00C2;
inline constexpr UINT EM_LIMITTEXT = 0x00C5;
inline constexpr UINT EM_CANUNDO = 0x00C6;
inline constexpr UINT EM_UNDO = 0x00C7;
inline constexpr UINT EM_CANPASTE = 0x0432;
inline constexpr UINT EM_SETEVENTMASK = 0x0445;
inline constexpr UINT WM_CUT = 0x0300;
inline constexpr UINT WM_COPY = 0x0301;
inline constexpr UINT WM_PASTE = 0x0302;
inline constexpr UINT WM_CLEAR = 0x0303;
inline constexpr UINT WM_UNDO = 0x0304;
inline constexpr int EN_CHANGE = 0x0300;
inline constexpr DWORD ENM_CHANGE = 0x00000001;
inline constexpr DWORD ES_MULTILINE = 0x0004;
inline constexpr DWORD ES_READONLY = 0x0800;

// "edit" (also "richedit"): a text box, single line or multi-line with word
// wrap, with a caret, a selection (Shift with the arrows, Home and End, the
// mouse; Ctrl+A), undo (Ctrl+Z), cut, copy and paste (Ctrl+X, C, V) through
// the back end's clipboard, and input-method text arriving as WM_CHAR.
// Pasted text is inserted as plain text (single-line boxes keep its first
// line); a text limit cuts what would pass it. A change of text fires
// EventRENotify (EVT_RE_NOTIFY, iNotify EN_CHANGE) when the event mask holds
// ENM_CHANGE (EM_SETEVENTMASK). The right button fires EventCtxMenu for the
// program's own menu. Messages: WM_GETTEXTLENGTH, EM_GETSEL (start in the
// low word, end in the high word of the answer, and through wParam/lParam
// pointers), EM_SETSEL (-1 as end: to the end), EM_REPLACESEL, EM_CANPASTE,
// EM_SETEVENTMASK, EM_LIMITTEXT, EM_UNDO, EM_CANUNDO, WM_CUT, WM_COPY,
// WM_PASTE, WM_CLEAR.
//
// Attributes (besides SWindow's): "multiLines" (also "multiline"),
// "wordWrap", "readOnly", "maxLength" (0 no limit), "cueText",
// "cueColor". UI thread only.
class SEdit : public SWindow {
    SOUI_CLASS_NAME(SEdit, SWindow, L"edit")

public:
    SEdit();

    void SetWindowText(const std::wstring& text) override;
    std::wstring GetText() const { return m_text; }
    // Selection as character offsets; start <= end.
    void GetSel(int* start, int* end) const;
    void SetSel(int start, int end);
    // Replaces the selection; canUndo records the step for undo.
    void ReplaceSel(const std::wstring& text, bool canUndo = true);
    bool CanUndo() const { return !m_undo.empty(); }
    bool Undo();
    bool IsReadOnly() const { return (m_style & ES_READONLY) != 0; }
    void SetReadOnly(bool readOnly);
    bool IsMultiLine() const { return (m_style & ES_MULTILINE) != 0; }
    DWORD GetStyle() const { return m_style; }
    int GetCaretPos() const { return m_caret; }
    void SetLimitText(int limit) { m_limit = limit < 0 ? 0 : limit; }
    UINT OnGetDlgCode() const override;

protected:
    HRESULT OnAttribute(const std::wstring& name, const std::wstring& value, bool loading) override;
    BOOL ProcessSwndMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    void BeforePaint(CRenderTarget* rt) override;
    void OnPaint(CRenderTarget* rt) override;

private:
    bool OnKeyDown(UINT vk, UINT mods);
    void OnChar(wchar_t ch);
    bool Copy();
    bool Paste();
    // Moves the caret; with extend the anchor stays (a selection grows).
    void MoveCaret(int pos, bool extend);
    // The offset under a point (single line: by measuring; lines: by line height).
    int OffsetAt(CPoint pt) const;
    CRect TextRect() const;
    void NotifyChange();

    std::wstring m_text;
    int m_caret = 0;
    int m_anchor = 0;
    DWORD m_style = 0;
    DWORD m_eventMask = ENM_CHANGE;
    int m_limit = 0;  // characters; 0: no limit
    bool m_wordWrap = true;
    bool m_dragging = false;
    mutable int m_scrollX = 0;  // pixels a single-line box's text is shifted left to show the caret
    std::wstring m_cueText;
    CColor m_cueColor = CColor(0xA0, 0xA6, 0xAF);
    struct UndoStep {
        std::wstring text;
        int caret;
    };
    std::vector<UndoStep> m_undo;
};

}  // namespace SOUI
