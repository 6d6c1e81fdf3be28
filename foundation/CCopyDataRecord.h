#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/win/WinTypes.h"

// The record handed by WM_COPYDATA between windows of this process: what the
// receiver is to do (code), a fixed text, and a pointer to a text the sender
// keeps valid during the send. Codes and texts belong to sender and receiver.
// Never crosses a process boundary, so its layout is the compiler's.
struct CCopyDataRecord {
    static constexpr size_t kTextLength = 260;

    int32_t code = -1;
    wchar_t text[kTextLength] = {};
    const wchar_t* pointer = nullptr;
};

// SendCopyDataEx with the record and its size.
bool SendCopyData(const CCopyDataRecord& record, HWND hwnd, WPARAM wParam);

// Sends WM_COPYDATA with {dwData 0, cbData size, lpData data} to hwnd and
// waits for the receiver. False for a null window, an undelivered send or a
// receiver that returned 0.
bool SendCopyDataEx(const void* data, uint32_t size, HWND hwnd, WPARAM wParam);
