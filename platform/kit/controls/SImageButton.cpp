/*
 * Sizes an image button from its skin. When the layout leaves width or height unset or special,
 * that dimension grows to at least the skin frame's size, but never shrinks below the base size.
 */
#include "platform/kit/controls/SImageButton.h"

#include <algorithm>

namespace SOUI {

CSize SImageButton::GetDesiredSize(int wid, int hei) {
    CSize size = SWindow::GetDesiredSize(wid, hei);
    if (SSkinObjBase* skin = GetSkin()) {
        const SLayoutParam& lp = GetLayoutParam();
        const CSize skinSize = skin->GetSkinSize();
        if (!lp.widthSet || lp.width.IsSpecial())
            size.cx = std::max(size.cx, skinSize.cx);
        if (!lp.heightSet || lp.height.IsSpecial())
            size.cy = std::max(size.cy, skinSize.cy);
    }
    return size;
}

}  // namespace SOUI
