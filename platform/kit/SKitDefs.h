#pragma once

#include <cstdint>

#include "platform/win/WinTypes.h"

// Result codes, message numbers and flags that the window kit and the windows
// built on it share. Message numbers above WM_USER are the kit's own.
namespace SOUI {

using HRESULT = int32_t;
inline constexpr HRESULT S_OK = 0;                                    // attribute handled, the window must refresh
inline constexpr HRESULT S_FALSE = 1;                                 // attribute handled, nothing to refresh
inline constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);  // attribute rejected

// Kit messages sent to windows of the tree.
inline constexpr UINT UM_SETSCALE = 2024;       // wParam: new scale in percent
inline constexpr UINT UM_SETLANGUAGE = 2025;    // the translator changed
inline constexpr UINT UM_SETCOLORIZE = 2026;    // wParam: colourise value (0xAARRGGBB)
inline constexpr UINT UM_CONTROL_TIMER = 6456;  // wParam: the control's timer id
// To a host's HWND: come to the front (restore, show, raise, take the
// keyboard). The number is the one the single-instance guard posts to the
// running program's main window by default, so that window answers a second
// start by showing itself.
inline constexpr UINT UM_BRINGTOFRONT = 0x8000 + 0x51;

// Input and window messages the kit handles (the Win32 numbers).
inline constexpr UINT WM_SIZE = 0x0005;
inline constexpr UINT WM_SETFOCUS = 0x0007;
inline constexpr UINT WM_KILLFOCUS = 0x0008;
inline constexpr UINT WM_PAINT = 0x000F;
inline constexpr UINT WM_SHOWWINDOW = 0x0018;
inline constexpr UINT WM_SETCURSOR = 0x0020;
inline constexpr UINT WM_DISPLAYCHANGE = 0x007E;
inline constexpr UINT WM_KEYDOWN = 0x0100;
inline constexpr UINT WM_KEYUP = 0x0101;
inline constexpr UINT WM_CHAR = 0x0102;
inline constexpr UINT WM_SYSKEYDOWN = 0x0104;
inline constexpr UINT WM_MOUSEMOVE = 0x0200;
inline constexpr UINT WM_LBUTTONDOWN = 0x0201;
inline constexpr UINT WM_LBUTTONUP = 0x0202;
inline constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
inline constexpr UINT WM_RBUTTONDOWN = 0x0204;
inline constexpr UINT WM_RBUTTONUP = 0x0205;
inline constexpr UINT WM_MBUTTONDOWN = 0x0207;
inline constexpr UINT WM_MBUTTONUP = 0x0208;
inline constexpr UINT WM_MOUSEWHEEL = 0x020A;
// To each window above a pressed one, nearest first, before the press itself
// (wParam: the press's message, lParam: its point, as the press has them).
inline constexpr UINT WM_PARENTNOTIFY = 0x0210;
inline constexpr UINT WM_MOUSEHOVER = 0x02A1;
inline constexpr UINT WM_MOUSELEAVE = 0x02A3;
inline constexpr UINT WM_DPICHANGED = 0x02E0;
inline constexpr UINT WM_DROPFILES = 0x0233;
// The kit's back ends send a horizontal wheel as WM_MOUSEWHEEL with MK_SHIFT.
inline constexpr UINT WM_MOUSEHWHEEL = 0x020E;
// The window manager's close button; the host decides.
using ::WM_CLOSE;
// Minimise, maximise or restore a host (wParam SC_*). Once the window manager
// changed the state, both back ends send the host WM_SIZE with the new state
// in wParam (SIZE_*) and the client size in lParam (MakePointParam).
inline constexpr UINT WM_SYSCOMMAND = 0x0112;
inline constexpr WPARAM SC_MINIMIZE = 0xF020;
inline constexpr WPARAM SC_MAXIMIZE = 0xF030;
inline constexpr WPARAM SC_RESTORE = 0xF120;
inline constexpr WPARAM SIZE_RESTORED = 0;
inline constexpr WPARAM SIZE_MINIMIZED = 1;
inline constexpr WPARAM SIZE_MAXIMIZED = 2;

// The input method's pre-edit (the text being composed before it is
// committed), sent to the host's HWND on its own thread by both back ends:
// WM_IME_STARTCOMPOSITION, then one WM_IME_COMPOSITION per change (lParam
// points to an SImeComposition, see SImeComposition.h, that lives only
// during the call; an empty text clears the composition), then
// WM_IME_ENDCOMPOSITION. Committed text arrives as WM_CHAR, one per
// character; WM_IME_CHAR is never sent by the kit and is kept for the
// windows that accept it as WM_CHAR.
inline constexpr UINT WM_IME_STARTCOMPOSITION = 0x010D;
inline constexpr UINT WM_IME_ENDCOMPOSITION = 0x010E;
inline constexpr UINT WM_IME_COMPOSITION = 0x010F;
inline constexpr UINT WM_IME_CHAR = 0x0286;

// Mouse messages carry the buttons and keys held in wParam's low word; a
// wheel with Shift held (or a horizontal wheel, sent as one) scrolls sideways.
inline constexpr WPARAM MK_LBUTTON = 0x0001;
inline constexpr WPARAM MK_RBUTTON = 0x0002;
inline constexpr WPARAM MK_SHIFT = 0x0004;
inline constexpr WPARAM MK_CONTROL = 0x0008;
inline constexpr WPARAM MK_MBUTTON = 0x0010;

// Mouse messages carry the point in lParam: x in the low 16 bits, y in the high 16 bits (signed).
inline constexpr LPARAM MakePointParam(int x, int y) {
    return static_cast<LPARAM>((static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16) | static_cast<uint16_t>(x));
}
inline constexpr int PointParamX(LPARAM lp) { return static_cast<int16_t>(lp & 0xFFFF); }
inline constexpr int PointParamY(LPARAM lp) { return static_cast<int16_t>((lp >> 16) & 0xFFFF); }
inline constexpr WPARAM MakeWParam(uint32_t low, uint32_t high) {
    return static_cast<WPARAM>((high & 0xFFFF) << 16 | (low & 0xFFFF));
}

// Commands that end a dialog when nothing else handles them.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDCLOSE = 8;

// Key codes the kit's accelerators and controls use.
inline constexpr UINT VK_BACK = 0x08;
inline constexpr UINT VK_TAB = 0x09;
inline constexpr UINT VK_RETURN = 0x0D;
inline constexpr UINT VK_SHIFT = 0x10;
inline constexpr UINT VK_CONTROL = 0x11;
inline constexpr UINT VK_MENU = 0x12;
inline constexpr UINT VK_ESCAPE = 0x1B;
inline constexpr UINT VK_SPACE = 0x20;
inline constexpr UINT VK_PRIOR = 0x21;  // Page Up
inline constexpr UINT VK_NEXT = 0x22;   // Page Down
inline constexpr UINT VK_END = 0x23;
inline constexpr UINT VK_HOME = 0x24;
inline constexpr UINT VK_LEFT = 0x25;
inline constexpr UINT VK_UP = 0x26;
inline constexpr UINT VK_RIGHT = 0x27;
inline constexpr UINT VK_DOWN = 0x28;
inline constexpr UINT VK_DELETE = 0x2E;
inline constexpr UINT VK_F1 = 0x70;

// Window state bits.
inline constexpr DWORD WndState_Normal = 0;
inline constexpr DWORD WndState_Hover = 1u << 0;
inline constexpr DWORD WndState_PushDown = 1u << 1;
inline constexpr DWORD WndState_Check = 1u << 2;
inline constexpr DWORD WndState_Invisible = 1u << 3;
inline constexpr DWORD WndState_Disable = 1u << 4;

}  // namespace SOUI

namespace SOUI {

// Key messages of the kit carry the modifiers held in bits 24 to 26 of
// lParam: 1 Ctrl, 2 Shift, 4 Alt.
inline constexpr UINT kModCtrl = 1;
inline constexpr UINT kModShift = 2;
inline constexpr UINT kModAlt = 4;
inline constexpr LPARAM MakeKeyParam(UINT modifiers) { return static_cast<LPARAM>((modifiers & 7u) << 24); }
inline constexpr UINT KeyModifiersOf(LPARAM lParam) { return static_cast<UINT>((lParam >> 24) & 7); }

}  // namespace SOUI
