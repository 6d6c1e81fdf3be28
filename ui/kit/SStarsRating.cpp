#include "ui/kit/SStarsRating.h"

#include <optional>

#include "platform/kit/SAttrParse.h"
#include "platform/kit/controls/ControlAttr.h"
#include "platform/kit/controls/ControlPaint.h"
#include "platform/win/WinMessages.h"
#include "ui/kit/IntAttr.h"

namespace SOUI {

HRESULT SStarsRating::OnAttribute(const std::wstring& name, const std::wstring& value, bool loading) {
    auto intAttr = [&](int& target) { return ParseIntAttr(value, target, S_OK); };
    if (name == L"starfore")
        return ParseSkinAttr(value, m_foreSkin);
    if (name == L"starchoose")
        return ParseSkinAttr(value, m_chooseSkin);
    if (name == L"stargap")
        return intAttr(m_gap);
    if (name == L"starnums")
        return intAttr(m_count);
    if (name == L"starchoosenums")
        return intAttr(m_chosen);
    return SWindow::OnAttribute(name, value, loading);
}

CSize SStarsRating::GetDesiredSize(int wid, int hei) {
    SkinPtr fore = FindNamedSkin(m_foreSkin, GetScale());
    if (!fore)
        return SWindow::GetDesiredSize(wid, hei);
    const CSize star = fore->GetSkinSize();
    const CRect margin = GetStylePadding();
    return CSize((m_count - 1) * m_gap + m_count * star.cx + margin.left + margin.right,
                 star.cy + margin.top + margin.bottom);
}

BOOL SStarsRating::ProcessSwndMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (msg == WM_MOUSEMOVE) {
        if (SkinPtr fore = FindNamedSkin(m_foreSkin, GetScale())) {
            const int x = PointParamX(lParam);
            const int left = GetClientRect().left;
            const int w = fore->GetSkinSize().cx;
            // Star i ends at left + i * w + (i - 1) * gap: the gap after a
            // star already belongs to the next one.
            for (int i = 1; i <= m_count; ++i) {
                if (x < left + i * w + (i - 1) * m_gap) {
                    if (m_chosen != i) {
                        m_chosen = i;
                        Invalidate();
                    }
                    break;
                }
            }
        }
    }
    return SWindow::ProcessSwndMessage(msg, wParam, lParam, result);
}

void SStarsRating::OnPaint(CRenderTarget* rt) {
    const CRect client = GetClientRect();
    auto drawRow = [&](const std::wstring& skinName, int stars) {
        SkinPtr skin = FindNamedSkin(skinName, GetScale());
        if (!skin)
            return;
        const CSize size = skin->GetSkinSize();
        for (int i = 0; i < stars; ++i) {
            const int left = client.left + i * m_gap + i * size.cx;
            skin->Draw(rt, CRect(left, client.top, left + size.cx, client.top + size.cy), 0);
        }
    };
    drawRow(m_foreSkin, m_count);
    drawRow(m_chooseSkin, m_chosen);
    SWindow::OnPaint(rt);
}

}  // namespace SOUI
