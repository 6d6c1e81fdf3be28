/*
 * Fills the long-text list's rows and turns a start-button click into the listener's answer, which
 * is stored as the job's new action state and repainted.
 */
#include "ui/main/files/CLongAdapter.h"

#include "engine/CBLLTaskMgr.h"

namespace SOUI {

void CLongAdapter::getView(int position, SWindow* panel, pugi::xml_node) {
    ShowRow<CLongAdapter>(position, panel, false, false);
}

bool CLongAdapter::StoreProgress(int row, double fraction) {
    return m_taskMgr->UpdateLongTextItemProgress(row, fraction);
}

bool CLongAdapter::OnStartClicked(EventArgs* evt) {
    if (!m_jobs || !m_listener)
        return false;
    const int row = static_cast<int>(evt->sender->GetUserData());
    // A row at or past the end was drawn before the list shrank, so the list is only repainted.
    if (row >= m_jobs->Count()) {
        notifyDataSetChanged();
        return true;
    }
    const CLongTextItem item = m_jobs->GetItemAt(row);
    const int answer = m_listener->OnItemButton(row, item.path, item.actionState);
    if (answer == item.actionState)
        return false;
    m_jobs->SetActionStateAt(row, answer);
    notifyDataSetChanged();
    return true;
}

}  // namespace SOUI
