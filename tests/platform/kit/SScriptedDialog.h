#pragma once

#include <functional>

#include "platform/kit/SHostDialog.h"
#include "platform/win/WinMessages.h"

namespace SOUI {

// Messages of the scripted dialog: the script's start, and a worker's question.
inline constexpr UINT kRunScript = WM_USER + 100;
inline constexpr UINT kWorkerAsk = WM_USER + 101;

// A dialog that runs a script from inside its own modal loop (posted at
// WM_INITDIALOG, so it runs once the loop is up) and answers kWorkerAsk sends.
class SScriptedDialog : public SHostDialog {
public:
    using SHostDialog::SHostDialog;
    std::function<void(SScriptedDialog&)> script;
    std::function<LRESULT(WPARAM)> onWorkerAsk;

    BOOL ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override {
        if (msg == WM_INITDIALOG)
            PostMessageW(hwnd, kRunScript, 0, 0);
        if (msg == kRunScript) {
            if (script)
                script(*this);
            return 1;
        }
        if (msg == kWorkerAsk && onWorkerAsk) {
            result = onWorkerAsk(wp);
            return 1;
        }
        return SHostDialog::ProcessWindowMessage(hwnd, msg, wp, lp, result);
    }
};

}  // namespace SOUI
