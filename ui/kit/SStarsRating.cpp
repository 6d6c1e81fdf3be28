/*
 * A rating row: every position draws the "starfore" skin, then the first m_chosen positions draw
 * the "starchoose" skin over it. The fore skin's size drives the desired size and the pointer hit
 * test; each row's positions use its own skin's width. Mouse moves change m_chosen and repaint;
 * every message still goes on to the base window.
 */
#include "ui/kit/SStarsRating.h"

#include <optional>

#include "platform/kit/SAttrParse.h"
#include "platform/kit/controls/ControlAttr.h"
#include "platform/kit/controls/ControlPaint.h"
#include "platform/win/WinMessages.h"

namespace SOUI {

const SAttrTable<SStarsRating>& SStarsRating::GetAttributeTable() {
    using S = SStarsRating;
    using V = const std::wstring&;
    // Values are stored as parsed; counts and gap are not clamped.
    static const SAttrTable<SStarsRating> table{
        {L"starfore", [](S& s, V v, bool) { return ParseSkinAttr(v, s.m_foreSkin); }},
        {L"starchoose", [](S& s, V v, bool) { return ParseSkinAttr(v, s.m_chooseSkin); }},
        {L"stargap", [](S& s, V v, bool) { return ParseIntAttr(v, s.m_gap); }},
        {L"starnums", [](S& s, V v, bool) { return ParseIntAttr(v, s.m_count); }},
        {L"starchoosenums", [](S& s, V v, bool) { return ParseIntAttr(v, s.m_chosen); }},
    };
    return table;
}

HRESULT SStarsRating::OnAttribute(const std::wstring& name, const std::wstring& value, bool loading) {
    HRESULT hr = E_FAIL;
    return GetAttributeTable().Apply(*this, name, value, loading, hr) ? hr : SWindow::OnAttribute(name, value, loading);
}

CSize SStarsRating::GetDesiredSize(int wid, int hei) {
    // The skin is looked up at the current scale on every call, so a scale change resizes the
    // control.
    SkinPtr fore = FindNamedSkin(m_foreSkin, GetScale());
    if (!fore)
        return SWindow::GetDesiredSize(wid, hei);
    const CSize star = fore->GetSkinSize();
    const CRect margin = GetStylePadding();
    // Five stars 20 px wide with a 4 px gap: 4 × 4 + 5 × 20 = 116 px plus left and right padding.
    return CSize((m_count - 1) * m_gap + m_count * star.cx + margin.left + margin.right,
                 star.cy + margin.top + margin.bottom);
}

BOOL SStarsRating::ProcessSwndMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (msg == WM_MOUSEMOVE) {
        if (SkinPtr fore = FindNamedSkin(m_foreSkin, GetScale())) {
            const int x = PointParamX(lParam);
            // The pointer's x is compared with the client rectangle's left edge; padding is not
            // subtracted.
            const int left = GetClientRect().left;
            const int w = fore->GetSkinSize().cx;
            // Star i ends at left + i * w + (i - 1) * gap: the gap after a
            // star already belongs to the next one.
            for (int i = 1; i <= m_count; ++i) {
                // With w = 20, gap = 4 and left = 0, x = 30 lies in the first gap and falls under
                // star 2 (ends at 44). A pointer past the last star leaves m_chosen unchanged.
                if (x < left + i * w + (i - 1) * m_gap) {
                    // Repainting only on a change avoids a redraw on every move within one star.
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
            // Star i starts after i stars and i gaps, from the client's left edge, without
            // padding.
            const int left = client.left + i * m_gap + i * size.cx;
            skin->Draw(rt, CRect(left, client.top, left + size.cx, client.top + size.cy), 0);
        }
    };
    // Fore first, so the chosen skin is drawn on top of it.
    drawRow(m_foreSkin, m_count);
    drawRow(m_chooseSkin, m_chosen);
    SWindow::OnPaint(rt);
}

}  // namespace SOUI
