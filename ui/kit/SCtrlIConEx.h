#pragma once

#include <string>

#include "platform/kit/controls/SIconWnd.h"

namespace SOUI {

// What is known of the icon's image: its size in pixels (0 x 0 for none).
struct SIconBitmap {
    int bmWidth = 0;
    int bmHeight = 0;
};

// "iconex": an icon resource loaded at a pixel size that follows the window
// scale ("src2" "ICON_LOGO:24": the "ICON:ICON_LOGO" image at exactly 24 x 24
// at 100 percent, 36 x 36 at 150), drawn centred at the largest size that
// fits the client area without passing its own size, its aspect ratio kept.
// A scale change loads the icon again at the new size. An icon handed in
// with SetIcon is the caller's and is not reloaded.
//
// Attributes (besides SIconWnd's): "src2". UI thread only.
class SCtrlIConEx : public SIconWnd {
    SOUI_CLASS_NAME(SCtrlIConEx, SIconWnd, L"iconex")

public:
    // The attributes it takes itself, searched before its base class's.
    static const SAttrTable<SCtrlIConEx>& GetAttributeTable();
    void SetIcon(BitmapPtr icon);
    const SIconBitmap& GetBitmapRecord() const { return m_bitmap; }
    int GetIconSize() const { return m_size; }
    const std::wstring& GetSrc() const { return m_src; }
    // Where the icon is drawn (container coordinates); empty without an icon.
    CRect GetIconDrawRect() const;

    // The drawn size of a bw x bh icon in an area of aw x ah.
    static CSize FitIcon(int bw, int bh, int aw, int ah);

protected:
    HRESULT OnAttribute(const std::wstring& name, const std::wstring& value, bool loading) override;
    void OnPaint(CRenderTarget* rt) override;
    void OnScaleChanged(int scale) override;

private:
    bool LoadSrc(const std::wstring& value, int scale);
    void RefreshBitmapRecord();

    int m_size = 0;  // px at 100 percent
    std::wstring m_src;
    SIconBitmap m_bitmap;
};

}  // namespace SOUI
