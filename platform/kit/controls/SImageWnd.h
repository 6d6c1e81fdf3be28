#pragma once

#include <string>

#include "platform/kit/SWindow.h"
#include "platform/kit/render/CKitBitmap.h"

namespace SOUI {

// "img": shows one frame of its "skin" ("iconIndex" picks the frame)
// stretched over the window, or an image ("src", TYPE:NAME or "file:path";
// or SetImage) drawn into the client area with its aspect ratio kept
// (centred) unless "keepAspect" is "0". Its wrap-content size is the skin's
// frame size (or the image's). "extend" leaves room around it as for any
// window. A missing "src" is reported and leaves the window empty.
//
// Attributes (besides SWindow's): "iconIndex", "src", "keepAspect".
// UI thread only.
class SImageWnd : public SWindow {
    SOUI_CLASS_NAME(SImageWnd, SWindow, L"img")

public:
    // The attributes it takes itself, searched before its base class's.
    static const SAttrTable<SImageWnd>& GetAttributeTable();
    CSize GetDesiredSize(int wid, int hei) override;
    void SetImage(BitmapPtr image);
    const BitmapPtr& GetImage() const { return m_image; }
    void SetIconIndex(int index);
    int GetIconIndex() const { return m_iconIndex; }

protected:
    HRESULT OnAttribute(const std::wstring& name, const std::wstring& value, bool loading) override;
    void BeforePaint(CRenderTarget* rt) override;
    // The part of the client area an image of that size is drawn into.
    CRect FitRect(CSize image) const;

    BitmapPtr m_image;
    int m_iconIndex = 0;
    bool m_keepAspect = true;
};

}  // namespace SOUI
