#pragma once

#include <string>

#include "platform/kit/SSkinObjBase.h"
#include "platform/kit/render/CKitBitmap.h"

namespace SOUI {

// An image skin: one bitmap holding "states" frames side by side (or one
// above the other with "vertical"), drawn stretched or tiled ("tile") into
// the rectangle. Attributes: "src" (an image resource TYPE:NAME), "states",
// "vertical", "tile", "filterLevel" (none, low, medium, high or 0..3).
// A PNG resource is decoded when the image is first needed (drawn or scaled),
// its size read from its header until then: most of a program's skins are
// made at its start and only some are drawn soon. UI thread only.
class SSkinImgList : public SSkinObjBase {
    SOUI_CLASS_NAME(SSkinImgList, SSkinObjBase, L"imglist")

public:
    // The attributes it takes itself, searched before its base class's.
    static const SAttrTable<SSkinImgList>& GetAttributeTable();
    int GetStates() const override { return m_states; }
    CSize GetSkinSize() const override;
    // The bitmap, decoded now if it was not yet (null when there is none or it
    // could not be decoded, which is logged once).
    const BitmapPtr& GetImage() const;
    void SetImage(BitmapPtr image);
    // The bitmap's size, without decoding it.
    CSize GetImageSize() const;
    bool HasImage() const { return m_image || !m_encoded.empty(); }
    // Whether the bitmap is decoded (or set); false while only its PNG bytes are held.
    bool IsImageDecoded() const { return m_image != nullptr; }
    // The source rectangle of one state in the bitmap.
    CRect StateRect(int state) const;

protected:
    void DrawState(CRenderTarget* rt, const CRect& rect, int state, uint8_t alpha) const override;
    SSkinObjBase* MakeScaledCopy(int scale) const override;
    HRESULT OnAttribute(const std::wstring& name, const std::wstring& value, bool loading) override;
    void CopyImgListTo(SSkinImgList* other, int scale) const;
    uint32_t ExpandMode() const;

    int m_states = 1;
    bool m_vertical = false;
    bool m_tile = false;
    uint32_t m_filter = 2;

private:
    HRESULT SetSource(const std::wstring& typeName);

    mutable BitmapPtr m_image;
    // A PNG not decoded yet: its bytes (empty once decoded), its header's size and its name
    // (for the log).
    mutable std::string m_encoded;
    CSize m_encodedSize;
    std::wstring m_source;
};

}  // namespace SOUI
