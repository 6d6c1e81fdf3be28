/*
 * Routes message boxes through one process-wide presenter slot, falling back to a line on standard
 * error that answers as a dismissed box would.
 */
#include "platform/kit/SMessageBox.h"

#include <cstdio>
#include <utility>

#include "platform/win/UnicodeCodec.h"

namespace {

MessageBoxPresenter& Presenter() {
    static MessageBoxPresenter presenter;
    return presenter;
}

}  // namespace

int MessageBoxW(HWND owner, const std::wstring& text, const std::wstring& caption, UINT type) {
    // A copy: the presenter may install another one while its box runs.
    const MessageBoxPresenter presenter = Presenter();
    if (!presenter)
        return MessageBoxToStderr(text, caption, type);
    return presenter(owner, text, caption, type);
}

MessageBoxPresenter SetMessageBoxPresenter(MessageBoxPresenter presenter) {
    // Returns the presenter it replaces, empty when none was installed.
    return std::exchange(Presenter(), std::move(presenter));
}

int MessageBoxToStderr(const std::wstring& text, const std::wstring& caption, UINT type) {
    const std::string line = platform::WideToUtf8(caption) + ": " + platform::WideToUtf8(text) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
    return DismissedAnswer(type);
}

int DismissedAnswer(UINT type) {
    // Only the button-set bits count: MB_YESNO | MB_ICONQUESTION (0x24) masks to 0x4 and gives
    // IDNO; any set other than OK-Cancel and Yes-No gives IDOK.
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return SOUI::IDCANCEL;
    case MB_YESNO:
        return IDNO;
    default:
        return SOUI::IDOK;
    }
}
