#pragma once

#include <memory>
#include <string>

#include "platform/kit/controls/SImageWnd.h"
#include "platform/win/WinTypes.h"

class CTaskPool;

namespace SOUI {

class CASyncBitmap;

// Posted to the host window when an image control's picture has loaded;
// lParam: the control's address, only ever compared with live controls.
inline constexpr UINT WM_IMAGE_LOADED = 11025;

// "imgex": an image control that shows its skin and, over it, a picture
// loaded in the background from an address ("http(s)://...", or
// "file:///path" for a local file), optionally cut to a circle.
//
// Loads run one at a time, in request order, on a task pool of the control's
// own; a finished load posts WM_IMAGE_LOADED to the host, whose handler
// (RepaintLoaded) repaints the control when it still lives. Destroying the
// control stops a transfer in progress at once and posts nothing more.
// Load failures are silent: the control shows its skin.
//
// Attributes (besides SImageWnd's): "url", "url_toconn", "url_tosend",
// "url_torecv" (ms), "url_retries", "url_changeLoad" (a decimal number,
// non-zero on), "keepSkinRatio", "wndShapeChange", "filter" ("none", "low",
// "medium", "high"), "shape" ("none", "circle"), "tile" (0 stretched, 1 at
// its own size, 2 tiled). A load takes the attributes as they stand when it
// is requested. UI thread only; the holder is shared with the load tasks.
class SImageWndEx : public SImageWnd {
    SOUI_CLASS_NAME(SImageWndEx, SImageWnd, L"imgex")

public:
    // The attributes it takes itself, searched before its base class's.
    static const SAttrTable<SImageWndEx>& GetAttributeTable();
    SImageWndEx();
    ~SImageWndEx() override;

    // Requests the picture at url (empty: drops the picture).
    void SetUrl(const std::wstring& url);
    std::wstring GetUrl() const { return m_url; }
    // The picture loaded last, or null.
    BitmapPtr GetLoadedBitmap() const;
    bool IsCircle() const { return m_shape == 0; }
    // Whether a load is queued or running.
    bool IsLoading() const;
    // The holder shared with the load tasks (expires once the control and its tasks are gone).
    std::weak_ptr<CASyncBitmap> GetHolder() const { return m_holder; }

    // The host's handler of WM_IMAGE_LOADED: repaints the control lParam
    // names when it is a live image control inside that host. True when one was.
    static bool RepaintLoaded(HWND host, LPARAM lParam);

protected:
    HRESULT OnAttribute(const std::wstring& name, const std::wstring& value, bool loading) override;
    BOOL ProcessSwndMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    void BeforePaint(CRenderTarget* rt) override;
    void OnScaleChanged(int scale) override;
    void OnDestroy() override;

private:
    void StopLoads(bool wait);

    std::shared_ptr<CASyncBitmap> m_holder;
    std::unique_ptr<CTaskPool> m_pool;
    std::wstring m_url;
    bool m_keepSkinRatio = false;
    bool m_wndShapeChange = false;
    int m_shape = 1;  // 0 circle, 1 none
    bool m_changeLoad = false;
    int m_connectTimeoutMs = 30000;
    int m_sendTimeoutMs = 30000;
    int m_receiveTimeoutMs = 30000;
    int m_retries = 3;
    uint32_t m_filter = 0;
    int m_tile = 0;
};

}  // namespace SOUI
