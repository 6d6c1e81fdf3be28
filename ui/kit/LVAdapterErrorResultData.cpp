/*
 * Feeds the failed-files list from m_rows. SetRows replaces the rows and triggers a refresh, and
 * getView fills each recycled panel from its row. A file row's label is subscribed to state
 * changes once and recorded in m_classes. OnTextStateChanged then swaps that label's class between
 * hover and normal.
 */
#include "ui/kit/LVAdapterErrorResultData.h"

#include <pugixml.hpp>

#include "platform/kit/SEventArgs.h"
#include "platform/kit/SWindow.h"

namespace SOUI {

void LVAdapterErrorResultData::SetRows(std::vector<Row> rows, bool exportIcons) {
    m_rows = std::move(rows);
    m_export = exportIcons;
    notifyDataSetChanged();
}

int LVAdapterErrorResultData::getItemViewType(int position) {
    // A position out of range also reports type 1, the same as a file row.
    return position >= 0 && position < getCount() && m_rows[position].title ? 0 : 1;
}

void LVAdapterErrorResultData::getView(int position, SWindow* panel, pugi::xml_node) {
    if (position < 0 || position >= getCount())
        return;
    const Row& row = m_rows[position];
    SWindow* label = nullptr;
    if (row.title) {
        if (SWindow* icon = panel->FindChildByName(L"img_header"))
            icon->SetAttribute(
                L"class", m_export ? L"dlg_error_list_itemtitle_img_export" : L"dlg_error_list_itemtitle_img_import");
        label = panel->FindChildByName(L"text_header");
    } else {
        label = panel->FindChildByName(L"edit_txt");
        // emplace succeeds only the first time a label is seen, so a recycled panel never
        // subscribes twice. Its class entry starts out empty.
        if (label && m_classes.emplace(label, std::wstring()).second)
            label->SubscribeEvent(EVT_STATECHANGED, Subscriber(&LVAdapterErrorResultData::OnTextStateChanged, this));
    }
    if (!label)
        return;
    label->SetWindowText(row.text);
    label->SetToolTipText(row.text);
}

bool LVAdapterErrorResultData::OnTextStateChanged(EventArgs* evt) {
    auto* e = static_cast<EventSwndStateChanged*>(evt);
    // The class is set only when it changes, so the state change it causes does not come back here.
    const wchar_t* cls = e->newState == WndState_Hover ? kHoverClass : kNormalClass;
    // operator[] adds an entry for a sender that is not in the map yet.
    std::wstring& current = m_classes[e->sender];
    if (current != cls) {
        current = cls;
        e->sender->SetAttribute(L"class", cls);
    }
    // Returning false leaves the event unhandled, so other subscribers still receive it.
    return false;
}

std::wstring LVAdapterErrorResultData::GetLabelClass(SWindow* label) const {
    auto it = m_classes.find(label);
    return it == m_classes.end() ? std::wstring() : it->second;
}

}  // namespace SOUI
