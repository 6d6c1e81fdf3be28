/*
 * Maps a scroll-bar part and state to its cell in the skin's bitmap grid, draws that cell, and
 * builds scaled copies cell by cell. PartRect and MakeScaledCopy apply one rule to the grid. It
 * has four state columns, and eight rows when the image is at least twice as tall as it is wide,
 * else four.
 */
#include "platform/kit/SSkinScrollbar.h"

#include "platform/kit/render/CRenderTarget.h"

namespace SOUI {

CRect SSkinScrollbar::PartRect(Part part, int state, bool vertical) const {
    if (!HasImage())
        return {};
    const CSize size = GetImageSize();
    // For example, a 64x256 image has 256 >= 128, so it has 8 rows of 16x32 cells; a 64x64 image
    // has 4 rows of 16x16 cells.
    const int rows = size.cy >= size.cx * 2 ? 8 : 4;
    const int cw = size.cx / 4, ch = size.cy / rows;
    // Horizontal parts move to rows 4 to 7 only in an eight-row grid; a four-row bitmap serves
    // both directions. A horizontal thumb in an eight-row grid is row 2 + 4 = 6.
    const int row = static_cast<int>(part) + ((!vertical && rows == 8) ? 4 : 0);
    return {state * cw, row * ch, (state + 1) * cw, (row + 1) * ch};
}

void SSkinScrollbar::DrawPart(CRenderTarget* rt, const CRect& rect, Part part, int state, bool vertical,
                              uint8_t alpha) const {
    const BitmapPtr& image = GetImage();
    if (!rt || !image || rect.IsRectEmpty())
        return;
    const CRect src = PartRect(part, std::clamp(state, 0, 3), vertical);
    // Combines the caller's alpha with the skin's own, rounded to nearest: 255 and 128 give (32640
    // + 127) / 255 = 128.
    const uint8_t a = static_cast<uint8_t>((unsigned{alpha} * m_alpha + 127) / 255);
    // Thumb and rail stretch between fixed margins; the arrows are stretched whole.
    if (part == PartThumb || part == PartRail)
        rt->DrawBitmap9Patch(rect, image.get(), src, m_margin, ExpandMode(), a);
    else
        rt->DrawBitmapEx(rect, image.get(), src, ExpandMode(), a);
}

void SSkinScrollbar::DrawState(CRenderTarget* rt, const CRect& rect, int state, uint8_t alpha) const {
    // Orientation comes from the rectangle: a square or taller one is drawn with the vertical
    // parts.
    DrawPart(rt, rect, PartRail, state, rect.Height() >= rect.Width(), alpha);
}

SSkinObjBase* SSkinScrollbar::MakeScaledCopy(int scale) const {
    auto* copy = new SSkinScrollbar();
    CopyImgListTo(copy, scale);
    const BitmapPtr& image = GetImage();
    if (!image)
        return copy;
    // The grid has rows as well as columns: scale cell by cell, so that no
    // part's filter reaches into its neighbour.
    auto s = [&](int v) { return ScaleLength(v, scale); };
    const int rows = image->GetHeight() >= image->GetWidth() * 2 ? 8 : 4;
    const int cw = image->GetWidth() / 4, ch = image->GetHeight() / rows;
    // Each cell is scaled on its own with ScaleLength, so the new image is a whole number of
    // cells, 4 wide and the same row count tall.
    const int ncw = s(cw), nch = s(ch);
    BitmapPtr scaled = CKitBitmap::Create(ncw * 4, nch * rows);
    if (RenderTargetPtr rt = CRenderTarget::CreateForBitmap(scaled)) {
        for (int row = 0; row < rows; ++row)
            for (int col = 0; col < 4; ++col)
                rt->DrawBitmapEx(CRect(col * ncw, row * nch, (col + 1) * ncw, (row + 1) * nch), image.get(),
                                 CRect(col * cw, row * ch, (col + 1) * cw, (row + 1) * ch),
                                 MakeExpandMode(kExpandStretch, kFilterHigh));
    }
    copy->SetImage(scaled);
    // The 9-grid margins are scaled with the image, so the fixed edges keep their share of the
    // cell.
    copy->m_margin = CRect(s(m_margin.left), s(m_margin.top), s(m_margin.right), s(m_margin.bottom));
    return copy;
}

}  // namespace SOUI
