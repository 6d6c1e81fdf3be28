#pragma once

#include <functional>
#include <map>
#include <vector>

#include "platform/kit/SAutoRefPtr.h"

namespace SOUI {

class SItemPanel;
class SWindow;

// The item panels of an adapter-driven list: every panel the list made (its
// children, kept as long as the list keeps them) and, per view type, the
// hidden ones waiting for another item. A list shows a panel it takes and
// hides the one it gives back. UI thread only.
class CItemPanelPool {
public:
    // A waiting panel of the view type; else a new child of `list` of that
    // type, which `build` gives its children and subscriptions.
    SItemPanel* Take(SWindow* list, int viewType, const std::function<void(SItemPanel&)>& build);
    // The panel waits for another item of its type.
    void Return(SItemPanel* panel);
    // Every panel made, waiting or not.
    const std::vector<SAutoRefPtr<SItemPanel>>& GetAll() const { return m_all; }
    size_t GetCount() const { return m_all.size(); }
    // Forgets every panel; the list destroys them first.
    void Clear();

private:
    std::map<int, std::vector<SAutoRefPtr<SItemPanel>>> m_waiting;  // view type -> hidden panels
    std::vector<SAutoRefPtr<SItemPanel>> m_all;
};

}  // namespace SOUI
