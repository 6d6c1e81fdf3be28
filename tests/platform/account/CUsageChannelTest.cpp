/*
 * Tests CUsageChannel, which appends one "event<TAB>json" line to its log file for each accepted
 * report. It refuses an empty event name, and any tab or line break in the name or text. It also
 * refuses reports while disabled. Reports from several threads must never share or split a line.
 * Further tests check that CAccountService puts the channel's file in its data folder, and that it
 * takes the customer service URL from options or from service.ini.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/account/CAccountService.h"
#include "platform/account/CUsageChannel.h"
#include "tests/support/CTempFolder.h"

namespace {

std::vector<std::string> Lines(const std::string& path) {
    // A missing file reads as no lines.
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

}  // namespace

TEST(CUsageChannelTest, ReportsBecomeOneLineEachAndBadOnesAreRefused) {
    CTempFolder temp;
    CUsageChannel channel(temp.File("usage_events.log"));
    const struct {
        const char* name;
        std::string event;
        std::string json;
        bool ok;
    } rows[] = {
        {"plain", "1", R"({"a":"b"})", true},
        {"empty name", "", "{}", false},
        {"tab in the name", "1\t2", "{}", false},
        {"line break in the text", "1", "{\n}", false},
        {"carriage return in the name", "1\r", "{}", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(channel.Report(row.event, row.json), row.ok);
    }
    channel.SetEnabled(false);
    EXPECT_FALSE(channel.Report("1", "{}"));
    // Only the plain row was written: event name, a tab, then the JSON unchanged.
    EXPECT_EQ(Lines(channel.FilePath()), (std::vector<std::string>{"1\t{\"a\":\"b\"}"}));
}

TEST(CUsageChannelTest, ReportsFromSeveralThreadsNeverInterleave) {
    CTempFolder temp;
    CUsageChannel channel(temp.File("usage_events.log"));
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&channel, t] {
            for (int i = 0; i < 50; ++i)
                channel.Report("1", "{\"t\":\"" + std::to_string(t) + "\",\"i\":\"" + std::to_string(i) + "\"}");
        });
    for (std::thread& thread : threads)
        thread.join();
    const auto lines = Lines(channel.FilePath());
    EXPECT_EQ(lines.size(), 200u);
    EXPECT_EQ(std::set<std::string>(lines.begin(), lines.end()).size(), 200u);
}

TEST(CUsageChannelTest, TheAccountServiceWritesIntoItsDataFolder) {
    CTempFolder temp;
    CAccountService::Options options;
    options.dataFolder = temp.Path();
    options.customerServiceUrl = L"https://help.example/";
    CAccountService service(options);
    EXPECT_EQ(service.GetUsageChannel().FilePath(), temp.File("usage_events.log"));
    EXPECT_EQ(service.GetCustomerServiceUrl(), L"https://help.example/");
}

TEST(CUsageChannelTest, CustomerServiceAddressComesFromTheServiceSettingsFile) {
    CTempFolder temp;
    CAccountService::Options options;
    options.dataFolder = temp.Path();
    CAccountService service(options);
    EXPECT_EQ(service.GetCustomerServiceUrl(), L"");
    // service.ini is written after the service was built and is still seen by the next call, so
    // the file is read when asked, not at construction.
    ASSERT_TRUE(temp.WriteFile("service.ini", "[Account]\nCustomerServiceUrl=http://127.0.0.1:9/help\n"));
    EXPECT_EQ(service.GetCustomerServiceUrl(), L"http://127.0.0.1:9/help");
}
