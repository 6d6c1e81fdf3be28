/*
 * Draws the window text in a link colour, underlined while hovered and greyed when disabled, and
 * turns a click into a command. The address is only stored, so callers can read it back.
 */
#include "platform/kit/controls/SLink.h"

#include "platform/kit/controls/ControlPaint.h"
#include "platform/kit/controls/SControlColors.h"
#include "platform/kit/render/CRenderTarget.h"

namespace SOUI {

SLink::SLink() {
    // These defaults are set through the attribute path in the constructor, so a layout's own
    // "cursor" or "colorText" applies later and overrides them.
    SetAttribute(L"cursor", L"hand");
    SetAttribute(L"colorText", L"#1A5FD6");
}

const SAttrTable<SLink>& SLink::GetAttributeTable() {
    constexpr auto url = [](SLink& l, const std::wstring& v, bool) {
        l.m_url = v;
        return S_FALSE;
    };
    // Both attribute names share one setter, so whichever appears last wins.
    static const SAttrTable<SLink> table{
        {L"href", url},
        {L"url", url},
    };
    return table;
}

HRESULT SLink::OnAttribute(const std::wstring& name, const std::wstring& value, bool loading) {
    HRESULT hr = E_FAIL;
    return GetAttributeTable().Apply(*this, name, value, loading, hr) ? hr : SWindow::OnAttribute(name, value, loading);
}

void SLink::OnPaint(CRenderTarget* rt) {
    const std::wstring text = GetWindowText();
    if (text.empty())
        return;
    FontPtr font = GetFont();
    // While hovered, a copy of the font description with underline set makes a new font on each
    // paint; the shared font is left untouched.
    if (GetState() & WndState_Hover) {
        CFontDesc desc = font->GetDesc();
        desc.underline = true;
        font = CKitFont::Create(desc);
    }
    DrawControlText(rt, font, IsDisabled(true) ? ControlColors::kTextDisabled : GetTextColor(), text, GetClientRect(),
                    GetTextAlign());
}

}  // namespace SOUI
