#pragma once

#include <string>

#include "platform/kit/IToolTip.h"
#include "ui/kit/SDlgBaseWnd.h"

namespace SOUI {

class SWindow;

// The program's tooltip window ("LAYOUTGLOBAL:dlg_tooltip"): black text on
// white in a one-pixel grey frame, wrapped at 600 px. A popup without owner
// that never takes the keyboard. It shows once the pointer has rested for
// the show delay inside the tip rectangle of the current tip, 24 px below the
// pointer, kept inside the monitor; it hides after the visible time, on any
// button press or release, and when the pointer leaves the rectangle (the
// rectangle and text are then forgotten until the next UpdateTip).
//
// It relays only the mouse messages of its owner host, whose client
// coordinates the tip rectangle is in. Both delays run on window timers of
// the tip window (1: show, 2: hide). Made and owned by SMgrTooltip.
// UI thread only.
class STooltipCmn : public SDlgBaseWnd, public IToolTip {
public:
    static constexpr UINT_PTR kShowTimer = 1;
    static constexpr UINT_PTR kHideTimer = 2;
    static constexpr int kCursorOffset = 24;  // px below the pointer

    // `owner`: the host whose mouse messages the tip follows.
    explicit STooltipCmn(HWND owner);

    // The window: no owner, at 0,0, sized to its content, then WM_INITDIALOG, hidden.
    bool CreateTipWindow();

    // ---- IToolTip ----
    BOOL PreTranslateMessage(MSG* msg) override;
    void UpdateTip(const TIPID& id, const CRect& rect, const std::wstring& text, int scale) override;
    void ClearTip() override;
    void RelayEvent(const MSG* msg) override;

    BOOL ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

    void OnTimer(UINT_PTR id);
    void ShowTip(bool show);

    const std::wstring& GetTipText() const { return m_text; }
    const CRect& GetTipRect() const { return m_tipRect; }
    const TIPID& GetTipId() const { return m_tipId; }
    HWND GetOwnerHost() const { return m_ownerHost; }
    int GetShowDelay() const { return m_showDelay; }
    int GetVisibleTime() const { return m_visibleTime; }

private:
    void StartTimer(UINT_PTR id, int ms);
    void StopTimer(UINT_PTR id);

    HWND m_ownerHost;
    int m_showDelay = 300;     // ms
    int m_visibleTime = 5000;  // ms
    std::wstring m_text;
    CRect m_tipRect;  // owner host's client pixels
    TIPID m_tipId;
    SWindow* m_txtTip = nullptr;  // "txt_tip", in this window's tree
};

}  // namespace SOUI
