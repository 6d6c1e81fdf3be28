#pragma once

#include <string>

#include "platform/kit/SSkinObjBase.h"
#include "platform/kit/render/CKitBitmap.h"

namespace SOUI {

// An image skin: one bitmap holding "states" frames side by side (or one
// above the other with "vertical"), drawn stretched or tiled ("tile") into
// the rectangle. Attributes: "src" (an image resource TYPE:NAME), "states",
// "vertical", "tile", "filterLevel" (none, low, medium, high or 0..3).
class SSkinImgList : public SSkinObjBase {
    SOUI_CLASS_NAME(SSkinImgList, SSkinObjBase, L"imglist")

public:
    // The attributes it takes itself, searched before its base class's.
    static const SAttrTable<SSkinImgList>& GetAttributeTable();
    int GetStates() const override { return m_states; }
    CSize GetSkinSize() const override;
    const BitmapPtr& GetImage() const { return m_image; }
    void SetImage(BitmapPtr image) { m_image = std::move(image); }
    // The source rectangle of one state in the bitmap.
    CRect StateRect(int state) const;

protected:
    void DrawState(CRenderTarget* rt, const CRect& rect, int state, uint8_t alpha) const override;
    SSkinObjBase* MakeScaledCopy(int scale) const override;
    HRESULT OnAttribute(const std::wstring& name, const std::wstring& value, bool loading) override;
    void CopyImgListTo(SSkinImgList* other, int scale) const;
    uint32_t ExpandMode() const;

    BitmapPtr m_image;
    int m_states = 1;
    bool m_vertical = false;
    bool m_tile = false;
    uint32_t m_filter = 2;
};

}  // namespace SOUI
