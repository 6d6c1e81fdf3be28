/*
 * A radio box that, when clicked, unchecks every sibling under the same parent with an equal group
 * string, then checks itself and fires its command. Radio boxes without "group" share the empty
 * string and so form one group. Its own "group" attribute is searched before SCheckBox's.
 */
#include "platform/kit/controls/SRadioBox.h"

#include "platform/kit/controls/SControlColors.h"
#include "platform/kit/render/CRenderTarget.h"

namespace SOUI {

const SAttrTable<SRadioBox>& SRadioBox::GetAttributeTable() {
    static const SAttrTable<SRadioBox> table{
        {L"group",
         [](SRadioBox& r, const std::wstring& v, bool) {
             r.m_group = v;
             return S_FALSE;
         }},
    };
    return table;
}

HRESULT SRadioBox::OnAttribute(const std::wstring& name, const std::wstring& value, bool loading) {
    HRESULT hr = E_FAIL;
    return GetAttributeTable().Apply(*this, name, value, loading, hr) ? hr
                                                                      : SCheckBox::OnAttribute(name, value, loading);
}

// Only the parent's direct children are scanned, and the dynamic_cast skips other controls. The
// command fires even when this box was already checked.
void SRadioBox::OnClick() {
    if (SWindow* parent = GetParent()) {
        for (size_t i = 0; i < parent->GetChildrenCount(); ++i) {
            auto* other = dynamic_cast<SRadioBox*>(parent->GetChild(i));
            if (other && other != this && other->m_group == m_group && other->IsChecked())
                other->SetCheck(false);
        }
    }
    SetCheck(true);
    FireCommand();
}

void SRadioBox::DrawMark(CRenderTarget* rt, const CRect& box) const {
    namespace C = ControlColors;
    const bool disabled = IsDisabled(true);
    // A pressed state counts as hover, so the mark is highlighted while the button is held.
    const bool hover = (GetState() & (WndState_Hover | WndState_PushDown)) != 0;
    if (IsChecked()) {
        rt->FillEllipse(box, disabled ? C::kThumb : hover ? C::kAccentHover : C::kAccent);
        CRect dot = box;
        // For a 16 px box the inset is 5, which leaves a 6 px white dot.
        const int inset = box.Width() * 5 / 16;
        dot.DeflateRect(inset, inset);
        rt->FillEllipse(dot, CColor(255, 255, 255));
    } else {
        rt->FillEllipse(box, disabled ? C::kFaceDisabled : C::kFace);
        rt->DrawEllipse(box, CPen{hover ? C::kAccent : C::kBorderHover, 1, PenStyle::Solid});
    }
}

}  // namespace SOUI
