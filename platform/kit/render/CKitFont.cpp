#include "platform/kit/render/CKitFont.h"

#include <algorithm>

#include <pango/pango.h>

#include "platform/kit/render/CFontFaceMap.h"

namespace SOUI {

FontPtr CKitFont::Create(const CFontDesc& desc) { return FontPtr(new CKitFont(desc)); }

CKitFont::CKitFont(const CFontDesc& desc) : m_desc(desc), m_pango(pango_font_description_new()) {
    m_desc.size = std::clamp(m_desc.size, 1, 1000);
    pango_font_description_set_family(m_pango, CFontFaceMap::FamilyFor(m_desc.face).c_str());
    // The kit's size is the character height in pixels, which is Pango's
    // absolute size (the em box), independent of any screen resolution.
    pango_font_description_set_absolute_size(m_pango, double(m_desc.size) * PANGO_SCALE);
    pango_font_description_set_weight(m_pango, m_desc.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(m_pango, m_desc.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
}

CKitFont::~CKitFont() { pango_font_description_free(m_pango); }

}  // namespace SOUI
