#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/kit/SHostDialog.h"
#include "ui/kit/CDlgBaseServices.h"
#include "ui/kit/IDlgRecall.h"
#include "ui/kit/SDpiHandler.h"

namespace SOUI {

class SDlgBaseWnd;

// The base of the program's modal dialogs: a kit host dialog that registers
// with the dialog stack for its run (so that it can be closed from outside
// with result 100 and new dialogs find it as their owner), lays a darkened
// mask ("LAYOUTGLOBAL:dlg_mask") over a shown owner while it runs (an owner
// that does not say how to shape it gets one that dims exactly what its picture
// covers, SDlgMaskWnd), and has
// the services of SDlgBaseWnd (listeners, theme styles, tooltips, minimum
// size, DPI scaling).
//
// Results: 1 OK, 2 cancel, 8 close (commands with those ids), 100 closed by
// the dialog stack, or what a subclass gives EndDialog.
//
// DoModal remembers whether the owner has the keyboard and whether it is
// enabled before anything is disabled; when the run ends the owner is
// raised, enabled only when it was enabled before (a window another open
// dialog disabled stays disabled) and given the keyboard back when it had
// it. A mask that cannot be made (its layout is missing) is reported and the
// dialog runs without it. The mask follows the owner on a 500 ms timer.
// EndDialog hides the dialog and its mask at once, before its run returns.
//
// A dialog object deleted during its own run ends the run; nothing of it is
// touched afterwards. UI thread only.
class SDlgBase : public SHostDialog, public IDlgRecall, public SDpiHandler<SDlgBase> {
public:
    static constexpr UINT_PTR kMaskTimerId = 2022072717;
    static constexpr UINT kMaskTimerMs = 500;
    // Room a mask leaves around an owner that is not translucent, pixels.
    static constexpr int kMaskMargin = 7;
    static constexpr int kResultClosed = 100;

    explicit SDlgBase(std::wstring layoutName);
    ~SDlgBase() override;

    INT_PTR DoModal(HWND parent = nullptr) override;
    void EndDialog(INT_PTR code) override;
    // DoModal over CDlgStackMgr::BestOwner, or over the last registered
    // window when that is the desktop.
    virtual INT_PTR DoModalAuto();

    // IDlgRecall
    int Close() override;
    HWND GetHwnd() const override { return m_hWnd; }

    bool InitFromXml(pugi::xml_node root) override;
    BOOL ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    void OnScaleChanged(int scale, const CRect& target) override;

    // An extra handler; only WM_INITDIALOG's is looked up.
    void SetMessageHandler(UINT msg, std::function<void(WPARAM, LPARAM)> handler);
    void AddListener(SWindow* window) { m_services.AddListener(window); }
    void RemoveListener(SWindow* window) { m_services.RemoveListener(window); }
    bool HasNoListeners() const { return m_services.HasNoListeners(); }
    IToolTip* GetMgrTooltip() const { return m_services.GetMgrTooltip(*this); }

    void SetMaskFlag(bool on) { m_maskFlag = on; }
    bool GetMaskFlag() const { return m_maskFlag; }
    bool IsModal() const { return m_modal; }
    // The mask while a masked run is in progress, else null.
    SDlgBaseWnd* GetMaskWnd() const { return m_mask.get(); }

    // The owner's rectangle grown as the owner asks (WM_QUERY_MASK_INFO), or
    // by kMaskMargin when it neither answers nor is translucent; the radii
    // beside it (-1: none) and whether the owner answered.
    static CRect GetMaskRect(HWND parent, int* radiusX, int* radiusY, bool* answered = nullptr);

private:
    bool CreateMask(HWND parent);
    void TrackMask();

    CDlgBaseServices m_services;
    std::shared_ptr<SDlgBaseWnd> m_mask;
    std::map<UINT, std::function<void(WPARAM, LPARAM)>> m_handlers;
    bool m_maskFlag = true;
    HWND m_parent = nullptr;
    bool m_modal = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace SOUI
