/*
 * Turns markup into formatted rich-edit content and back. ParseMsg wraps and checks the markup.
 * InsertContent walks the resulting tree recursively, inserting text, applying each element's
 * format to its run and restoring the parent format afterwards. GetMsg rebuilds the markup from
 * the text, escaping each plain run and writing every smiley object as a "smiley" element. Enter
 * is offered to EventChatEditKeyReturn handlers before the base edit sees it.
 */
#include "ui/kit/SChatEdit.h"

#include <cstdlib>
#include <string_view>

#include <pugixml.hpp>

#include "platform/kit/SKitLog.h"
#include "platform/kit/SSkinColorRect.h"
#include "platform/kit/XmlNesting.h"
#include "platform/kit/controls/SSmileyCtrl.h"
#include "platform/win/UnicodeCodec.h"
#include "ui/kit/EventChatEditKeyReturn.h"

namespace SOUI {
namespace {

// The fields AppendMsg and SetMsg start from.
constexpr DWORD kInsertMask =
    CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_LINK | CFM_FACE | CFM_COLOR | CFM_SIZE;
// Font face names are cut to this many characters.
constexpr size_t kMaxFaceChars = 31;
constexpr unsigned kDefaultSize = 12;
// The default for a missing or unreadable "id", which sends the smiley to its "path" instead.
constexpr unsigned kNoSmileyId = 0xFFFFFFFFu;

// Parses "<msg>" + markup + "</msg>"; whitespace between elements stays text.
// Markup nested deeper than kMaxXmlNesting is refused: InsertContent recurses
// once per level.
bool ParseMsg(const std::wstring& msg, pugi::xml_document& doc) {
    // The "msg" root lets markup with several top-level nodes parse. parse_ws_pcdata keeps
    // whitespace-only text between elements.
    const std::string text = "<msg>" + platform::WideToUtf8(msg) + "</msg>";
    if (!doc.load_buffer(text.data(), text.size(), pugi::parse_default | pugi::parse_ws_pcdata))
        return false;
    if (XmlNestsDeeperThan(doc.document_element(), kMaxXmlNesting)) {
        KitLog(L"chat markup refused: its elements nest deeper than " + std::to_wstring(kMaxXmlNesting) + L" levels");
        return false;
    }
    return true;
}

// Markup characters as entities; in an attribute value, the quotes and the
// line breaks and tabs too.
std::wstring Escape(std::wstring_view text, bool attribute) {
    std::wstring out;
    out.reserve(text.size());
    for (wchar_t c : text) {
        const wchar_t* entity = c == L'&'                 ? L"&amp;"
                                : c == L'<'               ? L"&lt;"
                                : c == L'>'               ? L"&gt;"
                                : attribute && c == L'"'  ? L"&quot;"
                                : attribute && c == L'\'' ? L"&apos;"
                                                          : nullptr;
        // Outside attributes only the three markup characters are escaped. Inside attributes, a
        // tab, for example, becomes "&#9;".
        if (entity)
            out += entity;
        else if (attribute && (c == L'\n' || c == L'\r' || c == L'\t'))
            out += L"&#" + std::to_wstring(static_cast<int>(c)) + L";";  // the parser would make them spaces
        else
            out += c;
    }
    return out;
}

std::wstring Wide(const char* utf8) { return platform::Utf8ToWide(utf8); }

// Sets what a formatting element changes on the format; false for an
// element that formats nothing.
bool ApplyElement(const pugi::xml_node& node, CCharFormat& format) {
    const std::string_view name = node.name();
    // Sets the bit in both mask and effects, which turns the effect on for this run.
    auto effect = [&format](DWORD bit) {
        format.mask |= bit;
        format.effects |= bit;
        return true;
    };
    auto color = [&format](const pugi::xml_attribute& attr) {
        if (!attr)
            return;
        if (std::optional<CColor> c = ParseKitColor(Wide(attr.value()))) {
            format.mask |= CFM_COLOR;
            // The automatic-colour flag is cleared so that the explicit colour shows. An
            // unparsable value changes nothing.
            format.effects &= ~CFE_AUTOCOLOR;
            format.color = *c;
        }
    };
    if (name == "bold")
        return effect(CFE_BOLD);
    if (name == "italic")
        return effect(CFE_ITALIC);
    if (name == "underline")
        return effect(CFE_UNDERLINE);
    if (name == "strike")
        return effect(CFE_STRIKEOUT);
    if (name == "link") {
        effect(CFE_LINK);
        color(node.attribute("color"));
        return true;
    }
    if (name == "color") {
        color(node.attribute("value"));
        return true;
    }
    if (name == "font") {
        format.mask |= CFM_FACE;
        format.face = Wide(node.attribute("value").value()).substr(0, kMaxFaceChars);
        return true;
    }
    if (name == "size") {
        format.mask |= CFM_SIZE;
        // A missing or unreadable size gives 12 pixels, and the pixel size is stored as twips.
        format.height = TwipsFromPixels(static_cast<int>(node.attribute("value").as_uint(kDefaultSize)));
        return true;
    }
    return false;
}

}  // namespace

SChatEdit::SChatEdit() {
    GetEventSet()->addEvent(EVT_CHATEDIT_KEYRETURN, L"on_chatedit_key_return");
    // Reads the current event mask and adds ENM_LINK, keeping the notices already requested.
    const LRESULT mask = SSendMessage(EM_SETEVENTMASK, 0, 0);
    SSendMessage(EM_SETEVENTMASK, 0, static_cast<LPARAM>(mask) | ENM_LINK);
}

BOOL SChatEdit::ProcessSwndMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    // When a handler cancels, the key returns here and never reaches SEdit, so no line break is
    // typed.
    if (msg == WM_KEYDOWN && wParam == VK_RETURN) {
        EventChatEditKeyReturn e(this);
        FireEvent(e);
        if (e.cancel)
            return 1;
    }
    return SEdit::ProcessSwndMessage(msg, wParam, lParam, result);
}

CCharFormat SChatEdit::InsertFormat() const {
    CCharFormat format = GetSelectionCharFormat();
    // The mask is forced to every field in kInsertMask, so all of them are applied to the inserted
    // text.
    format.mask = kInsertMask;
    format.effects &= ~CFE_AUTOCOLOR;
    return format;
}

bool SChatEdit::AppendMsg(const std::wstring& msg, bool newLine, bool canUndo) {
    pugi::xml_document doc;
    if (!ParseMsg(msg, doc))
        return false;
    // The insertion point is the end of the text.
    int pos = static_cast<int>(GetText().size());
    if (newLine) {
        SetSel(pos, pos);
        ReplaceSel(L"\n", canUndo);
        // The end is measured again after the line break, from the text length.
        pos = static_cast<int>(GetText().size());
    }
    SetSel(pos, pos);
    InsertContent(doc.document_element(), InsertFormat(), pos, canUndo);
    SSendMessage(WM_VSCROLL, SB_BOTTOM);
    return true;
}

bool SChatEdit::SetMsg(const std::wstring& msg, bool canUndo) {
    pugi::xml_document doc;
    if (!ParseMsg(msg, doc))
        return true;
    // The selection is cleared first, so the caret sits at its start. GetSel then gives that start
    // as the insertion point.
    ReplaceSel(L"", canUndo);
    int start = 0;
    GetSel(&start, nullptr);
    InsertContent(doc.document_element(), InsertFormat(), start, canUndo);
    return true;
}

int SChatEdit::InsertContent(const pugi::xml_node& node, const CCharFormat& format, int pos, bool canUndo) {
    // A smiley becomes a single object at pos and counts as one character when it is inserted.
    if (node.type() == pugi::node_element && std::string_view(node.name()) == "smiley") {
        const unsigned id = node.attribute("id").as_uint(kNoSmileyId);
        CRefPtr<SSmileyCtrl> smiley = id != kNoSmileyId
                                          ? SSmileyCtrl::CreateById(static_cast<int>(id))
                                          : SSmileyCtrl::CreateFromFile(Wide(node.attribute("path").value()));
        if (!smiley)
            return 0;
        SetSel(pos, pos);
        return InsertObject(EditObjectPtr(smiley), canUndo) ? 1 : 0;
    }
    // The element changes a copy, so its format reaches only this node and its children.
    CCharFormat copy = format;
    const bool changed = node.type() == pugi::node_element && ApplyElement(node, copy);
    const std::wstring text =
        node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata ? Wide(node.value()) : std::wstring();
    SetSel(pos, pos);
    // The inserted length is taken from the change in text length, not from text.size(), so
    // positions follow what the edit actually holds.
    const int before = static_cast<int>(GetText().size());
    if (!text.empty())
        ReplaceSel(text, canUndo);
    const int inserted = static_cast<int>(GetText().size()) - before;
    // The inserted run is selected and formatted. With no text, the empty selection sets the
    // caret's format for the children.
    SetSel(pos, pos + inserted);
    SetSelectionCharFormat(copy);
    SetSel(pos + inserted, pos + inserted);
    int total = inserted;
    // Each child goes after everything inserted before it, at pos + total.
    for (pugi::xml_node child : node.children())
        total += InsertContent(child, copy, pos + total, canUndo);
    // The parent's format is restored at the end, so a following sibling does not inherit it. For
    // example, in "<bold>a</bold>b" only "a" is bold.
    if (changed) {
        SetSel(pos + total, pos + total);
        SetSelectionCharFormat(format);
    }
    return total;
}

std::wstring SChatEdit::GetMsg() const {
    const std::wstring text = GetText();
    std::wstring out;
    size_t runStart = 0;
    // Each kObjectChar ends a text run, and that run is escaped and written.
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != kObjectChar)
            continue;
        out += Escape(std::wstring_view(text).substr(runStart, i - runStart), false);
        runStart = i + 1;
        // A non-smiley object leaves no trace in the markup, and the object character itself is
        // never written.
        const auto* smiley = dynamic_cast<const SSmileyCtrl*>(GetObjectAt(static_cast<int>(i)));
        if (!smiley)
            continue;
        out += L"<smiley";
        // id and path are each written only when set, so a smiley may carry either or both.
        if (smiley->GetId() != SSmileyCtrl::kNoId)
            out += L" id=\"" + std::to_wstring(smiley->GetId()) + L"\"";
        if (!smiley->GetPath().empty())
            out += L" path=\"" + Escape(smiley->GetPath(), true) + L"\"";
        out += L"/>";
    }
    out += Escape(std::wstring_view(text).substr(runStart), false);
    return out;
}

}  // namespace SOUI
