/*
 * Recomputes the middle-ellipsized text on every paint from the current client width and draws it;
 * a label of zero width stores and draws nothing.
 */
#include "ui/kit/SEllipsisText.h"

#include "foundation/WindowTextUtils.h"
#include "ui/kit/CWindowTextMeasurer.h"

namespace SOUI {

void SEllipsisText::OnPaint(CRenderTarget* rt) {
    const CRect client = GetClientRect();
    CWindowTextMeasurer measurer(this);
    m_shown = client.Width() > 0 ? EllipsizeTextMiddle(GetWindowText(), &measurer, client.Width()) : std::wstring();
    if (!m_shown.empty())
        DrawWindowText(rt, m_shown, client);
}

}  // namespace SOUI
