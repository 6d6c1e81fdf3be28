/*
 * Downloads an image for an image control on a one-worker task pool and draws it over the
 * control's skin, optionally clipped to an ellipse. SetUrl gives each CLoadFile task the host
 * window, a shared CASyncBitmap holder and the control's address. The result lands in the holder,
 * and the control repaints on WM_IMAGE_LOADED, or when RepaintLoaded finds the posted address
 * among the live controls. A process-wide set of live controls guards those addresses after a
 * control is destroyed.
 */
#include "ui/kit/SImageWndEx.h"

#include <atomic>
#include <unordered_set>

#include "engine/CTaskPool.h"
#include "net/CCurlHttpGlobal.h"
#include "platform/kit/ISwndContainer.h"
#include "platform/kit/render/CRenderTarget.h"
#include "ui/kit/CASyncBitmap.h"
#include "ui/kit/CLoadFile.h"

namespace SOUI {
namespace {

// The image controls that live now (UI thread), so that a posted address is
// only used when it still names one.
std::unordered_set<const SImageWndEx*>& LiveControls() {
    static std::unordered_set<const SImageWndEx*> live;
    return live;
}

// Task ids of every image control's requests.
std::atomic<unsigned long long> s_nextTaskId{0};

// "0" and "false" are off; anything else is on.
bool ReadSwitch(const std::wstring& value) { return value != L"0" && value != L"false"; }

// Text that is not an integer reads as 0.
int ReadNumber(const std::wstring& value) { return ParseInt(value).value_or(0); }

// A timeout or count kept for the next download: nothing to refresh now.
template <class T>
HRESULT SetNumber(const std::wstring& value, T& target) {
    target = ReadNumber(value);
    return S_FALSE;
}

}  // namespace

SImageWndEx::SImageWndEx() : m_holder(std::make_shared<CASyncBitmap>()), m_pool(std::make_unique<CTaskPool>()) {
    CCurlHttpGlobal::globalInit();
    // With one worker, this control's requests run one at a time.
    m_pool->SetMaxWorkers(1);
    LiveControls().insert(this);
}

SImageWndEx::~SImageWndEx() {
    // The control leaves the live set before waiting for the worker, so a repaint posted meanwhile
    // finds no control.
    LiveControls().erase(this);
    StopLoads(true);
}

void SImageWndEx::StopLoads(bool wait) {
    if (m_pool)
        m_pool->StopAll(wait);
}

void SImageWndEx::OnDestroy() {
    // Ends a transfer at once; the destructor joins the worker.
    LiveControls().erase(this);
    StopLoads(false);
    SImageWnd::OnDestroy();
}

void SImageWndEx::SetUrl(const std::wstring& url) {
    // With url_changeload off, an unchanged address is fetched again.
    if (m_changeLoad && url == m_url)
        return;
    // An empty address disables the holder, but a task is still queued for it.
    m_holder->SetEnabled(!url.empty());
    m_holder->SetShape(m_shape);
    m_url = url;
    ISwndContainer* container = GetContainer();
    auto task = std::make_shared<CLoadFile>(url, container ? container->GetHostHwnd() : nullptr, m_holder, this);
    task->SetBounds(m_connectTimeoutMs, m_sendTimeoutMs, m_receiveTimeoutMs, m_retries);
    // The counter is shared by all controls, so no task id repeats across them.
    m_pool->Add(std::to_wstring(s_nextTaskId++), task);
}

// The control counts as loading while any task waits in the queue or the pool reports itself busy.
bool SImageWndEx::IsLoading() const { return m_pool->QueueSize() > 0 || m_pool->IsBusy(true); }

BitmapPtr SImageWndEx::GetLoadedBitmap() const { return m_holder->GetBitmap(); }

bool SImageWndEx::RepaintLoaded(HWND host, LPARAM lParam) {
    const auto* address = reinterpret_cast<const SImageWndEx*>(lParam);
    // The address is only compared, never dereferenced, until the set confirms that it names a
    // live control.
    if (!address || !LiveControls().count(address))
        return false;
    auto* control = const_cast<SImageWndEx*>(address);
    ISwndContainer* container = control->GetContainer();
    // A control with no host, or now on another host, is not repainted for this host's message.
    if (!container || container->GetHostHwnd() != host)
        return false;
    control->Invalidate();
    return true;
}

const SAttrTable<SImageWndEx>& SImageWndEx::GetAttributeTable() {
    using I = SImageWndEx;
    using V = const std::wstring&;
    static const SAttrTable<SImageWndEx> table{
        {L"url",
         [](I& i, V v, bool) {
             i.SetUrl(v);
             return S_OK;
         }},
        {L"url_toconn", [](I& i, V v, bool) { return SetNumber(v, i.m_connectTimeoutMs); }},
        {L"url_tosend", [](I& i, V v, bool) { return SetNumber(v, i.m_sendTimeoutMs); }},
        {L"url_torecv", [](I& i, V v, bool) { return SetNumber(v, i.m_receiveTimeoutMs); }},
        {L"url_retries", [](I& i, V v, bool) { return SetNumber(v, i.m_retries); }},
        {L"url_changeload",
         [](I& i, V v, bool) {
             // A decimal number: "true" reads as 0, off.
             wchar_t* end = nullptr;
             i.m_changeLoad = std::wcstol(v.c_str(), &end, 10) != 0;
             return S_FALSE;
         }},
        {L"keepskinratio",
         [](I& i, V v, bool) {
             i.m_keepSkinRatio = ReadSwitch(v);
             return S_OK;
         }},
        {L"wndshapechange",
         [](I& i, V v, bool) {
             i.m_wndShapeChange = ReadSwitch(v);
             return S_OK;
         }},
        {L"filter",
         [](I& i, V v, bool) {
             // The level is the index in this list; for example "medium" gives 2.
             static const wchar_t* const kLevels[] = {L"none", L"low", L"medium", L"high"};
             for (uint32_t level = 0; level < 4; ++level)
                 if (v == kLevels[level]) {
                     i.m_filter = level;
                     return S_OK;
                 }
             return E_FAIL;
         }},
        {L"shape",
         [](I& i, V v, bool) {
             // Shape 0 is the circle and 1 is none; only shape 0 clips in BeforePaint, and only
             // when wndshapechange is on.
             if (v == L"none")
                 i.m_shape = 1;
             else if (v == L"circle")
                 i.m_shape = 0;
             else
                 return E_FAIL;
             return S_OK;
         }},
        {L"tile",
         [](I& i, V v, bool) {
             const std::optional<int> n = ParseInt(v);
             // Tile must be 0, 1 or 2; any other value, or text that is not a number, is refused
             // and the old value is kept.
             if (!n || *n < 0 || *n > 2)
                 return E_FAIL;
             i.m_tile = *n;
             return S_OK;
         }},
    };
    return table;
}

HRESULT SImageWndEx::OnAttribute(const std::wstring& name, const std::wstring& value, bool loading) {
    HRESULT hr = E_FAIL;
    return GetAttributeTable().Apply(*this, name, value, loading, hr) ? hr
                                                                      : SImageWnd::OnAttribute(name, value, loading);
}

BOOL SImageWndEx::ProcessSwndMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (msg == WM_IMAGE_LOADED) {
        Invalidate();
        result = 0;
        return 1;
    }
    return SImageWnd::ProcessSwndMessage(msg, wParam, lParam, result);
}

void SImageWndEx::OnScaleChanged(int scale) {
    SImageWnd::OnScaleChanged(scale);
    // The image is requested again at the new scale; with url_changeload on, SetUrl returns at
    // once because the address is unchanged.
    SetUrl(m_url);
}

void SImageWndEx::BeforePaint(CRenderTarget* rt) {
    const CRect r = GetClientRect();
    // The ellipse clip is pushed first and popped last, so it covers both the skin and the
    // downloaded bitmap.
    const bool clip = m_wndShapeChange && m_shape == 0;
    if (clip)
        rt->PushClipEllipse(r);
    SSkinObjBase* skin = GetSkin();
    if (m_keepSkinRatio && skin) {
        if (!GetBkgndColor().IsNone())
            rt->FillSolidRect(GetWindowRect(), GetBkgndColor());
        const CSize s = skin->GetSkinSize();
        int w = s.cx, h = s.cy;  // a skin that fits is drawn at its own size
        // Example: a 400x200 skin in a 100x100 client gives ratio 2, w 100 and h 50, drawn 25
        // pixels below the client's top.
        if (s.cx > 0 && s.cy > 0 && (s.cx > r.Width() || s.cy > r.Height())) {
            const float ratio = static_cast<float>(s.cx) / static_cast<float>(s.cy);
            w = r.Width();
            h = static_cast<int>(static_cast<float>(w) / ratio);
            // Example: a 100x400 skin in a 100x100 client would give h 400, so h becomes 100 and w
            // becomes 25.
            if (h > r.Height()) {
                h = r.Height();
                w = static_cast<int>(static_cast<float>(h) * ratio);
            }
        }
        const int left = r.left + (r.Width() - w) / 2, top = r.top + (r.Height() - h) / 2;
        // The icon index is capped at the skin's last state.
        skin->Draw(rt, CRect(left, top, left + w, top + h), std::min(GetIconIndex(), skin->GetStates() - 1));
    } else {
        SImageWnd::BeforePaint(rt);
    }
    // The downloaded bitmap, if any, is drawn over the skin across the whole client rectangle,
    // fully opaque, with the tile and filter settings.
    if (BitmapPtr bitmap = m_holder->GetBitmap())
        rt->DrawBitmapEx(r, bitmap.get(), CRect(CPoint(0, 0), bitmap->GetSize()),
                         MakeExpandMode(static_cast<uint32_t>(m_tile), m_filter), 255);
    if (clip)
        rt->PopClip();
}

}  // namespace SOUI
