/*
 * Loads an icon from a "NAME" or "NAME:SIZE" value, resamples it to exact pixels for the current
 * scale, and draws it centred and fitted in the client area. m_bitmap records the loaded image's
 * size and is read when drawing, so it is refreshed after each change of m_icon. "src2" clears the
 * state and loads again. OnScaleChanged reloads from m_src at the new scale. SetIcon bypasses this
 * and clears m_src, so an icon handed in is never reloaded.
 */
#include "ui/kit/SCtrlIConEx.h"

#include <algorithm>

#include "foundation/WindowTextUtils.h"
#include "platform/kit/SApplication.h"
#include "platform/kit/SAttrParse.h"
#include "platform/kit/render/CRenderTarget.h"
#include "platform/kit/render/DrawModes.h"

namespace SOUI {

// Example: a 32 x 16 icon in a 20 x 20 area gives k = min(1, 0.625, 1.25) = 0.625, so it is drawn
// at 20 x 10. A negative area is treated as 0 and gives 0 x 0.
CSize SCtrlIConEx::FitIcon(int bw, int bh, int aw, int ah) {
    if (bw <= 0 || bh <= 0)
        return CSize(aw, ah);
    // The smaller of the two ratios, never above the icon's own size.
    const double k = std::min({1.0, double(std::max(0, aw)) / bw, double(std::max(0, ah)) / bh});
    return CSize(static_cast<int>(bw * k), static_cast<int>(bh * k));
}

bool SCtrlIConEx::LoadSrc(const std::wstring& value, int scale) {
    SApplication* app = SApplication::getSingletonPtr();
    if (!app || value.empty())
        return false;
    std::wstring name = value;
    int size = 0;
    // The last colon splits the value. A suffix that is not a positive integer fails the whole
    // load.
    const size_t colon = value.rfind(L':');
    if (colon != std::wstring::npos) {
        const std::optional<int> parsed = ParseInt(std::wstring_view(value).substr(colon + 1));
        if (!parsed || *parsed <= 0)
            return false;
        size = *parsed;
        name = value.substr(0, colon);
    }
    BitmapPtr image = app->LoadImage(L"ICON:" + name);
    if (!image)
        return false;
    if (size > 0) {
        // The icon at exactly the pixel size asked for.
        const int pixels = ScaleByPercent(size, scale);
        if (image->GetWidth() != pixels || image->GetHeight() != pixels)
            image = image->Scale(pixels, pixels, kFilterHigh);
        if (!image)
            return false;
        m_size = size;
    } else {
        m_size = (image->GetWidth() * 100 / std::max(1, scale)) / 2;
    }
    m_icon = image;
    m_src = value;
    RefreshBitmapRecord();
    return true;
}

void SCtrlIConEx::RefreshBitmapRecord() {
    // Reset first, so no icon leaves a 0 x 0 record.
    m_bitmap = SIconBitmap{};
    if (m_icon) {
        m_bitmap.bmWidth = m_icon->GetWidth();
        m_bitmap.bmHeight = m_icon->GetHeight();
    }
}

const SAttrTable<SCtrlIConEx>& SCtrlIConEx::GetAttributeTable() {
    static const SAttrTable<SCtrlIConEx> table{
        {L"src2",
         [](SCtrlIConEx& i, const std::wstring& v, bool) {
             // State is cleared before loading, so a failed value leaves no icon and no source and
             // answers E_FAIL.
             i.m_icon.reset();
             i.m_src.clear();
             i.RefreshBitmapRecord();
             return i.LoadSrc(v, i.GetScale()) ? S_FALSE : E_FAIL;
         }},
    };
    return table;
}

HRESULT SCtrlIConEx::OnAttribute(const std::wstring& name, const std::wstring& value, bool loading) {
    HRESULT hr = E_FAIL;
    return GetAttributeTable().Apply(*this, name, value, loading, hr) ? hr
                                                                      : SIconWnd::OnAttribute(name, value, loading);
}

void SCtrlIConEx::SetIcon(BitmapPtr icon) {
    // Handing in the same pointer returns early and keeps m_src.
    if (icon == m_icon)
        return;
    m_src.clear();
    SIconWnd::SetIcon(std::move(icon));
    RefreshBitmapRecord();
}

void SCtrlIConEx::OnScaleChanged(int scale) {
    if (!m_src.empty()) {
        const std::wstring src = m_src;
        // Without a colon, rfind gives npos and the whole value is kept as the name.
        const std::wstring name = src.substr(0, src.rfind(L':'));
        // The value is rebuilt from the name and m_size, so the size at 100 percent is scaled
        // again. m_src is restored afterwards because LoadSrc would store the rebuilt value. A
        // failed reload leaves the old icon in place.
        LoadSrc(m_size > 0 ? name + L":" + std::to_wstring(m_size) : src, scale);
        m_src = src;
    }
    SIconWnd::OnScaleChanged(scale);
}

CRect SCtrlIConEx::GetIconDrawRect() const {
    if (!m_icon)
        return {};
    const CRect client = GetClientRect();
    const CSize size = FitIcon(m_bitmap.bmWidth, m_bitmap.bmHeight, client.Width(), client.Height());
    // Example: a 20 x 10 icon in a 40 x 40 client area starts 10 right and 15 down from its
    // corner.
    const int x = client.left + (client.Width() - size.cx) / 2, y = client.top + (client.Height() - size.cy) / 2;
    return CRect(CPoint(x, y), size);
}

void SCtrlIConEx::OnPaint(CRenderTarget* rt) {
    const CRect rc = GetIconDrawRect();
    // Nothing is drawn without an icon or when the fit has a zero side.
    if (!rc.IsRectEmpty())
        rt->DrawBitmapEx(rc, m_icon.get(), CRect(), kExpandStretch | (kFilterHigh << 16));
}

}  // namespace SOUI
