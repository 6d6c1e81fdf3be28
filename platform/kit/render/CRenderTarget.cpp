#include "platform/kit/render/CRenderTarget.h"

#include <cairo.h>

namespace SOUI {

// FIXME: drawing follows; the signatures are final.
CRenderTarget::CRenderTarget(cairo_surface_t* surface, BitmapPtr bitmap)
    : m_surface(surface), m_bitmap(std::move(bitmap)), m_cr(cairo_create(surface)) {}
CRenderTarget::~CRenderTarget() {
    cairo_destroy(m_cr);
    cairo_surface_destroy(m_surface);
}
RenderTargetPtr CRenderTarget::Create(int width, int height) {
    BitmapPtr bitmap = CKitBitmap::Create(width, height);
    if (!bitmap) return nullptr;
    return CreateForBitmap(bitmap);
}
RenderTargetPtr CRenderTarget::CreateForBitmap(const BitmapPtr& bitmap) {
    if (!bitmap) return nullptr;
    return RenderTargetPtr(new CRenderTarget(cairo_surface_reference(bitmap->GetSurface()), bitmap));
}
RenderTargetPtr CRenderTarget::CreateForSurface(cairo_surface_t* imageSurface) {
    if (!imageSurface) return nullptr;
    return RenderTargetPtr(new CRenderTarget(cairo_surface_reference(imageSurface), nullptr));
}
CSize CRenderTarget::GetSize() const {
    return {cairo_image_surface_get_width(m_surface), cairo_image_surface_get_height(m_surface)};
}
BitmapPtr CRenderTarget::Snapshot() const {
    cairo_surface_flush(m_surface);
    return CKitBitmap::CreateFromBits(cairo_image_surface_get_data(m_surface), GetSize().cx, GetSize().cy,
                                      cairo_image_surface_get_stride(m_surface));
}
bool CRenderTarget::Resize(int width, int height) { return false; }
FontPtr CRenderTarget::SelectFont(FontPtr font) {
    std::swap(font, m_font);
    return font;
}
CColor CRenderTarget::SetTextColor(CColor color) {
    std::swap(color, m_textColor);
    return color;
}
CPoint CRenderTarget::SetViewportOrg(CPoint origin) {
    std::swap(origin, m_origin);
    return origin;
}
void CRenderTarget::OffsetViewportOrg(int dx, int dy) { m_origin.Offset(dx, dy); }
void CRenderTarget::PushClipRect(const CRect& rect, int mode) {}
void CRenderTarget::PushClipRoundRect(const CRect& rect, CSize radius, int mode) {}
void CRenderTarget::PushClipEllipse(const CRect& rect, int mode) {}
void CRenderTarget::PushClipRegion(const CKitRegion& region, int mode) {}
void CRenderTarget::PopClip() {}
CRect CRenderTarget::GetClipBox() const { return CRect(CPoint(), GetSize()); }
bool CRenderTarget::IsRectVisible(const CRect& rect) const { return true; }
void CRenderTarget::PushLayer(uint8_t alpha) {}
void CRenderTarget::PopLayer() {}
void CRenderTarget::Clear(CColor color) {}
void CRenderTarget::ClearRect(const CRect& rect, CColor color) {}
void CRenderTarget::FillSolidRect(const CRect& rect, CColor color) {}
void CRenderTarget::FillRoundRect(const CRect& rect, CSize radius, CColor color) {}
void CRenderTarget::FillEllipse(const CRect& rect, CColor color) {}
void CRenderTarget::FillRegion(const CKitRegion& region, CColor color) {}
void CRenderTarget::GradientFill(const CRect& rect, bool vertical, CColor from, CColor to) {}
void CRenderTarget::DrawRectangle(const CRect& rect, const CPen& pen) {}
void CRenderTarget::DrawRoundRect(const CRect& rect, CSize radius, const CPen& pen) {}
void CRenderTarget::DrawEllipse(const CRect& rect, const CPen& pen) {}
void CRenderTarget::DrawLine(CPoint from, CPoint to, const CPen& pen) {}
void CRenderTarget::DrawPolyline(const std::vector<CPoint>& points, const CPen& pen) {}
void CRenderTarget::DrawBitmapEx(const CRect& dst, const CKitBitmap* bitmap, const CRect& src, uint32_t expandMode,
                                 uint8_t alpha) {}
void CRenderTarget::DrawBitmap(CPoint pt, const CKitBitmap* bitmap, uint8_t alpha) {}
void CRenderTarget::DrawBitmap9Patch(const CRect& dst, const CKitBitmap* bitmap, const CRect& src,
                                     const CRect& margins, uint32_t expandMode, uint8_t alpha) {}
void CRenderTarget::AlphaBlend(const CRect& dst, const CRenderTarget& source, const CRect& src, uint8_t alpha) {}
int CRenderTarget::DrawText(const std::wstring& text, CRect& rect, uint32_t format, uint8_t alpha) { return 0; }
int CRenderTarget::DrawText(const std::wstring& text, const CRect& rect, uint32_t format, uint8_t alpha) {
    CRect copy = rect;
    return DrawText(text, copy, format & ~DT_CALCRECT, alpha);
}
void CRenderTarget::TextOut(int x, int y, const std::wstring& text, uint8_t alpha) {}
CSize CRenderTarget::MeasureText(const std::wstring& text) const { return {}; }
int CRenderTarget::GetLineHeight() const { return 0; }
void CRenderTarget::Reset() {}
void CRenderTarget::ApplyOrigin() {}
void CRenderTarget::PushClipPath(int mode, const CRect& deviceBox, void (*appendPath)(cairo_t*, const void*),
                                 const void* ctx) {}

}  // namespace SOUI
