#pragma once

#include <functional>

#include "platform/win/WinMessages.h"

namespace SOUI {

inline constexpr UINT kRunScriptMsg = WM_USER + 900;

// A dialog of class Base that runs `script` from inside its own modal loop
// (posted at WM_INITDIALOG, so it runs once the loop is up).
template <typename Base>
class Scripted : public Base {
public:
    using Base::Base;
    std::function<void(Scripted&)> script;

    BOOL ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override {
        if (msg == WM_INITDIALOG)
            PostMessageW(hwnd, kRunScriptMsg, 0, 0);
        if (msg == kRunScriptMsg) {
            if (script)
                script(*this);
            return 1;
        }
        return Base::ProcessWindowMessage(hwnd, msg, wp, lp, result);
    }
};

}  // namespace SOUI
