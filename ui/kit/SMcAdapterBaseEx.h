#pragma once

#include <vector>

#include "ui/kit/IMcAdapterEx.h"

namespace SOUI {

// The selection half of a multi-column list adapter; concrete adapters add
// the rows and answer OnMoveSelect. "A notice" below is the data-set-
// invalidated notice to every observer: the list repaints and takes every
// visible row's check state from IsSelected again.
//
// - ToggleSelect: removes a selected row, appends another; no notice.
// - SelectRange: nothing on an empty selection; else from the last entry s
//   to the row (s first, both ends included); notice.
// - SelectSingle, BeginSelect: the row alone (-1 too); BeginSelect also
//   makes it the anchor; notice.
// - SelectTo: nothing for -1. A selection whose first entry is -1 (a band
//   begun on empty space) ends at the row when the row is the last one (or
//   past it), else starts from the last row. Then from the anchor (or the
//   first entry without one) to the row; notice. An empty selection with no
//   anchor selects the row alone.
// - MoveSelectTo: a notice when the target is a row that is not selected
//   and OnMoveSelect agreed.
// UI thread only.
class SMcAdapterBaseEx : public IMcAdapterEx {
public:
    void ToggleSelect(int row) override;
    void SelectRange(int row) override;
    void ClearSelect() override { m_selection.clear(); }
    void SelectSingle(int row) override;
    bool IsSelected(int row) const override;
    void BeginSelect(int row) override;
    void SelectTo(int row) override;
    void OnSelectChanged() override {}
    void MoveSelectTo(int target) override;
    const std::vector<int>& GetSelectList() const override { return m_selection; }
    void OnDragHover(int row) override {}
    int GetAnchor() const { return m_anchor; }

private:
    // The selection becomes from .. to, both included, `from` first.
    void FillRange(int from, int to);

    std::vector<int> m_selection;  // in the order the rows were selected
    int m_anchor = -1;
};

}  // namespace SOUI
