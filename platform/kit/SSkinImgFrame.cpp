/*
 * Draws an image-list skin as a nine-grid. DrawState passes the state's frame, the margins and the
 * list's expand mode to the render target. A scaled copy gets its bitmap through the image-list
 * copy and its margins through ScaleLength.
 */
#include "platform/kit/SSkinImgFrame.h"

#include "platform/kit/controls/ControlAttr.h"
#include "platform/kit/render/CRenderTarget.h"

namespace SOUI {

void SSkinImgFrame::DrawState(CRenderTarget* rt, const CRect& rect, int state, uint8_t alpha) const {
    const BitmapPtr& image = GetImage();
    // GetImage decodes a pending PNG here. Null means no image or a failed decode, and then
    // nothing is drawn.
    if (!image)
        return;
    rt->DrawBitmap9Patch(rect, image.get(), StateRect(state), m_margin, ExpandMode(), alpha);
}

SSkinObjBase* SSkinImgFrame::MakeScaledCopy(int scale) const {
    auto* copy = new SSkinImgFrame();
    CopyImgListTo(copy, scale);
    auto s = [&](int v) { return ScaleLength(v, scale); };
    copy->m_margin = CRect(s(m_margin.left), s(m_margin.top), s(m_margin.right), s(m_margin.bottom));
    return copy;
}

const SAttrTable<SSkinImgFrame>& SSkinImgFrame::GetAttributeTable() {
    static const SAttrTable<SSkinImgFrame> table{
        {L"margin",
         [](SSkinImgFrame& s, const std::wstring& v, bool) {
             std::optional<std::vector<int>> n = ParseIntList(v);
             // Two values mean left and right equal the first and top and bottom equal the second,
             // so "4,2" gives 4,2,4,2.
             if (!n || (n->size() != 2 && n->size() != 4))
                 return E_FAIL;
             // A single negative value rejects the whole attribute, and the margin is left
             // unchanged.
             for (int x : *n)
                 if (x < 0)
                     return E_FAIL;
             s.m_margin =
                 n->size() == 4 ? CRect((*n)[0], (*n)[1], (*n)[2], (*n)[3]) : CRect((*n)[0], (*n)[1], (*n)[0], (*n)[1]);
             return S_OK;
         }},
    };
    return table;
}

HRESULT SSkinImgFrame::OnAttribute(const std::wstring& name, const std::wstring& value, bool loading) {
    HRESULT hr = E_FAIL;
    return GetAttributeTable().Apply(*this, name, value, loading, hr) ? hr
                                                                      : SSkinImgList::OnAttribute(name, value, loading);
}

}  // namespace SOUI
