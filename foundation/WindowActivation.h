#pragma once

#include <functional>

#include "platform/win/WinTypes.h"

// Bringing a window to the front is the window kit's business: it installs the
// function that does it (restore, show, raise, focus). Until then nothing is
// raised. Thread-safe.
void SetBringToFrontFunction(std::function<void(HWND)> function);

// Raises hwnd when it is a window; always 1.
int BringToFrontIfWindow(HWND hwnd);
