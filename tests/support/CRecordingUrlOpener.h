#pragma once

#include <string>
#include <vector>

#include "ui/main/bars/IUrlOpener.h"

// An opener that records the addresses instead of starting a browser; it answers `starts`
// (false: as if the desktop had no opener).
class CRecordingUrlOpener : public IUrlOpener {
public:
    bool OpenUrl(const std::wstring& url) override {
        opened.push_back(url);
        return starts;
    }
    std::vector<std::wstring> opened;
    bool starts = true;
};
