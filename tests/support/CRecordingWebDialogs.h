#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ui/main/bars/IWebDialogRunner.h"

// A web dialog for tests: records the page type of every run and answers a
// chosen result; scripts run "in it" are kept.
class CRecordingWebDialogs : public IWebDialogRunner {
public:
    explicit CRecordingWebDialogs(int result = 1) : result(result) {}
    int RunModal(HWND owner, HWND caller, int pageType) override {
        pageTypes.push_back(pageType);
        if (duringRun)
            duringRun();
        return result;
    }
    bool RunScript(const std::wstring& script) override {
        scripts.push_back(script);
        return true;
    }

    int result;
    std::vector<int> pageTypes;
    std::vector<std::wstring> scripts;
    std::function<void()> duringRun;
};
