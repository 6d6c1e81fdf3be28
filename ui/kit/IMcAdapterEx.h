#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "platform/kit/SWindow.h"
#include "platform/kit/controls/ILvAdapter.h"
#include "platform/win/WinTypes.h"
#include "ui/kit/IMcDataSetObserver.h"

namespace SOUI {

// The adapter of a multi-column list ("mclistviewex"): the rows of a kit
// list adapter, the name of the cell that each column places in a row, and
// an ordered multi-row selection kept here rather than in the list. The
// selection's first entry may be -1: a band selection that began on empty
// space. The twelve selection operations, in the order the list relies on:
// ToggleSelect, SelectRange, ClearSelect, SelectSingle, IsSelected,
// BeginSelect, SelectTo, OnSelectChanged, MoveSelectTo, OnMoveSelect,
// GetSelectList, OnDragHover. Owned by the program; it must outlive the
// lists it is set on (or be set to null first). UI thread only.
class IMcAdapterEx : public ILvAdapter {
public:
    // The name of the row's cell that column `column` (display order) lays out.
    virtual std::wstring GetColumnName(int column) const { return L"col" + std::to_wstring(column); }
    // The view type of a row in a state (WndState_Hover, WndState_Check bits).
    virtual int getItemViewType(int row, DWORD state) { return getItemViewType(row); }
    using ILvAdapter::getItemViewType;
    // A row's height for a list with rows of their own height.
    virtual int getDesiredHeight(int row, SWindow* panel, int width) { return panel->GetDesiredSize(width, -1).cy; }
    // A header click: sort by the column (display order) with the columns'
    // sort flags; true when the rows were sorted.
    virtual bool OnSort(int column, std::vector<UINT>* sortFlags) { return false; }

    virtual void ToggleSelect(int row) = 0;
    virtual void SelectRange(int row) = 0;
    virtual void ClearSelect() = 0;
    virtual void SelectSingle(int row) = 0;
    virtual bool IsSelected(int row) const = 0;
    virtual void BeginSelect(int row) = 0;
    virtual void SelectTo(int row) = 0;
    virtual void OnSelectChanged() = 0;
    virtual void MoveSelectTo(int target) = 0;
    virtual bool OnMoveSelect(int target, const std::vector<int>& selection) = 0;
    virtual const std::vector<int>& GetSelectList() const = 0;
    virtual void OnDragHover(int row) = 0;

    // Observers hear every notice (onChanged included).
    void RegisterMcObserver(IMcDataSetObserver* observer) {
        registerDataSetObserver(observer);
        if (std::find(m_mcObservers.begin(), m_mcObservers.end(), observer) == m_mcObservers.end())
            m_mcObservers.push_back(observer);
    }
    void UnregisterMcObserver(IMcDataSetObserver* observer) {
        unregisterDataSetObserver(observer);
        m_mcObservers.erase(std::remove(m_mcObservers.begin(), m_mcObservers.end(), observer), m_mcObservers.end());
    }
    void notifyDataSetInvalidated() {
        std::vector<IMcDataSetObserver*> observers = m_mcObservers;
        for (IMcDataSetObserver* o : observers)
            o->onInvalidated();
    }
    void notifyItemDataChanged(int row) {
        std::vector<IMcDataSetObserver*> observers = m_mcObservers;
        for (IMcDataSetObserver* o : observers)
            o->onItemChanged(row);
    }

private:
    std::vector<IMcDataSetObserver*> m_mcObservers;
};

}  // namespace SOUI
