#pragma once

#include <string>

// The program's usage statistics as the engine's events reach them: whether reporting is on
// (the server configuration's statistics switch, read anew on every call) and a record's
// compact JSON text handed on under an event name. The application shell implements it with
// its statistics reporter. UI thread only.
class IUsageStatistics {
public:
    virtual ~IUsageStatistics() = default;

    virtual bool IsEnabled() const = 0;
    // Hands one record on without testing the switch; a lost report is not noticed.
    virtual void Report(const std::wstring& eventName, const std::wstring& jsonText) = 0;
};
