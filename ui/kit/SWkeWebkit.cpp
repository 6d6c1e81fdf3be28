/*
 * Places a web view from the thread's back end over the control's rectangle and passes the view's
 * reports on as EventWkeNotify codes. A file-static registry maps each view to its control, so
 * FindControl can get from a view back to its control; CreateView adds the entry and OnDestroy or
 * the destructor removes it. Layout, visibility, scale and attribute changes all end in SyncView,
 * which pushes the control's geometry and look to the view. A load is timed by counting timeline
 * frames in OnNextFrame. The finish and fail callbacks clear that count, post the outcome to the
 * host window and fire a code.
 */
#include "ui/kit/SWkeWebkit.h"

#include <cwctype>
#include <map>

#include <pugixml.hpp>

#include "foundation/CqJsonCpp.h"
#include "platform/kit/IKitBackend.h"
#include "platform/win/UnicodeCodec.h"
#include "platform/win/WinMessages.h"

namespace SOUI {
namespace {

// Frames of the host's timeline (10 ms each) a web load may take.
constexpr uint64_t kLoadTimeoutFrames = 3100;
// Kept in SLayoutSize's default unit and turned into pixels at the current scale by
// GetCaptionHeight.
constexpr float kDefaultCaptionHeight = 40.0f;

// A function-local static, so the map exists on first use; it holds one control per view pointer
// and is used only on the UI thread, so it has no lock.
std::map<const IWebView*, SWkeWebkit*>& ViewRegistry() {
    static std::map<const IWebView*, SWkeWebkit*> registry;
    return registry;
}

bool IsFileAddress(const std::wstring& url) {
    static const std::wstring kScheme = L"file:///";
    if (url.size() < kScheme.size())
        return false;
    for (size_t i = 0; i < kScheme.size(); ++i)
        if (static_cast<wchar_t>(std::towlower(url[i])) != kScheme[i])
            return false;
    return true;
}

// Letters, digits, "_" and "$", not starting with a digit, joined by dots.
bool IsScriptName(const std::wstring& name) {
    // atStart is true at the beginning and after each dot. "a.b1" passes, "1a" fails at its first
    // character, "a..b" fails at the second dot, and "a." and the empty name fail at the final
    // check.
    bool atStart = true;
    for (const wchar_t c : name) {
        if (c == L'.') {
            if (atStart)
                return false;
            atStart = true;
            continue;
        }
        const bool letter = (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || c == L'_' || c == L'$';
        const bool digit = c >= L'0' && c <= L'9';
        // A digit is accepted only after the first character of a segment.
        if (!letter && !(digit && !atStart))
            return false;
        atStart = false;
    }
    // Rejects an empty name and a trailing dot.
    return !atStart;
}

// A name a page's global function can have: a script identifier without dots.
bool IsGlobalName(const std::wstring& name) { return IsScriptName(name) && name.find(L'.') == std::wstring::npos; }

}  // namespace

// Adds the event to this control's event set under its name, so subscribers can find it by that
// name.
SWkeWebkit::SWkeWebkit() : m_captionHeight{kDefaultCaptionHeight, SLayoutSize::GetDefaultUnit()} {
    GetEventSet()->addEvent(EVT_WKE_NOTIFY, kEventWkeNotifyName);
}

// Repeats OnDestroy's cleanup. After OnDestroy both steps do nothing, because the ancestor list is
// cleared and m_view is reset.
SWkeWebkit::~SWkeWebkit() {
    StopWatchingAncestors();
    if (m_view)
        ViewRegistry().erase(m_view.get());
}

// Null for a view that was never registered or whose control has passed OnDestroy.
SWkeWebkit* SWkeWebkit::FindControl(const IWebView* view) {
    auto it = ViewRegistry().find(view);
    return it == ViewRegistry().end() ? nullptr : it->second;
}

CSize SWkeWebkit::GetContentSize() const { return m_view ? m_view->GetContentSize() : CSize(); }

// Ignores the width and height it is offered and returns the page's content size, which is empty
// without a view.
CSize SWkeWebkit::GetDesiredSize(int wid, int hei) { return GetContentSize(); }

const SAttrTable<SWkeWebkit>& SWkeWebkit::GetAttributeTable() {
    using W = SWkeWebkit;
    using V = const std::wstring&;
    // Built once and shared by every instance; each handler returns the HRESULT of its attribute.
    static const SAttrTable<SWkeWebkit> table{
        {L"url",
         [](W& w, V v, bool) {
             // Only with url_changeload set is an unchanged address skipped; otherwise every
             // assignment reloads, even one that repeats the current address.
             if (w.m_reloadOnlyOnChange && v == w.m_url)
                 return S_OK;
             w.m_url = v;
             // Before the view exists this only stores the address, and CreateView loads it later.
             w.LoadUrl();
             return S_OK;
         }},
        {L"url_changeload",
         [](W& w, V v, bool) {
             // Any nonzero integer turns the setting on; text that is not a number parses as 0.
             w.m_reloadOnlyOnChange = std::wcstol(v.c_str(), nullptr, 10) != 0;
             return S_OK;
         }},
        {L"corner",
         [](W& w, V v, bool loading) {
             // Also passed to the base "round" attribute as "r,r" (corner "8" becomes round
             // "8,8"), so the control's own shape uses the same radius as the view.
             w.m_corner = static_cast<int>(std::wcstol(v.c_str(), nullptr, 10));
             w.SyncView();
             const std::wstring radius = std::to_wstring(w.m_corner);
             return w.SWindow::OnAttribute(L"round", radius + L"," + radius, loading);
         }},
        {L"caption_height",
         [](W& w, V v, bool) {
             const auto size = SLayoutSize::Parse(v);
             // A value that fails to parse rejects the attribute and keeps the old height.
             if (!size)
                 return E_FAIL;
             w.m_captionHeight = *size;
             w.SyncView();
             return S_OK;
         }},
    };
    return table;
}

HRESULT SWkeWebkit::OnAttribute(const std::wstring& name, const std::wstring& value, bool loading) {
    HRESULT hr = E_FAIL;
    // Apply reports whether the name is in the table; if it is, that handler's result in hr is
    // returned, and otherwise SWindow handles the attribute.
    return GetAttributeTable().Apply(*this, name, value, loading, hr) ? hr : SWindow::OnAttribute(name, value, loading);
}

void SWkeWebkit::OnInitFinished(pugi::xml_node node) {
    SWindow::OnInitFinished(node);
    // The view is a widget of its own: hiding any window above the control hides it too.
    for (SWindow* ancestor = GetParent(); ancestor; ancestor = ancestor->GetParent()) {
        // Each ancestor up to the root is subscribed, and its handle is kept so the subscription
        // can be removed later.
        ancestor->SubscribeEvent(EVT_VISIBLECHANGED, Subscriber(&SWkeWebkit::OnAncestorVisibility, this));
        m_watchedAncestors.push_back(ancestor->GetSwnd());
    }
    CreateView();
}

bool SWkeWebkit::OnAncestorVisibility(EventArgs*) {
    // SyncView uses IsVisible(true), which takes every ancestor into account, so the change of any
    // one of them is enough to trigger it.
    SyncView();
    return false;
}

void SWkeWebkit::StopWatchingAncestors() {
    // FromSwnd yields null for an ancestor that is already gone, and that ancestor is skipped.
    for (const SWND swnd : m_watchedAncestors)
        if (SWindow* ancestor = FromSwnd(swnd))
            ancestor->GetEventSet()->unsubscribeEvent(EVT_VISIBLECHANGED,
                                                      Subscriber(&SWkeWebkit::OnAncestorVisibility, this));
    m_watchedAncestors.clear();
}

void SWkeWebkit::CreateView() {
    IKitBackend* backend = GetThreadBackend();
    // Never makes a second view. With no back end on this thread the control stays without a view.
    if (m_view || !backend)
        return;
    ISwndContainer* container = GetContainer();
    m_view = backend->CreateWebView(container ? container->GetHostHwnd() : nullptr, this);
    if (!m_view)
        return;
    // Registered before the first load, so reports arriving during that load can already find the
    // control.
    ViewRegistry()[m_view.get()] = this;
    SyncView();
    LoadUrl();
    SetAttribute(L"focusable", L"1", false);
}

void SWkeWebkit::OnDestroy() {
    StopWatchingAncestors();
    LeaveTimeline();
    if (m_view) {
        ViewRegistry().erase(m_view.get());
        m_view.reset();
    }
    SWindow::OnDestroy();
}

void SWkeWebkit::LoadUrl() {
    if (!m_view)
        return;
    // A late report of an earlier load that timed out no longer matters.
    m_timedOut = false;
    ClearLoadTimer();
    // StartLoadTimer itself skips empty and file addresses.
    if (m_timeoutEnabled)
        StartLoadTimer();
    m_view->LoadUrl(m_url);
}

void SWkeWebkit::SyncView() {
    if (!m_view)
        return;
    m_view->SetScale(GetScale());
    m_view->SetCornerRadius(m_corner);
    m_view->SetCaptionHeight(GetCaptionHeight());
    m_view->SetRect(GetWindowRect());
    m_view->SetVisible(IsVisible(true));
}

void SWkeWebkit::UpdateChildrenPosition() {
    SWindow::UpdateChildrenPosition();
    SyncView();
}

void SWkeWebkit::OnShowWindow(bool show) {
    SWindow::OnShowWindow(show);
    SyncView();
}

void SWkeWebkit::OnScaleChanged(int scale) {
    SWindow::OnScaleChanged(scale);
    SyncView();
}

bool SWkeWebkit::RunScript(const std::wstring& script) { return m_view && m_view->RunScript(script); }

// For name "app.show" with args {a"b, x}, the script is app.show("a\"b","x");. Each argument is
// encoded to UTF-8 for the JSON writer and the whole script is converted back to wide text; with
// no args the script is name();.
bool SWkeWebkit::CallPageFunction(const std::wstring& name, const std::vector<std::wstring>& args) {
    if (!IsScriptName(name))
        return false;
    std::string script = platform::WideToUtf8(name) + "(";
    for (size_t i = 0; i < args.size(); ++i) {
        if (i > 0)
            script += ",";
        script += WriteJsonText(Json::Value(platform::WideToUtf8(args[i])), JsonLayout::Compact);
    }
    script += ");";
    return RunScript(platform::Utf8ToWide(script));
}

bool SWkeWebkit::BindFunction(const std::wstring& name, IWebView::ScriptFunction handler) {
    // Only undotted names pass here, although CallPageFunction accepts dotted ones.
    return m_view && IsGlobalName(name) && m_view->BindFunction(name, std::move(handler));
}

bool SWkeWebkit::BindConstantFunction(const std::wstring& name, const std::wstring& text) {
    return m_view && IsGlobalName(name) && m_view->BindConstantFunction(name, text);
}

void SWkeWebkit::StartLoadTimer() {
    // Untracked loads leave m_loadTracked false, so OnNextFrame returns early for them.
    if (m_url.empty() || IsFileAddress(m_url))
        return;
    m_timedOut = false;
    m_frames = 0;
    m_loadTracked = true;
    // This can fail while the host has no window yet; OnPaint retries as long as m_loadTracked
    // stays set.
    JoinTimeline();
}

void SWkeWebkit::ClearLoadTimer() {
    m_frames = 0;
    // Stays registered on the timeline; OnNextFrame returns at once while m_loadTracked is false.
    m_loadTracked = false;
}

void SWkeWebkit::JoinTimeline() {
    if (m_timeline)
        return;
    ISwndContainer* container = GetContainer();
    // Before the host has its window the timeline would not run.
    if (container && container->GetHostHwnd() && container->RegisterTimelineHandler(this))
        m_timeline = container;
}

void SWkeWebkit::LeaveTimeline() {
    // Unregisters only from the container that was joined; if the control's container has changed
    // since, the old one is simply forgotten.
    if (m_timeline && m_timeline == GetContainer())
        m_timeline->UnregisterTimelineHandler(this);
    m_timeline = nullptr;
}

void SWkeWebkit::OnNextFrame() {
    if (!m_view || !m_timeoutEnabled || !m_loadTracked || m_url.empty())
        return;
    // Pre-increment, so the 3100th counted frame times the load out; at 10 ms a frame that is 31
    // s.
    if (++m_frames < kLoadTimeoutFrames)
        return;
    // Set before StopLoading, so the finish or fail report that the stop brings is swallowed.
    m_timedOut = true;
    ClearLoadTimer();
    m_view->StopLoading();
    PostResult(kWebLoadTimedOut);
    Notify(7);
}

void SWkeWebkit::OnPaint(CRenderTarget* rt) {
    SWindow::OnPaint(rt);
    SyncView();
    // A load started before the host had its window joins the timeline now.
    if (m_loadTracked)
        JoinTimeline();
}

void SWkeWebkit::OnLButtonDown(CPoint pt) {
    ISwndContainer* container = GetContainer();
    IKitBackend* backend = GetThreadBackend();
    const HWND hwnd = container ? container->GetHostHwnd() : nullptr;
    // pt is compared with the control's top edge. With top 100 and a caption of 40 px, presses
    // with y up to 140 inclusive drag the host window and never reach SWindow.
    if (backend && hwnd && pt.y - GetWindowRect().top <= GetCaptionHeight()) {
        backend->BeginNativeMove(hwnd);
        return;
    }
    SWindow::OnLButtonDown(pt);
}

void SWkeWebkit::Notify(int code) {
    EventWkeNotify evt(this);
    evt.code = code;
    FireEvent(evt);
}

void SWkeWebkit::PostResult(int result) {
    ISwndContainer* container = GetContainer();
    if (!container || !container->GetHostHwnd())
        return;
    // The result is widened through intptr_t, so a receiver that casts wParam back to int gets
    // negative codes such as -9999 intact; lParam carries the control.
    PostMessageW(container->GetHostHwnd(), WM_WEB_LOAD_RESULT, static_cast<WPARAM>(static_cast<intptr_t>(result)),
                 reinterpret_cast<LPARAM>(this));
}

void SWkeWebkit::OnWebLoadBegin() { Notify(3); }

void SWkeWebkit::OnWebUrlChanged() { Notify(6); }

void SWkeWebkit::OnWebLoadFinished() {
    // Code 4 fires for every finish report, including one swallowed after a timeout; code 1
    // follows only a finish that counts.
    Notify(4);
    // Consumes the flag once, so the next report after it is handled normally.
    if (m_timedOut) {
        m_timedOut = false;
        return;
    }
    ClearLoadTimer();
    // The page may now size the control.
    RequestRelayout();
    PostResult(kWebLoadOk);
    Notify(1);
}

void SWkeWebkit::OnWebLoadFailed() {
    if (m_timedOut) {
        m_timedOut = false;
        return;
    }
    ClearLoadTimer();
    PostResult(kWebLoadFailed);
    Notify(2);
}

void SWkeWebkit::OnWebNewWindow() { Notify(0); }

void SWkeWebkit::OnWebPainted() {
    // Invalidating leads to a repaint, and OnPaint then syncs the view again.
    Invalidate();
    Notify(5);
}

}  // namespace SOUI
