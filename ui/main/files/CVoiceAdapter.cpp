/*
 * Fills the audio/video list's rows, with durations and start-button tooltips, and passes start
 * clicks to the listener, storing any changed action state; every handled click repaints the list.
 */
#include "ui/main/files/CVoiceAdapter.h"

#include "engine/CBLLTaskMgr.h"

namespace SOUI {

void CVoiceAdapter::getView(int position, SWindow* panel, pugi::xml_node) {
    ShowRow<CVoiceAdapter>(position, panel, true, true);
    panel->SetUserData(static_cast<ULONG_PTR>(position));
    panel->SubscribeEvent(EVT_CMD, Subscriber(&CVoiceAdapter::OnRowClicked, this));
}

bool CVoiceAdapter::StoreProgress(int row, double fraction) {
    return m_taskMgr->UpdateVoiceItemProgress(row, fraction);
}

bool CVoiceAdapter::OnStartClicked(EventArgs* evt) {
    if (!m_jobs || !m_listener)
        return false;
    const int row = static_cast<int>(evt->sender->GetUserData());
    if (row < m_jobs->Count()) {
        const CMediaTextItem item = m_jobs->GetItemAt(row);
        const int answer = m_listener->OnItemButton(row, item.path, item.actionState);
        // An unchanged answer leaves the job alone, but unlike the long-text list the rows are
        // still repainted, even for a row past the end.
        if (answer != item.actionState)
            m_jobs->SetActionStateAt(row, answer);
    }
    notifyDataSetChanged();
    return true;
}

bool CVoiceAdapter::OnRowClicked(EventArgs*) {
    if (!m_jobs)
        return false;
    notifyDataSetChanged();
    return m_listener != nullptr;
}

}  // namespace SOUI
