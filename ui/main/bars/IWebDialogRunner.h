#pragma once

#include <string>

#include "platform/win/WinTypes.h"

// Runs the maker's web pages in a modal dialog: login (type 1), user centre
// (4), about (5), feedback (10). UI thread only.
class IWebDialogRunner {
public:
    static constexpr int kPageLogin = 1;
    static constexpr int kPageUserCenter = 4;
    static constexpr int kPageAbout = 5;
    static constexpr int kPageFeedback = 10;
    static constexpr int kResultSignOut = -2;

    virtual ~IWebDialogRunner() = default;
    // Runs the page modally over owner, for the window `caller`; answers the dialog's result.
    virtual int RunModal(HWND owner, HWND caller, int pageType) = 0;
    // Runs a script in the web view of the dialog being run; false when there is none.
    virtual bool RunScript(const std::wstring& script) = 0;
};
