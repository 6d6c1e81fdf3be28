/*
 * Fills a part with child windows from a layout resource and offers chosen messages to a borrowed
 * handler before the caption behaviour sees them. LoadSrc removes the children the previous load
 * made and records the new ones by SWND handle. A handle is looked up again before use, so a child
 * already destroyed is not touched. ProcessSwndMessage clears m_msgHandled before each offer. The
 * handler claims a message by calling SetMsgHandled; otherwise the message falls through.
 */
#include "ui/kit/SCtrlPart.h"

#include <pugixml.hpp>

#include "platform/kit/SApplication.h"
#include "platform/win/WinMessages.h"
#include "ui/kit/ISCtrlPartHandler.h"

namespace SOUI {

void SCtrlPart::SetHandler(ISCtrlPartHandler* handler) {
    m_handler = handler;
    // The handler is stored first, so OnInit runs during this call.
    SSendMessage(WM_INITDIALOG);
}

bool SCtrlPart::LoadSrc(const std::wstring& value) {
    if (value.empty())
        return false;
    // A handle that no longer resolves, or a child moved under another parent, is skipped.
    for (SWND swnd : m_loaded)
        if (SWindow* child = SWindow::FromSwnd(swnd); child && child->GetParent() == this)
            DestroyChild(child);
    m_loaded.clear();
    // The source is recorded before the load, so a failed load still keeps the value while the
    // part stays empty.
    m_source = value;
    const size_t colon = value.find(L':');
    // The split is at the first colon: "XML:main" gives type XML and name main.
    const std::wstring type = colon == std::wstring::npos ? L"LAYOUT" : value.substr(0, colon);
    const std::wstring name = colon == std::wstring::npos ? value : value.substr(colon + 1);
    SApplication* app = SApplication::getSingletonPtr();
    pugi::xml_document doc;
    if (!app || !app->LoadXmlDocument(doc, type, name))
        return false;
    // CreateChildren appends, so the new children are those at or past the previous count.
    const size_t before = GetChildrenCount();
    CreateChildren(doc.document_element());
    for (size_t i = before; i < GetChildrenCount(); ++i)
        m_loaded.push_back(GetChild(i)->GetSwnd());
    RequestRelayout();
    return true;
}

const SAttrTable<SCtrlPart>& SCtrlPart::GetAttributeTable() {
    static const SAttrTable<SCtrlPart> table{
        {L"src",
         [](SCtrlPart& p, const std::wstring& v, bool) {
             // The load's result is ignored; the attribute answers S_FALSE either way.
             p.LoadSrc(v);
             return S_FALSE;
         }},
    };
    return table;
}

HRESULT SCtrlPart::OnAttribute(const std::wstring& name, const std::wstring& value, bool loading) {
    HRESULT hr = E_FAIL;
    return GetAttributeTable().Apply(*this, name, value, loading, hr) ? hr
                                                                      : SCaptionEx::OnAttribute(name, value, loading);
}

BOOL SCtrlPart::ProcessSwndMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (m_handler) {
        bool offered = true;
        LRESULT answer = 0;
        // Cleared for every message, so a flag left over from an earlier message cannot claim this
        // one.
        m_msgHandled = false;
        if (msg == WM_COPYDATA)
            m_handler->OnCopyData(wParam, lParam);
        else if (msg == WM_COMMAND)
            m_handler->OnCommand(static_cast<UINT>((wParam >> 16) & 0xFFFF), static_cast<UINT>(wParam & 0xFFFF),
                                 lParam);
        else if (msg == WM_TIMER)
            m_handler->OnTimer(wParam);
        else if (msg == WM_INITDIALOG)
            m_handler->OnInit();
        else if (msg >= WM_USER)
            answer = m_handler->OnUserMessage(msg, wParam, lParam);
        else
            offered = false;
        // Only OnUserMessage supplies an answer; the other claimed messages return 0.
        if (offered && m_msgHandled) {
            result = answer;
            return 1;
        }
    }
    return SCaptionEx::ProcessSwndMessage(msg, wParam, lParam, result);
}

}  // namespace SOUI
