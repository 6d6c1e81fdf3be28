#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ui/kit/SDlgBase.h"

namespace SOUI {

class SScrollView;

// The program's message and question box ("LAYOUTGLOBAL:XML_TIP"): a title,
// content lines, an optional icon skin and up to two buttons, run modally.
// Results: 1 OK ("btn_ok", unless its callable refuses), 2 cancel ("btn_no",
// likewise), 8 close ("btn_close"), 100 closed by the dialog stack.
//
// The box sizes itself to its text: never narrower than 320 px at 100 percent
// (scaled) plus the root's padding, its text area capped at 800 px wide, and
// a visible-line limit that turns the text area into a scroll view. Each
// non-empty line is a child of the text area ("edit" when selectable, else
// "window", class "cls_tip_txt"); empty lines count for the limit but make no
// child. A box that is not cancelable hides its cancel and close buttons.
//
// Setters return the box so that calls chain; they are meant for the time
// before the run, except SetCancelable, which refills an open box. The
// layout must hold "title_name", "btn_ok", "btn_no", "btn_close", "img_tip",
// "wnd_bkgnd" and "wnd_tip"; a missing one is reported and left alone.
// UI thread only; used once.
class SDlgTipChina : public SDlgBase {
public:
    static constexpr int kMinWidth = 320;   // at 100 percent
    static constexpr int kMinHeight = 204;  // at 100 percent; not enforced, the height follows the content
    static constexpr int kMaxContentWidth = 800;
    static constexpr int kBlankLineLength = 28;

    SDlgTipChina(std::wstring title, std::wstring line1, std::wstring line2, std::wstring iconSkin, std::wstring okText,
                 std::wstring cancelText);
    SDlgTipChina(std::wstring title, std::wstring okText, std::wstring cancelText);
    SDlgTipChina();
    ~SDlgTipChina() override;

    SDlgTipChina& AddLine(const std::wstring& text);
    SDlgTipChina& SetCancelable(bool cancelable);
    SDlgTipChina& SetCenterAlign(bool center);
    SDlgTipChina& SetIconSkin(const std::wstring& skin);
    SDlgTipChina& SetTitle(const std::wstring& title);
    SDlgTipChina& SetOkText(const std::wstring& text);
    SDlgTipChina& SetCancelText(const std::wstring& text);
    SDlgTipChina& SetMask(bool mask);
    SDlgTipChina& SetMaxVisibleLines(int lines);
    SDlgTipChina& SetOkCallback(std::function<bool()> callback);
    SDlgTipChina& SetCancelCallback(std::function<bool()> callback);
    SDlgTipChina& SetTopMost(bool topMost);
    bool IsTopMost() const { return m_topMost; }
    SDlgTipChina& SetSelectable(bool selectable);

    const std::vector<std::wstring>& GetLines() const { return m_lines; }
    bool IsCancelable() const { return m_cancelable != 0; }

    // Centres the box over its owner; a topmost box is raised and kept on top. A box whose
    // owner is hidden (or that has none) is centred on the work area and kept on top.
    virtual void PlaceWindow();

    BOOL ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    BOOL OnEvent(EventArgs* evt) override;

private:
    void Init();
    void FindControls();
    void FillContent();
    SWindow* CreateLine(const std::wstring& text);
    void SetButton(SWindow* button, const std::wstring& text, bool shown);
    void FitWidth();
    void ApplyHostSize();
    void OnOk();
    void OnCancel();
    // The window that holds the lines (the scroll view's view).
    SWindow* LineParent() const;

    bool m_topMost = false;
    std::wstring m_title;
    std::wstring m_iconSkin;
    std::wstring m_okText;
    std::wstring m_cancelText;
    std::vector<std::wstring> m_lines;
    std::function<bool()> m_okCallback;
    std::function<bool()> m_cancelCallback;
    int m_maxVisibleLines = -1;
    int m_maxContentWidth = kMaxContentWidth;  // px
    CSize m_minSize;                           // px at 100 percent
    int m_centerAlign = 0;
    int m_initialised = 0;
    int m_cancelable = 1;
    int m_selectable = 1;

    SWindow* m_imgTip = nullptr;
    SWindow* m_wndTip = nullptr;
    SWindow* m_titleName = nullptr;
    SWindow* m_wndBkgnd = nullptr;
    SWindow* m_btnOk = nullptr;
    SWindow* m_btnNo = nullptr;
    SWindow* m_btnClose = nullptr;
};

// Sets the control's text and tooltip and collapses it ("size" "0,0") when
// the text is empty, else lets it wrap its content ("-1,-1"). Null is ignored.
void SetTextOrCollapse(SWindow* control, const std::wstring& text);

}  // namespace SOUI
