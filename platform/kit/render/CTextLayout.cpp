/*
 * Turns wide text, a font, DT_* flags and a box into a Pango layout, then answers geometry
 * questions about it and paints it into a CRenderTarget's cairo context. The constructor builds
 * the layout and works out m_size and m_origin. AddRuns may then add styles and inline objects for
 * runs of the text. Offsets taken or answered by the other methods are characters of the shown
 * text, with mnemonic marks already removed. ByteOf and OffsetOfByte convert these to and from the
 * UTF-8 byte indexes Pango uses. Each drawing method saves and restores the cairo state, so the
 * target's clip and matrix are left as found.
 */
#include "platform/kit/render/CTextLayout.h"

#include <algorithm>
#include <vector>

#include <cairo.h>
#include <pango/pangocairo.h>

#include "platform/kit/render/CFontFaceMap.h"
#include "platform/kit/render/CKitBitmap.h"
#include "platform/kit/render/CRenderTarget.h"
#include "platform/kit/render/TextFormat.h"
#include "platform/win/UnicodeCodec.h"

namespace SOUI {

namespace {

// Removes the mnemonic marks: "&x" shows x (underlined unless hidden), "&&"
// shows one '&'. Answers the UTF-8 text and the byte range of each mark's letter.
std::string StripPrefixes(const std::wstring& text, bool underline, PangoAttrList* attrs) {
    // An '&' with a character after it is dropped and that character is kept; only a non-'&' one
    // is marked. A trailing lone '&' is shown as it is. For example "&File && Exit" shows "File &
    // Exit" with index 0 marked.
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
            // Pango attribute ranges are UTF-8 byte indexes, so the shown prefix is converted to
            // find them. For "Ö&pen", index 1 starts at byte 2, because Ö takes two bytes, and
            // ends at byte 3.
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

// RAII for a Pango line iterator.
struct LineIter {
    explicit LineIter(PangoLayout* layout) : iter(pango_layout_get_iter(layout)) {}
    ~LineIter() { pango_layout_iter_free(iter); }
    LineIter(const LineIter&) = delete;
    LineIter& operator=(const LineIter&) = delete;
    // Moves to line n (counted from the current one); false past the last.
    bool Skip(int n) {
        for (int i = 0; i < n; ++i)
            if (!pango_layout_iter_next_line(iter))
                return false;
        return true;
    }
    PangoLayoutIter* iter;
};

// Widens an 8-bit channel to Pango's 16-bit one: 0 gives 0, 128 gives 32896 and 255 gives 65535.
guint16 Channel(uint8_t c) { return static_cast<guint16>(c * 257); }

void Insert(PangoAttrList* attrs, PangoAttribute* attr, guint start, guint end) {
    attr->start_index = start;
    attr->end_index = end;
    pango_attr_list_insert(attrs, attr);
}

// The attributes of one run, its bytes [start, end) of the layout's text.
void AddRunAttributes(PangoAttrList* attrs, const CTextRunStyle& s, guint start, guint end) {
    // Only the fields that are set add an attribute. A set false value still inserts the normal
    // weight, style or underline, which overrides the layout font's own for that run.
    if (s.bold)
        Insert(attrs, pango_attr_weight_new(*s.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL), start, end);
    if (s.italic)
        Insert(attrs, pango_attr_style_new(*s.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL), start, end);
    if (s.underline)
        Insert(attrs, pango_attr_underline_new(*s.underline ? PANGO_UNDERLINE_SINGLE : PANGO_UNDERLINE_NONE), start,
               end);
    if (s.strike)
        Insert(attrs, pango_attr_strikethrough_new(*s.strike), start, end);
    if (s.color) {
        const CColor c = *s.color;
        Insert(attrs, pango_attr_foreground_new(Channel(c.Red()), Channel(c.Green()), Channel(c.Blue())), start, end);
        // An opaque colour needs no alpha attribute.
        if (c.Alpha() != 255)
            Insert(attrs, pango_attr_foreground_alpha_new(Channel(c.Alpha())), start, end);
    }
    if (s.face)
        Insert(attrs, pango_attr_family_new(CFontFaceMap::FamilyFor(*s.face).c_str()), start, end);
    // A pixel size of 0 or less keeps the layout font's size. Otherwise it is an absolute size in
    // Pango units.
    if (s.pixelSize > 0)
        Insert(attrs, pango_attr_size_new_absolute(s.pixelSize * PANGO_SCALE), start, end);
}

void SetSource(cairo_t* cr, CColor c) {
    cairo_set_source_rgba(cr, c.Red() / 255.0, c.Green() / 255.0, c.Blue() / 255.0, c.Alpha() / 255.0);
}

const CKitFont* DefaultFont() {
    // Made once and shared by every layout built with a null font.
    static const FontPtr font = CKitFont::Create(CFontDesc());
    return font.get();
}

PangoContext* NewContext() {
    // Each layout gets its own context on the calling thread's font map. This is why a layout must
    // be used on the thread that built it.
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

    // The guard drops this reference after pango_layout_set_attributes has taken its own.
    GlibOwned<PangoAttrList, pango_attr_list_unref> attrList(pango_attr_list_new());
    PangoAttrList* attrs = attrList.get();
    const CFontDesc& desc = font->GetDesc();
    // Attributes made without a range cover the whole text, so the font's underline and strike
    // apply everywhere. The mnemonic underlines are added after them.
    if (desc.underline)
        pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    if (desc.strike)
        pango_attr_list_insert(attrs, pango_attr_strikethrough_new(TRUE));
    // With DT_NOPREFIX '&' stays literal. With DT_HIDEPREFIX the marks are still removed but not
    // underlined.
    const std::string utf8 =
        (format & DT_NOPREFIX) ? platform::WideToUtf8(text) : StripPrefixes(text, !(format & DT_HIDEPREFIX), attrs);
    pango_layout_set_text(layout, utf8.data(), int(utf8.size()));
    pango_layout_set_attributes(layout, attrs);

    const bool singleLine = format & DT_SINGLELINE;
    // DT_WORDBREAK is ignored for single-line text.
    const bool wrap = !singleLine && (format & DT_WORDBREAK);
    const bool ellipsis = format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS);
    const int boxWidth = std::max(0, box.Width());
    // In single-paragraph mode newlines do not start new lines.
    pango_layout_set_single_paragraph_mode(layout, singleLine);
    // A width makes Pango wrap or shorten, and aligns the lines within it;
    // without one the text keeps its own width and is placed below.
    const bool fixedWidth = wrap || ellipsis;
    if (fixedWidth) {
        // An inverted box gives width 0.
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
    // DT_CENTER wins when DT_RIGHT is also set.
    const PangoAlignment alignment = (format & DT_CENTER)  ? PANGO_ALIGN_CENTER
                                     : (format & DT_RIGHT) ? PANGO_ALIGN_RIGHT
                                                           : PANGO_ALIGN_LEFT;
    pango_layout_set_alignment(layout, alignment);

    PangoRectangle logical;
    pango_layout_get_pixel_extents(layout, nullptr, &logical);
    // Empty text has no width but, as for the kit's callers' DrawText, the
    // height of one line.
    m_size = {utf8.empty() ? 0 : logical.width, logical.height};

    // Without a fixed width the text is placed here. For a box from 10 to 110 and text 40 wide,
    // DT_CENTER gives x = 40 and DT_RIGHT gives 70. Text wider than the box starts left of
    // box.left.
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
    // The whole layout's height is used, so multi-line text is centred too. For a box 50 high and
    // text 20 high, y = top + 15.
    if (format & DT_VCENTER)
        y = box.top + (box.Height() - logical.height) / 2;
    else if (format & DT_BOTTOM)
        y = box.bottom - logical.height;
    m_origin = {x, y};
}

CTextLayout::~CTextLayout() = default;

void CTextLayout::AddRuns(const std::vector<CTextRun>& runs) {
    PangoLayout* layout = m_layout.get();
    // The existing attributes, including the font's and the mnemonic underlines, are copied so the
    // new list keeps them.
    GlibOwned<PangoAttrList, pango_attr_list_unref> attrs(pango_attr_list_copy(pango_layout_get_attributes(layout)));
    if (!attrs)
        attrs.reset(pango_attr_list_new());
    // Runs come in order, so byte offsets are counted as they go.
    const char* text = pango_layout_get_text(layout);
    const char* at = text;
    int atOffset = 0;
    // Walks forward from the last offset instead of from the text's start. For "aéb", a run 1..2
    // gives bytes 1..3.
    auto advance = [&](int offset) {
        at = g_utf8_offset_to_pointer(at, offset - atOffset);
        atOffset = offset;
        return static_cast<guint>(at - text);
    };
    for (const CTextRun& run : runs) {
        const guint start = advance(run.start);
        const guint end = advance(run.end);
        AddRunAttributes(attrs.get(), run.style, start, end);
        if (run.object) {
            // Reserves space.cx by space.cy with its bottom on the baseline, since y is negative
            // above it. DrawObject paints the image into this box.
            PangoRectangle rect{0, -run.space.cy * PANGO_SCALE, run.space.cx * PANGO_SCALE, run.space.cy * PANGO_SCALE};
            Insert(attrs.get(), pango_attr_shape_new(&rect, &rect), start, end);
        }
    }
    // This replaces the layout's list with the copy plus the runs.
    pango_layout_set_attributes(layout, attrs.get());
}

// The offset is clamped to the text, so an offset past the end answers the text's byte length.
int CTextLayout::ByteOf(int offset) const {
    PangoLayout* layout = m_layout.get();
    const char* text = pango_layout_get_text(layout);
    offset = std::clamp(offset, 0, pango_layout_get_character_count(layout));
    return static_cast<int>(g_utf8_offset_to_pointer(text, offset) - text);
}

int CTextLayout::OffsetOfByte(int byte) const {
    const char* text = pango_layout_get_text(m_layout.get());
    // Negative bytes count as 0.
    return static_cast<int>(g_utf8_pointer_to_offset(text, text + std::max(0, byte)));
}

int CTextLayout::GetCharCount() const { return pango_layout_get_character_count(m_layout.get()); }

int CTextLayout::GetLineCount() const { return pango_layout_get_line_count(m_layout.get()); }

// Unlike m_size, this width is neither clamped to the box nor zeroed for empty text.
int CTextLayout::GetLogicalWidth() const {
    PangoRectangle logical;
    pango_layout_get_pixel_extents(m_layout.get(), nullptr, &logical);
    return logical.width;
}

int CTextLayout::LineStart(int line) const {
    return OffsetOfByte(pango_layout_get_line_readonly(m_layout.get(), line)->start_index);
}

// The row range is relative to the layout's top, truncated to whole pixels.
std::pair<int, int> CTextLayout::LineRows(int line) const {
    LineIter it(m_layout.get());
    it.Skip(line);
    int y0 = 0, y1 = 0;
    pango_layout_iter_get_line_yrange(it.iter, &y0, &y1);
    return {y0 / PANGO_SCALE, y1 / PANGO_SCALE};
}

// The fractional part is kept so text and objects can share one baseline.
double CTextLayout::LineBaseline(int line) const {
    LineIter it(m_layout.get());
    it.Skip(line);
    return pango_layout_iter_get_baseline(it.iter) / static_cast<double>(PANGO_SCALE);
}

int CTextLayout::LineOf(int offset) const {
    int line = 0, x = 0;
    // With FALSE the leading edge of the character is used.
    pango_layout_index_to_line_x(m_layout.get(), ByteOf(offset), FALSE, &line, &x);
    return line;
}

CRect CTextLayout::CharRect(int offset) const {
    PangoRectangle pos;
    pango_layout_index_to_pos(m_layout.get(), ByteOf(offset), &pos);
    // The rectangle is in layout coordinates; callers add the layout's origin, as DrawObject does.
    return CRect(pos.x / PANGO_SCALE, pos.y / PANGO_SCALE, (pos.x + pos.width) / PANGO_SCALE,
                 (pos.y + pos.height) / PANGO_SCALE);
}

CRect CTextLayout::CaretRect(int offset) const {
    PangoRectangle strong;
    pango_layout_get_cursor_pos(m_layout.get(), ByteOf(offset), &strong, nullptr);
    const int x = strong.x / PANGO_SCALE, y = strong.y / PANGO_SCALE;
    // The caret is one pixel wide and at least one high, taken from Pango's strong cursor.
    return CRect(x, y, x + 1, y + std::max(1, strong.height / PANGO_SCALE));
}

std::optional<int> CTextLayout::OffsetInLine(int line, int x) const {
    PangoLayoutLine* pl = pango_layout_get_line_readonly(m_layout.get(), line);
    PangoRectangle logical;
    pango_layout_line_get_pixel_extents(pl, nullptr, &logical);
    // An aligned line starts right of the layout's edge; x is the layout's.
    LineIter it(m_layout.get());
    it.Skip(line);
    PangoRectangle placed;
    pango_layout_iter_get_line_extents(it.iter, nullptr, &placed);
    // This converts x from layout coordinates to the line's own. For example, a centred line
    // placed at 30 px with logical.x 0 turns x = 35 into 5.
    x -= placed.x / PANGO_SCALE - logical.x;
    // Past a wrapped line's right edge Pango answers its last character; the
    // point after it is meant (drawn at the line's end).
    if (x >= logical.x + logical.width)
        return std::nullopt;
    int index = 0, trailing = 0;
    pango_layout_line_x_to_index(pl, x * PANGO_SCALE, &index, &trailing);
    // trailing moves a point on a glyph's right half to the offset after it.
    return OffsetOfByte(index) + trailing;
}

std::optional<int> CTextLayout::CharAt(CPoint pt) const {
    int index = 0, trailing = 0;
    // A point outside the text answers nothing. trailing is not added, so this is the character
    // under the point.
    if (!pango_layout_xy_to_index(m_layout.get(), pt.x * PANGO_SCALE, pt.y * PANGO_SCALE, &index, &trailing))
        return std::nullopt;
    return OffsetOfByte(index);
}

void CTextLayout::FillLineRange(CRenderTarget* rt, int line, int from, int to, int originX, int top, int bottom,
                                CColor color) const {
    cairo_t* cr = rt->GetCairo();
    const int byteFrom = ByteOf(from), byteTo = ByteOf(to);
    // An empty or reversed range draws nothing.
    if (!cr || byteFrom >= byteTo)
        return;
    int* rangesBlock = nullptr;
    int count = 0;
    // One range per run of x positions, since bidirectional text can split a range into several
    // pieces. The ranges are in Pango units, relative to the layout.
    pango_layout_line_get_x_ranges(pango_layout_get_line_readonly(m_layout.get(), line), byteFrom, byteTo, &rangesBlock,
                                   &count);
    const GlibPtr<int> ranges(rangesBlock);
    cairo_save(cr);
    SetSource(cr, color);
    for (int r = 0; r < count; ++r) {
        const int x0 = ranges.get()[2 * r] / PANGO_SCALE, x1 = ranges.get()[2 * r + 1] / PANGO_SCALE;
        // All rectangles are filled in one cairo_fill, between the caller's top and bottom rows.
        cairo_rectangle(cr, originX + x0, top, x1 - x0, bottom - top);
    }
    cairo_fill(cr);
    cairo_restore(cr);
}

void CTextLayout::DrawLine(CRenderTarget* rt, int line, int originX, double baseline, CColor color) const {
    cairo_t* cr = rt->GetCairo();
    if (!cr)
        return;
    LineIter it(m_layout.get());
    it.Skip(line);
    PangoRectangle logical;
    pango_layout_iter_get_line_extents(it.iter, nullptr, &logical);
    cairo_save(cr);
    SetSource(cr, color);
    // The line's own x offset, from alignment, is added to the caller's origin. The current point
    // is the baseline pango_cairo_show_layout_line draws on.
    cairo_move_to(cr, originX + logical.x / PANGO_SCALE, baseline);
    pango_cairo_show_layout_line(cr, pango_layout_iter_get_line_readonly(it.iter));
    cairo_restore(cr);
}

void CTextLayout::DrawObject(CRenderTarget* rt, int offset, CPoint origin, const CKitBitmap* image, CSize size) const {
    cairo_t* cr = rt->GetCairo();
    if (!cr || !image)
        return;
    // The object sits where its placeholder character is, with its bottom on that line's baseline,
    // matching the shape box from AddRuns.
    const int x = CharRect(offset).left;
    const double baseline = origin.y + LineBaseline(LineOf(offset));
    cairo_save(cr);
    cairo_translate(cr, origin.x + x, baseline - size.cy);
    // The image is scaled to exactly the reserved size.
    cairo_scale(cr, static_cast<double>(size.cx) / image->GetWidth(),
                static_cast<double>(size.cy) / image->GetHeight());
    cairo_set_source_surface(cr, image->GetSurface(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_restore(cr);
}

void CTextLayout::Draw(CRenderTarget* rt, CPoint topLeft, CColor color) const {
    cairo_t* cr = rt->GetCairo();
    if (!cr)
        return;
    cairo_save(cr);
    SetSource(cr, color);
    // pango_cairo_show_layout puts the layout's top-left at the current point. The colour is only
    // the default, and run colours from AddRuns override it.
    cairo_move_to(cr, topLeft.x, topLeft.y);
    pango_cairo_show_layout(cr, m_layout.get());
    cairo_restore(cr);
}

}  // namespace SOUI
