#include "platform/kit/SSkinImgFrame.h"

#include "platform/kit/render/CRenderTarget.h"

namespace SOUI {

void SSkinImgFrame::DrawState(CRenderTarget* rt, const CRect& rect, int state, uint8_t alpha) const {
    if (!m_image)
        return;
    rt->DrawBitmap9Patch(rect, m_image.get(), StateRect(state), m_margin, ExpandMode(), alpha);
}

SSkinObjBase* SSkinImgFrame::MakeScaledCopy(int scale) const {
    auto* copy = new SSkinImgFrame();
    CopyImgListTo(copy, scale);
    auto s = [&](int v) { return ScaleLength(v, scale); };
    copy->m_margin = CRect(s(m_margin.left), s(m_margin.top), s(m_margin.right), s(m_margin.bottom));
    return copy;
}

HRESULT SSkinImgFrame::OnAttribute(const std::wstring& name, const std::wstring& value, bool loading) {
    if (name == L"margin") {
        std::optional<std::vector<int>> v = ParseIntList(value);
        if (!v || (v->size() != 2 && v->size() != 4))
            return E_FAIL;
        for (int x : *v)
            if (x < 0)
                return E_FAIL;
        m_margin =
            v->size() == 4 ? CRect((*v)[0], (*v)[1], (*v)[2], (*v)[3]) : CRect((*v)[0], (*v)[1], (*v)[0], (*v)[1]);
        return S_OK;
    }
    return SSkinImgList::OnAttribute(name, value, loading);
}

}  // namespace SOUI
