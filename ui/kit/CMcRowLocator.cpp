/*
 * Maps list rows to pixel positions on the content and back. Fixed rows need only arithmetic on
 * one span of row height plus divider. Flexible rows keep per-row heights and a table of tops
 * built lazily from them. Any change of scale, count or a row's height marks that table stale, and
 * the next RowToPosition or PositionToRow rebuilds it.
 */
#include "ui/kit/CMcRowLocator.h"

#include <algorithm>

namespace SOUI {

void CMcRowLocator::SetScale(int scale) {
    m_scale = scale;
    // Every recorded height goes back to the default, and the tops must be rebuilt.
    std::fill(m_heights.begin(), m_heights.end(), -1);
    m_topsValid = false;
}

void CMcRowLocator::SetCount(int count) {
    m_count = std::max(0, count);
    m_heights.assign(IsFixHeight() ? 0 : m_count, -1);
    m_topsValid = false;
}

int CMcRowLocator::GetRowHeight(int row) const {
    const int fallback = std::max(0, m_height.ToPixels(m_scale));
    if (IsFixHeight() || row < 0 || row >= static_cast<int>(m_heights.size()) || m_heights[row] < 0)
        return fallback;
    return m_heights[row];
}

void CMcRowLocator::SetRowHeight(int row, int height) {
    if (IsFixHeight() || row < 0 || row >= static_cast<int>(m_heights.size()) || m_heights[row] == height)
        return;
    m_heights[row] = std::max(0, height);
    m_topsValid = false;
}

void CMcRowLocator::UpdateTops() const {
    if (m_topsValid)
        return;
    m_tops.assign(m_count + 1, 0);
    const int divider = GetDividerSize();
    // A running sum of height plus divider. For example, heights 20 and 30 with a divider of 1
    // give tops 0, 21 and 52.
    for (int i = 0; i < m_count; ++i)
        m_tops[i + 1] = m_tops[i] + GetRowHeight(i) + divider;
    m_topsValid = true;
}

int CMcRowLocator::RowToPosition(int row) const {
    row = std::clamp(row, 0, m_count);
    if (IsFixHeight())
        return row * (GetRowHeight(0) + GetDividerSize());
    UpdateTops();
    return m_tops[row];
}

int CMcRowLocator::PositionToRow(int pos) const {
    if (pos < 0 || pos >= GetTotalHeight())
        return -1;
    if (IsFixHeight()) {
        const int span = GetRowHeight(0) + GetDividerSize();
        return span > 0 ? pos / span : -1;
    }
    UpdateTops();
    // upper_bound finds the first top beyond pos. With tops 0, 21, 52, pos 21 gives index 2, so
    // the answer is row 1.
    return static_cast<int>(std::upper_bound(m_tops.begin(), m_tops.end(), pos) - m_tops.begin()) - 1;
}

int CMcRowLocator::GetTotalHeight() const { return RowToPosition(m_count); }

}  // namespace SOUI
