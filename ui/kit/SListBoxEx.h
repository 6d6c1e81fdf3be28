#pragma once

#include <string>
#include <vector>

#include "platform/kit/controls/SListBox.h"
#include "platform/kit/render/CKitBitmap.h"

namespace SOUI {

// "listboxEx": the kit's list box whose rows can show an icon of their own
// (a kit image the row owns), an icon-skin frame, a check or a radio mark,
// with padding inside each row, a gap between rows and over-long texts
// shortened at the end or in the middle. The list's tooltip is the text of
// the row under the pointer. A press on the row already selected reports the
// selection again (EventLBSelChanged with the same old and new row), so that
// the combo box that owns the list sees every pick. An item height of 0
// draws no rows.
//
// Attributes (besides SListBox's): "imageType" ("icon", "check", "radio",
// "autoIcon"), "checkSkin", "radioSkin" (frames: normal, hot, selected),
// "iconSize" (width,height for autoIcon), "itemPadding" (left,top,right,
// bottom), "interval" (gap between rows, painting only), "dottedMode"
// ("middle" keeps head and tail; anything else cuts the end), "hotTrack",
// "icon-x", "icon-y", "text-x", "text-y", "colorText", "colorSelText".
// UI thread only.
class SListBoxEx : public SListBox {
    SOUI_CLASS_NAME(SListBoxEx, SListBox, L"listboxEx")

public:
    // The attributes it takes itself, searched before its base class's.
    static const SAttrTable<SListBoxEx>& GetAttributeTable();
    enum class ImageType { Icon, Check, Radio, AutoIcon };

    // A row with an icon of its own (a copy is kept); index -1 appends.
    int InsertItem(int index, const std::wstring& text, const BitmapPtr& icon, LPARAM data);
    bool DeleteString(int index);
    void DeleteAll();
    BitmapPtr GetItemIcon(int index) const;
    // The image index of the row (-1 none).
    int GetItemImage(int index) const;

    ImageType GetImageType() const { return m_imageType; }
    CRect GetItemPadding() const;  // pixels
    const std::wstring& GetDottedMode() const { return m_dottedMode; }
    const std::wstring& GetIconSkinName() const { return m_iconSkinName; }
    bool IsHotTrack() const { return m_hotTrack; }
    int GetHotItem() const { return m_hot; }
    // The row text as drawn in `width` pixels (shortened as the style says).
    std::wstring ShortenedText(const std::wstring& text, int width) const;

    CSize GetDesiredSize(int wid, int hei) override;
    std::wstring GetToolTipAt(CPoint pt) const override;

protected:
    HRESULT OnAttribute(const std::wstring& name, const std::wstring& value, bool loading) override;
    BOOL ProcessSwndMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    void OnPaint(CRenderTarget* rt) override;
    void DrawItem(CRenderTarget* rt, const CRect& rect, int index) override;

private:
    struct Offset {
        bool set = false;
        SLayoutSize value;
    };
    // A size for an icon or text offset, marked as given when well formed.
    static HRESULT SetOffsetAttr(const std::wstring& value, Offset& target);
    int OffsetPx(const Offset& o) const { return o.set ? o.value.ToPixels(GetScale()) : 0; }

    ImageType m_imageType = ImageType::Icon;
    std::wstring m_checkSkin, m_radioSkin, m_itemSkin, m_iconSkinName;
    SLayoutSize m_itemPadding[4];
    SLayoutSize m_interval;
    SLayoutSize m_iconSize[2];
    std::wstring m_dottedMode = L"right";
    Offset m_iconX, m_iconY, m_textX, m_textY;
    bool m_hotTrack = false;
    CColor m_colorItem = CColor::None(), m_colorItem2 = CColor::None();
    CColor m_colorItemSel = CColor::None(), m_colorItemHot = CColor::None();
    CColor m_colorSelText = CColor::None();
    std::vector<BitmapPtr> m_rowIcons;  // by row; shorter when later rows have none
    int m_hot = -1;
};

}  // namespace SOUI
