#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/kit/SLayoutSize.h"
#include "platform/kit/SWindow.h"
#include "platform/kit/controls/CCharFormat.h"
#include "platform/kit/controls/CEditFormats.h"
#include "platform/kit/controls/CScrollBarPart.h"
#include "platform/kit/controls/EventRELink.h"
#include "platform/kit/controls/SEditObject.h"

namespace SOUI {

class SEditLayout;
template <class T>
class SMessageMap;
struct SImeComposition;

// Messages and styles of the edit control (the numbers the callers use).
inline constexpr UINT WM_GETTEXTLENGTH = 0x000E;
inline constexpr UINT EM_GETSEL = 0x00B0;
inline constexpr UINT EM_SETSEL = 0x00B1;
inline constexpr UINT EM_REPLACESEL = 0x00C2;
inline constexpr UINT EM_LIMITTEXT = 0x00C5;
inline constexpr UINT EM_CANUNDO = 0x00C6;
inline constexpr UINT EM_UNDO = 0x00C7;
inline constexpr UINT EM_CANPASTE = 0x0432;
inline constexpr UINT EM_REDO = 0x0454;
inline constexpr UINT EM_CANREDO = 0x0455;
inline constexpr UINT EM_SETEVENTMASK = 0x0445;
inline constexpr UINT WM_CUT = 0x0300;
inline constexpr UINT WM_COPY = 0x0301;
inline constexpr UINT WM_PASTE = 0x0302;
inline constexpr UINT WM_CLEAR = 0x0303;
inline constexpr UINT WM_UNDO = 0x0304;
inline constexpr UINT WM_VSCROLL = 0x0115;
inline constexpr UINT SB_BOTTOM = 7;
inline constexpr int EN_CHANGE = 0x0300;
inline constexpr DWORD ENM_CHANGE = 0x00000001;
inline constexpr DWORD ENM_LINK = 0x04000000;
inline constexpr DWORD ES_MULTILINE = 0x0004;
inline constexpr DWORD ES_READONLY = 0x0800;

// "edit" (also "richedit"): a text box, single line or multi-line with word
// wrap, with a caret, a selection (Shift with any caret move; the mouse;
// a double click selects a word; Ctrl+A), undo and redo (Ctrl+Z; Ctrl+Y or
// Ctrl+Shift+Z), cut, copy and paste (Ctrl+X, C, V) through the back end's
// clipboard, and input-method text: committed text arrives as WM_CHAR, the
// text being composed (WM_IME_COMPOSITION) is shown underlined at the caret
// until it is committed or cleared.
//
// Caret moves: Left/Right by character, Ctrl+Left/Right by word;
// Ctrl+Backspace/Delete delete to the word's start/end; Up/Down, Home/End and
// PageUp/PageDown by visual line (wrapped lines count as lines); Ctrl+Home/End
// to the text's ends. A double click selects the word under the pointer.
// What a word is: EditWords.h (a run of ideographs or of word characters).
//
// Pasted text is inserted as plain text (single-line boxes keep its first
// line); a text limit cuts what would pass it. A change of text fires
// EventRENotify (EVT_RE_NOTIFY, iNotify EN_CHANGE) when the event mask holds
// ENM_CHANGE (EM_SETEVENTMASK). The right button fires EventCtxMenu for the
// program's own menu. Messages: WM_GETTEXTLENGTH, EM_GETSEL (start in the
// low word, end in the high word of the answer, and through wParam/lParam
// pointers), EM_SETSEL (-1 as end: to the end), EM_REPLACESEL, EM_CANPASTE,
// EM_SETEVENTMASK, EM_LIMITTEXT, EM_UNDO, EM_CANUNDO, EM_REDO, EM_CANREDO,
// WM_CUT, WM_COPY, WM_PASTE, WM_CLEAR.
//
// Rich text: each character has a format (CCharFormat: bold, italic,
// underline, strike, colour, face, height, link) read and set on the
// selection; typed text takes the caret's format (the character's before
// it, or what was set on an empty selection). An inline object (an image,
// SEditObject) stands on a U+FFFC character; typed and pasted text never
// holds that character, and copied text leaves it out. Undo and redo bring
// back the formats and objects of what they restore. The paragraphs'
// alignment ("align" of the edit: PFA_*) places single lines in the box and
// wrapped lines inside the wrapping width. The text colour of characters
// without a colour of their own is the default text colour when one is set,
// else the style's colour of the box's state ("colorTextDisable" when
// disabled, the kit's grey without it).
//
// The text is laid out by SEditLayout, which keeps its lines between paints:
// a keystroke lays out again only the lines from the edit to the bottom of
// the view. A multi-line box scrolls vertically (wheel, caret), a single-line
// box sideways. A left press on a link run fires EventRELink (EVT_RE_NOTIFY,
// iNotify EN_LINK) when the event mask holds ENM_LINK.
//
// Attributes (besides SWindow's): "multiLines" (also "multiline"),
// "wordWrap", "readOnly", "maxLength" (0 no limit), "cueText",
// "cueColor", "autoFitSize" (the box's wanted width follows its text, the
// padding included), "maxWidth" (the most it grows to, pixels at 100 %;
// 0 no bound; a multi-line box wraps at it), "vscrollBar" (a multi-line box
// keeps a strip at its right edge for a vertical scroll bar, shown while the
// text is taller than the box: its thumb is dragged, its rail pages) and
// "sbWidth" (that strip, default 10). UI thread only.
class SEdit : public SWindow {
    SOUI_CLASS_NAME(SEdit, SWindow, L"edit")

public:
    SEdit();
    ~SEdit() override;

    // The attributes above (SEditAttributes.cpp); other names go on to SWindow's.
    static const SAttrTable<SEdit>& GetAttributeTable();

    void SetWindowText(const std::wstring& text) override;
    std::wstring GetText() const { return m_text; }
    // Selection as character offsets; start <= end.
    void GetSel(int* start, int* end) const;
    void SetSel(int start, int end);
    // Replaces the selection; canUndo records the step for undo.
    void ReplaceSel(const std::wstring& text, bool canUndo = true);
    bool CanUndo() const { return !m_undo.empty(); }
    bool Undo();
    bool CanRedo() const { return !m_redo.empty(); }
    bool Redo();
    bool IsReadOnly() const { return (m_style & ES_READONLY) != 0; }
    void SetReadOnly(bool readOnly);
    bool IsMultiLine() const { return (m_style & ES_MULTILINE) != 0; }
    DWORD GetStyle() const { return m_style; }
    int GetCaretPos() const { return m_caret; }
    void SetLimitText(int limit) { m_limit = limit < 0 ? 0 : limit; }
    // Key presses the box does not take go on to this window (a combo box
    // around the box); null: nowhere.
    void SetKeyForwarding(SWindow* target) { m_keyForwarding = target; }
    // The text being composed by the input method (empty when none).
    const std::wstring& GetCompositionText() const { return m_composition; }
    // The first line shown (multi-line: pixels scrolled down).
    int GetScrollY() const { return m_scrollY; }
    // Characters laid out since the box was made: what edits cost.
    long GetLaidOutChars() const;
    UINT OnGetDlgCode() const override;
    CSize GetDesiredSize(int wid, int hei) override;
    void UpdateChildrenPosition() override;

    // ---- rich text ----
    // The selection's format, every field resolved (the box's font and
    // colour where a character has none of its own); the mask names the
    // fields equal over the whole selection. An empty selection answers the
    // caret's format.
    CCharFormat GetSelectionCharFormat() const;
    // Sets the change's fields (those in its mask) on the selection; on an
    // empty selection, on the caret's format (what is typed next).
    void SetSelectionCharFormat(const CCharFormat& change);
    // The resolved format of one character.
    CCharFormat GetCharFormatAt(int offset) const;
    // Replaces the selection by the object (one U+FFFC character); false
    // without an object or over the text limit.
    bool InsertObject(EditObjectPtr object, bool canUndo = true);
    // The object standing at the offset, or null.
    SEditObject* GetObjectAt(int offset) const;
    // PFA_LEFT, PFA_RIGHT or PFA_CENTER.
    void SetParaAlign(int align);
    int GetParaAlign() const { return m_paraAlign; }
    // The colour of characters without one of their own; None: the style's
    // colour of the state.
    void SetDefaultTextColor(CColor color);
    CColor GetDefaultTextColor() const { return m_defaultTextColor; }
    // The colour the style gives a state (0 normal, 1 hover, 2 pushed,
    // 3 disabled), None when it gives none.
    CColor GetStateTextColor(int state) const;
    // The placeholder shown while the box is empty and has no focus.
    const std::wstring& GetCueText() const { return m_cueText; }
    CColor GetCueColor() const { return m_cueColor; }
    void SetCueColor(CColor color, bool redraw = true);
    // Scrolls a multi-line box to its last line.
    void ScrollToBottom();
    // The vertical scroll bar ("vscrollBar"), placed and ranged at the last paint.
    const CScrollBarPart& GetVerticalBar() const { return m_vBar; }

protected:
    HRESULT OnAttribute(const std::wstring& name, const std::wstring& value, bool loading) override;
    BOOL ProcessSwndMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    void BeforePaint(CRenderTarget* rt) override;
    void OnPaint(CRenderTarget* rt) override;

private:
    struct EditStep {
        int start;
        std::wstring removed;
        std::wstring inserted;
        int caret;  // before the step
        int anchor;
        std::vector<uint32_t> removedFormats;  // empty: all the box's own
        std::vector<uint32_t> insertedFormats;
    };
    enum class Record { Undo, None };

    // Plain text for the box: no NULs, no object characters; a single-line
    // box keeps the first line.
    static std::wstring PlainText(std::wstring text, bool multiLine);

    // The messages the box handles and their typed handlers
    // (SEditMessages.cpp). A bool answer tells whether the message was
    // taken; what is not taken goes on to the container.
    static const SMessageMap<SEdit>& GetMessageMap();
    void OnMousePress(CPoint pt, UINT mods);
    void OnMouseDoubleClick(CPoint pt);
    void OnMouseDrag(CPoint pt);
    void OnMouseRelease();
    void OnContextPress(CPoint pt);
    bool OnWheel(int delta);
    // WM_KEYDOWN and WM_SYSKEYDOWN: what the box does not take goes on to the key forwarding.
    BOOL OnKeyMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result);
    bool OnKeyDown(UINT vk, UINT mods);
    bool OnMoveKey(UINT vk, bool ctrl, bool shift);
    void OnChar(wchar_t ch);
    // The text being composed; null when the composition ended.
    void OnComposition(const SImeComposition* composition);
    // WM_VSCROLL: only SB_BOTTOM is taken.
    bool OnScrollCode(UINT code);
    // EM_GETSEL: both ends through the pointers (either may be null) and in the answer.
    LRESULT OnGetSel(DWORD* start, DWORD* end) const;

    // One of the four state colours, then SWindow's entry of the same name.
    HRESULT SetStateColorAttr(int state, const std::wstring& value, bool loading);

    bool Copy();
    bool Paste();
    // Copies the selection and removes it (not in a read-only box).
    void Cut();
    // Removes the selection (not in a read-only box).
    void Clear();
    bool CanPaste() const;
    // [start, end) becomes text of the caret's format (or of `formats`,
    // one per character); the caret goes after it.
    void ReplaceRange(int start, int end, const std::wstring& text, Record record,
                      const std::vector<uint32_t>* formats = nullptr);
    // The caret's format follows the character before the selection.
    void UpdateCaretFormat();
    // Drops formats nothing uses any more, now and then.
    void CompactFormats();
    CFontDesc BoxFontDesc() const;
    // The colour of characters without one of their own, as painted now.
    CColor CurrentTextColor() const;
    CCharFormat Resolve(uint32_t index) const;
    // Moves the caret; with extend the anchor stays (a selection grows).
    void MoveCaret(int pos, bool extend, bool atLineEnd = false);
    // The offset under a point of the control.
    int OffsetAt(CPoint pt);
    CRect TextRect() const;
    bool HasVerticalBar() const { return m_vBarWanted && IsMultiLine(); }
    // Ranges and places the vertical bar on the layout and m_scrollY.
    void UpdateVerticalBar();
    // The bar's mouse: a press on it, a drag and the release; true when the bar took the message.
    bool OnVerticalBarMouse(UINT msg, CPoint pt);
    // Brings the layout up to the box's font and width.
    void PrepareLayout();
    // Keeps the scrolled text inside the view: no scrolling past the text's end.
    void KeepScrollInRange();
    // Whether a multi-line box shows its text's last line at the bottom of its view (as at the
    // view's last height).
    bool IsScrolledToEnd();
    // Where the document's top-left is drawn (scrolling applied).
    CPoint DocumentOrigin();
    void ScrollToCaret();
    void TextChanged();
    void NotifyChange();
    // Fires EventRELink when the point is over a link; true when a handler took the press.
    bool NotifyLink(CPoint pt);

    std::wstring m_text;
    CEditFormats m_formats;
    uint32_t m_caretFormat = 0;  // of m_formats: what typing inserts
    size_t m_compactAt = 64;     // formats in the table that make CompactFormats run
    std::unique_ptr<SEditLayout> m_layout;
    int m_caret = 0;
    int m_anchor = 0;
    bool m_caretAtLineEnd = false;  // a caret at a wrapped line's end, not the next line's start
    int m_goalX = -1;               // pixels: where Up/Down aim, kept over successive vertical moves
    DWORD m_style = 0;
    DWORD m_eventMask = ENM_CHANGE;
    int m_limit = 0;  // characters; 0: no limit
    bool m_wordWrap = true;
    bool m_dragging = false;
    bool m_revealCaret = true;  // the next paint scrolls the caret into view
    bool m_autoFit = false;
    SLayoutSize m_maxWidth;
    int m_scrollX = 0;     // pixels a single-line box's text is shifted left to show the caret
    int m_scrollY = 0;     // pixels a multi-line box's text is shifted up
    int m_viewHeight = 0;  // pixels: the text's view when the scroll was last kept in range
    bool m_vBarWanted = false;
    bool m_vBarHot = false;  // the pointer is over the bar
    SLayoutSize m_sbWidth = SLayoutSize::Dp(10);
    CScrollBarPart m_vBar{true};         // its position follows m_scrollY
    SWindow* m_keyForwarding = nullptr;  // borrowed: the parent that made the box
    std::wstring m_composition;
    int m_compositionCursor = 0;  // characters into m_composition
    std::wstring m_cueText;
    CColor m_cueColor = CColor(0xA0, 0xA6, 0xAF);
    int m_paraAlign = PFA_LEFT;
    CColor m_defaultTextColor = CColor::None();
    CColor m_stateTextColors[4] = {CColor::None(), CColor::None(), CColor::None(), CColor::None()};
    std::vector<EditStep> m_undo;
    std::vector<EditStep> m_redo;
};

}  // namespace SOUI
