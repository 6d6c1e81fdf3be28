#include "platform/kit/controls/ControlPaint.h"

#include "platform/kit/render/CRenderTarget.h"

namespace SOUI {

void DrawControlText(CRenderTarget* rt, const FontPtr& font, CColor color, const std::wstring& text, const CRect& rect,
                     uint32_t format) {
    if (text.empty()) return;
    FontPtr oldFont = rt->SelectFont(font);
    CColor oldColor = rt->SetTextColor(color);
    rt->DrawText(text, rect, format);
    rt->SetTextColor(oldColor);
    rt->SelectFont(oldFont);
}

}  // namespace SOUI
