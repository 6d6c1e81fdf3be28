#pragma once

#include <string>

// The product's values of the account library. Methods in the order of the library's table
// (the number is the position). Thread-safe in the library's implementation.
class IAccountProduct {
public:
    virtual ~IAccountProduct() = default;
    // 0: the local product version ("303").
    virtual std::wstring GetLocalVersion() = 0;
    // 10: the "version_information" of signed requests.
    virtual std::wstring GetVersionInformation() = 0;
    // 11: the machine id, the "m_id" of signed requests.
    virtual std::wstring GetMachineId() = 0;
};
