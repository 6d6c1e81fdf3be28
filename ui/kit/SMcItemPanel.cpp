#include "ui/kit/SMcItemPanel.h"

#include "platform/kit/controls/ControlAttr.h"
#include "platform/kit/render/CRenderTarget.h"

namespace SOUI {

HRESULT SMcItemPanel::OnAttribute(const std::wstring& name, const std::wstring& value, bool loading) {
    if (name == L"colorhover")
        return ParseColorAttr(value, m_colorHover);
    if (name == L"colorselected")
        return ParseColorAttr(value, m_colorSelected);
    if (name == L"itemheight" || name == L"defheight")
        return S_FALSE;
    return SItemPanel::OnAttribute(name, value, loading);
}

void SMcItemPanel::BeforePaint(CRenderTarget* rt) {
    SItemPanel::BeforePaint(rt);
    const DWORD state = GetState();
    if ((state & WndState_Check) && !m_colorSelected.IsNone())
        rt->FillSolidRect(GetWindowRect(), m_colorSelected);
    else if ((state & WndState_Hover) && !m_colorHover.IsNone())
        rt->FillSolidRect(GetWindowRect(), m_colorHover);
}

}  // namespace SOUI
