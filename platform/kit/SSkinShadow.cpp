#include "platform/kit/SSkinShadow.h"

#include "platform/kit/SSkinColorRect.h"
#include "platform/kit/controls/ControlAttr.h"
#include "platform/kit/render/CRenderTarget.h"

namespace SOUI {

namespace {

// Strokes the rounded ring in eight pieces, each clipped to its own part of the ring's band
// (four corner squares of side `band` and the four edge strips between them; the inside is
// never reached by a stroke of one pixel): the pixels are those of one stroke, but each piece
// composites only its own small part instead of the ring's whole rectangle (for a window's
// shadow, the whole window).
void StrokeRingInPieces(CRenderTarget* rt, const CRect& ring, int radius, const CPen& pen) {
    const int band = radius + 2;  // the corner's arc and its anti-aliased edge
    if (ring.Width() < 2 * band + 1 || ring.Height() < 2 * band + 1) {
        rt->DrawRoundRect(ring, CSize(radius, radius), pen);
        return;
    }
    const int l = ring.left, t = ring.top, r = ring.right, b = ring.bottom;
    const CRect pieces[] = {
        CRect(l, t, l + band, t + band),        CRect(r - band, t, r, t + band),
        CRect(l, b - band, l + band, b),        CRect(r - band, b - band, r, b),
        CRect(l + band, t, r - band, t + band), CRect(l + band, b - band, r - band, b),
        CRect(l, t + band, l + band, b - band), CRect(r - band, t + band, r, b - band),
    };
    for (const CRect& piece : pieces) {
        rt->PushClipRect(piece);
        rt->DrawRoundRect(ring, CSize(radius, radius), pen);
        rt->PopClip();
    }
}

}  // namespace

uint8_t SSkinShadow::RingAlpha(uint8_t alpha, int ring, int size) {
    if (size <= 0 || ring < 1 || ring > size)
        return 0;
    const int step = size + 1 - ring;
    return static_cast<uint8_t>(alpha * step * step / (size * size));
}

CRect SSkinShadow::GetBoxRect(const CRect& rect) const {
    CRect box = rect;
    box.DeflateRect(m_size, m_size);
    return box;
}

void SSkinShadow::DrawState(CRenderTarget* rt, const CRect& rect, int state, uint8_t alpha) const {
    // Rings from the outside in, each more opaque, the last one next to the box.
    for (int i = 0; i < m_size; ++i) {
        CRect ring = rect;
        ring.DeflateRect(i, i);
        if (ring.IsRectEmpty())
            break;
        const uint8_t a = RingAlpha(m_color.Alpha(), m_size - i, m_size);
        const int r = m_radius + (m_size - i);
        StrokeRingInPieces(rt, ring, r, CPen{m_color.WithAlpha(a).ScaleAlpha(alpha), 1, PenStyle::Solid});
    }
    if (!m_background.IsNone())
        rt->FillRoundRect(GetBoxRect(rect), CSize(m_radius, m_radius), m_background.ScaleAlpha(alpha));
}

SSkinObjBase* SSkinShadow::MakeScaledCopy(int scale) const {
    auto* copy = new SSkinShadow();
    CopyBaseTo(copy, scale);
    auto s = [&](int v) { return ScaleLength(v, scale); };
    copy->m_color = m_color;
    copy->m_background = m_background;
    copy->m_size = s(m_size);
    copy->m_radius = s(m_radius);
    return copy;
}

const SAttrTable<SSkinShadow>& SSkinShadow::GetAttributeTable() {
    using S = SSkinShadow;
    using V = const std::wstring&;
    static const SAttrTable<SSkinShadow> table{
        {L"color", [](S& s, V v, bool) { return ParseColorAttr(v, s.m_color); }},
        {L"colorbkgnd", [](S& s, V v, bool) { return ParseColorAttr(v, s.m_background); }},
        {L"size", [](S& s, V v, bool) { return ParseIntInRange(v, 0, 200, s.m_size); }},
        {L"radius", [](S& s, V v, bool) { return ParseIntInRange(v, 0, 200, s.m_radius); }},
    };
    return table;
}

HRESULT SSkinShadow::OnAttribute(const std::wstring& name, const std::wstring& value, bool loading) {
    HRESULT hr = E_FAIL;
    return GetAttributeTable().Apply(*this, name, value, loading, hr) ? hr
                                                                      : SSkinObjBase::OnAttribute(name, value, loading);
}

}  // namespace SOUI
