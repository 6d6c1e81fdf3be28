#pragma once

#include "platform/kit/SSkinObjBase.h"
#include "platform/kit/render/CColor.h"

namespace SOUI {

// The skin of a menu row: a background per state ("colorNormal",
// "colorHover", "colorDisable"; rounded by "radius") and the separator line
// ("colorSep", "sepHeight"), drawn with DrawSeparator.
class SSkinMenuItem : public SSkinObjBase {
    SOUI_CLASS_NAME(SSkinMenuItem, SSkinObjBase, L"menuitem")

public:
    // The attributes it takes itself, searched before its base class's.
    static const SAttrTable<SSkinMenuItem>& GetAttributeTable();
    int GetStates() const override { return 4; }
    void DrawSeparator(CRenderTarget* rt, const CRect& rect, uint8_t alpha = 255) const;
    int GetSeparatorHeight() const { return m_sepHeight; }

protected:
    void DrawState(CRenderTarget* rt, const CRect& rect, int state, uint8_t alpha) const override;
    SSkinObjBase* MakeScaledCopy(int scale) const override;
    HRESULT OnAttribute(const std::wstring& name, const std::wstring& value, bool loading) override;

    CColor m_normal = CColor::None();
    CColor m_hover = CColor(0xE5, 0xF1, 0xFB);
    CColor m_disable = CColor::None();
    CColor m_sep = CColor(0xDD, 0xDD, 0xDD);
    int m_sepHeight = 1;
    int m_radius = 0;
};

}  // namespace SOUI
