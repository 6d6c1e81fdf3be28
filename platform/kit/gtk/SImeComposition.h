#pragma once

#include <string>

#include "platform/win/WinTypes.h"

namespace SOUI {

// Messages of the input method's pre-edit (the text being composed before
// it is committed), sent to the host's HWND on its own thread. Committed
// text arrives as WM_CHAR, one per character. WM_IME_COMPOSITION's lParam
// points to an SImeComposition that lives only during the call.
inline constexpr UINT WM_IME_STARTCOMPOSITION = 0x010D;
inline constexpr UINT WM_IME_ENDCOMPOSITION = 0x010E;
inline constexpr UINT WM_IME_COMPOSITION = 0x010F;

struct SImeComposition {
    std::wstring text;  // the pre-edit text; empty when the composition was cleared
    int cursor = 0;     // caret position in characters
};

// Mouse wheel messages carry the keys held in wParam's low word; a wheel
// with Shift held (or a horizontal wheel, sent as one) scrolls sideways.
inline constexpr WPARAM MK_LBUTTON = 0x0001;
inline constexpr WPARAM MK_RBUTTON = 0x0002;
inline constexpr WPARAM MK_SHIFT = 0x0004;
inline constexpr WPARAM MK_CONTROL = 0x0008;
inline constexpr WPARAM MK_MBUTTON = 0x0010;

}  // namespace SOUI
