#pragma once

#include <cstdint>

// The handful of Win32-style names the window and message layer hands out.
// Widths follow a 64-bit build: WPARAM and LPARAM hold a pointer.

using BOOL = int;
using UINT = uint32_t;
using DWORD = uint32_t;
using UINT_PTR = uintptr_t;
using ULONG_PTR = uintptr_t;
using DWORD_PTR = uintptr_t;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;

// A window handle. It is a number, never a pointer to anything: a handle
// stays safe to pass around after its window is gone, and handles are not
// reused, so a stale one simply stops being a window.
struct HWND__;
using HWND = HWND__*;

// No TRUE/FALSE here: toolkits define them as macros. Use 1 and 0.

inline constexpr UINT WM_NULL = 0x0000;
inline constexpr UINT WM_CREATE = 0x0001;
inline constexpr UINT WM_DESTROY = 0x0002;
inline constexpr UINT WM_CLOSE = 0x0010;
inline constexpr UINT WM_QUIT = 0x0012;
inline constexpr UINT WM_COPYDATA = 0x004A;
inline constexpr UINT WM_INITDIALOG = 0x0110;
inline constexpr UINT WM_COMMAND = 0x0111;
inline constexpr UINT WM_TIMER = 0x0113;
inline constexpr UINT WM_USER = 0x0400;

// One posted message as a loop takes it from the queue.
struct MSG {
    HWND hwnd = nullptr;
    UINT message = WM_NULL;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

// The record of WM_COPYDATA; the data stays the sender's.
struct COPYDATASTRUCT {
    ULONG_PTR dwData = 0;
    DWORD cbData = 0;
    void* lpData = nullptr;
};
