#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/kit/controls/SEditObject.h"
#include "platform/kit/render/CColor.h"
#include "platform/kit/render/CKitFont.h"
#include "platform/kit/render/CRect.h"

namespace SOUI {

class CEditFormats;
class CRenderTarget;
class CTextLayout;

// The laid-out text of an edit box, kept as a list of blocks so that an edit
// lays out again only what it changed. A block is a run of whole visual
// lines of one paragraph (a paragraph ends at '\n'; the text's end counts as
// one more terminator, so offsets 0..size all belong to a block). A long
// paragraph is cut into blocks of about kBlockChars characters at a point
// where a line may break; the last line of such a piece is laid out again
// as the first line of the next block, so every block starts where the
// whole paragraph's wrapping starts a line, and the lines come out as if the
// paragraph had been laid out at once.
//
// An edit marks the blocks from the line before it to the end of its
// paragraph as stale (their old height kept as an estimate); stale blocks
// are laid out again only when a query or a paint reaches them, so a
// keystroke costs the lines between the edit and the bottom of the view.
// Coordinates are the document's: x from the text's left edge, y from the
// first line's top. Character formats become styles of the text layout's runs
// (a box without formatting adds none); an inline object is a space of its
// size, its image drawn over it. Wrapped lines are aligned inside the
// wrapping width. The text and its formats are borrowed and must outlive the
// layout. UI thread only.
class SEditLayout {
public:
    // One visual line: characters [start, end); end is the next line's start
    // for a wrapped line, the terminator's offset for a paragraph's last one.
    struct Line {
        int start = 0;
        int end = 0;
        int top = 0;
        int height = 0;
        bool wrapped = false;
    };

    // formats null: the text has no formatting.
    explicit SEditLayout(const std::wstring* text, const CEditFormats* formats = nullptr);
    ~SEditLayout();
    SEditLayout(const SEditLayout&) = delete;
    SEditLayout& operator=(const SEditLayout&) = delete;

    // The font, the wrapping width in pixels (negative: no wrapping), the
    // window's scale (percent: heights in twips and objects follow it) and
    // the alignment of wrapped lines (DT_LEFT, DT_CENTER or DT_RIGHT); a
    // change lays everything out again.
    void SetFormat(const FontPtr& font, int wrapWidth, int scale = 100, uint32_t align = 0);
    // Whether SetFormat with these would change nothing.
    bool HasFormat(const FontPtr& font, int wrapWidth, int scale, uint32_t align) const;
    // The whole text changed.
    void Reset();
    // [start, oldEnd) of the old text became newLength characters.
    void OnReplace(int start, int oldEnd, int newLength);

    // The document's height (stale blocks count with their old height).
    int GetHeight();
    // The widest line laid out so far.
    int GetWidth();
    Line GetLine(int offset);
    // The caret's rectangle (one pixel wide). atLineEnd puts an offset that
    // starts a wrapped line's continuation at the end of the line before.
    CRect GetCaretRect(int offset, bool atLineEnd);
    // The offset nearest to x on the line; *atLineEnd tells whether it is a
    // wrapped line's end.
    int OffsetInLine(const Line& line, int x, bool* atLineEnd);
    // The offset nearest to a point.
    int OffsetAt(CPoint pt, bool* atLineEnd);
    // The character drawn under a point, or -1 (between lines' ends and the edge, below the text).
    int CharAt(CPoint pt);

    struct PaintParams {
        CPoint origin;  // where the document's top-left is drawn
        int viewTop = 0;
        int viewBottom = 0;  // the document's rows to draw
        int selStart = 0;
        int selEnd = 0;
        CColor text;
        CColor selection;
    };
    void Paint(CRenderTarget* rt, const PaintParams& params);

    // Characters laid out since the layout was made (how much work edits cost).
    long GetLaidOutChars() const { return m_laidOutChars; }

private:
    struct Block {
        int start = 0;
        int length = 0;  // characters, the paragraph's terminator included when it ends one
        int height = 0;  // pixels (an estimate while stale)
        int lines = 0;   // lines of the layout that belong to the block
        bool paragraphEnd = true;
        std::unique_ptr<CTextLayout> layout;                 // null while stale
        std::vector<std::pair<int, EditObjectPtr>> objects;  // offsets from the block's start
    };
    struct Place {
        size_t index = 0;
        int top = 0;
    };

    // The block holding the offset, every block up to it laid out.
    Place Locate(int offset);
    // Replaces the stale block at index by a laid-out block and what is left.
    void LayOut(size_t index);
    // The layout of [start, end) with its formats.
    std::unique_ptr<CTextLayout> MakeLayout(int start, int end, std::vector<std::pair<int, EditObjectPtr>>* objects);
    void PaintObjects(CRenderTarget* rt, const Block& block, int blockTop, int originX) const;
    int ParagraphEnd(int from) const;
    // A point at or after `from`, before paragraphEnd, where a line may break.
    int CutPoint(int from, int paragraphEnd) const;
    Line LineOf(const Block& block, int top, int lineIndex) const;

    const std::wstring* m_text;
    const CEditFormats* m_formats;
    FontPtr m_font;
    int m_wrapWidth = -1;
    int m_scale = 100;
    uint32_t m_align = 0;
    std::vector<Block> m_blocks;
    long m_laidOutChars = 0;
};

}  // namespace SOUI
