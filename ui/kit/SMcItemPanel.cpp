/*
 * Paints a row's hover or selected colour over the kit's item panel and adds the two colour
 * attributes. OnAttribute looks a name up in the panel's own table first and passes only unknown
 * names to SItemPanel.
 */
#include "ui/kit/SMcItemPanel.h"

#include "platform/kit/controls/ControlAttr.h"
#include "platform/kit/render/CRenderTarget.h"

namespace SOUI {

const SAttrTable<SMcItemPanel>& SMcItemPanel::GetAttributeTable() {
    using P = SMcItemPanel;
    using V = const std::wstring&;
    // The list sizes its rows itself.
    constexpr auto ignored = [](P&, V, bool) { return S_FALSE; };
    static const SAttrTable<SMcItemPanel> table{
        {L"colorhover", [](P& p, V v, bool) { return ParseColorAttr(v, p.m_colorHover); }},
        {L"colorselected", [](P& p, V v, bool) { return ParseColorAttr(v, p.m_colorSelected); }},
        {L"itemheight", ignored},
        {L"defheight", ignored},
    };
    return table;
}

HRESULT SMcItemPanel::OnAttribute(const std::wstring& name, const std::wstring& value, bool loading) {
    HRESULT hr = E_FAIL;
    // Apply answers true when the table has the name, and leaves the handler's result in hr.
    return GetAttributeTable().Apply(*this, name, value, loading, hr) ? hr
                                                                      : SItemPanel::OnAttribute(name, value, loading);
}

void SMcItemPanel::BeforePaint(CRenderTarget* rt) {
    SItemPanel::BeforePaint(rt);
    const DWORD state = GetState();
    // The checked state is tested first, so a selected row under the pointer shows the selected
    // colour. A checked row with no selected colour still gets the hover fill while hovered.
    if ((state & WndState_Check) && !m_colorSelected.IsNone())
        rt->FillSolidRect(GetWindowRect(), m_colorSelected);
    else if ((state & WndState_Hover) && !m_colorHover.IsNone())
        rt->FillSolidRect(GetWindowRect(), m_colorHover);
}

}  // namespace SOUI
