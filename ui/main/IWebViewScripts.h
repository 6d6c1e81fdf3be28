#pragma once

#include <string>

namespace SOUI {
class SWindow;
}  // namespace SOUI

// Runs a script in a web-view control of a window. UI thread only.
class IWebViewScripts {
public:
    virtual ~IWebViewScripts() = default;
    // False when the control is no web view or the script could not be run.
    virtual bool RunScript(SOUI::SWindow* view, const std::wstring& script) = 0;
};
