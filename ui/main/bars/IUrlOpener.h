#pragma once

#include <string>

// Opens a web address with the desktop's browser; true when that was started.
// Callers hand only http and https addresses. Tests replace it.
class IUrlOpener {
public:
    virtual ~IUrlOpener() = default;
    virtual bool OpenUrl(const std::wstring& url) = 0;
};
