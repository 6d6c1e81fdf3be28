#pragma once

#include "platform/kit/SSkinObjBase.h"
#include "platform/kit/render/CColor.h"

namespace SOUI {

// A drop shadow around a rounded box: "size" pixels of shadow in "color"
// fading outwards, the box itself ("radius") filled with "colorBkgnd" when set.
// The shadow is as opaque as "color" next to the box and fades to nothing over
// its size. Hosts with a "margin" draw it in that margin; a host whose root has
// this skin keeps its children inside the rounded box (SHostWnd).
class SSkinShadow : public SSkinObjBase {
    SOUI_CLASS_NAME(SSkinShadow, SSkinObjBase, L"shadow")

public:
    // The attributes it takes itself, searched before its base class's.
    static const SAttrTable<SSkinShadow>& GetAttributeTable();
    int GetShadowSize() const { return m_size; }
    int GetRadius() const { return m_radius; }
    // The box inside the shadow when the skin is drawn in `rect`.
    CRect GetBoxRect(const CRect& rect) const;
    // The alpha of the shadow's ring `ring` pixels out from the box (1 lies next to it) for a
    // shadow of `size` pixels whose colour has `alpha`: quadratic, from `alpha` down to nothing.
    static uint8_t RingAlpha(uint8_t alpha, int ring, int size);

protected:
    void DrawState(CRenderTarget* rt, const CRect& rect, int state, uint8_t alpha) const override;
    SSkinObjBase* MakeScaledCopy(int scale) const override;
    HRESULT OnAttribute(const std::wstring& name, const std::wstring& value, bool loading) override;

    CColor m_color = CColor(0, 0, 0, 64);
    CColor m_background = CColor::None();
    int m_size = 7;
    int m_radius = 4;
};

}  // namespace SOUI
