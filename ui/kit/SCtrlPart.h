#pragma once

#include <string>
#include <vector>

#include "ui/kit/SCaptionEx.h"

namespace SOUI {

class ISCtrlPartHandler;

// "part": a caption that fills itself from a layout resource named by its
// "src" attribute (TYPE:NAME, or NAME in the type "LAYOUT"; names without
// case) and hands its messages to a handler (ISCtrlPartHandler), so that a
// window is composed of separately written pieces.
//
// Setting "src" again replaces every child the previous "src" created; a
// missing or malformed layout is reported (debug line) and leaves the part
// empty. Messages, in this order, each offered unhandled to the handler:
// WM_COPYDATA (OnCopyData), WM_COMMAND (OnCommand), WM_TIMER (OnTimer),
// WM_INITDIALOG (OnInit), every message at or above WM_USER (OnUserMessage,
// whose answer is the result); what the handler leaves unhandled goes on to
// the caption behaviour and the kit. Without a handler everything passes on.
// The class test answers "part", "captionex" and "caption".
// UI thread only; the handler is borrowed.
class SCtrlPart : public SCaptionEx {
    SOUI_CLASS_NAME(SCtrlPart, SCaptionEx, L"part")

public:
    // The attributes it takes itself, searched before its base class's.
    static const SAttrTable<SCtrlPart>& GetAttributeTable();
    // Stores the handler and sends the part WM_INITDIALOG, which runs OnInit.
    void SetHandler(ISCtrlPartHandler* handler);
    ISCtrlPartHandler* GetHandler() const { return m_handler; }
    const std::wstring& GetSource() const { return m_source; }
    // Replaces the part's content by the layout; an empty value changes nothing.
    bool LoadSrc(const std::wstring& value);
    void SetMsgHandled(bool handled) { m_msgHandled = handled; }

    BOOL ProcessSwndMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

protected:
    HRESULT OnAttribute(const std::wstring& name, const std::wstring& value, bool loading) override;

private:
    std::wstring m_source;
    ISCtrlPartHandler* m_handler = nullptr;
    std::vector<SWND> m_loaded;  // the children the last "src" created
    bool m_msgHandled = false;
};

}  // namespace SOUI
