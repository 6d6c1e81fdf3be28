/*
 * Implements a single- or multi-line editor whose text, per-character format indexes and layout
 * are kept in step. Every text change goes through ReplaceRange, which edits m_text, updates
 * m_formats and tells m_layout which range moved. Undo and redo steps store the removed and
 * inserted text with their format lists, and CompactFormats hands those lists to the format table
 * when it shrinks. An object sits in the text as kObjectChar, with the object held in that
 * character's format. Changes fire EN_CHANGE only while ENM_CHANGE is in the event mask.
 */
#include "platform/kit/controls/SEdit.h"

#include <algorithm>
#include <optional>

#include "platform/kit/IKitBackend.h"
#include "platform/kit/SEventArgs.h"
#include "platform/kit/controls/SControlColors.h"
#include "platform/kit/controls/SEditLayout.h"

namespace SOUI {
namespace {

constexpr UINT DLGC_WANTALLKEYS = 0x0004;
constexpr UINT DLGC_WANTCHARS = 0x0080;
// Beyond this many steps, the oldest undo step is dropped.
constexpr size_t kUndoDepth = 100;

}  // namespace

std::wstring SEdit::PlainText(std::wstring text, bool multiLine) {
    // Example: L"ab\r\ncd" becomes L"ab\ncd" in a multi-line box and L"ab" in a single-line one.
    std::erase_if(text, [](wchar_t c) { return c == L'\0' || c == L'\r' || c == kObjectChar; });
    if (!multiLine) {
        const size_t nl = text.find(L'\n');
        if (nl != std::wstring::npos)
            text.resize(nl);
    }
    return text;
}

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
    // A positive limit truncates the text; 0 or less means no limit.
    if (m_limit > 0 && static_cast<int>(m_text.size()) > m_limit)
        m_text.resize(m_limit);
    m_formats.Reset(static_cast<int>(m_text.size()));
    m_caretFormat = 0;
    m_layout->Reset();
    // New text puts the caret at its end with nothing selected and forgets the undo and redo
    // history.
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
    // An end outside the text means the text's end, so SetSel(0, -1) selects everything. start
    // becomes the anchor and end the caret.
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
        // This is the room left once the selection is removed. Example: a limit of 10, 8
        // characters and 2 selected give 10 - 6 = 4, so at most 4 characters are inserted.
        const int room = m_limit - (static_cast<int>(m_text.size()) - (end - start));
        if (room <= 0 && !text.empty() && start == end)
            return;
        if (static_cast<int>(text.size()) > std::max(0, room))
            text.resize(std::max(0, room));
    }
    // With nothing to remove and nothing to insert, the text and the undo history stay untouched.
    if (start == end && text.empty())
        return;
    ReplaceRange(start, end, text, canUndo ? Record::Undo : Record::None);
}

void SEdit::ReplaceRange(int start, int end, const std::wstring& text, Record record,
                         const std::vector<uint32_t>* formats) {
    const int length = static_cast<int>(text.size());
    std::vector<uint32_t> removedFormats;
    std::wstring removed;
    // The removed text and formats must be taken before the replace overwrites them.
    if (record == Record::Undo) {
        removedFormats = m_formats.Slice(start, end);
        removed = m_text.substr(start, end - start);
    }
    m_text.replace(start, end - start, text);
    // Inserted text takes the caret format unless the caller passes formats, which then overwrite
    // it character by character.
    m_formats.OnReplace(start, end, length, formats ? 0 : m_caretFormat);
    if (formats)
        m_formats.Assign(start, *formats);
    m_layout->OnReplace(start, end, length);
    if (record == Record::Undo) {
        if (m_undo.size() >= kUndoDepth)
            m_undo.erase(m_undo.begin());
        // The step records the caret and anchor from before the edit; Undo restores them.
        m_undo.push_back({start, std::move(removed), text, m_caret, m_anchor, std::move(removedFormats),
                          m_formats.Slice(start, start + length)});
        // A new edit discards anything undone before it.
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
    // The caret takes the format of the character just before the selection start, or of the first
    // character at offset 0.
    const uint32_t index = m_formats.At(at > 0 ? at - 1 : 0);
    const CEditFormats::Entry& entry = m_formats.Get(index);
    // Text typed after an object takes the object's format, not the object.
    m_caretFormat = entry.object ? m_formats.Intern(entry.format) : index;
}

void SEdit::CompactFormats() {
    if (m_formats.GetTableSize() < m_compactAt)
        return;
    std::vector<std::vector<uint32_t>*> kept;
    // The undo and redo format lists are handed over along with the caret format because they hold
    // indexes into the same table.
    for (auto* steps : {&m_undo, &m_redo})
        for (EditStep& step : *steps) {
            kept.push_back(&step.removedFormats);
            kept.push_back(&step.insertedFormats);
        }
    m_formats.Compact(kept, &m_caretFormat);
    // The next compaction waits until the table has doubled, with a floor of 64. Example: 100
    // entries left after compacting wait for 200.
    m_compactAt = std::max<size_t>(64, m_formats.GetTableSize() * 2);
}

bool SEdit::Undo() {
    if (m_undo.empty())
        return false;
    EditStep step = std::move(m_undo.back());
    m_undo.pop_back();
    // The inserted range is swapped back for the removed text with its own formats. Record::None
    // keeps ReplaceRange from recording this as a new step or clearing redo.
    ReplaceRange(step.start, step.start + static_cast<int>(step.inserted.size()), step.removed, Record::None,
                 &step.removedFormats);
    const int size = static_cast<int>(m_text.size());
    // The caret and anchor from before the edit are restored, clamped to the restored text's
    // length.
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
    // Redo leaves the caret after the reinserted text, where ReplaceRange puts it.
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
    // Without ENM_CHANGE nothing fires; SComboBase::SyncEditPart clears the mask for silent
    // updates.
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
    // The link widens to the whole run of adjacent link characters. Example: link characters at
    // offsets 5 to 8 and a click on 6 give linkStart 5 and linkEnd 9.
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
    // Object characters are left out of the clipboard text.
    std::erase(text, kObjectChar);
    // An empty selection, or no backend, copies nothing and answers false.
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

void SEdit::Cut() {
    // Text is removed only when the copy succeeded, so a failed clipboard write keeps the
    // selection.
    if (!IsReadOnly() && Copy())
        ReplaceSel(L"");
}

void SEdit::Clear() {
    if (!IsReadOnly())
        ReplaceSel(L"");
}

bool SEdit::CanPaste() const {
    std::wstring text;
    IKitBackend* backend = GetThreadBackend();
    return backend && backend->GetClipboardText(&text) && !text.empty();
}

void SEdit::MoveCaret(int pos, bool extend, bool atLineEnd) {
    m_caret = std::clamp(pos, 0, static_cast<int>(m_text.size()));
    m_caretAtLineEnd = atLineEnd;
    // extend keeps the anchor, so the selection grows or shrinks from it.
    if (!extend)
        m_anchor = m_caret;
    UpdateCaretFormat();
    m_revealCaret = true;
    Invalidate();
}

// ---- rich text ----

CFontDesc SEdit::BoxFontDesc() const {
    CFontDesc desc = GetFont()->GetDesc();
    // max(1, ...) keeps a zero scale from dividing by zero. Example: a size of 24 at scale 200
    // gives 12.
    desc.size = desc.size * 100 / std::max(1, GetScale());
    return desc;
}

CColor SEdit::CurrentTextColor() const {
    // An explicit default colour overrides state. When disabled, state colour 3 is used, or the
    // disabled grey when it is unset.
    if (!m_defaultTextColor.IsNone())
        return m_defaultTextColor;
    if (!IsDisabled(true))
        return GetTextColor();
    return m_stateTextColors[3].IsNone() ? ControlColors::kTextDisabled : m_stateTextColors[3];
}

CCharFormat SEdit::Resolve(uint32_t index) const {
    CCharFormat format = ResolveCharFormat(m_formats.Get(index).format, BoxFontDesc());
    // Auto colour is resolved at each call, so it follows the enabled state.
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
        // Plain text has a single format, so the first character is enough.
        if (m_formats.IsPlain())
            break;
    }
    return *common;
}

void SEdit::SetSelectionCharFormat(const CCharFormat& change) {
    int start = 0, end = 0;
    GetSel(&start, &end);
    if (start == end) {
        // With no selection only the caret format changes, which affects what is typed next.
        const CEditFormats::Entry& caret = m_formats.Get(m_caretFormat);
        m_caretFormat = m_formats.Intern(MergeCharFormat(caret.format, change));
        return;
    }
    m_formats.Apply(start, end, change);
    // The layout is told the range was replaced by the same length so that it measures it again.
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
    // The object counts as one character against the limit, after the selection is removed.
    if (m_limit > 0 && static_cast<int>(m_text.size()) - (end - start) + 1 > m_limit)
        return false;
    // The object is interned with the caret format's character format.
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
    // Any other value falls back to left alignment.
    m_paraAlign = align == PFA_CENTER || align == PFA_RIGHT ? align : PFA_LEFT;
    m_revealCaret = true;
    Invalidate();
}

void SEdit::SetDefaultTextColor(CColor color) {
    m_defaultTextColor = color;
    Invalidate();
}

CColor SEdit::GetStateTextColor(int state) const {
    // Valid states are 0 to 3; any other answers no colour.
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
    // The offset puts the end of the text at the bottom of the text rectangle, or at 0 when
    // everything fits.
    m_scrollY = std::max(0, m_layout->GetHeight() - TextRect().Height());
    m_revealCaret = false;
    Invalidate();
}

}  // namespace SOUI
