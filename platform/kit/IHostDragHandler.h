#pragma once

#include <string>
#include <vector>

#include "platform/kit/KitDropEffect.h"
#include "platform/kit/render/CPoint.h"
#include "platform/win/WinTypes.h"

namespace SOUI {

// What a host window does with files dragged over it. The back end's drop
// destination of the host's native window asks it while the pointer moves
// (DragOver, with the drag's local paths, whole and in the source's order),
// when the drag leaves the window or is given up (DragLeave), and at the drop
// (Drop, after the source got its answer, so the handler may run a modal
// loop). Points are client pixels. A host without a handler takes drops
// through SHostWnd::DropFiles. The handler is not owned: whoever sets it
// removes it before it goes. UI thread only.
class IHostDragHandler {
public:
    virtual ~IHostDragHandler() = default;
    // The effect the window takes at the point (KIT_DROPEFFECT_NONE: none).
    virtual DWORD DragOver(const std::vector<std::wstring>& paths, DWORD offered, CPoint pt) = 0;
    virtual void DragLeave() = 0;
    // True when a control took the paths.
    virtual bool Drop(const std::vector<std::wstring>& paths, DWORD offered, CPoint pt) = 0;

    // The handler of a host window; null removes it.
    static void Set(HWND hwnd, IHostDragHandler* handler);
    static IHostDragHandler* Get(HWND hwnd);
};

}  // namespace SOUI
