#pragma once

#include <string>
#include <vector>

#include "platform/kit/KitDropEffect.h"
#include "platform/kit/SKitDefs.h"
#include "platform/kit/SRefBase.h"
#include "platform/kit/render/CPoint.h"
#include "platform/win/WinTypes.h"

namespace SOUI {

// A control's answer to files dragged over it: the local paths the drag
// carries (whole, in the source's order), the effects the source offers
// and the point in host coordinates. Reference counted; UI thread only.
class IKitDropTarget : public SRefBase {
public:
    // The effect this target would take (KIT_DROPEFFECT_NONE: refused).
    virtual DWORD DragEnter(const std::vector<std::wstring>& paths, DWORD offered, CPoint pt) = 0;
    virtual DWORD DragOver(DWORD offered, CPoint pt) = 0;
    virtual void DragLeave() = 0;
    // S_OK when the paths were taken, S_FALSE when refused; *effect is the
    // effect answered to the source (set before the paths are handed on).
    virtual HRESULT Drop(const std::vector<std::wstring>& paths, DWORD offered, CPoint pt, DWORD* effect) = 0;
};

}  // namespace SOUI
