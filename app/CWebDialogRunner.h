#pragma once

#include <string>

#include "platform/win/WinTypes.h"
#include "ui/kit/IErrorResultLinks.h"
#include "ui/main/bars/IWebDialogRunner.h"

class CBLLAccount;
class CBLLStatistics;
class IUrlOpener;

namespace SOUI {

class CKitEngineDialogs;
class SDlgWke;

// The program's web dialogs: each run is a new SDlgWke over the owner, and a script is run
// in the view of the dialog running now (the innermost one when runs nest). It is also the
// failed-files box's pair of links: the customer-service page through the account service's
// URL builder (on the application server the account service knows when the box names
// none) and the feedback page as a web dialog.
//
// The account, the statistics, the opener and a failed-files box linked to it are borrowed;
// the box is unlinked again when the runner goes. UI thread only.
class CWebDialogRunner final : public IWebDialogRunner, public IErrorResultLinks {
public:
    CWebDialogRunner(CBLLAccount& account, CBLLStatistics& statistics, IUrlOpener& opener);
    ~CWebDialogRunner() override;
    CWebDialogRunner(const CWebDialogRunner&) = delete;
    CWebDialogRunner& operator=(const CWebDialogRunner&) = delete;

    int RunModal(HWND owner, HWND caller, int pageType) override;
    bool RunScript(const std::wstring& script) override;

    void OpenProductLink(const std::wstring& product, const std::wstring& source, int flag,
                         const std::wstring& serverAddress) override;
    void RunWebDialog(int pageType, HWND owner) override { RunModal(owner, owner, pageType); }

    // Makes this runner the links of the engine's failed-files box (null: none) while it lives.
    void LinkFailedFilesBox(CKitEngineDialogs* dialogs);
    // The dialog running now, or null.
    SDlgWke* GetCurrent() const { return m_current; }

private:
    CBLLAccount& m_account;
    CBLLStatistics& m_statistics;
    IUrlOpener& m_opener;
    SDlgWke* m_current = nullptr;
    CKitEngineDialogs* m_linked = nullptr;
};

}  // namespace SOUI
