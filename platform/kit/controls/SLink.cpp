#include "platform/kit/controls/SLink.h"

#include "platform/kit/controls/ControlPaint.h"
#include "platform/kit/controls/SControlColors.h"
#include "platform/kit/render/CRenderTarget.h"

namespace SOUI {

SLink::SLink() {
    SetAttribute(L"cursor", L"hand");
    SetAttribute(L"colorText", L"#1A5FD6");
}

HRESULT SLink::OnAttribute(const std::wstring& name, const std::wstring& value, bool loading) {
    if (name == L"href" || name == L"url") {
        m_url = value;
        return S_FALSE;
    }
    return SWindow::OnAttribute(name, value, loading);
}

void SLink::OnPaint(CRenderTarget* rt) {
    const std::wstring text = GetWindowText();
    if (text.empty())
        return;
    FontPtr font = GetFont();
    if (GetState() & WndState_Hover) {
        CFontDesc desc = font->GetDesc();
        desc.underline = true;
        font = CKitFont::Create(desc);
    }
    DrawControlText(rt, font, IsDisabled(true) ? ControlColors::kTextDisabled : GetTextColor(), text, GetClientRect(),
                    GetTextAlign());
}

}  // namespace SOUI
