#include "app/CAccountUsageReporter.h"

#include "foundation/StrConvert.h"
#include "platform/account/CUsageChannel.h"
#include "ui/main/IAccountService.h"

std::wstring CAccountUsageReporter::GetServerValue(int position) const { return m_account.GetServerValue(position); }

void CAccountUsageReporter::Report(const std::wstring& eventName, const std::wstring& jsonText) {
    // A report the channel refuses or cannot write is lost, as the account library loses it.
    m_channel.Report(Unicode2Utf8(eventName), Unicode2Utf8(jsonText));
}
