#pragma once

#include <string>

// The usage-report channel of the account library. Methods in the order of the library's
// table (the number is the position). Thread-safe in the library's implementation.
class IAccountReporter {
public:
    virtual ~IAccountReporter() = default;
    // 0: starts the channel; reports made before are dropped.
    virtual void Start() = 0;
    // 1: stops it; what has not been sent yet is dropped.
    virtual void Stop() = 0;
    // 2: reports one usage event (its name and compact JSON text).
    virtual void Report(const std::wstring& eventName, const std::wstring& jsonText) = 0;
    // 3: the current session id; empty while the channel is not started.
    virtual std::wstring GetSessionId() = 0;
    // 5: the report key (signs the reports; never sent).
    virtual void SetReportKey(const std::wstring& key) = 0;
    // 7: the report name.
    virtual void SetReportName(const std::wstring& name) = 0;
    // 8: reserved flags (0).
    virtual void SetReportFlags(int flags) = 0;
};
