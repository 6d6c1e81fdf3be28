/*
 * Measures text with a DT_CALCRECT pass on a 1 x 1 render target. Each thread gets its own target,
 * created on first use. The window's font is selected for the call and the previous font is
 * restored afterwards.
 */
#include "ui/kit/CWindowTextMeasurer.h"

#include "platform/kit/SWindow.h"
#include "platform/kit/render/CRenderTarget.h"
#include "platform/kit/render/TextFormat.h"

namespace SOUI {
namespace {

constexpr int kMeasureBox = 10000;

CRenderTarget* MeasuringTarget() {
    thread_local RenderTargetPtr target = CRenderTarget::Create(1, 1);
    return target.get();
}

}  // namespace

bool CWindowTextMeasurer::Measure(const std::wstring& text, TextSize& size) {
    CRenderTarget* rt = MeasuringTarget();
    if (!m_window || !rt)
        return false;
    const FontPtr old = rt->SelectFont(m_window->GetFont());
    CRect box(0, 0, kMeasureBox, kMeasureBox);
    // The alignment and end-ellipsis bits are cleared; the rest of the window's text format still
    // applies.
    const uint32_t flags =
        m_window->GetTextAlign() & ~(DT_CENTER | DT_RIGHT | DT_VCENTER | DT_BOTTOM | DT_END_ELLIPSIS);
    rt->DrawText(text, box, flags | DT_CALCRECT);
    rt->SelectFont(old);
    size.width = box.Width();
    size.height = box.Height();
    return true;
}

int CWindowTextMeasurer::GetAvailableWidth() {
    if (!m_window)
        return 0;
    const CRect client = m_window->GetClientRect();
    const CRect pad = m_window->GetStylePadding();
    // Negative when the padding is wider than the client area.
    return client.Width() - pad.left - pad.right;
}

}  // namespace SOUI
