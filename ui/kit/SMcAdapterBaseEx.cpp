/*
 * Keeps the list's selection as row numbers in the order they were chosen, plus an anchor row that
 * range selection grows from. The editing calls rewrite that one vector and then send the
 * invalidated notice, so the list asks IsSelected again for each visible row. ToggleSelect sends
 * no notice, and MoveSelectTo leaves the change and the decision to the concrete adapter's
 * OnMoveSelect.
 */
#include "ui/kit/SMcAdapterBaseEx.h"

#include <algorithm>

namespace SOUI {

void SMcAdapterBaseEx::ToggleSelect(int row) {
    auto it = std::find(m_selection.begin(), m_selection.end(), row);
    if (it != m_selection.end())
        m_selection.erase(it);
    else
        m_selection.push_back(row);
}

void SMcAdapterBaseEx::FillRange(int from, int to) {
    m_selection.clear();
    // Counts toward `to` from either side, and the break after the push keeps both ends: from 5 to
    // 2 gives 5, 4, 3, 2, and from 3 to 3 gives just 3.
    const int step = to >= from ? 1 : -1;
    for (int r = from;; r += step) {
        m_selection.push_back(r);
        if (r == to)
            break;
    }
}

void SMcAdapterBaseEx::SelectRange(int row) {
    if (m_selection.empty())
        return;
    FillRange(m_selection.back(), row);
    notifyDataSetInvalidated();
}

void SMcAdapterBaseEx::SelectSingle(int row) {
    m_selection.assign(1, row);
    notifyDataSetInvalidated();
}

bool SMcAdapterBaseEx::IsSelected(int row) const {
    return std::find(m_selection.begin(), m_selection.end(), row) != m_selection.end();
}

void SMcAdapterBaseEx::BeginSelect(int row) {
    m_anchor = row;
    m_selection.assign(1, row);
    notifyDataSetInvalidated();
}

void SMcAdapterBaseEx::SelectTo(int row) {
    if (row == -1)
        return;
    // Example with 10 rows and a band begun on empty space: row 12 only replaces the -1 with 12
    // and returns. Row 4 replaces it with 9, so without an anchor the range below runs 9, 8, ...
    // 4.
    if (!m_selection.empty() && m_selection.front() == -1) {
        const int last = getCount() - 1;
        if (row >= last) {
            m_selection.front() = row;
            notifyDataSetInvalidated();
            return;
        }
        m_selection.front() = last;
    }
    // An owner may have cleared the selection: without an anchor the row stands alone.
    const int from = m_anchor != -1 ? m_anchor : m_selection.empty() ? row : m_selection.front();
    FillRange(from, row);
    notifyDataSetInvalidated();
}

void SMcAdapterBaseEx::MoveSelectTo(int target) {
    if (target != -1 && !IsSelected(target) && OnMoveSelect(target, m_selection))
        notifyDataSetInvalidated();
}

}  // namespace SOUI
