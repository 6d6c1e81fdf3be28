#pragma once

#include <string>

#include "platform/kit/IMessageFilter.h"
#include "platform/kit/controls/SEdit.h"

namespace SOUI {

class SMessageLoop;

// "edit2": the kit's edit box with an editing state. An edit starts when the
// box takes the keyboard focus and ends when it loses it; the state shows as
// the box's check state and is announced by SEvtEditStateChanged
// ("on_richedit_edit_end"). While editing, a left click anywhere outside the
// box (seen by the box as a message filter of its host's loop) or the box's
// accelerator ends the edit by taking the focus away (the host then
// focuses nothing).
//
// Attributes (besides SEdit's): "accel" (the key that ends an edit, in the
// kit's accelerator syntax, shorter than 100 characters; registered with
// the host only while editing; answers S_FALSE), "align" ("center",
// "right", else left: the text style's and the paragraphs' alignment),
// "colorTextDisable" (the text colour while disabled; answers S_OK).
// Enabling or disabling the box makes the style's colour of the new state
// the box's default text colour (disabled without "colorTextDisable": the
// normal colour), opaque. While disabled the placeholder is drawn at 0.7 of
// its alpha.
//
// A box destroyed while editing leaves neither its filter nor its
// accelerator behind. UI thread only.
class SCtrlEditEx : public SEdit, public IMessageFilter {
    SOUI_CLASS_NAME(SCtrlEditEx, SEdit, L"edit2")

public:
    // The attributes it takes itself, searched before its base class's.
    static const SAttrTable<SCtrlEditEx>& GetAttributeTable();
    SCtrlEditEx();
    ~SCtrlEditEx() override;

    void SetEditState(bool on);
    bool IsEditing() const { return m_editing; }
    // The accelerator's key and modifiers (kMod*); key 0: none.
    UINT GetAccelKey() const { return m_accelKey; }
    UINT GetAccelModifiers() const { return m_accelModifiers; }

    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    HRESULT OnAttribute(const std::wstring& name, const std::wstring& value, bool loading) override;
    BOOL ProcessSwndMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    void OnPaint(CRenderTarget* rt) override;
    void OnDestroy() override;

private:
    bool OnAccelerator(EventArgs* e);
    bool OnStateChanged(EventArgs* e);
    void RegisterAccel(bool on);
    void RemoveFilter();
    // The style's colour of the normal state (the parent's when it has none).
    CColor NormalTextColor() const;

    bool m_editing = false;
    UINT m_accelKey = 0;
    UINT m_accelModifiers = 0;
    SMessageLoop* m_filterLoop = nullptr;  // the host's loop holding the filter while editing
};

}  // namespace SOUI
