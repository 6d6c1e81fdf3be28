#pragma once

#include <vector>

#include "platform/kit/SLayoutSize.h"

namespace SOUI {

// Where the rows of a multi-column list lie on its content: each row is
// followed by a divider strip. Rows have one fixed height, or (flexible)
// each its own height once recorded, the default height before. Sizes are
// layout sizes converted at the list's scale. UI thread only.
class CMcRowLocator {
public:
    enum class Kind { Fixed, Flexible };
    CMcRowLocator(Kind kind, SLayoutSize height, SLayoutSize divider)
        : m_kind(kind),
          m_height(height),
          m_divider(divider) {}

    bool IsFixHeight() const { return m_kind == Kind::Fixed; }
    void SetScale(int scale);
    // The adapter's row count changed: recorded heights are forgotten.
    void SetCount(int count);
    int GetCount() const { return m_count; }

    int GetRowHeight(int row) const;
    // Records a flexible row's height; ignored for fixed rows.
    void SetRowHeight(int row, int height);
    int GetDividerSize() const { return m_divider.ToPixels(m_scale); }
    // The row's top on the content (pixels).
    int RowToPosition(int row) const;
    // The row whose span (divider included) holds the position; -1 for none.
    int PositionToRow(int pos) const;
    int GetTotalHeight() const;
    int GetScrollLineSize() const { return GetRowHeight(0) + GetDividerSize(); }

private:
    void UpdateTops() const;

    Kind m_kind;
    SLayoutSize m_height;  // fixed: every row's; flexible: the default
    SLayoutSize m_divider;
    int m_scale = 100;
    int m_count = 0;
    std::vector<int> m_heights;       // flexible: pixels, -1 for the default
    mutable std::vector<int> m_tops;  // flexible: m_count + 1 entries, the last the total
    mutable bool m_topsValid = false;
};

}  // namespace SOUI
