/*
 * Gives an edit object's image size scaled by a percentage, or zero without an image.
 */
#include "platform/kit/controls/SEditObject.h"

namespace SOUI {

CSize SEditObject::GetSize(int scale) const {
    if (!m_image)
        return {0, 0};
    // At 150, a 32 x 25 image becomes 48 x 37, since integer division truncates.
    return {m_image->GetWidth() * scale / 100, m_image->GetHeight() * scale / 100};
}

}  // namespace SOUI
