/*
 * Runs each web dialog as a stack object for the length of its modal loop, tracks the innermost
 * one for scripts, and forwards the failed-files box's service link to the account's URL builder.
 */
#include "app/CWebDialogRunner.h"

#include <utility>

#include "app/SDlgWke.h"
#include "engine/CBLLAccount.h"
#include "platform/account/IAccountUrlBuilder.h"
#include "ui/kit/SWkeWebkit.h"
#include "ui/main/dialogs/CKitEngineDialogs.h"

namespace SOUI {

CWebDialogRunner::CWebDialogRunner(CBLLAccount& account, CBLLStatistics& statistics, IUrlOpener& opener)
    : m_account(account),
      m_statistics(statistics),
      m_opener(opener) {}

// Unlinks any linked box so that it never calls back into a destroyed runner.
CWebDialogRunner::~CWebDialogRunner() { LinkFailedFilesBox(nullptr); }

int CWebDialogRunner::RunModal(HWND owner, HWND caller, int pageType) {
    SDlgWke dialog(m_account, m_statistics, m_opener);
    dialog.SetCallerAndType(caller, pageType);
    // The previous current dialog is saved and restored after DoModal; while a run nests inside
    // another, scripts reach the inner dialog, and once it closes they reach the outer one again.
    SDlgWke* outer = std::exchange(m_current, &dialog);
    const int result = static_cast<int>(dialog.DoModal(owner));
    m_current = outer;
    return result;
}

bool CWebDialogRunner::RunScript(const std::wstring& script) {
    SWkeWebkit* view = m_current ? m_current->GetWebView() : nullptr;
    return view && view->RunScript(script);
}

void CWebDialogRunner::OpenProductLink(const std::wstring& product, const std::wstring& source, int flag,
                                       const std::wstring& serverAddress) {
    // The box is linked before the account service knows its server: it then names none.
    if (IAccountUrlBuilder* builder = m_account.GetUrlBuilder())
        builder->OpenServiceLink(product, source, flag,
                                 serverAddress.empty() ? m_account.GetAppServerUrl() : serverAddress);
}

void CWebDialogRunner::LinkFailedFilesBox(CKitEngineDialogs* dialogs) {
    // The old box is cleared before the new one is linked, so at most one box points at this
    // runner.
    if (m_linked)
        m_linked->SetFailedFilesLinks(nullptr, L"");
    m_linked = dialogs;
    if (m_linked)
        m_linked->SetFailedFilesLinks(this, L"");
}

}  // namespace SOUI
