#pragma once

#include <string>

#include "platform/kit/SHostWnd.h"
#include "ui/kit/CDlgBaseServices.h"
#include "ui/kit/SDpiHandler.h"

namespace SOUI {

// The base of the program's non-modal windows (the main window, the toast,
// the tooltip window, the mask a modal dialog lays over its owner): a kit
// host with listener windows, theme styles per layout, the program's
// tooltips, a minimum-size rule on display changes and DPI scaling.
//
// Routing, in this order (a later step runs only when no earlier one handled
// the message): WM_INITDIALOG has the main-thread dispatcher post its queued
// records again and goes on; WM_CREATE lets the kit build the window, then
// puts the program's tooltip in place of the kit's; WM_DESTROY removes the
// program's tooltip, then the kit's clean-up runs; WM_DISPLAYCHANGE applies
// the minimum-size rule; WM_COPYDATA, WM_COMMAND and WM_TIMER are offered to
// the listeners; WM_MAIN_THREAD_TASK (31027) goes to the dispatcher; every
// other message at or above WM_USER is offered to the listeners; then the
// kit's host map; last the DPI handler (only while dp is the layout unit).
// A subclass's map decides where it chains to this routing.
// UI thread only.
class SDlgBaseWnd : public SHostWnd, public SDpiHandler<SDlgBaseWnd> {
public:
    explicit SDlgBaseWnd(std::wstring layoutName = L"");
    ~SDlgBaseWnd() override;

    bool InitFromXml(pugi::xml_node root) override;
    BOOL ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    void OnScaleChanged(int scale, const CRect& target) override;

    void AddListener(SWindow* window) { m_services.AddListener(window); }
    void RemoveListener(SWindow* window) { m_services.RemoveListener(window); }
    bool HasNoListeners() const { return m_services.HasNoListeners(); }
    void BroadcastToListeners(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled) {
        m_services.BroadcastToListeners(msg, wParam, lParam, handled);
    }
    IToolTip* GetMgrTooltip() const { return m_services.GetMgrTooltip(*this); }
    // Before Create: whether the program's tooltip replaces the kit's (default on).
    void SetToolTipFlag(bool on) { m_services.SetToolTipFlag(on); }

protected:
    CDlgBaseServices m_services;
};

}  // namespace SOUI
