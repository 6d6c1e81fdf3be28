#pragma once

#include <string>

#include "platform/win/WinTypes.h"

// The update check: asks the server for a newer version and, when the user
// agrees, starts the updater. True when the updater was started (the program
// should then close). UI thread only.
class IUpdateCheck {
public:
    virtual ~IUpdateCheck() = default;
    virtual bool CheckUpdate(HWND owner, const std::string& serverUrl, bool userInitiated) = 0;
};
