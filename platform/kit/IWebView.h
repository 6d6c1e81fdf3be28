#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/kit/render/CRect.h"

namespace SOUI {

// A web page shown by the back end in a host window, owned by one control.
// It reports to the IWebViewEvents it was made with. UI thread only.
class IWebView {
public:
    // A bound script function's handler: the call's arguments as texts.
    using ScriptFunction = std::function<void(const std::vector<std::wstring>& args)>;

    virtual ~IWebView() = default;
    // Starts loading the address; a load still running is superseded.
    virtual void LoadUrl(const std::wstring& url) = 0;
    // Stops the running load, which then reports its failure.
    virtual void StopLoading() = 0;
    // The page's content size in the control's pixels; empty until the page loaded.
    virtual CSize GetContentSize() const = 0;
    // Runs a script in the page; false when it could not be run.
    virtual bool RunScript(const std::wstring& script) = 0;
    // Makes the global script function `name` of this view's pages call
    // handler with the call's arguments, returning undefined to the page.
    virtual bool BindFunction(const std::wstring& name, ScriptFunction handler) = 0;
    // Makes the global script function `name` of this view's later pages
    // return `text` (a string) at once, without a round trip to the program.
    virtual bool BindConstantFunction(const std::wstring& name, const std::wstring& text) { return false; }

    // ---- where the page is shown (the back end's widget follows the control) ----
    // The control's rectangle in the host's client pixels.
    virtual void SetRect(const CRect& rect) {}
    virtual void SetVisible(bool visible) {}
    // Radius of the rounded corners the page is clipped to, pixels (0: square).
    virtual void SetCornerRadius(int radius) {}
    // The control's scale in percent: the page is zoomed to it.
    virtual void SetScale(int scale) {}
    // Height of the band at the top of the page, pixels, by which the user
    // drags the host window (a press there that becomes a drag moves it).
    virtual void SetCaptionHeight(int height) {}
};

}  // namespace SOUI
