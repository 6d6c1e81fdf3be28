/*
 * Keys drop targets by control SWND and routes the host's drag to them. Each pointer position is
 * hit-tested after a paint and walked up to the nearest registered, shown control. MoveDragTo then
 * either repeats DragOver or sends DragLeave to the old target and DragEnter to the new one. A
 * drop first runs that same move, then clears the drag state and hands the drop to the target.
 */
#include "ui/kit/SDropTargetMap.h"

#include "platform/kit/SHostWnd.h"

namespace SOUI {

SDropTargetMap::~SDropTargetMap() {
    // The map unhooks itself only while it is still the host's handler, so a handler set since
    // then is kept.
    if (m_host && IHostDragHandler::Get(m_host) == this)
        IHostDragHandler::Set(m_host, nullptr);
}

void SDropTargetMap::Register(SWindow* window, IKitDropTarget* target) {
    if (!window || !target)
        return;
    // Registering the same control again replaces its target.
    m_targets[window->GetSwnd()] = SAutoRefPtr<IKitDropTarget>(target);
    ISwndContainer* container = window->GetContainer();
    const HWND host = container ? container->GetHostHwnd() : nullptr;
    // Only the first control that has a host binds the map, and every hit test uses that host.
    if (host && !m_host) {
        m_host = host;
        IHostDragHandler::Set(host, this);
    }
}

void SDropTargetMap::Revoke(SWindow* window) {
    if (!window)
        return;
    // Revoking the control the drag is over sends it DragLeave before its entry goes.
    if (window->GetSwnd() == m_dragSwnd)
        DragLeave();
    m_targets.erase(window->GetSwnd());
}

SWindow* SDropTargetMap::TargetWindowFor(SWindow* hit) const {
    // The walk stops at the first registered ancestor; if that ancestor is hidden the answer is
    // null, even when a shown registered control sits further up.
    for (SWindow* w = hit; w; w = w->GetParent())
        if (m_targets.count(w->GetSwnd()))
            return w->IsVisible(true) ? w : nullptr;
    return nullptr;
}

SWindow* SDropTargetMap::HitAt(CPoint pt) const {
    SHostWnd* host = SHostWnd::FromHwnd(m_host);
    if (!host)
        return nullptr;
    host->Paint();  // lays out what changed, so the hit is what is shown
    return host->HitTest(pt);
}

DWORD SDropTargetMap::MoveDragTo(SWindow* window, const std::vector<std::wstring>& paths, DWORD offered, CPoint pt) {
    const SWND swnd = window ? window->GetSwnd() : 0;
    // If the control is the same as before, only DragOver is sent; otherwise the old target is
    // left before the new one is entered.
    if (swnd == m_dragSwnd && m_dragTarget)
        return m_dragTarget->DragOver(offered, pt);
    DragLeave();
    if (!window)
        return KIT_DROPEFFECT_NONE;
    m_dragSwnd = swnd;
    m_dragTarget = m_targets[swnd];
    return m_dragTarget->DragEnter(paths, offered, pt);
}

DWORD SDropTargetMap::DragOver(const std::vector<std::wstring>& paths, DWORD offered, CPoint pt) {
    return MoveDragTo(TargetWindowFor(HitAt(pt)), paths, offered, pt);
}

void SDropTargetMap::DragLeave() {
    // The target is taken out of the member before its DragLeave runs, so a reentrant call sees no
    // current drag and cannot leave it twice.
    SAutoRefPtr<IKitDropTarget> target = std::move(m_dragTarget);
    m_dragTarget = nullptr;
    m_dragSwnd = 0;
    if (target)
        target->DragLeave();
}

bool SDropTargetMap::Drop(const std::vector<std::wstring>& paths, DWORD offered, CPoint pt) {
    DWORD effect = KIT_DROPEFFECT_NONE;
    return Drop(HitAt(pt), paths, offered, pt, &effect);
}

bool SDropTargetMap::Drop(SWindow* hit, const std::vector<std::wstring>& paths, DWORD offered, CPoint pt,
                          DWORD* effect) {
    *effect = KIT_DROPEFFECT_NONE;
    // A target that answers KIT_DROPEFFECT_NONE on entry or hover refuses the drop and is left.
    if (MoveDragTo(TargetWindowFor(hit), paths, offered, pt) == KIT_DROPEFFECT_NONE) {
        DragLeave();
        return false;
    }
    // The handler may revoke the target, or run a loop in which another drag starts.
    SAutoRefPtr<IKitDropTarget> target = std::move(m_dragTarget);
    m_dragTarget = nullptr;
    m_dragSwnd = 0;
    return target->Drop(paths, offered, pt, effect) == S_OK;
}

}  // namespace SOUI
