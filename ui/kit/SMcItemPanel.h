#pragma once

#include <string>

#include "platform/kit/controls/SItemPanel.h"

namespace SOUI {

// A row of the multi-column list, made from the list's row template: its
// background is "colorHover" while hovered and "colorSelected" while checked
// (selected), over the template's own background. "itemHeight" and
// "defHeight" belong to the list and are taken without effect here.
// UI thread only.
class SMcItemPanel : public SItemPanel {
    SOUI_CLASS_NAME(SMcItemPanel, SItemPanel, L"mcitempanel")

public:
    // The attributes it takes itself, searched before its base class's.
    static const SAttrTable<SMcItemPanel>& GetAttributeTable();

protected:
    HRESULT OnAttribute(const std::wstring& name, const std::wstring& value, bool loading) override;
    void BeforePaint(CRenderTarget* rt) override;

private:
    CColor m_colorHover = CColor::None();
    CColor m_colorSelected = CColor::None();
};

}  // namespace SOUI
