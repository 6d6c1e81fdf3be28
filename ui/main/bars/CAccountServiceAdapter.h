#pragma once

#include "ui/main/bars/IAccountService.h"

class CBLLAccount;

// The main window's account service over the account wrapper: positions of the server
// configuration and of the user's values map to the library's named calls, flags read "1" when
// on and empty when off. Init takes the caption bar's values; the management site and product
// page of "service.ini" [Account] win over them when set, and [Account] FeedbackUrl with the
// web-service key sign the feedback page. The wrapper is borrowed and must outlive the adapter.
// UI thread only.
class CAccountServiceAdapter final : public IAccountService {
public:
    explicit CAccountServiceAdapter(CBLLAccount& account) : m_account(account) {}

    bool Init(HWND mainWnd, const CAccountInitParams& params) override;
    void StartSession(bool start) override;
    std::wstring GetServerValue(const std::wstring& key) const override;
    std::wstring GetServerValue(int position) const override;
    std::wstring GetUserValue(int position) const override;
    void SetUserValue(int position, const std::wstring& value) override;
    void Logout() override;
    void RestoreUser() override;
    bool OpenServiceLink(const std::wstring& product, const std::wstring& source, int flags,
                         const std::string& serverUrl) override;
    std::string BuildSignedUrl(const std::string& json, const std::string& path,
                               const std::string& baseUrl) const override;

private:
    CBLLAccount& m_account;
};
