#pragma once

#include "platform/kit/SWindow.h"
#include "platform/kit/render/CKitBitmap.h"

namespace SOUI {

// "icon": an icon image ("src", an image resource TYPE:NAME such as
// "ICON_LOGO:16", or SetIcon) drawn centred in the client area at its own
// size, shrunk with its aspect ratio kept when the window is smaller. Its
// wrap-content size is the icon's. A missing "src" is reported and leaves
// the window empty.
//
// Attributes (besides SWindow's): "src". UI thread only.
class SIconWnd : public SWindow {
    SOUI_CLASS_NAME(SIconWnd, SWindow, L"icon")

public:
    // The attributes it takes itself, searched before its base class's.
    static const SAttrTable<SIconWnd>& GetAttributeTable();
    CSize GetDesiredSize(int wid, int hei) override;
    void SetIcon(BitmapPtr icon);
    const BitmapPtr& GetIcon() const { return m_icon; }
    // Where the icon is drawn (container coordinates).
    CRect GetIconRect() const;

protected:
    HRESULT OnAttribute(const std::wstring& name, const std::wstring& value, bool loading) override;
    void OnPaint(CRenderTarget* rt) override;

    BitmapPtr m_icon;
};

}  // namespace SOUI
