#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/kit/ISwndContainer.h"
#include "platform/kit/IWebView.h"
#include "platform/kit/IWebViewEvents.h"
#include "platform/kit/SLayoutSize.h"
#include "platform/kit/SWindow.h"
#include "ui/kit/EventWkeNotify.h"

namespace SOUI {

// Posted to the host window with a load's outcome: wParam one of the
// kWebLoad* values, lParam the control.
inline constexpr UINT WM_WEB_LOAD_RESULT = WM_USER + 134;  // 1158
inline constexpr int kWebLoadOk = 0;
inline constexpr int kWebLoadFailed = -9999;
inline constexpr int kWebLoadTimedOut = -9998;

// "wkeWebkit": a web page shown by the back end's web view at the control's
// place. The view is made when the control is created; each page report
// fires EventWkeNotify, and a load's outcome is posted to the host as
// WM_WEB_LOAD_RESULT (nothing when the control has no container).
//
// A load of a web address that neither finishes nor fails within 3100
// frames of the host's timeline times out: the view is stopped, -9998 is
// posted and 7 fired, and the failure the stop brings is swallowed. "file:"
// addresses never time out.
//
// Attributes (besides SWindow's): "url" (loads it; the same address again
// reloads unless "url_changeLoad" is not 0), "url_changeLoad", "corner"
// (radius of the rounded corners, pixels) and "caption_height" (the band at
// the top by which the host window is dragged; default 40).
// UI thread only.
class SWkeWebkit : public SWindow, public ITimelineHandler, public IWebViewEvents {
    SOUI_CLASS_NAME(SWkeWebkit, SWindow, L"wkeWebkit")

public:
    // The attributes it takes itself, searched before its base class's.
    static const SAttrTable<SWkeWebkit>& GetAttributeTable();
    SWkeWebkit();
    ~SWkeWebkit() override;

    // The control showing the view, or null.
    static SWkeWebkit* FindControl(const IWebView* view);

    IWebView* GetWebView() const { return m_view.get(); }
    const std::wstring& GetUrl() const { return m_url; }
    // The page's content size in control pixels; empty until it loaded.
    CSize GetContentSize() const;
    // Whether later loads time out.
    void SetLoadTimeoutEnabled(bool enabled) { m_timeoutEnabled = enabled; }
    int GetCorner() const { return m_corner; }
    int GetCaptionHeight() const { return m_captionHeight.ToPixels(GetScale()); }
    void SetCaptionHeight(int height) {
        m_captionHeight = SLayoutSize{static_cast<float>(height), SLayoutSize::GetDefaultUnit()};
        SyncView();
    }
    // Loads the url in the view (nothing without a view).
    void LoadUrl();
    // Runs a script in the page; false without a view or when it could not run.
    bool RunScript(const std::wstring& script);
    // Calls the page's function `name` with text arguments, each written as
    // a JSON string literal so that no text becomes script. False for a name
    // that is not a dotted script identifier, or when the script could not run.
    bool CallPageFunction(const std::wstring& name, const std::vector<std::wstring>& args);
    // Makes the global function `name` of this view's pages call handler
    // (returning undefined to the page); false without a view.
    bool BindFunction(const std::wstring& name, IWebView::ScriptFunction handler);
    // Makes the global function `name` of this view's later pages return
    // text at once (the page gets it as a string); false without a view.
    bool BindConstantFunction(const std::wstring& name, const std::wstring& text);

    CSize GetDesiredSize(int wid, int hei) override;
    void UpdateChildrenPosition() override;
    UINT OnGetDlgCode() const override { return 0xFFFF; }
    void OnNextFrame() override;

    void OnWebLoadBegin() override;
    void OnWebUrlChanged() override;
    void OnWebLoadFinished() override;
    void OnWebLoadFailed() override;
    void OnWebNewWindow() override;
    void OnWebPainted() override;

protected:
    HRESULT OnAttribute(const std::wstring& name, const std::wstring& value, bool loading) override;
    void OnInitFinished(pugi::xml_node node) override;
    void OnPaint(CRenderTarget* rt) override;
    void OnLButtonDown(CPoint pt) override;
    void OnShowWindow(bool show) override;
    void OnScaleChanged(int scale) override;
    void OnDestroy() override;

private:
    void CreateView();
    // Tells the view where and how the control shows it now.
    void SyncView();
    bool OnAncestorVisibility(EventArgs* evt);
    void StopWatchingAncestors();
    void StartLoadTimer();
    void ClearLoadTimer();
    void JoinTimeline();
    void LeaveTimeline();
    void Notify(int code);
    void PostResult(int result);

    std::unique_ptr<IWebView> m_view;
    std::wstring m_url;
    bool m_reloadOnlyOnChange = false;
    int m_corner = 0;
    SLayoutSize m_captionHeight;
    bool m_timeoutEnabled = true;
    uint64_t m_frames = 0;
    bool m_loadTracked = false;
    bool m_timedOut = false;
    ISwndContainer* m_timeline = nullptr;
    // The windows above the control, whose visibility the view follows; by
    // handle, as any of them may be gone when the control unsubscribes.
    std::vector<SWND> m_watchedAncestors;
};

}  // namespace SOUI
