#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/kit/IHostDragHandler.h"
#include "platform/kit/SAutoRefPtr.h"
#include "platform/kit/SWindow.h"
#include "ui/kit/IKitDropTarget.h"

namespace SOUI {

// The drop targets of a host's controls, and the host's drag handler: a drag
// goes to the nearest registered control at or above the window under the
// pointer that is shown (itself and every parent); a hidden control never
// gets one. As the pointer moves, the target it enters gets DragEnter, the
// one it stays over DragOver and the one it leaves (for another control,
// for no control, or out of the window) DragLeave. The first registration
// makes the map the drag handler of the control's host window, until the map
// goes. Targets are held by reference until revoked or the map goes.
// UI thread only.
class SDropTargetMap : public IHostDragHandler {
public:
    SDropTargetMap() = default;
    ~SDropTargetMap() override;
    SDropTargetMap(const SDropTargetMap&) = delete;
    SDropTargetMap& operator=(const SDropTargetMap&) = delete;

    void Register(SWindow* window, IKitDropTarget* target);
    void Revoke(SWindow* window);
    bool IsRegistered(SWindow* window) const { return m_targets.count(window->GetSwnd()) > 0; }
    // Hands the drop to the target for `hit`; false when none takes it.
    bool Drop(SWindow* hit, const std::vector<std::wstring>& paths, DWORD offered, CPoint pt, DWORD* effect);
    // The control whose target the drag is over now, or null.
    SWindow* GetDragTarget() const { return SWindow::FromSwnd(m_dragSwnd); }

    // ---- IHostDragHandler (points in the host's client pixels) ----
    DWORD DragOver(const std::vector<std::wstring>& paths, DWORD offered, CPoint pt) override;
    void DragLeave() override;
    bool Drop(const std::vector<std::wstring>& paths, DWORD offered, CPoint pt) override;

private:
    // The registered, shown control for `hit` and its target; null when none.
    SWindow* TargetWindowFor(SWindow* hit) const;
    SWindow* HitAt(CPoint pt) const;
    // Makes `window` the one the drag is over; answers its effect.
    DWORD MoveDragTo(SWindow* window, const std::vector<std::wstring>& paths, DWORD offered, CPoint pt);

    std::map<SWND, SAutoRefPtr<IKitDropTarget>> m_targets;
    HWND m_host = nullptr;  // whose drag handler this map is
    SWND m_dragSwnd = 0;    // the control the drag is over
    SAutoRefPtr<IKitDropTarget> m_dragTarget;
};

}  // namespace SOUI
