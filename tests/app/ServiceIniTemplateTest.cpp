// The "service.ini" template of the repository (scripts/service.ini.template) read by the
// program's own readers: it names every key they read and no other, the values a newcomer
// replaces reach the program, and what it leaves as written are the program's defaults.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/CBLLAccount.h"
#include "net/CServiceSettings.h"
#include "platform/account/CAccountService.h"
#include "platform/win/CProfileDocument.h"
#include "platform/win/UnicodeCodec.h"
#include "tests/support/CScopedEnv.h"
#include "tests/support/CTempFolder.h"
#include "ui/main/bars/CMainBarSettings.h"

namespace {

using Key = std::pair<std::wstring, std::wstring>;  // section, key

const std::string kTemplate = std::string(TVC_SOURCE_DIR) + "/scripts/service.ini.template";

// The keys read outside the service settings: the account's pages ([Account], the account
// service and its settings) and the bars' pages ([Pages]).
const std::vector<Key> kPageKeys = {
    {L"Account", L"CustomerServiceUrl"}, {L"Account", L"ManagementUrl"}, {L"Account", L"ProductPageUrl"},
    {L"Account", L"FeedbackUrl"},        {L"Pages", L"ManageUrl"},       {L"Pages", L"ProductUrl"},
    {L"Pages", L"TutorialUrl"},          {L"Pages", L"CommunityUrl"},
};

// Every section and key the file names, in order (comments and blank lines left out).
std::vector<Key> NamedKeys(const std::string& path) {
    std::ifstream file(path);
    std::vector<Key> keys;
    std::wstring section;
    for (std::string line; std::getline(file, line);) {
        const std::wstring text(CProfileDocument::TrimBlanks(platform::Utf8ToWide(line)));
        if (text.empty() || text.front() == L';')
            continue;
        if (text.front() == L'[' && text.back() == L']') {
            section = text.substr(1, text.size() - 2);
            continue;
        }
        const size_t equals = text.find(L'=');
        if (equals != std::wstring::npos)
            keys.emplace_back(section, std::wstring(CProfileDocument::TrimBlanks(text.substr(0, equals))));
    }
    return keys;
}

class ServiceIniTemplateTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(std::filesystem::is_regular_file(kTemplate)) << kTemplate;
        ASSERT_TRUE(m_template.Load(kTemplate));
    }
    std::wstring Value(const Key& key) const { return m_template.Find(key.first, key.second).value_or(L"<missing>"); }

    CProfileDocument m_template;
};

TEST_F(ServiceIniTemplateTest, ItNamesEveryKeyTheProgramReadsOnceAndNoOther) {
    std::vector<Key> known = CServiceSettings::KnownKeys();
    ASSERT_FALSE(known.empty());
    known.insert(known.end(), kPageKeys.begin(), kPageKeys.end());
    const std::vector<Key> named = NamedKeys(kTemplate);
    for (const Key& key : known) {
        SCOPED_TRACE(platform::WideToUtf8(key.first + L"/" + key.second));
        EXPECT_EQ(std::count(named.begin(), named.end(), key), 1);
        // Only the extra CA file is left empty: the system's store alone serves.
        EXPECT_EQ(Value(key).empty(), key.second == L"CaFile") << platform::WideToUtf8(Value(key));
    }
    const std::set<Key> knownSet(known.begin(), known.end());
    for (const Key& key : named)
        EXPECT_TRUE(knownSet.count(key)) << "no reader knows " << platform::WideToUtf8(key.first + L"/" + key.second);
}

TEST_F(ServiceIniTemplateTest, TheProgramsReadersTakeItsValuesAndItsDefaultsAreThePrograms) {
    CTempFolder data;
    CScopedEnv xdg("XDG_DATA_HOME", data.Path());
    const std::string folder = data.File("TarvoTextVoiceConverter");
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(kTemplate, folder + "/service.ini");

    CServiceSettings read;
    ASSERT_TRUE(CServiceSettings::LoadFile(folder + "/service.ini", &read));
    const CServiceSettings defaults;
    // What a newcomer replaces.
    EXPECT_EQ(read.appServerUrl, "https://app.example.com/");
    EXPECT_EQ(read.appServerKey.size(), 32u);
    EXPECT_EQ(read.webServiceUrl, "https://web.example.com/");
    EXPECT_EQ(read.webServiceKey.size(), 28u);
    EXPECT_EQ(read.logServerUrl, "https://log.example.com/");
    EXPECT_FALSE(read.reportKey.empty());
    // What it may leave: the program's own defaults.
    const std::vector<std::pair<std::string, std::string>> texts = {
        {read.tokenUrl, defaults.tokenUrl},
        {read.synthesisUrl, defaults.synthesisUrl},
        {read.recognitionUrl, defaults.recognitionUrl},
        {read.baiduOAuthUrl, defaults.baiduOAuthUrl},
        {read.baiduTtsUrl, defaults.baiduTtsUrl},
        {read.translateUrl, defaults.translateUrl},
        {read.caFile, defaults.caFile},
    };
    for (const auto& [value, expected] : texts)
        EXPECT_EQ(value, expected);
    const std::vector<std::pair<int, int>> bounds = {
        {read.connectTimeoutMs, defaults.connectTimeoutMs}, {read.totalTimeoutMs, defaults.totalTimeoutMs},
        {read.stallLimitMs, defaults.stallLimitMs},         {read.tokenTimeoutMs, defaults.tokenTimeoutMs},
        {read.gatewayReplyMs, defaults.gatewayReplyMs},     {read.synthesisTaskLimitMs, defaults.synthesisTaskLimitMs},
    };
    for (const auto& [value, expected] : bounds)
        EXPECT_EQ(value, expected);

    // The account's pages, read where the program reads them (the data folder's file).
    CAccountService::Options options;
    options.dataFolder = folder;
    CAccountService service(options);
    EXPECT_EQ(service.GetCustomerServiceUrl(), Value({L"Account", L"CustomerServiceUrl"}));
    const CAccountSettings account = CAccountSettings::Load(&service);
    EXPECT_EQ(account.managementUrl, Value({L"Account", L"ManagementUrl"}));
    EXPECT_EQ(account.productPageUrl, Value({L"Account", L"ProductPageUrl"}));
    EXPECT_EQ(account.feedbackUrl, Value({L"Account", L"FeedbackUrl"}));

    // The bars' pages.
    CMainBarSettings bars;
    ASSERT_TRUE(CMainBarSettings::LoadPages(platform::Utf8ToWide(folder + "/service.ini"), &bars));
    const std::vector<std::pair<std::string, std::wstring>> pages = {
        {bars.manageSiteUrl, Value({L"Pages", L"ManageUrl"})},
        {bars.productPageUrl, Value({L"Pages", L"ProductUrl"})},
        {bars.tutorialPageUrl, Value({L"Pages", L"TutorialUrl"})},
        {bars.communityPageUrl, Value({L"Pages", L"CommunityUrl"})},
    };
    for (const auto& [value, expected] : pages) {
        EXPECT_FALSE(value.empty());
        EXPECT_EQ(platform::Utf8ToWide(value), expected);
    }
}

}  // namespace
