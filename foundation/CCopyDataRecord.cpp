/*
 * Sends an in-process CCopyDataRecord, or any block of bytes, to a window as WM_COPYDATA and
 * reports whether the receiver accepted it.
 */
#include "foundation/CCopyDataRecord.h"

#include "platform/win/WinMessages.h"

bool SendCopyData(const CCopyDataRecord& record, HWND hwnd, WPARAM wParam) {
    return SendCopyDataEx(&record, sizeof(record), hwnd, wParam);
}

bool SendCopyDataEx(const void* data, uint32_t size, HWND hwnd, WPARAM wParam) {
    if (hwnd == nullptr)
        return false;
    COPYDATASTRUCT copy;
    copy.dwData = 0;
    copy.cbData = size;
    copy.lpData = const_cast<void*>(data);
    LRESULT result = 0;
    // Success needs both a delivered send and a nonzero result from the receiver's handler; result
    // starts at 0, so a send that never ran counts as failure.
    return TrySendMessageW(hwnd, WM_COPYDATA, wParam, reinterpret_cast<LPARAM>(&copy), &result) && result != 0;
}
