#pragma once

#include "engine/IDialogStack.h"

namespace SOUI {

// The engine's view of the open windows (IDialogStack) as the kit's dialog
// stack (CDlgStackMgr) and the thread's back end. UI thread only.
class CKitDialogStack : public IDialogStack {
public:
    HWND BestOwner() override;
    bool IsMinimised(HWND window) override;
};

}  // namespace SOUI
