#pragma once

#include "platform/kit/SAutoRefPtr.h"
#include "platform/kit/SLayoutSize.h"
#include "platform/kit/SObject.h"
#include "platform/kit/render/CRect.h"

namespace SOUI {

class CRenderTarget;

// The index of the skin state for window state bits: 0 normal, 1 hover,
// 2 pushed, 3 disabled; checked windows use 4..7 when the skin has 8 states.
int SkinStateIndex(DWORD windowState, int stateCount);

// The base of every skin: a named thing that draws a state into a rectangle.
// A skin is made for one scale ("scale", 100 by default); the pool makes a
// scaled copy for windows of another scale. Attributes: "name", "alpha",
// "scale". UI thread only; reference counted.
class SSkinObjBase : public SObject {
    SOUI_CLASS_NAME(SSkinObjBase, SObject, L"skinbase")

public:
    // The attributes it takes itself, searched before its base class's.
    static const SAttrTable<SSkinObjBase>& GetAttributeTable();
    int GetObjectType() const override { return ObjType_Skin; }

    // Draws state `state` (an index, see SkinStateIndex) at alpha * own alpha / 255.
    void Draw(CRenderTarget* rt, const CRect& rect, int state, uint8_t alpha = 255) const;
    virtual int GetStates() const { return 1; }
    // The natural size of one state, in pixels at the skin's scale.
    virtual CSize GetSkinSize() const { return {}; }
    int GetScale() const { return m_scale; }
    uint8_t GetAlpha() const { return m_alpha; }

    // A copy made for `scale`; the skin itself when it already is at that scale.
    // Null when this kind of skin cannot be copied.
    SAutoRefPtr<SSkinObjBase> Scale(int scale) const;

protected:
    virtual void DrawState(CRenderTarget* rt, const CRect& rect, int state, uint8_t alpha) const = 0;
    // A new skin of this kind with the settings of this one at `scale` (one reference).
    virtual SSkinObjBase* MakeScaledCopy(int scale) const { return nullptr; }
    void CopyBaseTo(SSkinObjBase* other, int scale) const;
    // A length of this skin (pixels at its own scale) at another scale.
    int ScaleLength(int value, int scale) const {
        return ScaleValue(static_cast<float>(value) * 100.0f / static_cast<float>(m_scale), scale);
    }
    HRESULT OnAttribute(const std::wstring& name, const std::wstring& value, bool loading) override;

    int m_scale = 100;
    uint8_t m_alpha = 255;
};

using SkinPtr = SAutoRefPtr<SSkinObjBase>;

}  // namespace SOUI
