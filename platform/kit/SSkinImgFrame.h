#pragma once

#include "platform/kit/SSkinImgList.h"

namespace SOUI {

// An image skin drawn as a 9-grid: the corners keep their size, the edges
// stretch along one axis and the centre along both. Attribute "margin":
// "l,t,r,b" or "x,y" (bitmap pixels at the skin's scale), besides those of
// the image list.
class SSkinImgFrame : public SSkinImgList {
    SOUI_CLASS_NAME(SSkinImgFrame, SSkinImgList, L"imgframe")

public:
    // The attributes it takes itself, searched before its base class's.
    static const SAttrTable<SSkinImgFrame>& GetAttributeTable();
    const CRect& GetMargin() const { return m_margin; }

protected:
    void DrawState(CRenderTarget* rt, const CRect& rect, int state, uint8_t alpha) const override;
    SSkinObjBase* MakeScaledCopy(int scale) const override;
    HRESULT OnAttribute(const std::wstring& name, const std::wstring& value, bool loading) override;

    CRect m_margin;
};

}  // namespace SOUI
