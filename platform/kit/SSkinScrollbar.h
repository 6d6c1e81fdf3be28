#pragma once

#include "platform/kit/SSkinImgFrame.h"

namespace SOUI {

// The skin of a scroll bar: one bitmap of four state columns (normal, hover,
// pushed, disabled) and a row per part: the arrow towards the start, the
// arrow towards the end, the thumb and the rail of a vertical bar; a bitmap
// with eight rows holds the horizontal bar's parts below. Thumb and rail are
// drawn as a 9-grid with "margin". Plain Draw draws the rail.
class SSkinScrollbar : public SSkinImgFrame {
    SOUI_CLASS_NAME(SSkinScrollbar, SSkinImgFrame, L"scrollbar")

public:
    enum Part { PartArrowStart = 0, PartArrowEnd = 1, PartThumb = 2, PartRail = 3 };

    SSkinScrollbar() { m_states = 4; }
    void DrawPart(CRenderTarget* rt, const CRect& rect, Part part, int state, bool vertical, uint8_t alpha = 255) const;
    CRect PartRect(Part part, int state, bool vertical) const;

protected:
    void DrawState(CRenderTarget* rt, const CRect& rect, int state, uint8_t alpha) const override;
    SSkinObjBase* MakeScaledCopy(int scale) const override;
};

}  // namespace SOUI
