#pragma once

#include <string>

#include "platform/kit/controls/SEdit.h"

namespace pugi {
class xml_node;
}  // namespace pugi

namespace SOUI {

// "chatedit": an edit box that takes and gives its content as markup: text
// inside a "msg" root with nested formatting elements ("bold", "italic",
// "underline", "strike", "color" value, "font" value, "size" value in
// pixels at the kit's logical 96 dots per inch, "link" with an optional
// "color") and smileys ("smiley" with "id" or "path": inline image objects,
// SSmileyCtrl). Formatting accumulates from the outer elements inward; any
// other element adds none. Enter fires EventChatEditKeyReturn
// ("on_chatedit_key_return"); a handler's cancel takes the key.
//
// GetMsg writes the text escaped ("&", "<", ">"; attribute values also
// quotes), so that what was typed stays text when the markup is read again:
// AppendMsg(GetMsg()) gives the same text and smileys. Whitespace between
// elements is kept as text. The box asks for link notices (ENM_LINK).
// UI thread only.
class SChatEdit : public SEdit {
    SOUI_CLASS_NAME(SChatEdit, SEdit, L"chatedit")

public:
    SChatEdit();

    // Inserts the markup's content at the end (on a new line with newLine)
    // and scrolls to the bottom; false, inserting nothing, when the markup
    // does not parse or nests deeper than kMaxXmlNesting (XmlNesting.h).
    bool AppendMsg(const std::wstring& msg, bool newLine = false, bool canUndo = false);
    // Replaces the selection by the markup's content (when it parses); true.
    bool SetMsg(const std::wstring& msg, bool canUndo = false);
    // The content as markup, without the "msg" root.
    std::wstring GetMsg() const;
    // Inserts a node of the markup at pos with the inherited format; answers
    // the characters inserted (a smiley that cannot be made: none). Recurses
    // once per level: the caller bounds the nesting (kMaxXmlNesting).
    int InsertContent(const pugi::xml_node& node, const CCharFormat& format, int pos, bool canUndo);

protected:
    BOOL ProcessSwndMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    // The format new content starts from: the caret's, every field set.
    CCharFormat InsertFormat() const;
};

}  // namespace SOUI
