#pragma once

#include <cstdint>

// Format flags of CRenderTarget::DrawText, with the values the window kit's
// callers pass (the Win32 text-format numbers, so layouts and styles that store
// them as integers keep working).
namespace SOUI {

inline constexpr uint32_t DT_TOP = 0x00000000;
inline constexpr uint32_t DT_LEFT = 0x00000000;
inline constexpr uint32_t DT_CENTER = 0x00000001;
inline constexpr uint32_t DT_RIGHT = 0x00000002;
inline constexpr uint32_t DT_VCENTER = 0x00000004;
inline constexpr uint32_t DT_BOTTOM = 0x00000008;
inline constexpr uint32_t DT_WORDBREAK = 0x00000010;
inline constexpr uint32_t DT_SINGLELINE = 0x00000020;
inline constexpr uint32_t DT_EXPANDTABS = 0x00000040;
inline constexpr uint32_t DT_NOCLIP = 0x00000100;
inline constexpr uint32_t DT_CALCRECT = 0x00000400;
inline constexpr uint32_t DT_NOPREFIX = 0x00000800;
inline constexpr uint32_t DT_PATH_ELLIPSIS = 0x00004000;
inline constexpr uint32_t DT_END_ELLIPSIS = 0x00008000;
inline constexpr uint32_t DT_MODIFYSTRING = 0x00010000;
inline constexpr uint32_t DT_WORD_ELLIPSIS = 0x00040000;
inline constexpr uint32_t DT_HIDEPREFIX = 0x00100000;

}  // namespace SOUI
