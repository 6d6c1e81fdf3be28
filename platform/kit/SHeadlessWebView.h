#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/kit/IWebView.h"
#include "platform/kit/IWebViewEvents.h"
#include "platform/win/WinTypes.h"

namespace SOUI {

// The headless back end's web view: no page is fetched. The test plays the
// page's side: it makes the running load begin, finish, fail or stay
// silent, asks for a new window and calls bound functions as a page would.
// Every address loaded, every stop and every script run is recorded, and so
// is where the control last said the page is shown (rectangle, visibility,
// corner radius, scale, caption band); constant functions answer the page
// through CallConstantFunction.
class SHeadlessWebView : public IWebView {
public:
    SHeadlessWebView(HWND host, IWebViewEvents* events, std::function<void(SHeadlessWebView*)> onGone);
    ~SHeadlessWebView() override;

    void LoadUrl(const std::wstring& url) override;
    void StopLoading() override;
    CSize GetContentSize() const override { return m_loaded ? m_contentSize : CSize(); }
    bool RunScript(const std::wstring& script) override;
    bool BindFunction(const std::wstring& name, ScriptFunction handler) override;
    bool BindConstantFunction(const std::wstring& name, const std::wstring& text) override;
    void SetRect(const CRect& rect) override { m_rect = rect; }
    void SetVisible(bool visible) override { m_visible = visible; }
    void SetCornerRadius(int radius) override { m_cornerRadius = radius; }
    void SetScale(int scale) override { m_scale = scale; }
    void SetCaptionHeight(int height) override { m_captionHeight = height; }

    // ---- the page's side ----
    void Begin();
    void UrlChanged();
    // The load finished: the page now has the content size set.
    void Finish();
    void Fail();
    void Painted();
    // The page asks for a new window at url: loaded in this view.
    void RequestNewWindow(const std::wstring& url);
    // Calls a bound function as the page would; false when none is bound.
    bool CallFunction(const std::wstring& name, const std::vector<std::wstring>& args);
    // What a constant function answers the page; nullopt when none is bound.
    std::optional<std::wstring> CallConstantFunction(const std::wstring& name) const;
    void SetContentSize(CSize size) { m_contentSize = size; }

    HWND GetHost() const { return m_host; }
    const std::vector<std::wstring>& GetLoads() const { return m_loads; }
    int GetStopCount() const { return m_stops; }
    const std::vector<std::wstring>& GetScripts() const { return m_scripts; }
    bool IsBound(const std::wstring& name) const { return m_functions.count(name) > 0; }
    // Where the back end would show the page, as the control last said.
    const CRect& GetRect() const { return m_rect; }
    bool IsShown() const { return m_visible; }
    int GetCornerRadius() const { return m_cornerRadius; }
    int GetScale() const { return m_scale; }
    int GetCaptionHeight() const { return m_captionHeight; }

private:
    HWND m_host;
    IWebViewEvents* m_events;
    std::function<void(SHeadlessWebView*)> m_onGone;
    std::vector<std::wstring> m_loads;
    std::vector<std::wstring> m_scripts;
    std::map<std::wstring, ScriptFunction> m_functions;
    std::map<std::wstring, std::wstring> m_constants;
    CRect m_rect;
    bool m_visible = false;
    int m_cornerRadius = 0;
    int m_scale = 100;
    int m_captionHeight = 0;
    CSize m_contentSize;
    bool m_loaded = false;
    int m_stops = 0;
};

}  // namespace SOUI
