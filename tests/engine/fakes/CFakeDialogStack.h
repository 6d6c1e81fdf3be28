#pragma once

#include <set>

#include "engine/IDialogStack.h"

// The open windows as a test sets them: the best owner is whatever the test put there (the
// fake main window's handle, usually); minimised windows are listed.
class CFakeDialogStack : public IDialogStack {
public:
    HWND BestOwner() override {
        ++bestOwnerCalls;
        return bestOwner;
    }
    bool IsMinimised(HWND window) override { return minimised.count(window) > 0; }

    HWND bestOwner = nullptr;
    std::set<HWND> minimised;
    int bestOwnerCalls = 0;
};
