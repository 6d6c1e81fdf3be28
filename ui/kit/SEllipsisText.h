#pragma once

#include <string>

#include "platform/kit/SWindow.h"

namespace SOUI {

// "ellipsistext": a one-line label that shows its text with the middle
// replaced by "..." when it is wider than the label, shortened again for
// the width it is painted at whenever that changes. Its tooltip is the one
// given to it, else the whole text. UI thread only.
class SEllipsisText : public SWindow {
    SOUI_CLASS_NAME(SEllipsisText, SWindow, L"ellipsistext")

public:
    // The text as painted last (empty before the first paint).
    const std::wstring& GetShownText() const { return m_shown; }
    std::wstring GetToolTipAt(CPoint pt) const override {
        std::wstring tip = SWindow::GetToolTipAt(pt);
        return tip.empty() ? GetWindowText() : tip;
    }

protected:
    void OnPaint(CRenderTarget* rt) override;

private:
    std::wstring m_shown;
};

}  // namespace SOUI
