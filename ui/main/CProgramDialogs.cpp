/*
 * Implements the nested dialog stack: a new box's owner comes from the kit's dialog-stack manager,
 * and minimised state comes from the thread's back end.
 */
#include "ui/main/CProgramDialogs.h"

#include "platform/kit/IKitBackend.h"
#include "ui/kit/CDlgStackMgr.h"

HWND CProgramDialogs::CKitDialogStack::BestOwner() { return SOUI::CDlgStackMgr::Instance()->BestOwner(); }

bool CProgramDialogs::CKitDialogStack::IsMinimised(HWND window) {
    SOUI::IKitBackend* backend = SOUI::GetThreadBackend();
    // False when the thread has no back end.
    return backend && backend->IsNativeMinimized(window);
}
