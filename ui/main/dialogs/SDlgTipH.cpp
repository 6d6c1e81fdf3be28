/*
 * Builds a result box that shows one page of its tab control. At WM_CREATE the root's width and
 * height come from the page-size table. At WM_INITDIALOG the page is selected, its texts, title
 * and button labels are filled in, and a too-wide first line grows the window. The buttons and
 * WM_CLOSE end the run with IDOK, IDCANCEL or IDCLOSE.
 */
#include "ui/main/dialogs/SDlgTipH.h"

#include "foundation/StrFormat.h"
#include "foundation/WindowTextUtils.h"
#include "platform/kit/SEventArgs.h"
#include "platform/kit/controls/STabCtrl.h"
#include "platform/kit/controls/STabPage.h"
#include "platform/win/WinMessages.h"
#include "ui/kit/CWindowTextMeasurer.h"

namespace SOUI {
namespace {

// Window sizes at 100 percent, indexed like the pages of "tab_page".
constexpr CSize kPageSizes[SDlgTipH::kPageCount] = {{374, 270}, {374, 270}, {374, 270}, {356, 277},
                                                    {374, 270}, {374, 270}, {374, 270}};

// An index outside 0..kPageCount-1 falls back to page 0 for both the size table and the tab
// selection.
bool IsKnownPage(int page) { return page >= 0 && page < SDlgTipH::kPageCount; }

}  // namespace

SDlgTipH::SDlgTipH(int page, std::wstring firstLine, std::wstring secondLine, std::wstring title, std::wstring okText,
                   std::wstring cancelText)
    : SDlgBase(L"LAYOUT:XML_TIPBOXH"),
      m_firstLine(std::move(firstLine)),
      m_secondLine(std::move(secondLine)),
      m_title(std::move(title)),
      m_okText(std::move(okText)),
      m_cancelText(std::move(cancelText)),
      m_page(page) {}

SDlgTipH::~SDlgTipH() {
    if (m_hWnd)
        DestroyWindow();
}

CSize SDlgTipH::PageSize(int page) { return kPageSizes[IsKnownPage(page) ? page : 0]; }

BOOL SDlgTipH::ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (msg == WM_CREATE) {
        const BOOL handled = SDlgBase::ProcessWindowMessage(hwnd, msg, wParam, lParam, result);
        // The host takes its creation size from the root's attributes, read after WM_CREATE.
        const CSize size = PageSize(m_page);
        SetAttribute(L"width", StrFormat(L"%d", static_cast<int>(size.cx)));
        SetAttribute(L"height", StrFormat(L"%d", static_cast<int>(size.cy)));
        return handled;
    }
    if (msg == WM_INITDIALOG) {
        OnInitDialog();
        return SDlgBase::ProcessWindowMessage(hwnd, msg, wParam, lParam, result);
    }
    if (msg == WM_CLOSE) {
        // WM_CLOSE is handled here and ends the run with IDCLOSE, like the close button.
        EndDialog(IDCLOSE);
        result = 0;
        return 1;
    }
    return SDlgBase::ProcessWindowMessage(hwnd, msg, wParam, lParam, result);
}

BOOL SDlgTipH::OnEvent(EventArgs* evt) {
    if (evt->id == EVT_CMD) {
        if (evt->nameFrom == L"btn_close") {
            EndDialog(IDCLOSE);
            return 1;
        }
        if (evt->nameFrom == L"btn_ok") {
            EndDialog(IDOK);
            return 1;
        }
        if (evt->nameFrom == L"btn_cancel") {
            EndDialog(IDCANCEL);
            return 1;
        }
    }
    return SDlgBase::OnEvent(evt);
}

void SDlgTipH::OnInitDialog() {
    auto* tabs = dynamic_cast<STabCtrl*>(FindChildByName(L"tab_page"));
    if (tabs)
        tabs->SetCurSel(IsKnownPage(m_page) ? m_page : 0);
    // Controls are looked up on the selected page only, since pages may hold controls with the
    // same names. Without the tab control, every lookup gives null.
    SWindow* page = tabs ? static_cast<SWindow*>(tabs->GetCurPage()) : nullptr;
    const auto onPage = [page](const wchar_t* name) { return page ? page->FindChildByName(name) : nullptr; };
    SWindow* firstLine = onPage(L"text_tipText1");
    SWindow* secondLine = onPage(L"text_tipText2");
    SWindow* ok = onPage(L"btn_ok");
    SWindow* cancel = onPage(L"btn_cancel");

    // A text equal to the layout's default is not written, so the layout's own label stays.
    if (ok && m_okText != L"确认")
        ok->SetWindowText(m_okText);
    if (cancel && m_cancelText != L"取消")
        cancel->SetWindowText(m_cancelText);
    // The page's own caption shows the title (every page has one; the root's first is page 0's).
    SWindow* title = onPage(L"text_title");
    // Falls back to the first text_title anywhere under the root.
    if (!title)
        title = FindChildByName(L"text_title");
    if (title)
        title->SetWindowText(m_title);
    SHostWnd::SetTitle(m_title);
    // The line is fitted before its text is set, so the width measured is that of the new string.
    if (firstLine && !m_firstLine.empty()) {
        FitFirstLine(firstLine);
        firstLine->SetWindowText(m_firstLine);
    }
    if (secondLine && !m_secondLine.empty())
        secondLine->SetWindowText(m_secondLine);
}

void SDlgTipH::FitFirstLine(SWindow* line) {
    CWindowTextMeasurer measurer(line);
    const TextSize size = MeasureWindowText(&measurer, m_firstLine);
    const int scale = GetScale();
    // Example: at 150 percent the threshold is 450 pixels, and a 500-pixel line grows the box to
    // 560 wide and 273 high.
    if (size.width <= ScaleByPercent(kWideLine, scale))
        return;
    const CRect rect = GetNativeRect();
    const CSize grown(size.width + ScaleByPercent(kWidePadding, scale), ScaleByPercent(kWideHeight, scale));
    // The grown size is already scaled, so it is written with a px unit, unlike the page sizes.
    SetAttribute(L"width", StrFormat(L"%dpx", static_cast<int>(grown.cx)));
    SetAttribute(L"height", StrFormat(L"%dpx", static_cast<int>(grown.cy)));
    // Keeps the top-left corner. The height is set rather than kept, so the box can also get
    // shorter.
    MoveWindow(CRect(rect.TopLeft(), grown));
    Redraw();
}

}  // namespace SOUI
