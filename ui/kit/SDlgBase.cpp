/*
 * Runs the program's modal dialogs on top of SHostDialog. DoModal pushes the dialog on
 * CDlgStackMgr and may create a mask window over a visible owner, which then owns the run. After
 * the run it pops the stack, destroys the mask and restores the owner. EndDialog pops the dialog
 * and hides it before the base class's run returns. ProcessWindowMessage notes focus, hands
 * creation and destruction to CDlgBaseServices and starts the mask timer at WM_INITDIALOG. Other
 * messages go to listeners, then the base class, then the DPI handler. The shared m_alive flag
 * tells DoModal whether the object was deleted during its run.
 */
#include "ui/kit/SDlgBase.h"

#include <pugixml.hpp>

#include "foundation/StrFormat.h"
#include "platform/kit/IKitBackend.h"
#include "platform/kit/SKitLog.h"
#include "platform/win/WinMessages.h"
#include "ui/kit/CDlgStackMgr.h"
#include "ui/kit/HostWindowHelpers.h"
#include "ui/kit/MaskQueryInfo.h"
#include "ui/kit/SDlgBaseWnd.h"
#include "ui/kit/SDlgMaskWnd.h"

namespace SOUI {

SDlgBase::SDlgBase(std::wstring layoutName) : SHostDialog(std::move(layoutName)) {}

SDlgBase::~SDlgBase() {
    *m_alive = false;
    // A dialog that goes while it is still on the stack must not stay there.
    CDlgStackMgr::Instance()->PopDialogWithMode(this, 1);
    if (m_hWnd)
        DestroyWindow();
}

INT_PTR SDlgBase::DoModal(HWND parent) {
    const HWND desktop = GetDesktopWindow();
    // A null or desktop parent means no owner, and so no mask.
    const bool realParent = parent && parent != desktop;
    // Focus and enabled state are taken before the stack disables anything.
    const bool hadFocus = realParent && GetActiveHost() == parent;
    const bool parentWasEnabled = realParent && IsHostEnabled(parent);
    CDlgStackMgr::Instance()->PushDialog(this);

    HWND owner = realParent ? parent : nullptr;
    const SHostWnd* parentHost = realParent ? SHostWnd::FromHwnd(parent) : nullptr;
    if (m_maskFlag && parentHost && parentHost->IsWindowVisible()) {
        // m_parent is set only here; TrackMask reads it.
        m_parent = parent;
        if (CreateMask(parent)) {
            owner = m_mask->GetHwnd();
            // A dialog made before its run (the progress dialog) is owned by the mask as one the run
            // makes: on a screen without a compositor its margin shows its owners, the mask over them.
            if (IKitBackend* backend = GetHwnd() ? GetThreadBackend() : nullptr)
                backend->SetNativeOwner(GetHwnd(), owner);
        }
    }

    // Local copies outlive a deletion of this object during the run. The mask copy keeps the mask
    // alive for the cleanup below.
    std::shared_ptr<bool> alive = m_alive;
    std::shared_ptr<SDlgBaseWnd> mask = m_mask;
    m_modal = true;
    const INT_PTR result = SHostDialog::DoModal(owner);
    // After a deletion, no member is touched.
    if (*alive) {
        m_modal = false;
        // A run that ended without EndDialog (a quit, a destroyed window) leaves no entry behind.
        CDlgStackMgr::Instance()->PopDialog(this);
        // GetMaskWnd answers null from here on, while the local copy still holds the mask.
        m_mask.reset();
    }
    if (mask) {
        mask->ShowWindow(SW_HIDE);
        mask->DestroyWindow();
        mask.reset();
        BringHostToFront(parent, hadFocus);
        // Only an owner enabled before the run is enabled again.
        if (parentWasEnabled)
            EnableHostWindow(parent, true);
    }
    return result;
}

INT_PTR SDlgBase::DoModalAuto() {
    CDlgStackMgr* stack = CDlgStackMgr::Instance();
    HWND parent = stack->BestOwner();
    // Falls back to the newest registered window when the best owner is the desktop.
    if (parent == GetDesktopWindow() && !stack->GetWindows().empty())
        parent = stack->GetWindows().back();
    return DoModal(parent);
}

void SDlgBase::EndDialog(INT_PTR code) {
    if (m_mask)
        if (IKitBackend* backend = GetThreadBackend())
            backend->KillTimer(m_hWnd, kMaskTimerId);
    CDlgStackMgr::Instance()->PopDialog(this);
    // As the system's EndDialog, the dialog and its mask leave the screen at once: the caller
    // that ends the run may open the next dialog (a run's result) before this run's loop returns.
    if (m_modal) {
        // The handle is also checked with IsWindow before hiding, as the window may already be
        // gone.
        if (m_hWnd && ::IsWindow(m_hWnd))
            ShowWindow(SW_HIDE);
        if (m_mask)
            m_mask->ShowWindow(SW_HIDE);
    }
    SHostDialog::EndDialog(code);
}

int SDlgBase::Close() {
    EndDialog(kResultClosed);
    return kResultClosed;
}

bool SDlgBase::InitFromXml(pugi::xml_node root) {
    // Theme styles are loaded before the base class reads the root.
    m_services.LoadThemeStyles(root);
    return SHostDialog::InitFromXml(root);
}

void SDlgBase::SetMessageHandler(UINT msg, std::function<void(WPARAM, LPARAM)> handler) {
    m_handlers[msg] = std::move(handler);
}

BOOL SDlgBase::ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (msg == WM_SETFOCUS || msg == WM_KILLFOCUS)
        NoteHostFocus(hwnd, msg == WM_SETFOCUS);
    switch (msg) {
    case WM_CREATE:
        // The base class creates first. The services follow only when creation did not fail (-1).
        // WM_CREATE then goes to neither listeners nor the DPI handler.
        SHostDialog::ProcessWindowMessage(hwnd, msg, wParam, lParam, result);
        if (result != -1)
            m_services.OnHostCreated(*this);
        return 1;
    case WM_DESTROY:
        m_services.OnHostDestroying(*this);
        break;
    case WM_INITDIALOG:
        if (IKitBackend* backend = GetThreadBackend())
            backend->SetTimer(hwnd, kMaskTimerId, kMaskTimerMs);
        if (auto it = m_handlers.find(WM_INITDIALOG); it != m_handlers.end() && it->second)
            it->second(wParam, lParam);
        break;
    case WM_DISPLAYCHANGE:
        CDlgBaseServices::ApplyMinSizeRule(*this, lParam);
        result = 0;
        return 1;
    case WM_TIMER:
        if (wParam == kMaskTimerId && m_mask) {
            TrackMask();
            result = 0;
            return 1;
        }
        break;
    default:
        break;
    }
    // WM_DESTROY and WM_INITDIALOG skip the listeners and go straight to the base class.
    if (msg != WM_DESTROY && msg != WM_INITDIALOG && m_services.OfferToListeners(msg, wParam, lParam, result))
        return 1;
    if (SHostDialog::ProcessWindowMessage(hwnd, msg, wParam, lParam, result))
        return 1;
    return ProcessDpiMessage(hwnd, msg, wParam, lParam, result);
}

void SDlgBase::OnScaleChanged(int scale, const CRect& target) { ApplyHostScale(*this, scale, target); }

CRect SDlgBase::GetMaskRect(HWND parent, int* radiusX, int* radiusY, bool* answeredOut) {
    const SHostWnd* host = SHostWnd::FromHwnd(parent);
    const bool layered = host && host->IsTranslucent();
    bool answered = false;
    MaskQueryInfo info;
    ::SendMessageW(parent, WM_QUERY_MASK_INFO, reinterpret_cast<WPARAM>(&answered), reinterpret_cast<LPARAM>(&info));
    CRect rect = GetHostRect(parent);
    // The owner's margins win. An owner that neither answers nor is translucent grows by
    // kMaskMargin: (100,100,500,400) becomes (93,93,507,407). A translucent owner that gives no
    // margins keeps its exact rectangle.
    if (info.useMargins)
        rect = CRect(rect.left - info.left, rect.top - info.top, rect.right + info.right, rect.bottom + info.bottom);
    else if (!layered && !answered)
        rect =
            CRect(rect.left - kMaskMargin, rect.top - kMaskMargin, rect.right + kMaskMargin, rect.bottom + kMaskMargin);
    if (answeredOut)
        *answeredOut = answered;
    if (radiusX)
        *radiusX = info.radiusX;
    if (radiusY)
        *radiusY = info.radiusY;
    return rect;
}

bool SDlgBase::CreateMask(HWND parent) {
    int radiusX = -1, radiusY = -1;
    bool answered = false;
    const CRect rect = GetMaskRect(parent, &radiusX, &radiusY, &answered);
    // An owner that answered shapes its mask itself; any other gets one cut to its picture.
    auto mask = std::make_shared<SDlgMaskWnd>(answered ? nullptr : parent);
    if (!mask->Create(parent, rect.left, rect.top, rect.Width(), rect.Height())) {
        KitLog(L"the mask layout LAYOUTGLOBAL:dlg_mask could not be loaded; the dialog runs without a mask");
        return false;
    }
    mask->MoveWindow(rect);
    // Set only when a radius was given: radii 8 and 8 give "8,8".
    if (radiusX != -1 || radiusY != -1)
        if (SWindow* bg = mask->FindChildByName(L"bg_mask"))
            bg->SetAttribute(L"round", StrFormat(L"%d,%d", radiusX, radiusY));
    mask->ShowWindow(SW_SHOWNOACTIVATE);
    // The owner and the mask both refuse input during the run; DoModal enables the owner again
    // afterwards.
    EnableHostWindow(parent, false);
    mask->EnableNativeWindow(false);
    m_mask = std::move(mask);
    return true;
}

void SDlgBase::TrackMask() {
    if (!m_mask || !m_parent)
        return;
    const CRect rect = GetMaskRect(m_parent, nullptr, nullptr);
    // Every 500 ms the mask moves only when the owner's rectangle has changed.
    if (rect != m_mask->GetNativeRect())
        m_mask->MoveWindow(rect);
}

}  // namespace SOUI
