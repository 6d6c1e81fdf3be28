#pragma once

#include <string>

#include "platform/win/WinTypes.h"

// A tip box that stays open while work runs elsewhere: built with a title and button texts,
// filled line by line, run modally. The engine closes it by sending WM_COMMAND with the id
// kOkCommand to its window, which ends it with 1. Owned by the engine; UI thread only.
class IWaitBox {
public:
    static constexpr int kOkCommand = 1;

    virtual ~IWaitBox() = default;

    // Appends one content line; returns the box, so that calls chain.
    virtual IWaitBox& AddLine(const std::wstring& text) = 0;
    virtual HWND GetHwnd() const = 0;
    // 1 for the OK button (or the OK command), 2 for cancel, 8 for the close button.
    virtual int DoModal(HWND owner) = 0;
};
