#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/kit/render/CColor.h"
#include "platform/kit/render/CKitFont.h"
#include "platform/kit/render/CRect.h"
#include "platform/kit/render/GlibOwners.h"

typedef struct _PangoLayout PangoLayout;

namespace SOUI {

class CKitBitmap;
class CRenderTarget;

// The look of a run of characters laid over the layout's own font; what a
// field leaves unset stays the font's.
struct CTextRunStyle {
    std::optional<bool> bold;
    std::optional<bool> italic;
    std::optional<bool> underline;
    std::optional<bool> strike;
    std::optional<CColor> color;
    std::optional<std::wstring> face;  // a face name as the program writes it
    int pixelSize = 0;                 // 0: the font's
};

// One run of characters [start, end) of the layout's text; when it stands
// for an inline object, the object's room (on the line's baseline).
struct CTextRun {
    int start = 0;
    int end = 0;
    CTextRunStyle style;
    bool object = false;
    CSize space;
};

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

    // ---- runs: the formatted text of an edit box ----
    // Lays the runs (in order, not overlapping) over the text's own look.
    void AddRuns(const std::vector<CTextRun>& runs);

    // ---- lines and places; offsets are characters of the text, places pixels
    // from the layout's top-left ----
    int GetCharCount() const;
    int GetLineCount() const;
    // The widest line's logical width.
    int GetLogicalWidth() const;
    // The first character of the line.
    int LineStart(int line) const;
    // The line's rows [top, bottom).
    std::pair<int, int> LineRows(int line) const;
    // The line's baseline (fractions of a pixel kept).
    double LineBaseline(int line) const;
    // The line holding the offset.
    int LineOf(int offset) const;
    // The character's box, and the caret's before it (its strong position).
    CRect CharRect(int offset) const;
    CRect CaretRect(int offset) const;
    // The offset nearest to x on the line (x from the layout's left edge),
    // or nullopt when x is past the line's right edge.
    std::optional<int> OffsetInLine(int line, int x) const;
    // The character drawn at the point, or nullopt.
    std::optional<int> CharAt(CPoint pt) const;

    // ---- drawing a line at a time, for the edit box ----
    // Fills the parts of the line that show characters [from, to), over rows
    // [top, bottom), the layout's left edge at originX.
    void FillLineRange(CRenderTarget* rt, int line, int from, int to, int originX, int top, int bottom,
                       CColor color) const;
    // Draws the line with its left edge at originX and its baseline at y.
    void DrawLine(CRenderTarget* rt, int line, int originX, double baseline, CColor color) const;
    // Draws the image scaled to size over the object's space at the offset.
    void DrawObject(CRenderTarget* rt, int offset, CPoint origin, const CKitBitmap* image, CSize size) const;
    // Draws the whole layout with its top-left at the point.
    void Draw(CRenderTarget* rt, CPoint topLeft, CColor color) const;

private:
    // The byte of the character offset (clamped to the text) in the layout's
    // UTF-8 text, and back.
    int ByteOf(int offset) const;
    int OffsetOfByte(int byte) const;

    GObjectPtr<PangoLayout> m_layout;
    CSize m_size;
    CPoint m_origin;
};

}  // namespace SOUI
