#include "engine/CBLLAccount.h"

#include "platform/account/CAccountService.h"

CBLLAccount& CBLLAccount::Instance() {
    static CBLLAccount s_account(&CAccountService::Instance());
    return s_account;
}

CUsageChannel& CBLLAccount::GetUsageChannel() const { return m_service->GetUsageChannel(); }
