#pragma once

#include <string>

#include "platform/kit/SSkinObjBase.h"
#include "platform/kit/render/CColor.h"
#include "platform/kit/render/CKitFont.h"
#include "platform/kit/render/CRect.h"

namespace SOUI {

class CRenderTarget;

// Draws text in a font and colour with DT_* flags, leaving the target's
// selected font and text colour as they were.
void DrawControlText(CRenderTarget* rt, const FontPtr& font, CColor color, const std::wstring& text, const CRect& rect,
                     uint32_t format);

// The named skin of the application's pool at a scale; null for an empty or unknown name.
SkinPtr FindNamedSkin(const std::wstring& name, int scale);
// Whether a skin attribute's value may be taken: empty (no skin) or a skin of the pool.
bool IsKnownSkinName(const std::wstring& name);

}  // namespace SOUI
