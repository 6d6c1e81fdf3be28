/*
 * Shows the failed-files box. The constructor only stores the texts, failures and flags, and
 * nothing touches the layout until WM_INITDIALOG. At that point OnInitDialog styles the OK button
 * by mode, fills the texts and gives the list view an adapter filled from BuildRows. OnEvent turns
 * each of the four buttons into an end of the dialog, a callback or a call on the borrowed links.
 * Show builds and runs a new box for each call.
 */
#include "ui/kit/SDlgErrorResult.h"

#include "platform/kit/SEventArgs.h"
#include "platform/kit/controls/SListView.h"
#include "ui/kit/IErrorResultLinks.h"

namespace SOUI {

SDlgErrorResult::SDlgErrorResult(int mode, std::wstring message, const Failures& failures, std::wstring okText,
                                 std::wstring title, bool showLogo, bool okCloses)
    : SDlgBase(kLayout),
      m_message(std::move(message)),
      m_okText(std::move(okText)),
      m_failures(failures),
      m_mode(mode),
      m_showLogo(showLogo),
      m_title(std::move(title)),
      m_okCloses(okCloses) {}

SDlgErrorResult::SDlgErrorResult() : SDlgErrorResult(0, L"", {}, L"", L"提示", false, true) {}

// Members are destroyed after this body but before the base class, so this is the last point where
// both the adapter and the list still exist.
SDlgErrorResult::~SDlgErrorResult() {
    // The list goes with the window; it must not keep the adapter, which goes first.
    if (auto* list = FindChildByName2<SListView>(L"lv_filter"))
        list->SetAdapter(nullptr);
}

void SDlgErrorResult::SetLinks(IErrorResultLinks* links, std::wstring serverAddress) {
    m_links = links;
    m_serverAddress = std::move(serverAddress);
}

// Titles and files share one flat list, and numbering restarts for each reason: {"A": [x, y], "B":
// [z]} gives A, "1. x", "2. y", B, "1. z". A reason without files gives only its title row, and no
// failures give no rows.
std::vector<LVAdapterErrorResultData::Row> SDlgErrorResult::BuildRows(const Failures& failures) {
    std::vector<LVAdapterErrorResultData::Row> rows;
    for (const auto& [reason, files] : failures) {
        rows.push_back({true, reason});
        int number = 0;
        for (const std::wstring& file : files)
            rows.push_back({false, std::to_wstring(++number) + L". " + file});
    }
    return rows;
}

// The shown box never has the logo and takes the default caption when the content's title is
// empty; DoModal's result is returned as an int.
int SDlgErrorResult::Show(HWND owner, const Content& content) {
    // Each showing is a box of its own; this one only lends its links.
    SDlgErrorResult box(content.mode, content.message, content.reasons, content.folderText,
                        content.title.empty() ? std::wstring(L"提示") : content.title, false, content.okOnlyCloses);
    box.SetLinks(m_links, m_serverAddress);
    return static_cast<int>(box.DoModal(owner));
}

void SDlgErrorResult::OnInitDialog() {
    SWindow* ok = FindChildByName(L"btn_ok");
    // Modes 0 and 1 share the wide padding, but only mode 0 gets the import class, so modes 1 and
    // 2 both use the export class.
    const bool import = m_mode == 0, plainExport = m_mode == 1;
    if (ok) {
        ok->SetAttribute(L"class", import ? L"dlg_error_bottom_btnok_import" : L"dlg_error_bottom_btnok_export");
        ok->SetAttribute(L"padding", import || plainExport ? L"24,8,24,8" : L"16,8,16,8");
    }
    if (m_okText.empty())
        m_okText = import || plainExport ? L"确定" : L"前往导出文件夹";
    if (SWindow* logo = FindChildByName(L"imgLogo"))
        logo->SetVisible(m_showLogo);
    // The caption's place beside the logo comes from the caption row's own spacing.
    if (SWindow* caption = FindChildByName(L"caption_text"))
        caption->SetWindowText(m_title);
    if (SWindow* text = FindChildByName(L"text_message"))
        text->SetWindowText(m_message);
    if (ok)
        ok->SetWindowText(m_okText);
    if (SWindow* bottom = FindChildByName(L"window_bottom")) {
        bottom->RequestRelayout();
        bottom->Invalidate();
    }
    // The rows are built only here, from the failures copied at construction.
    m_adapter.SetRows(BuildRows(m_failures), !import);
    if (auto* list = FindChildByName2<SListView>(L"lv_filter"))
        list->SetAdapter(&m_adapter);
    m_initialised = true;
}

BOOL SDlgErrorResult::ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    // The controls are filled before the base sees the dialog's initialisation.
    if (msg == WM_INITDIALOG)
        OnInitDialog();
    return SDlgBase::ProcessWindowMessage(hwnd, msg, wParam, lParam, result);
}

BOOL SDlgErrorResult::OnEvent(EventArgs* evt) {
    if (evt->id != EVT_CMD)
        return SDlgBase::OnEvent(evt);
    // Without the OK-closes flag neither button ends the box, and if no callback is set a click
    // does nothing.
    if (evt->nameFrom == L"btn_outset_close") {
        if (m_okCloses)
            EndDialog(IDCANCEL);
        else if (m_callback)
            m_callback(0);
        return 1;
    }
    if (evt->nameFrom == L"btn_ok") {
        if (m_okCloses)
            EndDialog(IDOK);
        else if (m_callback)
            m_callback(m_mode == 2 ? 2 : 1);
        return 1;
    }
    if (evt->nameFrom == L"btn_customer") {
        if (m_links)
            m_links->OpenProductLink(kProductName, kLinkSource, 0, m_serverAddress);
        return 1;
    }
    if (evt->nameFrom == L"btn_cancel") {
        if (m_links)
            m_links->RunWebDialog(kFeedbackPageType, m_hWnd);
        return 1;
    }
    return SDlgBase::OnEvent(evt);
}

}  // namespace SOUI
