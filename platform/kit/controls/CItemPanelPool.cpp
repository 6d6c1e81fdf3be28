/*
 * Lends item panels by view type. Take reuses the panel most recently returned for that type, and
 * otherwise builds a new child of the list.
 */
#include "platform/kit/controls/CItemPanelPool.h"

#include "platform/kit/controls/SItemPanel.h"

namespace SOUI {

SItemPanel* CItemPanelPool::Take(SWindow* list, int viewType, const std::function<void(SItemPanel&)>& build) {
    auto& waiting = m_waiting[viewType];
    if (!waiting.empty()) {
        SAutoRefPtr<SItemPanel> panel = waiting.back();
        waiting.pop_back();
        return panel.get();
    }
    SAutoRefPtr<SItemPanel> panel = SAutoRefPtr<SItemPanel>::Adopt(new SItemPanel());
    panel->SetViewType(viewType);
    list->InsertChild(panel.get());
    build(*panel);
    // Only new panels join m_all, so a reused panel is never listed twice.
    m_all.push_back(panel);
    return panel.get();
}

void CItemPanelPool::Return(SItemPanel* panel) { m_waiting[panel->GetViewType()].emplace_back(panel); }

void CItemPanelPool::Clear() {
    m_waiting.clear();
    m_all.clear();
}

}  // namespace SOUI
