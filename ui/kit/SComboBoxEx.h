#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/kit/controls/SComboBase.h"
#include "platform/kit/render/CKitBitmap.h"

namespace SOUI {

class SDropDownWndEx_ComboBox;
class SListBoxEx;

// "comboboxEx": a combo box whose rows live in an SListBoxEx that the box
// owns for its whole life; while the drop-down is open the list is a child
// of the drop-down's root, afterwards it returns to the box, hidden. The box
// shows the selected row's icon-skin frame and text, shortened at the end or
// in the middle ("dottedMode"), and places its drop-down itself: widened to
// the list's content ("dropDwonWrapContent"), kept between
// "dropDwonMinWidth" and "dropDwonMaxWidth", widened by the list style's
// margin and shifted by "dropDwonOffsetX"/"dropDwonOffsetY" (upwards when it
// opens above the box).
//
// A pick in the open drop-down (the selected row too) updates the box, fires
// the kit's EventCBSelChange when the selection changed, then
// EventCBSelChanging (10001010) with the previous and new row. A selection
// made by code fires neither.
//
// Layout: a "listStyle" child styles the list (its "wndclass", when given,
// must be "listboxEx"); "items" holds "item" elements (text, icon, data).
// Attributes (besides SComboBase's): "dropDwonOffsetX", "dropDwonOffsetY",
// "dropDwonMinWidth", "dropDwonMaxWidth", "dropDwonWrapContent", "x-offset",
// "y-offset", "spacing", "cusToolTip", "dottedMode", "dropHeight" (-1, the
// default: every row). UI thread only.
class SComboBoxEx : public SComboBase {
    SOUI_CLASS_NAME(SComboBoxEx, SComboBase, L"comboboxEx")

public:
    // The attributes it takes itself, searched before its base class's.
    static const SAttrTable<SComboBoxEx>& GetAttributeTable();
    SComboBoxEx();
    ~SComboBoxEx() override;

    int GetCount() const override;
    std::wstring GetLBText(int index) const override;
    // Index -1 appends; answers the row's index (-1 when out of range).
    int InsertItem(int index, const std::wstring& text, int image = -1, LPARAM data = 0);
    int InsertItem(int index, const std::wstring& text, const BitmapPtr& icon, LPARAM data);
    bool DeleteString(int index);
    void ResetContent();
    // 0 for an index out of range.
    LPARAM GetItemData(int index) const;
    SListBoxEx* GetListBox() const { return m_list.get(); }

    // Opens the drop-down and runs until it closes; answers the picked row or -1.
    int DropDownEx();
    bool IsDroppedEx() const { return m_dropDownEx != nullptr; }
    SDropDownWndEx_ComboBox* GetDropDownEx() const { return m_dropDownEx; }
    // Where the drop-down opens (screen pixels).
    CRect GetDropDownRect() const;
    // The room of the selected row's text inside the box (container coordinates).
    CRect GetTextRect() const;
    // The box's text as drawn.
    std::wstring GetShownText() const;

    // IDropDownOwner
    void OnCreateDropDown(SDropDownWnd* dropDown) override;
    bool OnDropDownKey(SDropDownWnd* dropDown, UINT vk) override;
    void OnDropDownClick(SDropDownWnd* dropDown, CPoint pt) override;
    // The drop-down's tree is about to go: the list comes back.
    void OnDropDownDestroying(SDropDownWnd* dropDown);

protected:
    HRESULT OnAttribute(const std::wstring& name, const std::wstring& value, bool loading) override;
    BOOL ProcessSwndMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    void OnInitFinished(pugi::xml_node node) override;
    void OnPaint(CRenderTarget* rt) override;
    void OnScaleChanged(int scale) override;
    void OnLanguageChanged() override;
    int GetDropDownContentWidth() const override;
    int GetDropDownContentHeight() const override;

private:
    bool OnListSelChanged(EventArgs* e);
    CRect GetIconRect() const;
    int ArrowRoom() const;
    int Px(const SLayoutSize& size) const { return size.ToPixels(GetScale()); }

    bool m_cusToolTip = true;
    SAutoRefPtr<SListBoxEx> m_list;
    SLayoutSize m_dropOffsetX, m_dropOffsetY;
    SLayoutSize m_dropMinWidth = SLayoutSize::Dp(-1), m_dropMaxWidth = SLayoutSize::Dp(-1);
    bool m_wrapContent = false;
    SLayoutSize m_textOffsetX, m_textOffsetY, m_textSpacing;
    std::wstring m_dottedMode = L"right";
    SLayoutSize m_dropHeight = SLayoutSize::Dp(-1);   // not above 0: every row
    SDropDownWndEx_ComboBox* m_dropDownEx = nullptr;  // the open drop-down (on DropDownEx's stack)
    bool m_opensAbove = false;
};

}  // namespace SOUI
