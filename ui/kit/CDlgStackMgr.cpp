/*
 * Keeps two borrowed lists, the modal dialogs bottom first and the registered top-level windows,
 * and ties their states together. The windows are disabled while any dialog is pushed and enabled
 * again when the last one pops. PopDialog unwinds the stack above the popped dialog by calling
 * Close on each entry, and CloseAll does the same for the whole stack. BestOwner reads both lists
 * to choose a parent.
 */
#include "ui/kit/CDlgStackMgr.h"

#include <algorithm>

#include "platform/win/WinMessages.h"
#include "ui/kit/HostWindowHelpers.h"
#include "ui/kit/IDlgRecall.h"

namespace SOUI {

CDlgStackMgr* CDlgStackMgr::Instance() {
    // Allocated once and never freed, so the instance stays usable during static destruction.
    static CDlgStackMgr* instance = new CDlgStackMgr();
    return instance;
}

void CDlgStackMgr::AddWindow(HWND hwnd, bool atBack) {
    if (!hwnd || std::find(m_windows.begin(), m_windows.end(), hwnd) != m_windows.end())
        return;
    if (atBack)
        m_windows.push_back(hwnd);
    else
        m_windows.insert(m_windows.begin(), hwnd);
    // A window registered while a dialog is open starts out disabled.
    if (!m_dialogs.empty())
        EnableHostWindow(hwnd, false);
}

void CDlgStackMgr::RemoveWindow(HWND hwnd) {
    auto it = std::find(m_windows.rbegin(), m_windows.rend(), hwnd);
    if (it == m_windows.rend())
        return;
    EnableHostWindow(hwnd, true);
    // std::next(it).base() turns the reverse iterator into the forward iterator for the same
    // element; the window is enabled before it is forgotten.
    m_windows.erase(std::next(it).base());
}

int CDlgStackMgr::PushDialog(IDlgRecall* dialog) {
    // A null dialog is not stored, but the windows are still disabled when other dialogs are open.
    if (dialog)
        m_dialogs.push_back(dialog);
    if (!m_dialogs.empty())
        EnableAll(false);
    return kResultPushed;
}

int CDlgStackMgr::PopDialog(IDlgRecall* dialog) {
    auto it = std::find(m_dialogs.begin(), m_dialogs.end(), dialog);
    if (!dialog || it == m_dialogs.end())
        return kResultDone;
    if (m_mode == 0) {
        std::vector<IDlgRecall*> above(std::next(it), m_dialogs.end());
        // The entries are erased before any Close runs, so a dialog whose Close pops itself finds
        // nothing and returns without recursing.
        m_dialogs.erase(it, m_dialogs.end());
        // Closes from the top down: with A, B, C, D on the stack, popping B closes D and then C.
        for (auto top = above.rbegin(); top != above.rend(); ++top) {
            // A dialog without a window of its own (a file chooser) is closed
            // too; one whose window is already gone is only dropped.
            const HWND hwnd = (*top)->GetHwnd();
            if (!hwnd || ::IsWindow(hwnd))
                (*top)->Close();
        }
    } else {
        // Any other mode removes only this dialog and leaves the ones above it open.
        m_dialogs.erase(it);
    }
    if (m_dialogs.empty())
        EnableAll(true);
    return kResultDone;
}

int CDlgStackMgr::PopDialogWithMode(IDlgRecall* dialog, int mode) {
    const int old = m_mode;
    m_mode = mode;
    const int result = PopDialog(dialog);
    // The previous mode is restored even when mode 0 closed dialogs.
    m_mode = old;
    return result;
}

int CDlgStackMgr::CloseAll() {
    if (m_dialogs.empty())
        return kResultDone;
    const std::vector<IDlgRecall*> dialogs = m_dialogs;
    for (auto top = dialogs.rbegin(); top != dialogs.rend(); ++top)
        if (std::find(m_dialogs.begin(), m_dialogs.end(), *top) != m_dialogs.end())
            (*top)->Close();
    return kResultPushed;
}

int CDlgStackMgr::EnableAll(bool enable) {
    for (HWND hwnd : m_windows)
        EnableHostWindow(hwnd, enable);
    return static_cast<int>(m_windows.size());
}

HWND CDlgStackMgr::BestOwner() const {
    for (auto it = m_dialogs.rbegin(); it != m_dialogs.rend(); ++it)
        if (const HWND hwnd = (*it)->GetHwnd(); IsWindowShown(hwnd))
            return hwnd;
    if (m_mainWnd && IsWindowShown(m_mainWnd))
        return m_mainWnd;
    for (auto it = m_windows.rbegin(); it != m_windows.rend(); ++it)
        if (IsWindowShown(*it))
            return *it;
    return GetDesktopWindow();
}

void CDlgStackMgr::Reset() {
    m_mode = 0;
    // The windows are forgotten without being enabled.
    m_dialogs.clear();
    m_windows.clear();
    m_mainWnd = nullptr;
}

}  // namespace SOUI
