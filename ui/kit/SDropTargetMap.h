#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/kit/SAutoRefPtr.h"
#include "platform/kit/SWindow.h"
#include "ui/kit/IKitDropTarget.h"

namespace SOUI {

// The drop targets of a host's controls. A drop goes to the nearest
// registered control at or above the window under the pointer that is shown
// (itself and every parent); a hidden control never gets one. Targets are
// held by reference until revoked or the map goes. UI thread only.
class SDropTargetMap {
public:
    void Register(SWindow* window, IKitDropTarget* target);
    void Revoke(SWindow* window);
    bool IsRegistered(SWindow* window) const { return m_targets.count(window->GetSwnd()) > 0; }
    // Hands the drop to the target for `hit`; false when none takes it.
    bool Drop(SWindow* hit, const std::vector<std::wstring>& paths, DWORD offered, CPoint pt, DWORD* effect);

private:
    std::map<SWND, SAutoRefPtr<IKitDropTarget>> m_targets;
};

}  // namespace SOUI
