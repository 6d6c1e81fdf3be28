#pragma once

#include <string>

// Where the product's installation files lie: the one place that knows the
// path of "config.ini" in the product data folder, which the account service
// is given and the installation check looks for. No state; safe on any thread.
class CSrvProduct {
public:
    // The process-wide instance.
    static CSrvProduct& Instance();

    virtual ~CSrvProduct() = default;

    // "<application-data folder>/TarvoTextVoiceConverter/config.ini", each
    // folder part ending in exactly one '/'. Empty when the application-data
    // folder is unknown, so that nobody looks for a relative path.
    std::wstring GetConfigPath() const;
};
