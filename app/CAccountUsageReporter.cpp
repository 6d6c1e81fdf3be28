/*
 * Routes usage records to one of two sinks, chosen by the constructor and stored as the same send
 * function, while server values come straight from the account service. The library form looks up
 * the library's reporter at each record, so a reporter that appears later is used and none drops
 * the record. The channel form converts both texts to UTF-8.
 */
#include "app/CAccountUsageReporter.h"

#include "engine/CBLLAccount.h"
#include "foundation/StrConvert.h"
#include "platform/account/CUsageChannel.h"
#include "platform/account/IAccountReporter.h"
#include "ui/main/bars/IAccountService.h"

CAccountUsageReporter::CAccountUsageReporter(const IAccountService& account, CBLLAccount& library)
    : m_account(account),
      m_send([&library](const std::wstring& eventName, const std::wstring& jsonText) {
          if (IAccountReporter* reporter = library.GetReporter())
              reporter->Report(eventName, jsonText);
      }) {}

CAccountUsageReporter::CAccountUsageReporter(const IAccountService& account, CUsageChannel& channel)
    : m_account(account),
      m_send([&channel](const std::wstring& eventName, const std::wstring& jsonText) {
          // A report the channel refuses or cannot write is lost, as the account library loses it.
          channel.Report(Unicode2Utf8(eventName), Unicode2Utf8(jsonText));
      }) {}

std::wstring CAccountUsageReporter::GetServerValue(int position) const { return m_account.GetServerValue(position); }

void CAccountUsageReporter::Report(const std::wstring& eventName, const std::wstring& jsonText) {
    m_send(eventName, jsonText);
}
