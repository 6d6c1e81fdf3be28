#pragma once

#include <string>
#include <vector>

#include "ui/main/bars/IUrlOpener.h"

// An opener that records the addresses instead of starting a browser.
class CRecordingUrlOpener : public IUrlOpener {
public:
    bool OpenUrl(const std::wstring& url) override {
        opened.push_back(url);
        return true;
    }
    std::vector<std::wstring> opened;
};
