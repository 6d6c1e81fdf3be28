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

int ReadNumber(const std::wstring& value) { return ParseInt(value).value_or(0); }

}  // namespace

SImageWndEx::SImageWndEx() : m_holder(std::make_shared<CASyncBitmap>()), m_pool(std::make_unique<CTaskPool>()) {
    CCurlHttpGlobal::globalInit();
    m_pool->SetMaxWorkers(1);
    LiveControls().insert(this);
}

SImageWndEx::~SImageWndEx() {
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
    if (m_changeLoad && url == m_url)
        return;
    m_holder->SetEnabled(!url.empty());
    m_holder->SetShape(m_shape);
    m_url = url;
    ISwndContainer* container = GetContainer();
    auto task = std::make_shared<CLoadFile>(url, container ? container->GetHostHwnd() : nullptr, m_holder, this);
    task->SetBounds(m_connectTimeoutMs, m_sendTimeoutMs, m_receiveTimeoutMs, m_retries);
    m_pool->Add(std::to_wstring(s_nextTaskId++), task);
}

bool SImageWndEx::IsLoading() const { return m_pool->QueueSize() > 0 || m_pool->IsBusy(true); }

BitmapPtr SImageWndEx::GetLoadedBitmap() const { return m_holder->GetBitmap(); }

bool SImageWndEx::RepaintLoaded(HWND host, LPARAM lParam) {
    const auto* address = reinterpret_cast<const SImageWndEx*>(lParam);
    if (!address || !LiveControls().count(address))
        return false;
    auto* control = const_cast<SImageWndEx*>(address);
    ISwndContainer* container = control->GetContainer();
    if (!container || container->GetHostHwnd() != host)
        return false;
    control->Invalidate();
    return true;
}

HRESULT SImageWndEx::OnAttribute(const std::wstring& name, const std::wstring& value, bool loading) {
    if (name == L"url") {
        SetUrl(value);
        return S_OK;
    }
    if (name == L"url_toconn") {
        m_connectTimeoutMs = ReadNumber(value);
        return S_FALSE;
    }
    if (name == L"url_tosend") {
        m_sendTimeoutMs = ReadNumber(value);
        return S_FALSE;
    }
    if (name == L"url_torecv") {
        m_receiveTimeoutMs = ReadNumber(value);
        return S_FALSE;
    }
    if (name == L"url_retries") {
        m_retries = ReadNumber(value);
        return S_FALSE;
    }
    if (name == L"url_changeload") {
        // A decimal number: "true" reads as 0, off.
        wchar_t* end = nullptr;
        m_changeLoad = std::wcstol(value.c_str(), &end, 10) != 0;
        return S_FALSE;
    }
    if (name == L"keepskinratio") {
        m_keepSkinRatio = ReadSwitch(value);
        return S_OK;
    }
    if (name == L"wndshapechange") {
        m_wndShapeChange = ReadSwitch(value);
        return S_OK;
    }
    if (name == L"filter") {
        static const wchar_t* const kLevels[] = {L"none", L"low", L"medium", L"high"};
        for (uint32_t i = 0; i < 4; ++i)
            if (value == kLevels[i]) {
                m_filter = i;
                return S_OK;
            }
        return E_FAIL;
    }
    if (name == L"shape") {
        if (value == L"none")
            m_shape = 1;
        else if (value == L"circle")
            m_shape = 0;
        else
            return E_FAIL;
        return S_OK;
    }
    if (name == L"tile") {
        const std::optional<int> v = ParseInt(value);
        if (!v || *v < 0 || *v > 2)
            return E_FAIL;
        m_tile = *v;
        return S_OK;
    }
    return SImageWnd::OnAttribute(name, value, loading);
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
    SetUrl(m_url);
}

void SImageWndEx::BeforePaint(CRenderTarget* rt) {
    const CRect r = GetClientRect();
    const bool clip = m_wndShapeChange && m_shape == 0;
    if (clip)
        rt->PushClipEllipse(r);
    SSkinObjBase* skin = GetSkin();
    if (m_keepSkinRatio && skin) {
        if (!GetBkgndColor().IsNone())
            rt->FillSolidRect(GetWindowRect(), GetBkgndColor());
        const CSize s = skin->GetSkinSize();
        int w = s.cx, h = s.cy;  // a skin that fits is drawn at its own size
        if (s.cx > 0 && s.cy > 0 && (s.cx > r.Width() || s.cy > r.Height())) {
            const float ratio = static_cast<float>(s.cx) / static_cast<float>(s.cy);
            w = r.Width();
            h = static_cast<int>(static_cast<float>(w) / ratio);
            if (h > r.Height()) {
                h = r.Height();
                w = static_cast<int>(static_cast<float>(h) * ratio);
            }
        }
        const int left = r.left + (r.Width() - w) / 2, top = r.top + (r.Height() - h) / 2;
        skin->Draw(rt, CRect(left, top, left + w, top + h), std::min(GetIconIndex(), skin->GetStates() - 1));
    } else {
        SImageWnd::BeforePaint(rt);
    }
    if (BitmapPtr bitmap = m_holder->GetBitmap())
        rt->DrawBitmapEx(r, bitmap.get(), CRect(CPoint(0, 0), bitmap->GetSize()),
                         MakeExpandMode(static_cast<uint32_t>(m_tile), m_filter), 255);
    if (clip)
        rt->PopClip();
}

}  // namespace SOUI
