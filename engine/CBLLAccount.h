#pragma once

class CAccountService;
class CUsageChannel;

// The engine's view of the account service: the install id for signed requests, the product's
// version and machine id, the server configuration (customer-service page) and the usage-event
// channel. The process-wide wrapper serves the running program; tests make their own over an
// account service with a temporary data folder. The service is borrowed and always present.
// Thread-safe as the account service is.
class CBLLAccount {
public:
    // The process-wide wrapper over the process-wide account service, made on first use.
    static CBLLAccount& Instance();

    explicit CBLLAccount(CAccountService* service) : m_service(service) {}

    // Install id (GetInstallId).
    CAccountService* GetInstallInfo() const { return m_service; }
    // Version information and machine id (GetVersionInformation, GetMachineId).
    CAccountService* GetProductInfo() const { return m_service; }
    // Customer-service address (GetCustomerServiceUrl).
    CAccountService* GetServerConfig() const { return m_service; }
    CUsageChannel& GetUsageChannel() const;

private:
    CAccountService* m_service;
};
