#pragma once

#include "platform/kit/IMessageFilter.h"
#include "platform/kit/SHostWnd.h"
#include "platform/kit/SMessageLoop.h"

namespace SOUI {

class SDropDownWnd;

// What a drop-down window tells the control that opened it.
class IDropDownOwner {
public:
    virtual ~IDropDownOwner() = default;
    // Fills the window's root with the drop-down's content.
    virtual void OnCreateDropDown(SDropDownWnd* dropDown) = 0;
    // A key while the drop-down is open (it has no focus of its own);
    // true when taken.
    virtual bool OnDropDownKey(SDropDownWnd* dropDown, UINT vk) = 0;
    // The left button was released at the point (the window's client pixels).
    virtual void OnDropDownClick(SDropDownWnd* dropDown, CPoint pt) = 0;
};

// A window that opens under a control (a combo box's list) and runs a
// nested loop until EndDropDown, Esc or a click outside it (code 0; the
// click goes nowhere else). Keys go to the owner control first. Made and
// destroyed by the control that opens it. UI thread only.
class SDropDownWnd : public SHostWnd, public IMessageFilter {
    SOUI_CLASS_NAME(SDropDownWnd, SHostWnd, L"dropdown")

public:
    explicit SDropDownWnd(IDropDownOwner* owner) : m_owner(owner) {}

    // Opens at the screen rectangle (moved above the anchor when it would
    // leave the work area) and answers EndDropDown's code.
    int DoDropDown(const CRect& screenRect, int anchorTop, HWND ownerWnd, int scale);
    void EndDropDown(int code) { m_loop.Quit(code); }
    bool IsDropped() const { return m_loop.IsRunning(); }
    // The drop-down being shown on this thread (for tests), or null.
    static SDropDownWnd* GetCurrent();

    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    IDropDownOwner* m_owner;
    SMessageLoop m_loop{SMessageLoop::Kind::Nested};
};

}  // namespace SOUI
