#pragma once

#include "platform/kit/controls/SCheckBox.h"

namespace SOUI {

// "radio": one choice of a group, drawn as a round mark and its text. The
// radio boxes under one parent form a group (or, with "group", those of the
// same group name under it): a click, or Space, checks this one, unchecks
// the others and fires EVT_CMD. A click on the checked one keeps it checked.
//
// Attributes (besides SCheckBox's): "group". UI thread only.
class SRadioBox : public SCheckBox {
    SOUI_CLASS_NAME(SRadioBox, SCheckBox, L"radio")

public:
    // The attributes it takes itself, searched before its base class's.
    static const SAttrTable<SRadioBox>& GetAttributeTable();
    const std::wstring& GetGroup() const { return m_group; }

protected:
    HRESULT OnAttribute(const std::wstring& name, const std::wstring& value, bool loading) override;
    void OnClick() override;
    void DrawMark(CRenderTarget* rt, const CRect& box) const override;

private:
    std::wstring m_group;
};

}  // namespace SOUI
