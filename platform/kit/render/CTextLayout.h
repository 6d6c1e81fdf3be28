#pragma once

#include <cstdint>
#include <string>

#include "platform/kit/render/CKitFont.h"
#include "platform/kit/render/CRect.h"
#include "platform/kit/render/GlibOwners.h"

typedef struct _PangoLayout PangoLayout;

namespace SOUI {

// A Pango layout of one text in one font, set up from the kit's DT_* flags
// for a box: how it wraps, shortens and aligns. Used by CRenderTarget to draw
// and measure text; works on the calling thread's font map, so a layout stays on
// the thread that made it.
class CTextLayout {
public:
    // font null: the kit's default font (CFontDesc's defaults).
    CTextLayout(const std::wstring& text, const CKitFont* font, uint32_t format, const CRect& box);
    ~CTextLayout();
    CTextLayout(const CTextLayout&) = delete;
    CTextLayout& operator=(const CTextLayout&) = delete;

    PangoLayout* Get() const { return m_layout.get(); }
    // The text's logical size in pixels (width of the widest line, height of all lines).
    CSize GetSize() const { return m_size; }
    // Where the layout's top-left goes so that the text sits in the box as the flags ask.
    CPoint GetOrigin() const { return m_origin; }

private:
    GObjectPtr<PangoLayout> m_layout;
    CSize m_size;
    CPoint m_origin;
};

}  // namespace SOUI
