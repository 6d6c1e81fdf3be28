#pragma once

#include "platform/kit/SSkinObjBase.h"
#include "platform/kit/render/CColor.h"

namespace SOUI {

// A skin of plain colours, one per state ("normal", "hover", "pushDown",
// "disable"; a state without a colour draws normal), with rounded corners
// ("radius": "r" or "rx,ry" in pixels at the skin's scale) and an optional
// border ("border" colour, "borderWidth").
class SSkinColorRect : public SSkinObjBase {
    SOUI_CLASS_NAME(SSkinColorRect, SSkinObjBase, L"colorrect")

public:
    // The attributes it takes itself, searched before its base class's.
    static const SAttrTable<SSkinColorRect>& GetAttributeTable();
    int GetStates() const override { return 4; }
    CSize GetRadius() const { return m_radius; }

protected:
    void DrawState(CRenderTarget* rt, const CRect& rect, int state, uint8_t alpha) const override;
    SSkinObjBase* MakeScaledCopy(int scale) const override;
    HRESULT OnAttribute(const std::wstring& name, const std::wstring& value, bool loading) override;

    CColor m_colors[4] = {CColor::None(), CColor::None(), CColor::None(), CColor::None()};
    CColor m_border = CColor::None();
    int m_borderWidth = 1;
    CSize m_radius;
};

// Parses a colour attribute value into the painting layer's colour.
std::optional<CColor> ParseKitColor(std::wstring_view value);

}  // namespace SOUI
