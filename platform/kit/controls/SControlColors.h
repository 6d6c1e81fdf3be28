#pragma once

#include "platform/kit/render/CColor.h"

// The colours the standard controls draw with when a layout gives them no
// skin: a light, flat desktop look with one accent colour.
namespace SOUI::ControlColors {

inline constexpr CColor kAccent(0x2F, 0x6F, 0xED);
inline constexpr CColor kAccentHover(0x4A, 0x84, 0xF5);
inline constexpr CColor kAccentPushed(0x22, 0x58, 0xC8);
inline constexpr CColor kFace(0xFF, 0xFF, 0xFF);
inline constexpr CColor kFaceHover(0xF3, 0xF5, 0xF8);
inline constexpr CColor kFacePushed(0xE6, 0xEA, 0xF0);
inline constexpr CColor kFaceDisabled(0xF2, 0xF3, 0xF5);
inline constexpr CColor kBorder(0xCF, 0xD4, 0xDC);
inline constexpr CColor kBorderHover(0xA9, 0xB2, 0xC0);
inline constexpr CColor kRail(0xE3, 0xE7, 0xED);
inline constexpr CColor kText(0x1F, 0x23, 0x28);
inline constexpr CColor kTextDisabled(0xA0, 0xA6, 0xAF);
inline constexpr CColor kLink(0x1A, 0x5F, 0xD6);
inline constexpr CColor kSelection(0xD6, 0xE4, 0xFD);
inline constexpr CColor kThumb(0xB8, 0xC0, 0xCC);
inline constexpr CColor kThumbHover(0x98, 0xA2, 0xB1);

}  // namespace SOUI::ControlColors
