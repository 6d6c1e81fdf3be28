#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/CCloudEngineContext.h"
#include "engine/CSpeechScript.h"
#include "engine/CTextToVoiceWorker.h"
#include "foundation/StrConvert.h"
#include "media/MediaRunners.h"
#include "net/CCloudCredentials.h"
#include "net/CServiceSettings.h"
#include "net/SpeechToken.h"
#include "tests/support/CAppServerStandIn.h"
#include "tests/support/CScopedEnv.h"
#include "tests/support/CSynthesisGatewayStandIn.h"
#include "tests/support/CTempFolder.h"
#include "tests/support/CTokenHostStandIn.h"
#include "tests/support/StandInSettings.h"

namespace {

const CStandInAliAccount kTrial{"trial-id", "trial-secret", "trial-app", "trial-en"};
const CStandInAliAccount kCommercial{"paid-id", "paid-secret", "paid-app", "paid-en"};

// The worker against the three remote services as the program meets them: the maker's
// application server hands out the accounts, the token host issues tokens, the gateway speaks.
class CCloudEngineContextTest : public testing::Test {
protected:
    void SetUp() override {
        std::string error;
        m_server = CStandInServer::Start(StandInScheme::Http, &error);
        ASSERT_TRUE(m_server) << error;
        m_gateway = CSynthesisGatewayStandIn::Start(&error);
        ASSERT_TRUE(m_gateway) << error;
        m_app = std::make_unique<CAppServerStandIn>(*m_server, kTestAppServerKey);
        m_app->SetAccounts(kTrial, kCommercial);
        m_host = std::make_unique<CTokenHostStandIn>(*m_server);
        m_host->AddAccount(kTrial.accessKeyId, kTrial.accessKeySecret);
        m_host->AddAccount(kCommercial.accessKeyId, kCommercial.accessKeySecret);
        const int64_t now = 1800000000;
        m_app->SetNow(now);
        m_host->SetNow(now);

        CServiceSettings settings = ShortBoundSettings(5000);
        settings.appServerUrl = m_server->BaseUrl();
        settings.appServerKey = kTestAppServerKey;
        settings.tokenUrl = m_server->BaseUrl() + "/";
        settings.synthesisUrl = m_gateway->Url();
        CServiceSettings::Replace(settings);
        SpeechTokenCache::Instance().Clear();

        const char* bin = std::getenv("TVC_TEST_BIN_DIR");
        ASSERT_NE(bin, nullptr);
        SetMediaProgramFolder(Utf82Unicode(bin));
    }
    void TearDown() override { SetMediaProgramFolder(L""); }

    CTempFolder m_dir;
    CScopedEnv m_dataHome{"XDG_DATA_HOME", m_dir.File("data")};
    std::unique_ptr<CStandInServer> m_server;
    std::unique_ptr<CSynthesisGatewayStandIn> m_gateway;
    std::unique_ptr<CAppServerStandIn> m_app;
    std::unique_ptr<CTokenHostStandIn> m_host;
};

TEST_F(CCloudEngineContextTest, GatewayComesFromTheServiceSettings) {
    CServiceSettings settings = *CServiceSettings::Current();
    settings.caFile = "/etc/extra-ca.pem";
    settings.connectTimeoutMs = 1234;
    settings.stallLimitMs = 5678;
    CServiceSettings::Replace(settings);
    CCloudCredentials credentials;
    CCloudEngineContext context(&credentials);

    const CNlsGateway gateway = context.GetSynthesisGateway();
    EXPECT_EQ(m_gateway->Url(), gateway.url);
    EXPECT_EQ("/etc/extra-ca.pem", gateway.caFile);
    EXPECT_EQ(1234, gateway.connectTimeoutMs);
    EXPECT_EQ(5678, gateway.stallLimitMs);
    EXPECT_EQ(1, context.GetDoneCreatDir());
    context.SetDoneCreatDir(0);
    EXPECT_EQ(0, context.GetDoneCreatDir());
}

TEST_F(CCloudEngineContextTest, WorkerFetchesAccountsAndTokensBeforeSpeaking) {
    // Nothing fetched yet: the first attempt has no account, the ladder's refetch brings it.
    CCloudCredentials credentials;
    CCloudEngineContext context(&credentials);
    CSpeechScript script;
    script.outputFolder = Utf82Unicode(m_dir.File("out"));
    script.outputFormat = L"wav";
    script.namePrefix = L"文字转语音-";
    CAnchorParam role;
    role.anchor.displayName = L"晓云";
    role.anchor.apiVoiceName = L"xiaoyun";
    role.text = L"你好，世界。";
    script.SetAll({role});
    ASSERT_EQ(1, script.Prepare());

    CTextToVoiceWorker worker(&script, CTextToVoiceWorker::kModeText, CTextToVoiceWorker::kConvertTrialKind,
                              &context);
    ASSERT_EQ(1, worker.Run()) << Unicode2Utf8(worker.GetErrorText());

    EXPECT_EQ(1u, m_server->RequestsTo(CAppServerStandIn::kAliPath).size());
    const auto tasks = m_gateway->Tasks();
    ASSERT_EQ(1u, tasks.size());
    EXPECT_EQ(kTrial.accessKeyId, m_host->OwnerOf(tasks[0].token));
    EXPECT_EQ(kTrial.appkey, tasks[0].appKey);
    EXPECT_EQ(m_dir.File("out") + "/Tarvo文字语音转换软件/文字转语音-晓云.wav", Unicode2Utf8(script.GetOutputPath()));
}

TEST_F(CCloudEngineContextTest, BaiduAccountComesFromTheApplicationServer) {
    m_app->SetBaiduAccount("baidu-app-id", "baidu-secret-key", "baidu-api-key");
    CCloudCredentials credentials;
    CCloudEngineContext context(&credentials);
    std::string appId = "wrong", secretKey = "wrong", apiKey = "wrong";
    EXPECT_FALSE(context.GetBaiduCredentials(&appId, &secretKey, &apiKey));
    EXPECT_EQ("", apiKey);

    ASSERT_TRUE(context.RefetchBaiduCredentials());
    ASSERT_TRUE(context.GetBaiduCredentials(&appId, &secretKey, &apiKey));
    EXPECT_EQ("baidu-app-id", appId);
    EXPECT_EQ("baidu-secret-key", secretKey);
    EXPECT_EQ("baidu-api-key", apiKey);
}

}  // namespace
