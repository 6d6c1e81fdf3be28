#pragma once

#include <string>

#include "platform/kit/render/CColor.h"
#include "platform/kit/render/CKitFont.h"
#include "platform/kit/render/CRect.h"

namespace SOUI {

class CRenderTarget;

// Draws text in a font and colour with DT_* flags, leaving the target's
// selected font and text colour as they were.
void DrawControlText(CRenderTarget* rt, const FontPtr& font, CColor color, const std::wstring& text, const CRect& rect,
                     uint32_t format);

}  // namespace SOUI
