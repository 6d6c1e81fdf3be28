#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/CBLLMain.h"

// What the business object does to the desktop after a run, recorded instead of done: the
// shutdown requests (answered as the test says) and the web addresses it would open. Makes the
// engine's services with these hooks; a process exit fails the test. Test thread only; it must
// outlive the engine.
class CDesktopRecorder {
public:
    CBLLMain::Services MakeServices(IEngineDialogs* dialogs, CBLLAccount* account) {
        CBLLMain::Services services;
        services.dialogs = dialogs;
        services.account = account;
        services.exitProcess = [](int code) { ADD_FAILURE() << "exit " << code; };
        services.shutdownComputer = [this] {
            ++shutdowns;
            if (onShutdown)
                onShutdown();
            return shutdownAccepted;
        };
        services.openUrl = [this](const std::wstring& url) {
            openedUrls.push_back(url);
            return browserStarts;
        };
        return services;
    }

    int shutdowns = 0;
    bool shutdownAccepted = false;
    std::function<void()> onShutdown;  // runs inside each shutdown request
    std::vector<std::wstring> openedUrls;
    bool browserStarts = true;  // false: as if the desktop had no opener
};
