#pragma once

#include <functional>
#include <string>

#include "app/IUsageReporter.h"

class CBLLAccount;
class CUsageChannel;
class IAccountService;

// A usage reporter over the account service: the server configuration as the
// service reads it, and one of two channels for the records. The running
// program hands them to the account library's report channel, which sends
// each to the log server off the UI thread, in order (without a library a
// record is dropped); the service's usage-event file takes them as lines.
// What is handed in is borrowed and must outlive this object. UI thread only.
class CAccountUsageReporter : public IUsageReporter {
public:
    CAccountUsageReporter(const IAccountService& account, CBLLAccount& library);
    CAccountUsageReporter(const IAccountService& account, CUsageChannel& channel);

    std::wstring GetServerValue(int position) const override;
    void Report(const std::wstring& eventName, const std::wstring& jsonText) override;

private:
    const IAccountService& m_account;
    std::function<void(const std::wstring& eventName, const std::wstring& jsonText)> m_send;
};
