#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/IUsageReporter.h"

// A usage reporter for tests: the server configuration is a map the test
// fills, and every report is recorded as (event name, JSON text).
class CRecordingUsageReporter : public IUsageReporter {
public:
    std::wstring GetServerValue(int position) const override {
        auto it = server.find(position);
        return it == server.end() ? std::wstring() : it->second;
    }
    void Report(const std::wstring& eventName, const std::wstring& jsonText) override {
        reports.emplace_back(eventName, jsonText);
    }

    std::map<int, std::wstring> server;
    std::vector<std::pair<std::wstring, std::wstring>> reports;
};
