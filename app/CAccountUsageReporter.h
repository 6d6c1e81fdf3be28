#pragma once

#include "app/IUsageReporter.h"

class CUsageChannel;
class IAccountService;

// The usage reporter of the running program: the server configuration of the
// account service and its usage-event channel. Both are borrowed and must
// outlive this object. UI thread only.
class CAccountUsageReporter : public IUsageReporter {
public:
    CAccountUsageReporter(const IAccountService& account, CUsageChannel& channel)
        : m_account(account),
          m_channel(channel) {}

    std::wstring GetServerValue(int position) const override;
    void Report(const std::wstring& eventName, const std::wstring& jsonText) override;

private:
    const IAccountService& m_account;
    CUsageChannel& m_channel;
};
