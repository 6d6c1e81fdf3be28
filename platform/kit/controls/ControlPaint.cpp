/*
 * Small paint and skin-lookup helpers that go through the application singleton's skin pool and
 * restore the render target's state after drawing text.
 */
#include "platform/kit/controls/ControlPaint.h"

#include "platform/kit/SApplication.h"
#include "platform/kit/render/CRenderTarget.h"

namespace SOUI {

void DrawControlText(CRenderTarget* rt, const FontPtr& font, CColor color, const std::wstring& text, const CRect& rect,
                     uint32_t format) {
    if (text.empty())
        return;
    FontPtr oldFont = rt->SelectFont(font);
    CColor oldColor = rt->SetTextColor(color);
    rt->DrawText(text, rect, format);
    // Restores in reverse order, handing back the caller's colour and font.
    rt->SetTextColor(oldColor);
    rt->SelectFont(oldFont);
}

SkinPtr FindNamedSkin(const std::wstring& name, int scale) {
    SApplication* app = SApplication::getSingletonPtr();
    if (name.empty() || !app)
        return {};
    return app->GetSkinPool().GetSkin(name, scale);
}

bool IsKnownSkinName(const std::wstring& name) {
    SApplication* app = SApplication::getSingletonPtr();
    // With no application, only the empty name is accepted.
    return name.empty() || (app && app->GetSkinPool().HasSkin(name));
}

}  // namespace SOUI
