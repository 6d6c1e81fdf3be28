#pragma once

#include <vector>

#include "ui/kit/SColumnHeaderBase.h"

namespace SOUI {

// "header2": a column header whose declared widths (pixels) become, with
// "matchParent", proportional shares of the header's whole width on every
// size change: each column after the first declared one gets
// width x declared / sum (integer division) and the first declared column
// takes the rest. Columns without a recorded width keep theirs, and declared
// widths that sum to 0 change nothing. UI thread only.
class SHeaderCtrlEx : public SColumnHeaderBase {
    SOUI_CLASS_NAME(SHeaderCtrlEx, SColumnHeaderBase, L"header2")

public:
    void RelayoutColumns() override;

protected:
    void AddDeclaredColumn(const DeclaredColumn& column) override;

private:
    std::vector<int> m_declared;  // pixels
};

}  // namespace SOUI
