#pragma once

#include <vector>

#include "ui/main/bars/IUpdateCheck.h"

// An update check that does, or does not, start the updater; records whether
// each check was the user's.
class CFakeUpdateCheck : public IUpdateCheck {
public:
    explicit CFakeUpdateCheck(bool startsUpdater = false) : startsUpdater(startsUpdater) {}
    bool CheckUpdate(HWND owner, const std::string& serverUrl, bool userInitiated) override {
        checks.push_back(userInitiated);
        return startsUpdater;
    }

    bool startsUpdater;
    std::vector<bool> checks;
};
