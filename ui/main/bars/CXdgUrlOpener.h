#pragma once

#include "ui/main/bars/IUrlOpener.h"

// Opens an http or https address with the desktop's opener ("xdg-open", the
// address as its one argument, no shell). Any other address is refused.
// The process-wide instance is the bars' default opener.
class CXdgUrlOpener final : public IUrlOpener {
public:
    static CXdgUrlOpener& Instance();
    bool OpenUrl(const std::wstring& url) override;
};
