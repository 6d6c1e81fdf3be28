/*
 * Is the non-modal counterpart of SDlgBase, a kit host window with the same CDlgBaseServices.
 * Messages are taken in this order: focus is noted, then a few messages are handled here, then the
 * rest go to listeners, the base class and the DPI handler. It also runs the main-thread
 * dispatcher's tasks and repaints image controls whose images have loaded.
 */
#include "ui/kit/SDlgBaseWnd.h"

#include <pugixml.hpp>

#include "foundation/CMainThreadDispatcher.h"
#include "ui/kit/HostWindowHelpers.h"
#include "ui/kit/SImageWndEx.h"

namespace SOUI {

SDlgBaseWnd::SDlgBaseWnd(std::wstring layoutName) : SHostWnd(std::move(layoutName)) {}

SDlgBaseWnd::~SDlgBaseWnd() {
    // The window goes while this class's routing still exists.
    if (m_hWnd)
        DestroyWindow();
}

bool SDlgBaseWnd::InitFromXml(pugi::xml_node root) {
    m_services.LoadThemeStyles(root);
    return SHostWnd::InitFromXml(root);
}

BOOL SDlgBaseWnd::ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (msg == WM_SETFOCUS || msg == WM_KILLFOCUS)
        NoteHostFocus(hwnd, msg == WM_SETFOCUS);
    switch (msg) {
    case WM_INITDIALOG:
        // Pending main-thread tasks run when WM_INITDIALOG arrives; the message then goes on as
        // usual.
        CMainThreadDispatcher::Instance().Flush();
        break;
    case WM_CREATE:
        SHostWnd::ProcessWindowMessage(hwnd, msg, wParam, lParam, result);
        if (result != -1)
            m_services.OnHostCreated(*this);
        return 1;
    case WM_DESTROY:
        // The services are told before the base class destroys. The message is then consumed and
        // never reaches the listeners.
        m_services.OnHostDestroying(*this);
        SHostWnd::ProcessWindowMessage(hwnd, msg, wParam, lParam, result);
        return 1;
    case WM_DISPLAYCHANGE:
        CDlgBaseServices::ApplyMinSizeRule(*this, lParam);
        result = 0;
        return 1;
    case WM_IMAGE_LOADED:
        // Only a live image control of this host is repainted; the message still goes the usual way.
        SImageWndEx::RepaintLoaded(hwnd, lParam);
        break;
    case WM_MAIN_THREAD_TASK:
        result = 0;
        // Task messages are consumed with result 0 and never reach the listeners.
        CMainThreadDispatcher::Instance().OnTaskMessage(hwnd, msg, wParam, lParam);
        return 1;
    default:
        break;
    }
    if (m_services.OfferToListeners(msg, wParam, lParam, result))
        return 1;
    if (SHostWnd::ProcessWindowMessage(hwnd, msg, wParam, lParam, result))
        return 1;
    return ProcessDpiMessage(hwnd, msg, wParam, lParam, result);
}

void SDlgBaseWnd::OnScaleChanged(int scale, const CRect& target) { ApplyHostScale(*this, scale, target); }

}  // namespace SOUI
