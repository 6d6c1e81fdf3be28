#pragma once

#include <string_view>

#include "platform/win/WinTypes.h"

namespace SOUI {

class SCtrlPart;
class SHostWnd;
class SWindow;

// What a part control (SCtrlPart) hands its messages to: the code behind a
// separately written piece of a window (a caption bar, a bottom bar). Each
// message arrives unhandled; a handler that consumes it calls
// SetMsgHandled(true), otherwise it goes on to the part's caption behaviour
// and the kit. Host and part are borrowed; the handler must outlive neither.
// UI thread only.
class ISCtrlPartHandler {
public:
    ISCtrlPartHandler(SHostWnd* host, SCtrlPart* part) : m_host(host), m_part(part) {}
    virtual ~ISCtrlPartHandler() = default;
    ISCtrlPartHandler(const ISCtrlPartHandler&) = delete;
    ISCtrlPartHandler& operator=(const ISCtrlPartHandler&) = delete;

    // The part got its handler (WM_INITDIALOG).
    virtual void OnInit() = 0;
    // WM_COMMAND: the notify code (high word of wParam), the id (low word).
    virtual void OnCommand(UINT notifyCode, UINT id, LPARAM lParam) {}
    // Messages at or above WM_USER; the answer is the message's result.
    virtual LRESULT OnUserMessage(UINT msg, WPARAM wParam, LPARAM lParam) { return 0; }
    virtual void OnCopyData(WPARAM wParam, LPARAM lParam) {}
    virtual void OnTimer(UINT_PTR timerId) { SetMsgHandled(false); }

    SWindow* FindChildByName(std::wstring_view name, int depth = -1) const;
    SWindow* FindChildByID(int id, int depth = -1) const;
    SHostWnd* GetHost() const { return m_host; }
    SCtrlPart* GetPart() const { return m_part; }
    void InvalidatePart();
    // Marks the message in progress handled (or not) on the part.
    void SetMsgHandled(bool handled);

private:
    SHostWnd* m_host;
    SCtrlPart* m_part;
};

}  // namespace SOUI
