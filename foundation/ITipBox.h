#pragma once

#include <string>

#include "platform/win/WinTypes.h"

// The program's tip and question box as seen from below the window kit: a
// title, up to two content lines, an optional icon skin and up to two buttons,
// run modally over an owner window. The window kit implements it; tests use a
// recording fake that answers as a user would.
//
// Called on the UI thread only (a modal box runs a nested message loop there).
class ITipBox {
public:
    // What ShowTip returns: the button or the caption control that ended the box.
    static constexpr int kOk = 1;
    static constexpr int kCancel = 2;
    static constexpr int kClose = 8;

    virtual ~ITipBox() = default;

    // Shows the box modally with the given owner and returns kOk, kCancel or
    // kClose. An empty button text hides that button; an empty icon skin shows
    // no icon; an empty line is left out.
    virtual int ShowTip(HWND owner, const std::wstring& title, const std::wstring& firstLine,
                        const std::wstring& secondLine, const std::wstring& iconSkin, const std::wstring& okText,
                        const std::wstring& cancelText) = 0;
};
