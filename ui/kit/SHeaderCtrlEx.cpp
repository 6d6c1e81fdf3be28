/*
 * Records declared column widths when matchParent is on, and RelayoutColumns rescales them to the
 * header's current width.
 */
#include "ui/kit/SHeaderCtrlEx.h"

#include <algorithm>
#include <numeric>

namespace SOUI {

void SHeaderCtrlEx::AddDeclaredColumn(const DeclaredColumn& column) {
    if (m_matchParent)
        m_declared.push_back(column.width);
    InsertItem(GetItemCount(), column.caption, column.width, column.userData);
}

void SHeaderCtrlEx::RelayoutColumns() {
    // Only columns that both exist and have a recorded width take part.
    const int recorded = std::min(GetItemCount(), static_cast<int>(m_declared.size()));
    const int sum = std::accumulate(m_declared.begin(), m_declared.begin() + recorded, 0);
    if (recorded == 0 || sum == 0)
        return;
    const int width = GetClientRect().Width();
    int first = 0;
    while (first < recorded && m_declared[first] == 0)
        ++first;
    int rest = width;
    for (int j = recorded - 1; j > first; --j) {
        if (m_declared[j] == 0)
            continue;
        // The product is taken in 64 bits. Example: widths 100, 200, 100 (sum 400) in 800 pixels
        // give columns 2 and 1 widths of 200 and 400, and the first column gets 800 - 600 = 200,
        // which absorbs any rounding remainder.
        const int share = static_cast<int>(static_cast<int64_t>(width) * m_declared[j] / sum);
        SetItemWidth(j, std::max(0, share));
        rest -= share;
    }
    if (first < recorded)
        SetItemWidth(first, std::max(0, rest));
}

}  // namespace SOUI
