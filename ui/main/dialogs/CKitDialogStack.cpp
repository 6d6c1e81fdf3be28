/*
 * Answers the engine's owner and minimised questions from the kit's dialog stack and the thread's
 * back end.
 */
#include "ui/main/dialogs/CKitDialogStack.h"

#include "platform/kit/IKitBackend.h"
#include "ui/kit/CDlgStackMgr.h"

namespace SOUI {

HWND CKitDialogStack::BestOwner() { return CDlgStackMgr::Instance()->BestOwner(); }

bool CKitDialogStack::IsMinimised(HWND window) {
    const IKitBackend* backend = GetThreadBackend();
    // With no back end on this thread, a window counts as not minimised.
    return backend && backend->IsNativeMinimized(window);
}

}  // namespace SOUI
