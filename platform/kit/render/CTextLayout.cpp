#include "platform/kit/render/CTextLayout.h"

#include <algorithm>
#include <vector>

#include <cairo.h>
#include <pango/pangocairo.h>

#include "platform/kit/render/CFontFaceMap.h"
#include "platform/kit/render/TextFormat.h"
#include "platform/win/UnicodeCodec.h"

namespace SOUI {

namespace {

// Removes the mnemonic marks: "&x" shows x (underlined unless hidden), "&&"
// shows one '&'. Answers the UTF-8 text and the byte range of each mark's letter.
std::string StripPrefixes(const std::wstring& text, bool underline, PangoAttrList* attrs) {
    std::wstring shown;
    std::vector<size_t> marked;  // indexes into shown
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'&' && i + 1 < text.size()) {
            ++i;
            if (text[i] != L'&')
                marked.push_back(shown.size());
        }
        shown += text[i];
    }
    if (underline) {
        for (size_t index : marked) {
            const size_t start = platform::WideToUtf8(shown.substr(0, index)).size();
            const size_t end = start + platform::WideToUtf8(shown.substr(index, 1)).size();
            PangoAttribute* attr = pango_attr_underline_new(PANGO_UNDERLINE_SINGLE);
            attr->start_index = guint(start);
            attr->end_index = guint(end);
            pango_attr_list_insert(attrs, attr);
        }
    }
    return platform::WideToUtf8(shown);
}

const CKitFont* DefaultFont() {
    static const FontPtr font = CKitFont::Create(CFontDesc());
    return font.get();
}

PangoContext* NewContext() {
    PangoContext* context = pango_font_map_create_context(CFontFaceMap::GetThreadFontMap());
    // Grey antialiasing (the pixels are composed with alpha later, so no
    // subpixel colours) and whole-pixel advances, so that a measured width is
    // the drawn width on every target.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    return context;
}

}  // namespace

CTextLayout::CTextLayout(const std::wstring& text, const CKitFont* font, uint32_t format, const CRect& box) {
    if (!font)
        font = DefaultFont();
    GObjectPtr<PangoContext> context(NewContext());
    m_layout.reset(pango_layout_new(context.get()));
    PangoLayout* layout = m_layout.get();
    pango_layout_set_font_description(layout, font->GetPangoDescription());

    GlibOwned<PangoAttrList, pango_attr_list_unref> attrList(pango_attr_list_new());
    PangoAttrList* attrs = attrList.get();
    const CFontDesc& desc = font->GetDesc();
    if (desc.underline)
        pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    if (desc.strike)
        pango_attr_list_insert(attrs, pango_attr_strikethrough_new(TRUE));
    const std::string utf8 =
        (format & DT_NOPREFIX) ? platform::WideToUtf8(text) : StripPrefixes(text, !(format & DT_HIDEPREFIX), attrs);
    pango_layout_set_text(layout, utf8.data(), int(utf8.size()));
    pango_layout_set_attributes(layout, attrs);

    const bool singleLine = format & DT_SINGLELINE;
    const bool wrap = !singleLine && (format & DT_WORDBREAK);
    const bool ellipsis = format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS);
    const int boxWidth = std::max(0, box.Width());
    pango_layout_set_single_paragraph_mode(layout, singleLine);
    // A width makes Pango wrap or shorten, and aligns the lines within it;
    // without one the text keeps its own width and is placed below.
    const bool fixedWidth = wrap || ellipsis;
    if (fixedWidth) {
        pango_layout_set_width(layout, boxWidth * PANGO_SCALE);
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
        if (ellipsis) {
            pango_layout_set_ellipsize(layout,
                                       (format & DT_PATH_ELLIPSIS) ? PANGO_ELLIPSIZE_MIDDLE : PANGO_ELLIPSIZE_END);
            // Wrapped text is shortened on the last line that fits the box.
            if (wrap)
                pango_layout_set_height(layout, std::max(0, box.Height()) * PANGO_SCALE);
        }
    }
    const PangoAlignment alignment = (format & DT_CENTER)  ? PANGO_ALIGN_CENTER
                                     : (format & DT_RIGHT) ? PANGO_ALIGN_RIGHT
                                                           : PANGO_ALIGN_LEFT;
    pango_layout_set_alignment(layout, alignment);

    PangoRectangle logical;
    pango_layout_get_pixel_extents(layout, nullptr, &logical);
    // Empty text has no width but, as for the kit's callers' DrawText, the
    // height of one line.
    m_size = {utf8.empty() ? 0 : logical.width, logical.height};

    int x = box.left;
    if (fixedWidth) {
        // Pango placed the lines inside the width already.
        m_size.cx = std::min(m_size.cx, boxWidth);
    } else if (format & DT_CENTER) {
        x = box.left + (boxWidth - m_size.cx) / 2;
    } else if (format & DT_RIGHT) {
        x = box.right - m_size.cx;
    }
    int y = box.top;
    if (format & DT_VCENTER)
        y = box.top + (box.Height() - logical.height) / 2;
    else if (format & DT_BOTTOM)
        y = box.bottom - logical.height;
    m_origin = {x, y};
}

CTextLayout::~CTextLayout() = default;

}  // namespace SOUI
