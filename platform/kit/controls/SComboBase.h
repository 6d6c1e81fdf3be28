#pragma once

#include <string>

#include "platform/kit/SWindow.h"
#include "platform/kit/controls/SDropDownWnd.h"

namespace SOUI {

class SEdit;

// The base of combo boxes: a box showing the selected entry's text with an
// arrow, which opens a drop-down window under itself on a click (or F4,
// Alt+Down) and closes it on a choice, Esc or a click outside. Up and Down
// on the closed box step the selection. A choice by the user that changes
// the selection fires EventCBSelChange (EVT_CB_SELCHANGE); opening fires
// EVT_CB_DROPDOWN. Subclasses hold the entries and fill the drop-down.
//
// With "dropDown" "0" the box has an edit part (an SEdit child, id -100,
// left of the arrow): what is typed there is the box's text (GetText), and
// its changes fire EventRENotify from the box itself; a row chosen in the
// drop-down (or set by code) puts its text in the edit part without a change
// event. A click on the edit part types there, one on the arrow drops down;
// F4 and Alt+Down drop down from the edit part too.
//
// Attributes (besides SWindow's): "dropHeight" (the drop-down's largest
// height, default 200), "dropDownWrapContent" (the drop-down as wide as its
// widest entry rather than the box; also spelt "dropDwonWrapContent"),
// "dropDownMaxWidth" (also "dropDwonMaxWidth"), "curSel", "dropDown" (1,
// the default: a list only; 0: with the edit part). UI thread only.
class SComboBase : public SWindow, public IDropDownOwner {
    SOUI_CLASS_NAME(SComboBase, SWindow, L"combobase")

public:
    // The attributes it takes itself, searched before its base class's.
    static const SAttrTable<SComboBase>& GetAttributeTable();
    SComboBase();

    virtual int GetCount() const = 0;
    virtual std::wstring GetLBText(int index) const = 0;
    int GetCurSel() const { return m_curSel; }
    // From code: no event; -1 clears; false when out of range.
    bool SetCurSel(int index);
    // Opens the drop-down and runs until it closes; answers the chosen index or -1.
    int DropDown();
    bool IsDropped() const { return m_dropDown != nullptr; }
    SDropDownWnd* GetDropDownWnd() const { return m_dropDown; }
    // The edit part, or null for a list-only box.
    SEdit* GetEditPart() const { return m_edit; }
    // The edit part's text, or the selected entry's.
    std::wstring GetText() const;
    // Into the edit part (with its change event); nothing for a list-only box.
    void SetWindowText(const std::wstring& text) override;

protected:
    HRESULT OnAttribute(const std::wstring& name, const std::wstring& value, bool loading) override;
    BOOL ProcessSwndMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    void UpdateChildrenPosition() override;
    void BeforePaint(CRenderTarget* rt) override;
    void OnPaint(CRenderTarget* rt) override;
    // The width the drop-down wants when it wraps its content (pixels).
    virtual int GetDropDownContentWidth() const { return 0; }
    // The height of the drop-down's content (pixels), before "dropHeight" limits it.
    virtual int GetDropDownContentHeight() const = 0;
    // The drop-down has closed and its windows are gone.
    virtual void OnDropDownClosed() {}
    // The user chose: the event fires when the selection changed.
    void SelectByUser(int index);
    int DropHeight() const { return m_dropHeight.ToPixels(GetScale()); }
    // The selected entry's text into the edit part, without a change event.
    void SyncEditPart();

    int m_curSel = -1;

private:
    void CreateEditPart();
    bool OnEditNotify(EventArgs* e);
    int ArrowRoom() const;

    SDropDownWnd* m_dropDown = nullptr;
    SEdit* m_edit = nullptr;  // a child: owned by the window tree
    SLayoutSize m_dropHeight = SLayoutSize::Dp(200);
    SLayoutSize m_dropMaxWidth = SLayoutSize::Dp(0);
    bool m_dropWrapContent = false;
};

}  // namespace SOUI
