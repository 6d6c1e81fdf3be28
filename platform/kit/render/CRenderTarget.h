#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/kit/render/CColor.h"
#include "platform/kit/render/CKitBitmap.h"
#include "platform/kit/render/CKitFont.h"
#include "platform/kit/render/CKitRegion.h"
#include "platform/kit/render/CPen.h"
#include "platform/kit/render/CRect.h"
#include "platform/kit/render/CRefCounted.h"
#include "platform/kit/render/CRefPtr.h"
#include "platform/kit/render/DrawModes.h"
#include "platform/kit/render/TextFormat.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace SOUI {

class CRenderTarget;
using RenderTargetPtr = CRefPtr<CRenderTarget>;

// Where the window kit paints: a cairo context over a 32-bit premultiplied ARGB
// image surface (its own, a kit bitmap's, or one the caller owns). Every
// coordinate is in pixels of the surface, shifted by the viewport origin.
//
// Drawing: fills and outlines of rectangles, rounded rectangles and ellipses,
// lines, bitmaps (stretched, unscaled or tiled, at an alpha and a filter level),
// 9-grid bitmaps, text through Pango with the kit's DT_* flags. State: a
// selected font and text colour, a viewport origin, and one stack holding clips
// (PushClip*, PopClip) and layers (PushLayer, PopLayer) that must be popped in
// the order they were pushed. A clip narrows the one below it (RGN_AND), takes
// its shape out of it (RGN_DIFF) or replaces it (RGN_COPY); RGN_OR and RGN_XOR
// cannot widen a clip and narrow it like RGN_AND.
//
// Single-threaded: one target is used by one thread at a time. Drawing calls on
// a target whose surface could not be made do nothing.
class CRenderTarget final : public CRefCounted {
public:
    // A target over a new transparent surface; null for an invalid size.
    static RenderTargetPtr Create(int width, int height);
    // A target drawing into the bitmap's pixels; null for a null bitmap.
    static RenderTargetPtr CreateForBitmap(const BitmapPtr& bitmap);
    // A target over a cairo image surface of format ARGB32 (a reference is taken).
    static RenderTargetPtr CreateForSurface(cairo_surface_t* imageSurface);

    CSize GetSize() const;
    cairo_surface_t* GetSurface() const { return m_surface; }
    // The cairo context, for code that draws by itself (the web view's image).
    // Leave its clip and transformation as found.
    cairo_t* GetCairo() const { return m_cr; }
    // The pixels as they are now (the surface is flushed first).
    BitmapPtr Snapshot() const;
    // Resizes an own surface (content lost); clips, layers and origin are reset.
    bool Resize(int width, int height);

    // ---- state ----
    FontPtr SelectFont(FontPtr font);  // answers the previous one
    FontPtr GetCurrentFont() const { return m_font; }
    CColor SetTextColor(CColor color);  // answers the previous one
    CColor GetTextColor() const { return m_textColor; }
    CPoint SetViewportOrg(CPoint origin);  // answers the previous one
    CPoint GetViewportOrg() const { return m_origin; }
    void OffsetViewportOrg(int dx, int dy);

    // ---- clips and layers ----
    void PushClipRect(const CRect& rect, int mode = RGN_AND);
    void PushClipRoundRect(const CRect& rect, CSize radius, int mode = RGN_AND);
    void PushClipEllipse(const CRect& rect, int mode = RGN_AND);
    void PushClipRegion(const CKitRegion& region, int mode = RGN_AND);
    void PopClip();
    // The smallest rectangle holding what may still be painted.
    CRect GetClipBox() const;
    // Whether any part of the rectangle may still be painted.
    bool IsRectVisible(const CRect& rect) const;
    // What is drawn until PopLayer is composed over what lies below at alpha / 255.
    void PushLayer(uint8_t alpha);
    void PopLayer();
    // Clips and layers pushed and not popped. A pop that does not match the top
    // of the stack (PopClip over a layer) is ignored.
    int GetStackDepth() const { return int(m_stack.size()); }

    // ---- fills and outlines ----
    // Sets every pixel of the target (inside the clip) to the colour, alpha included.
    void Clear(CColor color = CColor(0, 0, 0, 0));
    // Replaces the pixels of the rectangle (inside the clip) by the colour.
    void ClearRect(const CRect& rect, CColor color);
    // Draws the colour over the rectangle (source over).
    void FillSolidRect(const CRect& rect, CColor color);
    void FillRoundRect(const CRect& rect, CSize radius, CColor color);
    void FillEllipse(const CRect& rect, CColor color);
    void FillRegion(const CKitRegion& region, CColor color);
    // Top to bottom (vertical) or left to right.
    void GradientFill(const CRect& rect, bool vertical, CColor from, CColor to);
    // Outlines lie inside the rectangle: a 1-pixel pen covers its outermost pixels.
    void DrawRectangle(const CRect& rect, const CPen& pen);
    void DrawRoundRect(const CRect& rect, CSize radius, const CPen& pen);
    void DrawEllipse(const CRect& rect, const CPen& pen);
    // A line from 'from' to 'to' covering the pixels of both ends' rows/columns
    // as GDI does for 1-pixel pens: the end point itself is not drawn.
    void DrawLine(CPoint from, CPoint to, const CPen& pen);
    void DrawPolyline(const std::vector<CPoint>& points, const CPen& pen);

    // ---- bitmaps ----
    // The part src of the bitmap (the whole bitmap when src is empty) into dst,
    // at alpha / 255; expandMode = mode | filter << 16 (DrawModes.h).
    void DrawBitmapEx(const CRect& dst, const CKitBitmap* bitmap, const CRect& src, uint32_t expandMode,
                      uint8_t alpha = 255);
    // The whole bitmap at its size with its top-left at pt.
    void DrawBitmap(CPoint pt, const CKitBitmap* bitmap, uint8_t alpha = 255);
    // 9-grid: margins (left, top, right, bottom widths of src's border, in bitmap
    // pixels) are kept at their size in the corners, the edges are stretched or
    // tiled along one axis, the centre along both (expandMode as above). A
    // destination smaller than the margins shrinks the corners proportionally.
    void DrawBitmap9Patch(const CRect& dst, const CKitBitmap* bitmap, const CRect& src, const CRect& margins,
                          uint32_t expandMode, uint8_t alpha = 255);
    // Another target's pixels (src rectangle) into dst, at alpha: composing
    // layered windows and back buffers. Unscaled when the sizes agree.
    void AlphaBlend(const CRect& dst, const CRenderTarget& source, const CRect& src, uint8_t alpha = 255);
    // Keeps of each pixel (inside the clip) the share that another target covers there: its
    // alpha, with that target's top-left at `at`; where the other target does not reach, nothing
    // is kept. A picture that must follow another's shape (a mask over its owner).
    void KeepWhereCovered(const CRenderTarget& cover, CPoint at);

    // ---- text ----
    // Text is laid out on the calling thread's font map: draw a target's text
    // from one thread at a time (any thread).
    // Draws the text into rect in the selected font and text colour at alpha,
    // with DT_* flags; answers the height of the drawn text. With DT_CALCRECT
    // nothing is drawn and rect becomes the text's box: its width (the width of
    // the longest line; for DT_WORDBREAK the lines are wrapped at rect's width)
    // and height, from rect's left and top; empty text is 0 wide and one line
    // high. DT_VCENTER and DT_BOTTOM place multi-line text too. Without DT_NOPREFIX '&' marks the
    // next character as an underlined mnemonic ("&&" is a '&').
    int DrawText(const std::wstring& text, CRect& rect, uint32_t format, uint8_t alpha = 255);
    int DrawText(const std::wstring& text, const CRect& rect, uint32_t format, uint8_t alpha = 255);
    // One line at (x, y) (top-left of the line box).
    void TextOut(int x, int y, const std::wstring& text, uint8_t alpha = 255);
    // The size of one line of text (no wrapping) in the selected font; empty
    // text is 0 wide and one line high.
    CSize MeasureText(const std::wstring& text) const;
    // The height of a line of the selected font.
    int GetLineHeight() const;
    // Where each character of one line of text starts, in pixels from the
    // line's left, plus where the text ends: text.size() + 1 values (caret
    // positions and hit-testing of edit controls).
    std::vector<int> GetTextOffsets(const std::wstring& text) const;

private:
    enum class StackKind { Clip, Layer };
    struct StackEntry {
        StackKind kind;
        uint8_t alpha;  // layers: the alpha they are composed at
    };

    CRenderTarget(cairo_surface_t* surface, BitmapPtr bitmap, bool ownSurface);
    ~CRenderTarget() override;
    // Sets cairo's matrix to the viewport origin (cairo_restore brings back an older one).
    void ApplyOrigin();
    // Saves the state and narrows the clip to the path that appendPath adds.
    template <class AppendPath>
    void PushClipPath(int mode, AppendPath appendPath);
    void SetSourceColor(CColor color, uint8_t alpha = 255);
    void Stroke(const CPen& pen);
    void DrawSurface(cairo_surface_t* surface, CSize surfaceSize, const CRect& dst, const CRect& src,
                     uint32_t expandMode, uint8_t alpha);

    cairo_surface_t* m_surface;  // one reference held
    BitmapPtr m_bitmap;          // kept alive when the surface is a bitmap's
    bool m_ownSurface;           // made by Create, so Resize may replace it
    cairo_t* m_cr;
    FontPtr m_font;
    CColor m_textColor = CColor(0, 0, 0);
    CPoint m_origin;
    std::vector<StackEntry> m_stack;
};

}  // namespace SOUI
