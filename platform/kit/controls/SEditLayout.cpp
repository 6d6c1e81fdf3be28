#include "platform/kit/controls/SEditLayout.h"

#include <algorithm>
#include <cstdint>

#include <cairo.h>
#include <pango/pangocairo.h>

#include "platform/kit/controls/CEditFormats.h"
#include "platform/kit/controls/EditWords.h"
#include "platform/kit/render/CFontFaceMap.h"
#include "platform/kit/render/CTextLayout.h"
#include "platform/kit/render/GlibOwners.h"
#include "platform/kit/render/TextFormat.h"

namespace SOUI {
namespace {

// About how many characters a block of a long paragraph holds: small enough
// that laying one out is cheap, large enough that the line laid out twice
// at each cut is a small share.
constexpr int kBlockChars = 384;

bool IsAsciiAlnum(wchar_t c) {
    return (c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z');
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

// Links without a colour of their own.
constexpr CColor kLinkColor(0x00, 0x66, 0xCC);

int Utf8Length(wchar_t c) {
    const auto u = static_cast<uint32_t>(c);
    return u < 0x80 ? 1 : u < 0x800 ? 2 : u < 0x10000 ? 3 : 4;
}

guint16 Channel(uint8_t c) { return static_cast<guint16>(c * 257); }

void Insert(PangoAttrList* attrs, PangoAttribute* attr, guint start, guint end) {
    attr->start_index = start;
    attr->end_index = end;
    pango_attr_list_insert(attrs, attr);
}

// The attributes of one run of a format, its bytes [start, end) of the layout's text.
void AddRunAttributes(PangoAttrList* attrs, const CCharFormat& f, guint start, guint end, int scale) {
    if (f.mask & CFM_BOLD)
        Insert(attrs, pango_attr_weight_new((f.effects & CFE_BOLD) ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL), start,
               end);
    if (f.mask & CFM_ITALIC)
        Insert(attrs, pango_attr_style_new((f.effects & CFE_ITALIC) ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL), start,
               end);
    const bool link = (f.mask & CFM_LINK) && (f.effects & CFE_LINK);
    if ((f.mask & CFM_UNDERLINE) || link)
        Insert(attrs,
               pango_attr_underline_new((link || (f.effects & CFE_UNDERLINE)) ? PANGO_UNDERLINE_SINGLE
                                                                              : PANGO_UNDERLINE_NONE),
               start, end);
    if (f.mask & CFM_STRIKEOUT)
        Insert(attrs, pango_attr_strikethrough_new((f.effects & CFE_STRIKEOUT) != 0), start, end);
    if ((f.mask & CFM_COLOR) || link) {
        const CColor c = (f.mask & CFM_COLOR) ? f.color : kLinkColor;
        Insert(attrs, pango_attr_foreground_new(Channel(c.Red()), Channel(c.Green()), Channel(c.Blue())), start, end);
        if (c.Alpha() != 255)
            Insert(attrs, pango_attr_foreground_alpha_new(Channel(c.Alpha())), start, end);
    }
    if (f.mask & CFM_FACE)
        Insert(attrs, pango_attr_family_new(CFontFaceMap::FamilyFor(f.face).c_str()), start, end);
    if (f.mask & CFM_SIZE)
        Insert(attrs, pango_attr_size_new_absolute(std::max(1, PixelsFromTwips(f.height, scale)) * PANGO_SCALE), start,
               end);
}

}  // namespace

SEditLayout::SEditLayout(const std::wstring* text, const CEditFormats* formats) : m_text(text), m_formats(formats) {
    Reset();
}

SEditLayout::~SEditLayout() = default;

void SEditLayout::SetFormat(const FontPtr& font, int wrapWidth, int scale, uint32_t align) {
    wrapWidth = wrapWidth < 0 ? -1 : std::max(1, wrapWidth);
    if (font.get() == m_font.get() && wrapWidth == m_wrapWidth && scale == m_scale && align == m_align)
        return;
    m_font = font;
    m_wrapWidth = wrapWidth;
    m_scale = scale;
    m_align = align;
    Reset();
}

std::unique_ptr<CTextLayout> SEditLayout::MakeLayout(int start, int end,
                                                     std::vector<std::pair<int, EditObjectPtr>>* objects) {
    const uint32_t format = DT_NOPREFIX | (m_wrapWidth > 0 ? DT_WORDBREAK | m_align : DT_LEFT);
    auto layout = std::make_unique<CTextLayout>(m_text->substr(start, end - start), m_font.get(), format,
                                                CRect(0, 0, std::max(0, m_wrapWidth), 0));
    objects->clear();
    if (!m_formats || m_formats->IsPlain())
        return layout;
    PangoAttrList* attrs = pango_attr_list_copy(pango_layout_get_attributes(layout->Get()));
    if (!attrs)
        attrs = pango_attr_list_new();
    // Runs come in order, so byte offsets are counted as they go.
    int at = start;
    guint byte = 0;
    m_formats->ForEachRun(start, end, [&](int runStart, int runEnd, const CEditFormats::Entry& entry) {
        for (; at < runStart; ++at)
            byte += Utf8Length((*m_text)[at]);
        const guint runByte = byte;
        for (; at < runEnd; ++at)
            byte += Utf8Length((*m_text)[at]);
        AddRunAttributes(attrs, entry.format, runByte, byte, m_scale);
        if (entry.object && runEnd - runStart == 1 && (*m_text)[runStart] == kObjectChar) {
            const CSize size = entry.object->GetSize(m_scale);
            PangoRectangle rect{0, -size.cy * PANGO_SCALE, size.cx * PANGO_SCALE, size.cy * PANGO_SCALE};
            Insert(attrs, pango_attr_shape_new(&rect, &rect), runByte, byte);
            objects->emplace_back(runStart - start, entry.object);
        }
    });
    pango_layout_set_attributes(layout->Get(), attrs);
    pango_attr_list_unref(attrs);
    return layout;
}

void SEditLayout::Reset() {
    Block all;
    all.length = static_cast<int>(m_text->size()) + 1;
    for (const Block& b : m_blocks)
        all.height += b.height;
    m_blocks.clear();
    m_blocks.push_back(std::move(all));
}

void SEditLayout::OnReplace(int start, int oldEnd, int newLength) {
    const int delta = newLength - (oldEnd - start);
    auto holding = [this](int offset) {
        auto it = std::upper_bound(m_blocks.begin(), m_blocks.end(), offset,
                                   [](int value, const Block& b) { return value < b.start; });
        return static_cast<size_t>(std::max<ptrdiff_t>(0, (it - m_blocks.begin()) - 1));
    };
    size_t first = holding(start);
    // An edit in a block's first line may pull text up into the line before,
    // which the block before holds when both belong to one paragraph.
    if (first > 0 && !m_blocks[first - 1].paragraphEnd) {
        const Block& b = m_blocks[first];
        int firstLineEnd = b.start + b.length;
        if (b.layout && pango_layout_get_line_count(b.layout->Get()) > 1)
            firstLineEnd = b.start + OffsetOfByte(b, pango_layout_get_line_readonly(b.layout->Get(), 1)->start_index);
        if (!b.layout || start <= firstLineEnd)
            --first;
    }
    size_t last = holding(oldEnd);
    while (last + 1 < m_blocks.size() && !m_blocks[last].paragraphEnd)
        ++last;
    Block stale;
    stale.start = m_blocks[first].start;
    stale.length = m_blocks[last].start + m_blocks[last].length - stale.start + delta;
    for (size_t i = first; i <= last; ++i)
        stale.height += m_blocks[i].height;
    m_blocks.erase(m_blocks.begin() + static_cast<ptrdiff_t>(first) + 1,
                   m_blocks.begin() + static_cast<ptrdiff_t>(last) + 1);
    m_blocks[first] = std::move(stale);
    for (size_t i = first + 1; i < m_blocks.size(); ++i)
        m_blocks[i].start += delta;
}

int SEditLayout::ParagraphEnd(int from) const {
    const size_t nl = m_text->find(L'\n', static_cast<size_t>(from));
    return nl == std::wstring::npos ? static_cast<int>(m_text->size()) : static_cast<int>(nl);
}

int SEditLayout::CutPoint(int from, int paragraphEnd) const {
    // Between two ideographs, or after a space that follows a letter or an
    // ideograph and comes before one: a line may always break there, whatever
    // the text around it, so the piece before it wraps as the whole would.
    const std::wstring& t = *m_text;
    for (int p = std::max(from, 2); p < paragraphEnd; ++p) {
        const wchar_t before = t[p - 1], after = t[p];
        if (IsIdeograph(before) && IsIdeograph(after))
            return p;
        if (before == L' ' && (IsIdeograph(after) || IsAsciiAlnum(after)) &&
            (IsIdeograph(t[p - 2]) || IsAsciiAlnum(t[p - 2])))
            return p;
    }
    return paragraphEnd;
}

void SEditLayout::LayOut(size_t index) {
    const int start = m_blocks[index].start;
    const int end = start + m_blocks[index].length;
    const int paragraphEnd = ParagraphEnd(start);
    Block block;
    block.start = start;
    int pieceEnd = paragraphEnd;
    int lines = 0;
    for (int limit = kBlockChars;; limit *= 2) {
        pieceEnd = paragraphEnd;
        if (m_wrapWidth > 0 && paragraphEnd - start > 2 * limit)
            pieceEnd = CutPoint(start + limit, paragraphEnd);
        block.layout = MakeLayout(start, pieceEnd, &block.objects);
        m_laidOutChars += pieceEnd - start;
        lines = pango_layout_get_line_count(block.layout->Get());
        if (pieceEnd == paragraphEnd || lines >= 2)
            break;
    }
    PangoLayout* layout = block.layout->Get();
    if (!block.objects.empty()) {
        // Objects on the line laid out again as the next block's first are drawn by that block.
        const int kept = pieceEnd == paragraphEnd
                             ? pieceEnd - start
                             : OffsetOfByte(block, pango_layout_get_line_readonly(layout, lines - 1)->start_index);
        std::erase_if(block.objects, [kept](const auto& o) { return o.first >= kept; });
    }
    if (pieceEnd == paragraphEnd) {
        // The paragraph's last line and its terminator ('\n', or the text's end).
        block.lines = lines;
        block.length = paragraphEnd - start + 1;
        block.paragraphEnd = true;
    } else {
        // The piece's last line stops at the cut, not where the whole
        // paragraph would wrap: the next block starts with it again.
        block.lines = lines - 1;
        block.length = OffsetOfByte(block, pango_layout_get_line_readonly(layout, lines - 1)->start_index);
        block.paragraphEnd = false;
    }
    LineIter it(layout);
    it.Skip(block.lines - 1);
    int y0 = 0, y1 = 0;
    pango_layout_iter_get_line_yrange(it.iter, &y0, &y1);
    block.height = y1 / PANGO_SCALE;

    Block& rest = m_blocks[index];
    const int restStart = start + block.length;
    if (restStart >= end) {
        rest = std::move(block);
        return;
    }
    rest.start = restStart;
    rest.length = end - restStart;
    // The rest stays stale; its height is guessed from the piece just laid out, so that the
    // document's height (a scroll bar's range) is near the truth before the rest is shown.
    const int guess = block.length > 0 ? static_cast<int>(int64_t{rest.length} * block.height / block.length) : 0;
    rest.height = std::max({0, rest.height - block.height, guess});
    m_blocks.insert(m_blocks.begin() + static_cast<ptrdiff_t>(index), std::move(block));
}

SEditLayout::Place SEditLayout::Locate(int offset) {
    offset = std::clamp(offset, 0, static_cast<int>(m_text->size()));
    Place place;
    for (size_t i = 0; i < m_blocks.size(); ++i) {
        if (!m_blocks[i].layout)
            LayOut(i);
        const Block& b = m_blocks[i];
        if (offset < b.start + b.length || i + 1 == m_blocks.size())
            return {i, place.top};
        place.top += b.height;
    }
    return place;
}

int SEditLayout::ByteOf(const Block& block, int offset) const {
    PangoLayout* layout = block.layout->Get();
    const char* text = pango_layout_get_text(layout);
    offset = std::clamp(offset, 0, pango_layout_get_character_count(layout));
    return static_cast<int>(g_utf8_offset_to_pointer(text, offset) - text);
}

int SEditLayout::OffsetOfByte(const Block& block, int byte) const {
    const char* text = pango_layout_get_text(block.layout->Get());
    return static_cast<int>(g_utf8_pointer_to_offset(text, text + std::max(0, byte)));
}

SEditLayout::Line SEditLayout::LineOf(const Block& block, int top, int lineIndex) const {
    PangoLayout* layout = block.layout->Get();
    LineIter it(layout);
    it.Skip(lineIndex);
    int y0 = 0, y1 = 0;
    pango_layout_iter_get_line_yrange(it.iter, &y0, &y1);
    Line line;
    line.start = block.start + OffsetOfByte(block, pango_layout_iter_get_line_readonly(it.iter)->start_index);
    line.top = top + y0 / PANGO_SCALE;
    line.height = y1 / PANGO_SCALE - y0 / PANGO_SCALE;
    if (lineIndex + 1 < pango_layout_get_line_count(layout)) {
        line.end =
            block.start + OffsetOfByte(block, pango_layout_get_line_readonly(layout, lineIndex + 1)->start_index);
        line.wrapped = true;
    } else {
        line.end = block.start + block.length - 1;
    }
    return line;
}

int SEditLayout::GetHeight() {
    int height = 0;
    for (const Block& b : m_blocks)
        height += b.height;
    return height;
}

int SEditLayout::GetWidth() {
    Locate(static_cast<int>(m_text->size()));
    int width = 0;
    for (const Block& b : m_blocks) {
        // The layout's own size was taken before the formats were set on it.
        PangoRectangle logical;
        pango_layout_get_pixel_extents(b.layout->Get(), nullptr, &logical);
        width = std::max(width, logical.width);
    }
    return width;
}

SEditLayout::Line SEditLayout::GetLine(int offset) {
    const Place place = Locate(offset);
    const Block& b = m_blocks[place.index];
    int lineIndex = 0, x = 0;
    pango_layout_index_to_line_x(b.layout->Get(), ByteOf(b, offset - b.start), FALSE, &lineIndex, &x);
    return LineOf(b, place.top, std::clamp(lineIndex, 0, b.lines - 1));
}

CRect SEditLayout::GetCaretRect(int offset, bool atLineEnd) {
    if (atLineEnd && offset > 0) {
        const Line before = GetLine(offset - 1);
        if (before.wrapped && before.end == offset) {
            const Place place = Locate(offset - 1);
            const Block& b = m_blocks[place.index];
            PangoRectangle pos;
            pango_layout_index_to_pos(b.layout->Get(), ByteOf(b, offset - 1 - b.start), &pos);
            const int x = (pos.x + pos.width) / PANGO_SCALE;
            return CRect(x, before.top, x + 1, before.top + before.height);
        }
    }
    const Place place = Locate(offset);
    const Block& b = m_blocks[place.index];
    PangoRectangle strong;
    pango_layout_get_cursor_pos(b.layout->Get(), ByteOf(b, offset - b.start), &strong, nullptr);
    const int x = strong.x / PANGO_SCALE, y = place.top + strong.y / PANGO_SCALE;
    return CRect(x, y, x + 1, y + std::max(1, strong.height / PANGO_SCALE));
}

int SEditLayout::OffsetInLine(const Line& line, int x, bool* atLineEnd) {
    const Place place = Locate(line.start);
    const Block& b = m_blocks[place.index];
    int lineIndex = 0, lineX = 0;
    pango_layout_index_to_line_x(b.layout->Get(), ByteOf(b, line.start - b.start), FALSE, &lineIndex, &lineX);
    PangoLayoutLine* pl = pango_layout_get_line_readonly(b.layout->Get(), lineIndex);
    PangoRectangle logical;
    pango_layout_line_get_pixel_extents(pl, nullptr, &logical);
    // An aligned line starts right of the layout's edge; x is the layout's.
    LineIter it(b.layout->Get());
    it.Skip(lineIndex);
    PangoRectangle placed;
    pango_layout_iter_get_line_extents(it.iter, nullptr, &placed);
    x -= placed.x / PANGO_SCALE - logical.x;
    int offset = line.end;
    // Past a wrapped line's right edge Pango answers its last character; the
    // point after it is meant (drawn at the line's end).
    if (x < logical.x + logical.width) {
        int index = 0, trailing = 0;
        pango_layout_line_x_to_index(pl, x * PANGO_SCALE, &index, &trailing);
        offset = std::clamp(b.start + OffsetOfByte(b, index) + trailing, line.start, line.end);
    }
    if (atLineEnd)
        *atLineEnd = line.wrapped && offset == line.end;
    return offset;
}

int SEditLayout::OffsetAt(CPoint pt, bool* atLineEnd) {
    int top = 0;
    for (size_t i = 0; i < m_blocks.size(); ++i) {
        if (!m_blocks[i].layout)
            LayOut(i);
        const Block& b = m_blocks[i];
        if (pt.y < top + b.height || i + 1 == m_blocks.size()) {
            LineIter it(b.layout->Get());
            int lineIndex = 0;
            for (; lineIndex + 1 < b.lines; ++lineIndex) {
                int y0 = 0, y1 = 0;
                pango_layout_iter_get_line_yrange(it.iter, &y0, &y1);
                if (pt.y - top < y1 / PANGO_SCALE)
                    break;
                it.Skip(1);
            }
            return OffsetInLine(LineOf(b, top, lineIndex), pt.x, atLineEnd);
        }
        top += b.height;
    }
    return 0;
}

int SEditLayout::CharAt(CPoint pt) {
    int top = 0;
    for (size_t i = 0; i < m_blocks.size(); ++i) {
        if (!m_blocks[i].layout)
            LayOut(i);
        const Block& b = m_blocks[i];
        if (pt.y >= top + b.height) {
            top += b.height;
            continue;
        }
        int index = 0, trailing = 0;
        if (pt.y < top || !pango_layout_xy_to_index(b.layout->Get(), pt.x * PANGO_SCALE, (pt.y - top) * PANGO_SCALE,
                                                    &index, &trailing))
            return -1;
        const int offset = OffsetOfByte(b, index);
        return offset < b.length - (b.paragraphEnd ? 1 : 0) ? b.start + offset : -1;
    }
    return -1;
}

void SEditLayout::Paint(cairo_t* cr, const PaintParams& params) {
    int top = 0;
    for (size_t i = 0; i < m_blocks.size() && params.origin.y + top < params.viewBottom; ++i) {
        if (!m_blocks[i].layout)
            LayOut(i);
        const Block& b = m_blocks[i];
        const int blockTop = params.origin.y + top;
        top += b.height;
        if (params.origin.y + top <= params.viewTop)
            continue;
        const int textLength = b.length - (b.paragraphEnd ? 1 : 0);
        const int selFrom = std::clamp(params.selStart - b.start, 0, textLength);
        const int selTo = std::clamp(params.selEnd - b.start, 0, textLength);
        const int byteFrom = ByteOf(b, selFrom), byteTo = ByteOf(b, selTo);
        LineIter it(b.layout->Get());
        for (int line = 0; line < b.lines; ++line, it.Skip(1)) {
            int y0 = 0, y1 = 0;
            pango_layout_iter_get_line_yrange(it.iter, &y0, &y1);
            const int lineTop = blockTop + y0 / PANGO_SCALE, lineBottom = blockTop + y1 / PANGO_SCALE;
            if (lineBottom <= params.viewTop)
                continue;
            if (lineTop >= params.viewBottom)
                break;
            PangoLayoutLine* pl = pango_layout_iter_get_line_readonly(it.iter);
            if (byteFrom < byteTo) {
                int* rangesBlock = nullptr;
                int count = 0;
                pango_layout_line_get_x_ranges(pl, byteFrom, byteTo, &rangesBlock, &count);
                const GlibPtr<int> ranges(rangesBlock);
                const CColor& c = params.selection;
                cairo_set_source_rgba(cr, c.Red() / 255.0, c.Green() / 255.0, c.Blue() / 255.0, c.Alpha() / 255.0);
                for (int r = 0; r < count; ++r) {
                    const int x0 = ranges.get()[2 * r] / PANGO_SCALE, x1 = ranges.get()[2 * r + 1] / PANGO_SCALE;
                    cairo_rectangle(cr, params.origin.x + x0, lineTop, x1 - x0, lineBottom - lineTop);
                }
                cairo_fill(cr);
            }
            PangoRectangle logical;
            pango_layout_iter_get_line_extents(it.iter, nullptr, &logical);
            const CColor& c = params.text;
            cairo_set_source_rgba(cr, c.Red() / 255.0, c.Green() / 255.0, c.Blue() / 255.0, c.Alpha() / 255.0);
            cairo_move_to(cr, params.origin.x + logical.x / PANGO_SCALE,
                          blockTop + pango_layout_iter_get_baseline(it.iter) / static_cast<double>(PANGO_SCALE));
            pango_cairo_show_layout_line(cr, pl);
        }
        PaintObjects(cr, b, blockTop, params.origin.x);
    }
}

void SEditLayout::PaintObjects(cairo_t* cr, const Block& block, int blockTop, int originX) const {
    for (const auto& [offset, object] : block.objects) {
        const BitmapPtr& image = object->GetImage();
        const CSize size = object->GetSize(m_scale);
        if (!image || size.cx <= 0 || size.cy <= 0)
            continue;
        const int byte = ByteOf(block, offset);
        PangoRectangle pos;
        pango_layout_index_to_pos(block.layout->Get(), byte, &pos);
        int lineIndex = 0, x = 0;
        pango_layout_index_to_line_x(block.layout->Get(), byte, FALSE, &lineIndex, &x);
        LineIter it(block.layout->Get());
        it.Skip(lineIndex);
        const double baseline = blockTop + pango_layout_iter_get_baseline(it.iter) / static_cast<double>(PANGO_SCALE);
        cairo_save(cr);
        cairo_translate(cr, originX + pos.x / PANGO_SCALE, baseline - size.cy);
        cairo_scale(cr, static_cast<double>(size.cx) / image->GetWidth(),
                    static_cast<double>(size.cy) / image->GetHeight());
        cairo_set_source_surface(cr, image->GetSurface(), 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_paint(cr);
        cairo_restore(cr);
    }
}

}  // namespace SOUI
