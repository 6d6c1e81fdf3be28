/*
 * Holds the part shared by every skin. Draw combines the caller's alpha with the skin's own and
 * clamps the state before calling a subclass's DrawState. Scale returns the skin itself or a
 * subclass's copy. The table handles alpha and scale, and SkinStateIndex maps window state bits to
 * a state index.
 */
#include "platform/kit/SSkinObjBase.h"

#include <algorithm>

#include "platform/kit/controls/ControlAttr.h"
#include "platform/kit/render/CRenderTarget.h"

namespace SOUI {

int SkinStateIndex(DWORD windowState, int stateCount) {
    int index = 0;
    if (windowState & WndState_Disable)
        index = 3;
    else if (windowState & WndState_PushDown)
        index = 2;
    else if (windowState & WndState_Hover)
        index = 1;
    // The checked offset applies only to skins with at least 8 states.
    if ((windowState & WndState_Check) && stateCount >= 8)
        index += 4;
    // A skin with fewer states draws its last one for the states it lacks,
    // except that a missing disabled state falls back to normal.
    if (index >= stateCount)
        index = (index % 4 == 3) ? 0 : stateCount - 1;
    // With stateCount 0, index 0 becomes -1 above, and this clamps it back to 0.
    return std::max(0, index);
}

void SSkinObjBase::Draw(CRenderTarget* rt, const CRect& rect, int state, uint8_t alpha) const {
    if (!rt || rect.IsRectEmpty())
        return;
    // The product is rounded: 128 * 128 gives (16384 + 127) / 255 = 64, and 255 * 255 stays 255.
    const uint8_t a = static_cast<uint8_t>((unsigned{alpha} * m_alpha + 127) / 255);
    DrawState(rt, rect, std::clamp(state, 0, std::max(0, GetStates() - 1)), a);
}

SAutoRefPtr<SSkinObjBase> SSkinObjBase::Scale(int scale) const {
    // The same object is returned, shared rather than copied.
    if (scale == m_scale)
        return SAutoRefPtr<SSkinObjBase>(const_cast<SSkinObjBase*>(this));
    return SAutoRefPtr<SSkinObjBase>::Adopt(MakeScaledCopy(scale));
}

void SSkinObjBase::CopyBaseTo(SSkinObjBase* other, int scale) const {
    other->m_name = m_name;
    other->m_alpha = m_alpha;
    // The copy records the target scale, so a later ScaleLength on it measures from that scale.
    other->m_scale = scale;
}

const SAttrTable<SSkinObjBase>& SSkinObjBase::GetAttributeTable() {
    using S = SSkinObjBase;
    using V = const std::wstring&;
    static const SAttrTable<SSkinObjBase> table{
        {L"alpha",
         [](S& s, V v, bool) {
             std::optional<int> n = ParseInt(v);
             if (!n || *n < 0 || *n > 255)
                 return E_FAIL;
             s.m_alpha = static_cast<uint8_t>(*n);
             return S_OK;
         }},
        {L"scale", [](S& s, V v, bool) { return ParseIntInRange(v, 100, 300, s.m_scale); }},
    };
    return table;
}

HRESULT SSkinObjBase::OnAttribute(const std::wstring& name, const std::wstring& value, bool loading) {
    HRESULT hr = E_FAIL;
    return GetAttributeTable().Apply(*this, name, value, loading, hr) ? hr : SObject::OnAttribute(name, value, loading);
}

}  // namespace SOUI
