#pragma once

#include <functional>
#include <string>
#include <vector>

namespace SOUI {
class SWindow;
}  // namespace SOUI

// Runs a script in a web-view control of a window, and binds script
// functions of its pages to the program. UI thread only.
class IWebViewScripts {
public:
    // A bound function's handler: the call's arguments as texts (as many as
    // the page passed).
    using ScriptFunction = std::function<void(const std::vector<std::wstring>& args)>;

    virtual ~IWebViewScripts() = default;
    // False when the control is no web view or the script could not be run.
    virtual bool RunScript(SOUI::SWindow* view, const std::wstring& script) = 0;
    // Makes the global script function `name` (argCount declared arguments)
    // of the view's pages call handler on the UI thread, returning undefined
    // to the page. False when nothing could be bound (no web view yet).
    virtual bool BindFunction(SOUI::SWindow* view, const std::wstring& name, int argCount, ScriptFunction handler) {
        return false;
    }
};
