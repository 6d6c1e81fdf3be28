#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "platform/account/CUsageChannel.h"

// The account values the program sends with its signed requests: the install id (made once
// and kept in the product data folder), the machine id (derived from /etc/machine-id, never
// the raw value) and the program's version information.
// Thread-safe: the UI thread and a worker may ask at the same time; two processes that make
// the install id at once end with the same one.
class CAccountService {
public:
    struct Options {
        std::string dataFolder;  // the product data folder; empty: taken from $XDG_DATA_HOME
        std::string machineIdFile = "/etc/machine-id";
        std::string fallbackMachineIdFile = "/var/lib/dbus/machine-id";
        std::wstring version;  // empty: the version this program was built as
        // The customer-service page; empty: [Account] CustomerServiceUrl of "service.ini" in the
        // data folder, then in the program folder.
        std::wstring customerServiceUrl;
    };

    // The process-wide service with the default options, made on first use.
    static CAccountService& Instance();

    explicit CAccountService(Options options);
    CAccountService(const CAccountService&) = delete;
    CAccountService& operator=(const CAccountService&) = delete;

    // 32 upper-case hexadecimal digits. Read from "install.id" in the data folder, made there
    // when missing or malformed. When the folder cannot be written, an id that lasts as long
    // as this object.
    std::wstring GetInstallId();
    // 32 upper-case hexadecimal digits: HMAC-SHA256 of the program's name under the machine id,
    // so the raw id never leaves the machine; derived from the install id when the machine
    // has none.
    std::wstring GetMachineId();
    std::wstring GetVersionInformation() const;

    // The file the install id is kept in.
    std::string InstallIdPath() const;
    // The product data folder, without a trailing '/'.
    std::string DataFolder() const;

    // The address of the customer-service page; empty when none is configured.
    std::wstring GetCustomerServiceUrl() const;
    // The value of key in section of the first "service.ini" that holds it (data folder, then
    // program folder); empty when none does.
    std::wstring ReadServiceValue(const std::wstring& section, const std::wstring& key) const;

    // The user id remembered from an earlier session ("user.id" in the data folder); empty
    // when there is none or the file holds no well-formed id.
    std::wstring GetRememberedUserId();
    // Remembers a well-formed user id (an empty one forgets it); false when it was refused or
    // could not be written.
    bool RememberUserId(const std::wstring& userId);
    // A user id the program accepts: 1 to 64 ASCII letters, digits, '-' or '_' (so it can
    // stand in a JSON text or an address as it is).
    static bool IsWellFormedUserId(const std::wstring& userId);
    // The usage-event channel ("usage_events.log" in the data folder).
    CUsageChannel& GetUsageChannel() { return *m_usage; }

private:
    std::string LoadOrCreateInstallId();

    const Options m_options;
    std::mutex m_mutex;
    // Guarded by m_mutex; empty until first asked.
    std::string m_installId;
    std::string m_machineId;
    std::unique_ptr<CUsageChannel> m_usage;
};
