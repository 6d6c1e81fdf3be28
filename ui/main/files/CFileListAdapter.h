#pragma once

#include <string>
#include <vector>

#include <pugixml.hpp>

#include "engine/CLockedTaskList.h"
#include "platform/kit/SEventArgs.h"
#include "platform/kit/SEventSet.h"
#include "platform/kit/SWindow.h"
#include "ui/kit/SMcAdapterBaseEx.h"
#include "ui/main/files/FileRowView.h"

class CBLLTaskMgr;

namespace SOUI {

// What the two file lists share: rows read from one of the engine's job
// lists (never kept here), the remove button, and the row operations. The
// job list, the task manager and the listener are bound once and not owned.
// "The change notice" is the kit adapter's data-changed notice. UI thread
// only; every access to the rows goes through the job list's own lock.
template <typename LIST, typename LISTENER>
class CFileListAdapter : public SMcAdapterBaseEx {
public:
    void SetJobList(LIST* list, CBLLTaskMgr* taskMgr) {
        m_jobs = list;
        m_taskMgr = taskMgr;
    }
    void SetListener(LISTENER* listener) { m_listener = listener; }

    int getCount() override { return m_jobs ? m_jobs->Count() : 0; }
    bool OnMoveSelect(int, const std::vector<int>&) override { return false; }

    // Stores the row's progress in the engine's list; when the whole
    // percentage changed and refresh is set, the change notice. False
    // without a job list or when the percentage is unchanged.
    bool SetProgress(int row, double fraction, bool refresh) {
        if (!m_jobs || !m_taskMgr)
            return false;
        const bool changed = StoreProgress(row, fraction);
        if (changed && refresh)
            notifyDataSetChanged();
        return changed;
    }
    // Empties the engine's list (work files deleted) and the view.
    void ClearList() {
        if (m_jobs) {
            m_jobs->Clear();
            notifyDataSetChanged();
        }
    }

    // ---- row operations ----
    void RemoveRow(int row) {
        if (m_jobs && row >= 0 && row < m_jobs->Count()) {
            m_jobs->RemoveAt(row);
            notifyDataSetChanged();
        }
    }
    void RemoveRow(const std::wstring& key) { RemoveRow(m_jobs ? m_jobs->IndexOf(key) : -1); }
    // Empty beyond the last row.
    std::wstring GetRowKey(int row) const { return m_jobs ? m_jobs->GetItemAt(row).path : std::wstring(); }
    // -2 for no row.
    int GetActionState(int row) const { return m_jobs && InRange(row) ? m_jobs->GetItemAt(row).actionState : -2; }
    int GetActionState(const std::wstring& key) const { return GetActionState(m_jobs ? m_jobs->IndexOf(key) : -1); }
    void SetActionState(int row, int state) {
        if (m_jobs && Changed(m_jobs->SetActionStateAt(row, state), state))
            notifyDataSetChanged();
    }
    void SetActionState(const std::wstring& key, int state) {
        if (m_jobs && Changed(m_jobs->SetActionState(key, state), state))
            notifyDataSetChanged();
    }
    void SetAllActionState(int state) {
        if (m_jobs) {
            m_jobs->SetAllActionState(state);
            notifyDataSetChanged();
        }
    }
    void SetAllStatus(int status) {
        if (m_jobs) {
            m_jobs->SetAllStatus(status);
            notifyDataSetChanged();
        }
    }
    void ResetAllProgress() {
        if (m_jobs) {
            m_jobs->ResetProgress();
            notifyDataSetChanged();
        }
    }

protected:
    // The engine's progress store for the row: whether the whole percentage changed.
    virtual bool StoreProgress(int row, double fraction) = 0;
    bool InRange(int row) const { return row >= 0 && row < m_jobs->Count(); }
    // A previous value below -1 means there was no row.
    static bool Changed(int previous, int now) { return previous >= -1 && previous != now; }

    // The row's cells, and its two buttons carrying the row and answering to the handlers.
    template <typename ADAPTER>
    void ShowRow(int row, SWindow* panel, bool withDuration, bool startTooltips) {
        const auto item = m_jobs ? m_jobs->GetItemAt(row) : decltype(m_jobs->GetItemAt(row))();
        FileRowView view{item.name, item.path, item.sizeText, {}, item.progress, item.status, item.actionState};
        if constexpr (requires { item.durationText; })
            view.durationText = item.durationText;
        ShowFileRow(panel, view, withDuration, startTooltips);
        auto* self = static_cast<ADAPTER*>(this);
        if (SWindow* start = panel->FindChildByName(L"btn_lvstart")) {
            start->SetUserData(static_cast<ULONG_PTR>(row));
            start->SubscribeEvent(EVT_CMD, Subscriber(&ADAPTER::OnStartClicked, self));
        }
        if (SWindow* remove = panel->FindChildByName(L"btn_lvremove")) {
            remove->SetUserData(static_cast<ULONG_PTR>(row));
            remove->SubscribeEvent(EVT_CMD, Subscriber(&CFileListAdapter::OnRemoveClicked, this));
        }
    }

public:
    // Handlers of the row buttons (public for the kit's member slots).
    bool OnRemoveClicked(EventArgs* evt) {
        if (!m_jobs)
            return true;
        if (m_listener && m_listener->OnRemoveItem(static_cast<int>(evt->sender->GetUserData()))) {
            notifyDataSetChanged();
            return true;
        }
        return false;
    }

protected:
    LIST* m_jobs = nullptr;
    CBLLTaskMgr* m_taskMgr = nullptr;
    LISTENER* m_listener = nullptr;
};

}  // namespace SOUI
