#pragma once

#include <string>
#include <vector>

#include "ui/kit/SColumnHeaderBase.h"

namespace SOUI {

// "ctrlheader": the column header of the file lists. Each column has a base
// width (in the default layout unit) and a weight; with "matchParent" the
// spare width of the header (its width at 100 percent minus the sum of the
// base widths, negative when narrow) is shared out among the weighted
// columns in proportion to their weights, the first weighted column taking
// what the integer shares leave. "weightEx" keeps that first column at its
// base width at least. Runs on every size change (with "matchParent") and
// every scale change. Columns without a recorded base width (added later,
// or all of them without "matchParent") keep their widths, and weights that
// sum to 0 change nothing. UI thread only.
class SCtrlHeaderCtrl : public SColumnHeaderBase {
    SOUI_CLASS_NAME(SCtrlHeaderCtrl, SColumnHeaderBase, L"ctrlheader")

public:
    // The attributes it takes itself, searched before its base class's.
    static const SAttrTable<SCtrlHeaderCtrl>& GetAttributeTable();
    // A column's width in the default layout unit (what the relayout writes); -1 for no column.
    int GetColumnUnits(int index) const;
    void RelayoutColumns() override;

    // Not called by the program; each answers whether the column existed.
    bool SetItemCaption(int index, const std::wstring& caption);
    // Refused for a negative width, one above the sum of the base widths, or no such column.
    bool SetBaseWidth(int index, int width);
    // The last column with that caption.
    bool SetBaseWidth(const std::wstring& caption, int width);

protected:
    void AddDeclaredColumn(const DeclaredColumn& column) override;
    HRESULT OnAttribute(const std::wstring& name, const std::wstring& value, bool loading) override;
    void OnScaleChanged(int scale) override;

private:
    void SetColumnUnits(int index, int units);

    std::vector<int> m_baseWidths;  // default layout unit
    std::vector<int> m_weights;
    std::vector<int> m_units;  // every column's width in the default layout unit
    bool m_weightEx = false;
};

}  // namespace SOUI
