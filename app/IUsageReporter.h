#pragma once

#include <string>

// What the usage statistics need of the account service: a value of the
// server configuration by position, and the usage-report channel that takes
// a record's JSON text under an event name. The program hands the account
// service's; tests hand a recording fake. UI thread only.
class IUsageReporter {
public:
    // The server configuration's statistics switch: reports go out only while it is "1".
    static constexpr int kServerStatisticsSwitch = 26;

    virtual ~IUsageReporter() = default;

    // Empty when the position is unknown or the configuration was not obtained.
    virtual std::wstring GetServerValue(int position) const = 0;
    // Hands one record on; a lost report is not noticed.
    virtual void Report(const std::wstring& eventName, const std::wstring& jsonText) = 0;
};
