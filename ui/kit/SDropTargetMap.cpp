#include "ui/kit/SDropTargetMap.h"

namespace SOUI {

void SDropTargetMap::Register(SWindow* window, IKitDropTarget* target) {
    if (window && target)
        m_targets[window->GetSwnd()] = SAutoRefPtr<IKitDropTarget>(target);
}

void SDropTargetMap::Revoke(SWindow* window) {
    if (window)
        m_targets.erase(window->GetSwnd());
}

bool SDropTargetMap::Drop(SWindow* hit, const std::vector<std::wstring>& paths, DWORD offered, CPoint pt,
                          DWORD* effect) {
    *effect = KIT_DROPEFFECT_NONE;
    for (SWindow* w = hit; w; w = w->GetParent()) {
        auto it = m_targets.find(w->GetSwnd());
        if (it == m_targets.end())
            continue;
        if (!w->IsVisible(true))
            return false;
        SAutoRefPtr<IKitDropTarget> target = it->second;  // the handler may revoke it
        if (target->DragEnter(paths, offered, pt) == KIT_DROPEFFECT_NONE) {
            target->DragLeave();
            return false;
        }
        return target->Drop(paths, offered, pt, effect) == S_OK;
    }
    return false;
}

}  // namespace SOUI
