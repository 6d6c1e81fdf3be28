/*
 * Stands in for a page. The control's calls are recorded: loads, stops, scripts, bound functions
 * and constants. The page-side methods the test calls forward straight to the events object given
 * at construction. LoadUrl clears the loaded flag, so the content size reads as empty until Finish
 * sets it again. RequestNewWindow reports the request and then loads the address in this same
 * view.
 */
#include "platform/kit/SHeadlessWebView.h"

namespace SOUI {

SHeadlessWebView::SHeadlessWebView(HWND host, IWebViewEvents* events, std::function<void(SHeadlessWebView*)> onGone)
    : m_host(host),
      m_events(events),
      m_onGone(std::move(onGone)) {}

SHeadlessWebView::~SHeadlessWebView() {
    // Runs before the members are destroyed, so the callback is handed a complete view; with no
    // callback nothing is called.
    if (m_onGone)
        m_onGone(this);
}

void SHeadlessWebView::LoadUrl(const std::wstring& url) {
    m_loads.push_back(url);
    m_loaded = false;
}

void SHeadlessWebView::StopLoading() { ++m_stops; }

bool SHeadlessWebView::RunScript(const std::wstring& script) {
    m_scripts.push_back(script);
    return true;
}

bool SHeadlessWebView::BindFunction(const std::wstring& name, ScriptFunction handler) {
    // An empty name or an empty handler is refused; binding a name again replaces the earlier
    // handler.
    if (name.empty() || !handler)
        return false;
    m_functions[name] = std::move(handler);
    return true;
}

bool SHeadlessWebView::BindConstantFunction(const std::wstring& name, const std::wstring& text) {
    if (name.empty())
        return false;
    m_constants[name] = text;
    return true;
}

void SHeadlessWebView::Begin() { m_events->OnWebLoadBegin(); }

void SHeadlessWebView::UrlChanged() { m_events->OnWebUrlChanged(); }

void SHeadlessWebView::Finish() {
    m_loaded = true;
    m_events->OnWebLoadFinished();
}

void SHeadlessWebView::Fail() { m_events->OnWebLoadFailed(); }

void SHeadlessWebView::Painted() { m_events->OnWebPainted(); }

void SHeadlessWebView::RequestNewWindow(const std::wstring& url) {
    m_events->OnWebNewWindow();
    LoadUrl(url);
}

bool SHeadlessWebView::CallFunction(const std::wstring& name, const std::vector<std::wstring>& args) {
    auto it = m_functions.find(name);
    if (it == m_functions.end())
        return false;
    // A copy: the handler may bind again or destroy the view.
    ScriptFunction handler = it->second;
    handler(args);
    return true;
}

std::optional<std::wstring> SHeadlessWebView::CallConstantFunction(const std::wstring& name) const {
    auto it = m_constants.find(name);
    if (it == m_constants.end())
        return std::nullopt;
    return it->second;
}

}  // namespace SOUI
