/*
 * Lays out an edit box's text in blocks that are kept between calls: one block per paragraph (text
 * up to a '\n'), or per piece of a long wrapped paragraph cut where a line may always break. Each
 * Block holds a start, a length and a height, and once laid out a CTextLayout and the objects it
 * draws; a block without a layout is stale, and its height is only a guess. After each edit,
 * OnReplace merges the blocks the edit touches into one stale block and shifts the later starts.
 * Locate, OffsetAt, CharAt, GetWidth and Paint lay out stale blocks from the top down as they
 * reach them, splitting them into pieces. The text and formats are read through borrowed pointers,
 * so every change to them must be followed by OnReplace; SetFormat drops every layout when the
 * font, width, scale or alignment changes.
 */
#include "platform/kit/controls/SEditLayout.h"

#include <algorithm>
#include <cstdint>

#include "platform/kit/controls/CEditFormats.h"
#include "platform/kit/controls/EditWords.h"
#include "platform/kit/render/CTextLayout.h"
#include "platform/kit/render/TextFormat.h"

namespace SOUI {
namespace {

// About how many characters a block of a long paragraph holds: small enough
// that laying one out is cheap, large enough that the line laid out twice
// at each cut is a small share.
constexpr int kBlockChars = 384;

// Only ASCII letters and digits count here; CutPoint uses them as the word characters on both
// sides of a space.
bool IsAsciiAlnum(wchar_t c) {
    return (c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z');
}

// Links without a colour of their own.
constexpr CColor kLinkColor(0x00, 0x66, 0xCC);

// The look of a run of a format.
CTextRunStyle RunStyle(const CCharFormat& f, int scale) {
    // Only the fields in the format's mask are set, so the rest come from the layout's font. A
    // link is always underlined and takes kLinkColor unless its format has a colour of its own: a
    // red link stays red, but is underlined.
    CTextRunStyle style;
    if (f.mask & CFM_BOLD)
        style.bold = (f.effects & CFE_BOLD) != 0;
    if (f.mask & CFM_ITALIC)
        style.italic = (f.effects & CFE_ITALIC) != 0;
    const bool link = (f.mask & CFM_LINK) && (f.effects & CFE_LINK);
    if ((f.mask & CFM_UNDERLINE) || link)
        style.underline = link || (f.effects & CFE_UNDERLINE);
    if (f.mask & CFM_STRIKEOUT)
        style.strike = (f.effects & CFE_STRIKEOUT) != 0;
    if ((f.mask & CFM_COLOR) || link)
        style.color = (f.mask & CFM_COLOR) ? f.color : kLinkColor;
    if (f.mask & CFM_FACE)
        style.face = f.face;
    // The height is in twips; it is converted at the scale and kept at least one pixel.
    if (f.mask & CFM_SIZE)
        style.pixelSize = std::max(1, PixelsFromTwips(f.height, scale));
    return style;
}

}  // namespace

// Starts as a single stale block covering the whole text; both pointers are borrowed.
SEditLayout::SEditLayout(const std::wstring* text, const CEditFormats* formats) : m_text(text), m_formats(formats) {
    Reset();
}

SEditLayout::~SEditLayout() = default;

bool SEditLayout::HasFormat(const FontPtr& font, int wrapWidth, int scale, uint32_t align) const {
    // Widths are stored normalised: any negative width means no wrapping (-1), and 0 becomes 1. So
    // -5 matches a stored -1 and 0 matches a stored 1. Fonts compare by pointer, not by
    // description.
    wrapWidth = wrapWidth < 0 ? -1 : std::max(1, wrapWidth);
    return font.get() == m_font.get() && wrapWidth == m_wrapWidth && scale == m_scale && align == m_align;
}

void SEditLayout::SetFormat(const FontPtr& font, int wrapWidth, int scale, uint32_t align) {
    if (HasFormat(font, wrapWidth, scale, align))
        return;
    wrapWidth = wrapWidth < 0 ? -1 : std::max(1, wrapWidth);
    m_font = font;
    m_wrapWidth = wrapWidth;
    m_scale = scale;
    m_align = align;
    Reset();
}

std::unique_ptr<CTextLayout> SEditLayout::MakeLayout(int start, int end,
                                                     std::vector<std::pair<int, EditObjectPtr>>* objects) {
    // The paragraph alignment is passed only when wrapping. The rectangle is as wide as the wrap
    // width (0 without wrapping) and has no height.
    const uint32_t format = DT_NOPREFIX | (m_wrapWidth > 0 ? DT_WORDBREAK | m_align : DT_LEFT);
    auto layout = std::make_unique<CTextLayout>(m_text->substr(start, end - start), m_font.get(), format,
                                                CRect(0, 0, std::max(0, m_wrapWidth), 0));
    objects->clear();
    // Plain text keeps the font's single style and has no objects.
    if (!m_formats || m_formats->IsPlain())
        return layout;
    std::vector<CTextRun> runs;
    m_formats->ForEachRun(start, end, [&](int runStart, int runEnd, const CEditFormats::Entry& entry) {
        CTextRun& run = runs.emplace_back();
        run.start = runStart - start;
        run.end = runEnd - start;
        run.style = RunStyle(entry.format, m_scale);
        // A run counts as an object only when it is one character long and that character is
        // kObjectChar. The run reserves the object's scaled size, and its offset into the piece is
        // recorded for PaintObjects.
        if (entry.object && runEnd - runStart == 1 && (*m_text)[runStart] == kObjectChar) {
            run.object = true;
            run.space = entry.object->GetSize(m_scale);
            objects->emplace_back(runStart - start, entry.object);
        }
    });
    layout->AddRuns(runs);
    return layout;
}

// A single stale block of the text's length + 1; the extra character is the last paragraph's
// terminator. Its height is the old blocks' total, so the document's height (a scroll range) keeps
// its value until the text is laid out again; from the constructor it is 0.
void SEditLayout::Reset() {
    Block all;
    all.length = static_cast<int>(m_text->size()) + 1;
    for (const Block& b : m_blocks)
        all.height += b.height;
    m_blocks.clear();
    m_blocks.push_back(std::move(all));
}

// [start, oldEnd) of the old text became newLength characters. holding gives the last block
// starting at or before an offset (0 if none). Example: paragraph blocks at 0, 10 and 20 (lengths
// 10, 10, 11); replacing [12,13) with 3 characters gives delta 2, first = last = 1, a stale block
// at 10 of length 12, and the third block moves to 22.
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
        if (b.layout && b.layout->GetLineCount() > 1)
            firstLineEnd = b.start + b.layout->LineStart(1);
        if (!b.layout || start <= firstLineEnd)
            --first;
    }
    size_t last = holding(oldEnd);
    // The stale range runs to the end of the edited paragraph, so the rest of that paragraph is
    // laid out again with the edit.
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
    // The next '\n' at or after from, or the text's size for the last paragraph; in both cases
    // this is the offset of the paragraph's terminator.
    const size_t nl = m_text->find(L'\n', static_cast<size_t>(from));
    return nl == std::wstring::npos ? static_cast<int>(m_text->size()) : static_cast<int>(nl);
}

int SEditLayout::CutPoint(int from, int paragraphEnd) const {
    // Between two ideographs, or after a space that follows a letter or an
    // ideograph and comes before one: a line may always break there, whatever
    // the text around it, so the piece before it wraps as the whole would.
    const std::wstring& t = *m_text;
    // Starts at 2 or later so that t[p-2] exists. In "ab cd", p = 3 has ' ' before 'c' and 'b' two
    // back, so the cut is at 3, just before "cd".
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
    // Only a wrapped paragraph longer than twice the limit is cut, near start + limit. A piece
    // must come out with at least two lines so that its last one can be dropped, so while a piece
    // fits on one line the limit doubles and the cut is tried again. Each try adds to
    // m_laidOutChars.
    for (int limit = kBlockChars;; limit *= 2) {
        pieceEnd = paragraphEnd;
        if (m_wrapWidth > 0 && paragraphEnd - start > 2 * limit)
            pieceEnd = CutPoint(start + limit, paragraphEnd);
        block.layout = MakeLayout(start, pieceEnd, &block.objects);
        m_laidOutChars += pieceEnd - start;
        lines = block.layout->GetLineCount();
        if (pieceEnd == paragraphEnd || lines >= 2)
            break;
    }
    const CTextLayout& layout = *block.layout;
    if (!block.objects.empty()) {
        // Objects on the line laid out again as the next block's first are drawn by that block.
        const int kept = pieceEnd == paragraphEnd ? pieceEnd - start : layout.LineStart(lines - 1);
        std::erase_if(block.objects, [kept](const auto& o) { return o.first >= kept; });
    }
    if (pieceEnd == paragraphEnd) {
        // The paragraph's last line and its terminator ('\n', or the text's end).
        block.lines = lines;
        // The + 1 counts the terminator, as Reset does.
        block.length = paragraphEnd - start + 1;
        block.paragraphEnd = true;
    } else {
        // The piece's last line stops at the cut, not where the whole
        // paragraph would wrap: the next block starts with it again.
        block.lines = lines - 1;
        // The block ends where its last line starts, so the next block begins with that line.
        block.length = layout.LineStart(lines - 1);
        block.paragraphEnd = false;
    }
    // The bottom of the last kept line; a cut piece's dropped line adds nothing.
    block.height = layout.LineRows(block.lines - 1).second;

    Block& rest = m_blocks[index];
    const int restStart = start + block.length;
    // When the laid-out block covers the whole stale range, it replaces it. Otherwise the stale
    // block keeps the rest of the range and the new block goes in before it.
    if (restStart >= end) {
        rest = std::move(block);
        return;
    }
    rest.start = restStart;
    rest.length = end - restStart;
    // The rest stays stale; its height is guessed from the piece just laid out, so that the
    // document's height (a scroll bar's range) is near the truth before the rest is shown.
    const int guess = block.length > 0 ? static_cast<int>(int64_t{rest.length} * block.height / block.length) : 0;
    // Example: a new block of 300 characters and 60 px, with a rest of 900 characters whose old
    // height was 500, gives guess = 180 and height max(0, 440, 180) = 440.
    rest.height = std::max({0, rest.height - block.height, guess});
    m_blocks.insert(m_blocks.begin() + static_cast<ptrdiff_t>(index), std::move(block));
}

// Lays out every stale block from the top down to the one holding the offset, so an offset near
// the end lays out the whole text. The offset is clamped to the text; if it is past every block,
// the last block is used.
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

SEditLayout::Line SEditLayout::LineOf(const Block& block, int top, int lineIndex) const {
    const CTextLayout& layout = *block.layout;
    const auto [y0, y1] = layout.LineRows(lineIndex);
    Line line;
    line.start = block.start + layout.LineStart(lineIndex);
    line.top = top + y0;
    line.height = y1 - y0;
    // Only a paragraph's final block reaches the else branch, since the other blocks keep one
    // layout line more than their lines. Its last line ends before the terminator.
    if (lineIndex + 1 < layout.GetLineCount()) {
        line.end = block.start + layout.LineStart(lineIndex + 1);
        line.wrapped = true;
    } else {
        line.end = block.start + block.length - 1;
    }
    return line;
}

// Sums the kept heights, including the guesses for stale blocks; nothing is laid out.
int SEditLayout::GetHeight() {
    int height = 0;
    for (const Block& b : m_blocks)
        height += b.height;
    return height;
}

// Lays out the whole text first, so every block has a layout to measure.
int SEditLayout::GetWidth() {
    Locate(static_cast<int>(m_text->size()));
    int width = 0;
    for (const Block& b : m_blocks) {
        // The layout's own size was taken before the formats were set on it.
        width = std::max(width, b.layout->GetLogicalWidth());
    }
    return width;
}

SEditLayout::Line SEditLayout::GetLine(int offset) {
    const Place place = Locate(offset);
    const Block& b = m_blocks[place.index];
    const int lineIndex = b.layout->LineOf(offset - b.start);
    // The line index is clamped to the block's kept lines.
    return LineOf(b, place.top, std::clamp(lineIndex, 0, b.lines - 1));
}

CRect SEditLayout::GetCaretRect(int offset, bool atLineEnd) {
    // A caret at a wrapped line's end is drawn just after that line's last character, rather than
    // at the start of the next line, which has the same offset.
    if (atLineEnd && offset > 0) {
        const Line before = GetLine(offset - 1);
        if (before.wrapped && before.end == offset) {
            const Place place = Locate(offset - 1);
            const Block& b = m_blocks[place.index];
            const int x = b.layout->CharRect(offset - 1 - b.start).right;
            return CRect(x, before.top, x + 1, before.top + before.height);
        }
    }
    const Place place = Locate(offset);
    const Block& b = m_blocks[place.index];
    CRect caret = b.layout->CaretRect(offset - b.start);
    caret.OffsetRect(0, place.top);
    return caret;
}

int SEditLayout::OffsetInLine(const Line& line, int x, bool* atLineEnd) {
    const Place place = Locate(line.start);
    const Block& b = m_blocks[place.index];
    const int lineIndex = b.layout->LineOf(line.start - b.start);
    const std::optional<int> at = b.layout->OffsetInLine(lineIndex, x);
    // The result stays within [line.start, line.end]; when the layout finds no offset at x, the
    // line's end is used. atLineEnd is set when the result is a wrapped line's end, so the caret
    // stays on this line.
    const int offset = at ? std::clamp(b.start + *at, line.start, line.end) : line.end;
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
        // Points below the text fall into the last block. Inside a block, the first line whose
        // bottom is below y is taken, or else the last kept line.
        if (pt.y < top + b.height || i + 1 == m_blocks.size()) {
            int lineIndex = 0;
            for (; lineIndex + 1 < b.lines; ++lineIndex)
                if (pt.y - top < b.layout->LineRows(lineIndex).second)
                    break;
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
        // Answers -1 above the text, where the layout finds no character, or on a paragraph's
        // terminator.
        const std::optional<int> at = pt.y < top ? std::nullopt : b.layout->CharAt(CPoint(pt.x, pt.y - top));
        if (!at)
            return -1;
        const int offset = *at;
        return offset < b.length - (b.paragraphEnd ? 1 : 0) ? b.start + offset : -1;
    }
    return -1;
}

void SEditLayout::Paint(CRenderTarget* rt, const PaintParams& params) {
    int top = 0;
    // Blocks are laid out as they are reached and painting stops at the first block starting below
    // the view. Blocks above the view are laid out too, but not drawn.
    for (size_t i = 0; i < m_blocks.size() && params.origin.y + top < params.viewBottom; ++i) {
        if (!m_blocks[i].layout)
            LayOut(i);
        const Block& b = m_blocks[i];
        const int blockTop = params.origin.y + top;
        top += b.height;
        if (params.origin.y + top <= params.viewTop)
            continue;
        const int textLength = b.length - (b.paragraphEnd ? 1 : 0);
        // The selection is clamped to the block's text, so a terminator is never filled.
        const int selFrom = std::clamp(params.selStart - b.start, 0, textLength);
        const int selTo = std::clamp(params.selEnd - b.start, 0, textLength);
        for (int line = 0; line < b.lines; ++line) {
            const auto [y0, y1] = b.layout->LineRows(line);
            const int lineTop = blockTop + y0, lineBottom = blockTop + y1;
            if (lineBottom <= params.viewTop)
                continue;
            if (lineTop >= params.viewBottom)
                break;
            b.layout->FillLineRange(rt, line, selFrom, selTo, params.origin.x, lineTop, lineBottom, params.selection);
            b.layout->DrawLine(rt, line, params.origin.x, blockTop + b.layout->LineBaseline(line), params.text);
        }
        // Objects are drawn after the block's lines, on top of them.
        PaintObjects(rt, b, blockTop, params.origin.x);
    }
}

void SEditLayout::PaintObjects(CRenderTarget* rt, const Block& block, int blockTop, int originX) const {
    for (const auto& [offset, object] : block.objects) {
        const BitmapPtr& image = object->GetImage();
        const CSize size = object->GetSize(m_scale);
        // An object without an image, or with an empty size, is not drawn.
        if (!image || size.cx <= 0 || size.cy <= 0)
            continue;
        block.layout->DrawObject(rt, offset, CPoint(originX, blockTop), image.get(), size);
    }
}

}  // namespace SOUI
