#pragma once

#include <functional>

#include "engine/IMediaListView.h"

// Counts ClearAll calls; onClearAll lets a test empty the engine's list as the real view does.
class CFakeMediaListView : public IMediaListView {
public:
    void ClearAll() override {
        ++clearAllCalls;
        if (onClearAll)
            onClearAll();
    }

    int clearAllCalls = 0;
    std::function<void()> onClearAll;
};
