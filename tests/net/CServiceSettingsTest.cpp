/*
 * Checks CServiceSettings: its built-in defaults, how LoadFile lays values from an INI-style file
 * over a settings object, the static JoinUrl helper, and the process-wide Current/Replace pair.
 * Each test builds its own settings or temp folder, so only the last test touches the shared
 * current settings. That test shows Replace publishing a new object while handles already taken
 * from Current keep reading the old one.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include "net/CServiceSettings.h"
#include "tests/support/CTempFolder.h"

TEST(CServiceSettingsTest, DefaultsPointVendorsAtHttpsAndLeaveTheMakersServersUnset) {
    CServiceSettings defaults;
    EXPECT_EQ("", defaults.appServerUrl);
    EXPECT_EQ("", defaults.appServerKey);
    EXPECT_EQ("", defaults.webServiceUrl);
    EXPECT_EQ("", defaults.webServiceKey);
    EXPECT_EQ("https://nls-meta.cn-shanghai.aliyuncs.com/", defaults.tokenUrl);
    for (const std::string& url :
         {defaults.recognitionUrl, defaults.baiduOAuthUrl, defaults.baiduTtsUrl, defaults.translateUrl})
        EXPECT_EQ(0u, url.rfind("https://", 0)) << url;
    EXPECT_EQ(0u, defaults.synthesisUrl.rfind("wss://", 0));
    EXPECT_GT(defaults.connectTimeoutMs, 0);
    EXPECT_GT(defaults.totalTimeoutMs, 0);
    EXPECT_GT(defaults.stallLimitMs, 0);
}

TEST(CServiceSettingsTest, AStalledSpeechServiceFailsARequestWithinAboutAMinute) {
    // A request may be tried five times (the credential ladder); each try waits at most one of
    // these bounds for a token host or a gateway that never answers.
    CServiceSettings defaults;
    constexpr int kAttempts = 5;
    // Worked bound: at the 10000 ms ceiling, five tries give 50000 ms, inside the 60000 ms cap.
    // Any default above 12000 would break the product check even without the per-bound ceiling.
    for (int bound : {defaults.tokenTimeoutMs, defaults.gatewayReplyMs}) {
        EXPECT_GT(bound, 0);
        EXPECT_LE(bound, 10000);
        EXPECT_LE(kAttempts * bound, 60000);
    }
    EXPECT_GE(defaults.synthesisTaskLimitMs, 60000);

    // The file uses CRLF line ends and one [Network] section. A task limit of 56000, below the
    // one-minute default floor checked above, still loads as written, so LoadFile itself applies
    // no such minimum.
    CTempFolder temp;
    ASSERT_TRUE(temp.WriteFile("service.ini",
                               "[Network]\r\nTokenTimeoutMs=1200\r\nGatewayReplyMs=3400\r\n"
                               "SynthesisTaskLimitMs=56000\r\n"));
    CServiceSettings settings;
    ASSERT_TRUE(CServiceSettings::LoadFile(temp.File("service.ini"), &settings));
    EXPECT_EQ(1200, settings.tokenTimeoutMs);
    EXPECT_EQ(3400, settings.gatewayReplyMs);
    EXPECT_EQ(56000, settings.synthesisTaskLimitMs);
}

TEST(CServiceSettingsTest, FileValuesReplaceTheDefaults) {
    CTempFolder temp;
    // Keys are grouped by section: [AppServer] BaseUrl and Key, [WebService] BaseUrl and Key,
    // [SpeechVendor] TokenUrl, [Network] timeouts and CaFile. A key absent from the file, such as
    // baiduTtsUrl below, keeps its default.
    ASSERT_TRUE(temp.WriteFile("service.ini",
                               "[AppServer]\r\nBaseUrl=http://127.0.0.1:1/app\r\n"
                               "Key=0123456789abcdef0123456789abcdef\r\n"
                               "[WebService]\r\nBaseUrl=http://127.0.0.1:2/\r\nKey=k\r\n"
                               "[SpeechVendor]\r\nTokenUrl=http://127.0.0.1:3/\r\n"
                               "[Network]\r\nConnectTimeoutMs=250\r\nTotalTimeoutMs=0\r\n"
                               "StallLimitMs=-5\r\nCaFile=/x/ca.pem\r\n"));
    CServiceSettings settings;
    ASSERT_TRUE(CServiceSettings::LoadFile(temp.File("service.ini"), &settings));
    EXPECT_EQ("http://127.0.0.1:1/app", settings.appServerUrl);
    EXPECT_EQ("0123456789abcdef0123456789abcdef", settings.appServerKey);
    EXPECT_EQ("http://127.0.0.1:2/", settings.webServiceUrl);
    EXPECT_EQ("k", settings.webServiceKey);
    EXPECT_EQ("http://127.0.0.1:3/", settings.tokenUrl);
    EXPECT_EQ(CServiceSettings().baiduTtsUrl, settings.baiduTtsUrl);
    EXPECT_EQ(250, settings.connectTimeoutMs);
    // A bound of 0 or less would wait for ever: the default stays.
    EXPECT_EQ(CServiceSettings().totalTimeoutMs, settings.totalTimeoutMs);
    EXPECT_EQ(CServiceSettings().stallLimitMs, settings.stallLimitMs);
    EXPECT_EQ("/x/ca.pem", settings.caFile);
}

TEST(CServiceSettingsTest, MissingFileIsNotMade) {
    CTempFolder temp;
    CServiceSettings settings;
    // LoadFile returns false both for a path that does not exist and for a directory. The access
    // check afterwards shows the failed load did not create the file.
    EXPECT_FALSE(CServiceSettings::LoadFile(temp.File("service.ini"), &settings));
    EXPECT_FALSE(CServiceSettings::LoadFile(temp.Path(), &settings));
    EXPECT_EQ(-1, ::access(temp.File("service.ini").c_str(), F_OK));
}

TEST(CServiceSettingsTest, JoinUrl) {
    // Rows of base, path, expected. Trailing slashes on the base and a leading slash on the path
    // collapse into one slash. A query mark in the path is kept. An empty base yields the path
    // with a leading slash.
    const std::tuple<const char*, const char*, const char*> rows[] = {
        {"http://h:1", "a/b?", "http://h:1/a/b?"},
        {"http://h:1/", "a", "http://h:1/a"},
        {"http://h:1/base//", "/a", "http://h:1/base/a"},
        {"", "a", "/a"},
    };
    for (const auto& [base, path, expected] : rows) {
        SCOPED_TRACE(base);
        EXPECT_EQ(expected, CServiceSettings::JoinUrl(base, path));
    }
}

TEST(CServiceSettingsTest, ReplaceKeepsEarlierHoldersValid) {
    CServiceSettings first;
    first.appServerUrl = "http://first";
    CServiceSettings::Replace(first);
    auto held = CServiceSettings::Current();
    CServiceSettings second;
    second.appServerUrl = "http://second";
    CServiceSettings::Replace(second);
    // Current hands out a shared handle. held still reads the first settings after Replace, so
    // Replace swaps in a new object rather than assigning into the one already handed out.
    EXPECT_EQ("http://first", held->appServerUrl);
    EXPECT_EQ("http://second", CServiceSettings::Current()->appServerUrl);
}
