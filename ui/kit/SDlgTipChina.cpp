/*
 * Builds and runs the tip box. Constructors and setters only store texts, lines and flags. At
 * WM_INITDIALOG the box finds its named controls and fills them, with one measured child per
 * non-empty line. It then lets the base initialise, widens itself to the minimum, places itself
 * and pins its root size. The control pointers are valid from WM_INITDIALOG to WM_DESTROY, the
 * span m_initialised marks. PixelSize keeps negative sizes bare (-1 stays "-1") and gives other
 * sizes a unit (12 becomes "12px").
 */
#include "ui/kit/SDlgTipChina.h"

#include <algorithm>

#include "foundation/StrFormat.h"
#include "foundation/WindowTextUtils.h"
#include "platform/kit/IKitBackend.h"
#include "platform/kit/SEventArgs.h"
#include "platform/kit/SKitLog.h"
#include "platform/kit/controls/SScrollView.h"
#include "platform/win/WinMessages.h"
#include "ui/kit/CWindowTextMeasurer.h"
#include "ui/kit/HostWindowHelpers.h"

namespace SOUI {
namespace {

// A pixel size for a layout attribute; the special sizes stay as they are.
std::wstring PixelSize(int value) { return value < 0 ? std::to_wstring(value) : StrFormat(L"%dpx", value); }

}  // namespace

SDlgTipChina::SDlgTipChina(std::wstring title, std::wstring line1, std::wstring line2, std::wstring iconSkin,
                           std::wstring okText, std::wstring cancelText)
    : SDlgBase(L"LAYOUTGLOBAL:XML_TIP"),
      m_title(std::move(title)),
      m_iconSkin(std::move(iconSkin)),
      m_okText(std::move(okText)),
      m_cancelText(std::move(cancelText)) {
    Init();
    AddLine(line1);
    AddLine(line2);
}

SDlgTipChina::SDlgTipChina(std::wstring title, std::wstring okText, std::wstring cancelText)
    : SDlgBase(L"LAYOUTGLOBAL:XML_TIP"),
      m_title(std::move(title)),
      m_okText(std::move(okText)),
      m_cancelText(std::move(cancelText)) {
    Init();
}

SDlgTipChina::SDlgTipChina() : SDlgBase(L"LAYOUTGLOBAL:XML_TIP") { Init(); }

SDlgTipChina::~SDlgTipChina() {
    if (m_hWnd)
        DestroyWindow();
}

// Each constructor calls this before anything else, so the 320 by 204 minimum, the 800-px cap and
// the not-topmost default hold until a setter changes them.
void SDlgTipChina::Init() {
    m_minSize = CSize(kMinWidth, kMinHeight);
    m_maxContentWidth = kMaxContentWidth;
    m_topMost = false;
}

// ---- setters ----

SDlgTipChina& SDlgTipChina::AddLine(const std::wstring& text) {
    m_lines.push_back(text);
    return *this;
}

SDlgTipChina& SDlgTipChina::SetCancelable(bool cancelable) {
    m_cancelable = cancelable ? 1 : 0;
    // Only while the window is open is the whole content rebuilt, lines included, so the buttons
    // follow the new flag at once.
    if (m_initialised)
        FillContent();
    return *this;
}

SDlgTipChina& SDlgTipChina::SetCenterAlign(bool center) {
    m_centerAlign = center ? 1 : 0;
    return *this;
}

SDlgTipChina& SDlgTipChina::SetIconSkin(const std::wstring& skin) {
    m_iconSkin = skin;
    return *this;
}

SDlgTipChina& SDlgTipChina::SetTitle(const std::wstring& title) {
    m_title = title;
    return *this;
}

SDlgTipChina& SDlgTipChina::SetOkText(const std::wstring& text) {
    m_okText = text;
    return *this;
}

SDlgTipChina& SDlgTipChina::SetCancelText(const std::wstring& text) {
    m_cancelText = text;
    return *this;
}

SDlgTipChina& SDlgTipChina::SetMask(bool mask) {
    SetMaskFlag(mask);
    return *this;
}

SDlgTipChina& SDlgTipChina::SetMaxVisibleLines(int lines) {
    m_maxVisibleLines = lines;
    return *this;
}

SDlgTipChina& SDlgTipChina::SetOkCallback(std::function<bool()> callback) {
    m_okCallback = std::move(callback);
    return *this;
}

SDlgTipChina& SDlgTipChina::SetCancelCallback(std::function<bool()> callback) {
    m_cancelCallback = std::move(callback);
    return *this;
}

SDlgTipChina& SDlgTipChina::SetTopMost(bool topMost) {
    m_topMost = topMost;
    return *this;
}

SDlgTipChina& SDlgTipChina::SetSelectable(bool selectable) {
    m_selectable = selectable ? 1 : 0;
    return *this;
}

// ---- messages and events ----

BOOL SDlgTipChina::ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (msg == WM_INITDIALOG) {
        // Controls are found and filled before the base sees the message, and the width is fixed
        // after the base and before placing, so the box is centred at its final size.
        FindControls();
        FillContent();
        SDlgBase::ProcessWindowMessage(hwnd, msg, wParam, lParam, result);
        FitWidth();
        PlaceWindow();
        m_initialised = 1;
        // The size the window ended with becomes the root's own width and height.
        ApplyHostSize();
        result = 1;
        return 1;
    }
    if (msg == WM_DESTROY) {
        // The controls go with the window; a later SetCancelable must not reach them.
        m_initialised = 0;
        m_imgTip = m_wndTip = m_titleName = m_wndBkgnd = m_btnOk = m_btnNo = m_btnClose = nullptr;
    }
    return SDlgBase::ProcessWindowMessage(hwnd, msg, wParam, lParam, result);
}

BOOL SDlgTipChina::OnEvent(EventArgs* evt) {
    if (evt->id == EVT_CMD) {
        if (evt->nameFrom == L"btn_close") {
            // Close ends the box at once with 8 and asks no callable.
            EndDialog(IDCLOSE);
            return 1;
        }
        if (evt->nameFrom == L"btn_no") {
            OnCancel();
            return 1;
        }
        if (evt->nameFrom == L"btn_ok") {
            OnOk();
            return 1;
        }
    }
    return SDlgBase::OnEvent(evt);
}

void SDlgTipChina::OnOk() {
    // A callable that returns false keeps the box open; without a callable, OK always ends it.
    if (!m_okCallback || m_okCallback())
        EndDialog(IDOK);
}

void SDlgTipChina::OnCancel() {
    if (!m_cancelCallback || m_cancelCallback())
        EndDialog(IDCANCEL);
}

// ---- content ----

void SDlgTipChina::FindControls() {
    // Each name maps to the member it fills. A missing control is logged and stays null, and every
    // later use checks for null.
    struct Slot {
        const wchar_t* name;
        SWindow** control;
    } slots[] = {{L"title_name", &m_titleName}, {L"btn_ok", &m_btnOk},   {L"btn_no", &m_btnNo},
                 {L"btn_close", &m_btnClose},   {L"img_tip", &m_imgTip}, {L"wnd_bkgnd", &m_wndBkgnd},
                 {L"wnd_tip", &m_wndTip}};
    for (const Slot& slot : slots) {
        *slot.control = FindChildByName(slot.name);
        if (!*slot.control)
            KitLog(std::wstring(L"the tip box layout has no control ") + slot.name);
    }
}

SWindow* SDlgTipChina::LineParent() const {
    // When the text area is a scroll view the lines go into its inner view; otherwise they go
    // straight into the text area.
    if (auto* view = dynamic_cast<SScrollView*>(m_wndTip))
        return view->GetView();
    return m_wndTip;
}

void SDlgTipChina::FillContent() {
    if (m_titleName)
        m_titleName->SetWindowText(m_title);
    SHostWnd::SetTitle(m_title);
    if (m_imgTip) {
        m_imgTip->SetAttribute(L"skin", m_iconSkin);
        if (m_iconSkin.empty())
            m_imgTip->SetAttribute(L"extend", L"0,0,0,0");
    }
    SWindow* lineParent = LineParent();
    if (m_wndTip && m_centerAlign)
        m_wndTip->SetAttribute(L"gravity", L"center");
    // A refill starts from an empty text area, so that no line shows twice.
    if (lineParent)
        lineParent->DestroyAllChildren();

    const int lineCount = static_cast<int>(m_lines.size());
    // With a limit of 3 over five 20-px lines, only the first three count, so content.cy is 60 and
    // hidden is true. The default -1 counts every line and hides none. A limit of 0 also counts
    // every line but still sets hidden when any line exists, because 0 is not -1.
    int countdown = m_maxVisibleLines >= 1 ? m_maxVisibleLines : lineCount;
    const bool hidden = m_maxVisibleLines != -1 && m_maxVisibleLines < lineCount;
    CSize content;
    for (const std::wstring& line : m_lines) {
        SWindow* child = CreateLine(line);
        if (!child)
            continue;
        const CRect pad = child->GetStylePadding();
        CWindowTextMeasurer measurer(child);
        const TextSize size = MeasureWindowText(&measurer, line);
        // The kit's edit does not size itself to its text: the line gets the measured size.
        child->SetAttribute(L"size", PixelSize(size.width + pad.left + pad.right) + L"," +
                                         PixelSize(size.height + pad.top + pad.bottom));
        if (countdown > 0) {
            content.cy += size.height + pad.top + pad.bottom;
            --countdown;
        }
        content.cx = std::max<int>(content.cx, size.width + pad.left + pad.right);
    }
    if (m_wndTip && (hidden || content.cx > m_maxContentWidth)) {
        const int width = content.cx > m_maxContentWidth ? m_maxContentWidth : -1;
        const int height = hidden ? content.cy : -1;
        m_wndTip->SetAttribute(L"size", PixelSize(width) + L"," + PixelSize(height));
        m_wndTip->SetAttribute(L"viewSize", L"-2,-1");
    }
    // When no line child exists, a line of 28 spaces is created, unmeasured, so the text area is
    // never empty.
    if (lineParent && lineParent->GetChildrenCount() == 0)
        CreateLine(std::wstring(kBlankLineLength, L' '));
    // Not cancelable: only the OK button (or the dialog stack) ends the box.
    SetButton(m_btnOk, m_okText, !m_okText.empty());
    // Cancel shows only when it has a text and the box is cancelable; OK shows whenever it has a
    // text.
    SetButton(m_btnNo, m_cancelText, !m_cancelText.empty() && m_cancelable);
    if (m_btnClose)
        m_btnClose->SetVisible(m_cancelable != 0);
}

SWindow* SDlgTipChina::CreateLine(const std::wstring& text) {
    SWindow* parent = LineParent();
    // An empty text or a missing line parent makes no child and returns null, and the callers skip
    // it.
    if (text.empty() || !parent)
        return nullptr;
    const wchar_t* align = m_centerAlign ? L"align=\"center\"" : L"align=\"left\"";
    const std::wstring xml = m_selectable ? StrFormat(L"<edit class=\"cls_tip_txt\" %ls/>", align)
                                          : StrFormat(L"<window class=\"cls_tip_txt\" %ls/>", align);
    SWindow* child = parent->CreateChildren(xml);
    if (!child)
        return nullptr;
    child->SetWindowText(text);
    child->SetToolTipText(text);
    return child;
}

void SDlgTipChina::SetButton(SWindow* button, const std::wstring& text, bool shown) {
    if (!button)
        return;
    button->SetWindowText(text);
    button->SetToolTipText(text);
    button->RequestRelayout();
    button->SetVisible(shown);
}

// ---- size and place ----

void SDlgTipChina::FitWidth() {
    // With a scaled minimum of 480 and 10 px padding on each side, a 400-px-wide box becomes 500
    // px wide and keeps its top-left corner and height. A box that is already wide enough stays as
    // it is.
    AutoSizeToContent();
    const CRect pad = GetStylePadding();
    const int minWidth = ScaleByPercent(m_minSize.cx, GetScale()) + pad.left + pad.right;
    const CRect rect = GetNativeRect();
    if (rect.Width() >= minWidth)
        return;
    for (SWindow* stretched : {FindChildByName(L"wnd_content"), m_wndTip})
        if (stretched)
            stretched->SetAttribute(L"width", L"-2");
    MoveWindow(CRect(rect.TopLeft(), CSize(minWidth, rect.Height())));
    Redraw();
}

void SDlgTipChina::PlaceWindow() {
    // A box whose owner is not on the screen (a start-up failure before the main window shows)
    // has nothing to stand in front of: it comes up in the middle of the screen, above all.
    const SHostWnd* owner = GetOwner() ? FromHwnd(GetOwner()) : nullptr;
    // An owner that is not a kit host window counts as not shown, the same as a hidden owner.
    const bool ownerShown = owner && owner->IsWindowVisible();
    CenterWindow(ownerShown ? GetOwner() : nullptr);
    // Only a non-topmost box over a shown owner stays in the normal z-order; every other box is
    // raised and, when a backend exists, made natively topmost.
    if (!m_topMost && ownerShown)
        return;
    BringHostToFront(m_hWnd, true);
    if (IKitBackend* backend = GetThreadBackend())
        backend->SetNativeTopMost(m_hWnd, true);
}

void SDlgTipChina::ApplyHostSize() {
    // A native rect 352 by 210 gives the width "352px" and the height "210px".
    const CRect rect = GetNativeRect();
    SetAttribute(L"width", PixelSize(rect.Width()));
    SetAttribute(L"height", PixelSize(rect.Height()));
    if (m_wndBkgnd)
        m_wndBkgnd->SetAttribute(L"size", L"-2,-2");
}

void SetTextOrCollapse(SWindow* control, const std::wstring& text) {
    if (!control)
        return;
    control->SetWindowText(text);
    control->SetToolTipText(text);
    control->SetAttribute(L"size", text.empty() ? L"0,0" : L"-1,-1");
}

}  // namespace SOUI
