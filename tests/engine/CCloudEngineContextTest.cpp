#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/CCloudEngineContext.h"
#include "engine/CSpeechScript.h"
#include "engine/CTextToVoiceWorker.h"
#include "foundation/StrConvert.h"
#include "foundation/StrFormat.h"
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

// The fields used below are accessKeyId, accessKeySecret and appkey; the token host knows both
// accounts by their id and secret.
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
        // The application server and the token host share one clock, so token expiry times, like
        // Now() + 3600 below, mean the same to both.
        const int64_t now = 1800000000;
        m_app->SetNow(now);
        m_host->SetNow(now);

        CServiceSettings settings = ShortBoundSettings(5000);
        settings.appServerUrl = m_server->BaseUrl();
        settings.appServerKey = kTestAppServerKey;
        settings.tokenUrl = m_server->BaseUrl() + "/";
        settings.synthesisUrl = m_gateway->Url();
        CServiceSettings::Replace(settings);
        // Tokens are cached process-wide, so clearing them keeps an earlier test's tokens from
        // saving this test a token request.
        SpeechTokenCache::Instance().Clear();

        const char* bin = std::getenv("TVC_TEST_BIN_DIR");
        // Media programs are found through TVC_TEST_BIN_DIR, and the test fails at once when it is
        // unset.
        ASSERT_NE(bin, nullptr);
        SetMediaProgramFolder(Utf82Unicode(bin));
    }
    void TearDown() override { SetMediaProgramFolder(L""); }

    // Runs a text worker on a one-voice script through the program's engine context; returns
    // the run's result, with its error text and output path.
    int RunWorker(CCloudCredentials& credentials, std::wstring* error, std::wstring* output = nullptr) {
        // Each run gets a new context, while the credentials passed in, and whatever they have
        // fetched, carry over between runs.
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
        // Prepare must report 1 for the single segment before the worker can run.
        EXPECT_EQ(1, script.Prepare());
        CTextToVoiceWorker worker(&script, CTextToVoiceWorker::kModeText, CTextToVoiceWorker::kConvertTrialKind,
                                  &context);
        // Run returns 1 on success and 0 on failure in these tests; the error text and output path
        // are read after it returns.
        const int result = worker.Run();
        *error = worker.GetErrorText();
        if (output)
            *output = script.GetOutputPath();
        return result;
    }

    void ShortenSpeechBounds() {
        CServiceSettings settings = *CServiceSettings::Current();
        // Both bounds are cut to 300 so a stalled service costs little on each try.
        settings.tokenTimeoutMs = 300;
        settings.gatewayReplyMs = 300;
        CServiceSettings::Replace(settings);
    }

    CTempFolder m_dir;
    // Declared after m_dir so the folder exists before the variable is pointed inside it.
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
    settings.gatewayReplyMs = 5678;
    settings.synthesisTaskLimitMs = 45678;
    CServiceSettings::Replace(settings);
    CCloudCredentials credentials;
    CCloudEngineContext context(&credentials);

    // The gateway takes its fields from the settings just replaced: gatewayReplyMs becomes
    // stallLimitMs and synthesisTaskLimitMs becomes taskLimitMs.
    const CNlsGateway gateway = context.GetSynthesisGateway();
    EXPECT_EQ(m_gateway->Url(), gateway.url);
    EXPECT_EQ("/etc/extra-ca.pem", gateway.caFile);
    EXPECT_EQ(1234, gateway.connectTimeoutMs);
    EXPECT_EQ(5678, gateway.stallLimitMs);
    EXPECT_EQ(45678, gateway.taskLimitMs);
    // A new context starts with the flag at 1, and the setter changes it.
    EXPECT_EQ(1, context.GetDoneCreatDir());
    context.SetDoneCreatDir(0);
    EXPECT_EQ(0, context.GetDoneCreatDir());
}

TEST_F(CCloudEngineContextTest, WorkerFetchesAccountsAndTokensBeforeSpeaking) {
    // Nothing fetched yet: the first attempt has no account, the ladder's refetch brings it.
    CCloudCredentials credentials;
    std::wstring error, output;
    // The worker succeeds with credentials that have fetched nothing, after exactly one account
    // fetch.
    ASSERT_EQ(1, RunWorker(credentials, &error, &output)) << Unicode2Utf8(error);

    EXPECT_EQ(1u, m_server->RequestsTo(CAppServerStandIn::kAliPath).size());
    const auto tasks = m_gateway->Tasks();
    ASSERT_EQ(1u, tasks.size());
    EXPECT_EQ(kTrial.accessKeyId, m_host->OwnerOf(tasks[0].token));
    EXPECT_EQ(kTrial.appkey, tasks[0].appKey);
    // The output lands in a subfolder of the script's folder, named from namePrefix and the
    // voice's displayName.
    EXPECT_EQ(m_dir.File("out") + "/Tarvo文字语音转换软件/文字转语音-晓云.wav", Unicode2Utf8(output));
}

// The whole credential ladder against the stand-ins, with no fake in between: the gateway
// takes only the token host's tokens, and the first account's project key is refused.
TEST_F(CCloudEngineContextTest, LadderRefetchesThenFallsBackToTheSecondAccount) {
    // The gateway checks each token against the host that issued it and refuses the trial app key,
    // so only the commercial account can succeed.
    m_gateway->TrustTokenHost(m_host.get());
    m_gateway->RefuseAppKey(kTrial.appkey);
    m_gateway->SetAppKeyOwner(kTrial.appkey, kTrial.accessKeyId);
    m_gateway->SetAppKeyOwner(kCommercial.appkey, kCommercial.accessKeyId);
    CCloudCredentials credentials;  // nothing fetched yet
    std::wstring error;
    ASSERT_EQ(1, RunWorker(credentials, &error)) << Unicode2Utf8(error);

    // The first try has no account; each of the three refetches brings the sets again.
    EXPECT_EQ(3u, m_server->RequestsTo(CAppServerStandIn::kAliPath).size());
    for (const auto& request : m_server->Requests())
        EXPECT_EQ("ok", request.verdict) << request.target;
    // One token per account, reused across the tries.
    EXPECT_EQ(2, m_host->IssuedCount());
    const auto tasks = m_gateway->Tasks();
    // Three refused trial tasks followed by one accepted commercial task.
    ASSERT_EQ(4u, tasks.size());
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ("app key refused", tasks[i].verdict);
        EXPECT_EQ(kTrial.appkey, tasks[i].appKey);
        EXPECT_EQ(kTrial.accessKeyId, m_host->OwnerOf(tasks[i].token));
    }
    EXPECT_EQ("ok", tasks[3].verdict);
    EXPECT_EQ(kCommercial.appkey, tasks[3].appKey);
    EXPECT_EQ(kCommercial.accessKeyId, m_host->OwnerOf(tasks[3].token));
    EXPECT_EQ(L"20000000", error);
}

TEST_F(CCloudEngineContextTest, GatewayRefusesTokensItsHostDidNotIssue) {
    m_gateway->TrustTokenHost(m_host.get());
    CCloudCredentials credentials;
    // Fetching first means the worker has accounts and goes straight to the cache, which holds
    // forged tokens with expiry times still ahead.
    ASSERT_EQ(1, credentials.FetchAli());
    SpeechTokenCache::Instance().Set(kTrial.accessKeyId, {"forged-token", m_host->Now() + 3600});
    SpeechTokenCache::Instance().Set(kCommercial.accessKeyId, {"forged-token-2", m_host->Now() + 3600});
    std::wstring error;
    EXPECT_EQ(0, RunWorker(credentials, &error));
    EXPECT_EQ(StrFormat(L"服务处理失败: %d", CSynthesisGatewayStandIn::kTokenRejected), error);
    // Every attempt presents a refused token, so the task count equals the worker's attempts per
    // request.
    EXPECT_EQ(CTextToVoiceWorker::kAttemptsPerRequest, static_cast<int>(m_gateway->TaskCount()));
    for (const auto& task : m_gateway->Tasks())
        EXPECT_EQ("token refused", task.verdict);
}

// A stalled token host or gateway costs one short bound per attempt of the ladder, and the
// reason names the service.
TEST_F(CCloudEngineContextTest, StalledServicesFailTheRunWithAReasonNamingThem) {
    ShortenSpeechBounds();
    CCloudCredentials credentials;
    ASSERT_EQ(1, credentials.FetchAli());
    struct Case {
        const char* name;
        bool tokenHostStalls;
        std::wstring reason;
        // Per case: the exact error text, then how many token requests and gateway tasks the run
        // made.
        size_t tokenRequests, tasks;
    } cases[] = {
        {"token host", true, L"请求服务Token失败 (令牌服务: Timeout was reached)", 5, 0},
        {"gateway", false, L"服务处理失败: 10000003 (合成网关无响应)", 2, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing the cache makes every case ask the token host again; the gateway's tasks are
        // not cleared, so they are counted from tasksBefore.
        SpeechTokenCache::Instance().Clear();
        m_server->ClearRequests();
        const size_t tasksBefore = m_gateway->TaskCount();
        if (c.tokenHostStalls)
            m_server->SetFault(CTokenHostStandIn::kPath, StandInFault::Stall);
        else
            m_gateway->SetFault(GatewayFault::Silent);
        std::wstring error;
        EXPECT_EQ(0, RunWorker(credentials, &error));
        // Faults are cleared right after the run, so the next case starts with working services.
        m_server->ClearFaults();
        m_gateway->ClearFaults();
        EXPECT_EQ(c.reason, error);
        EXPECT_EQ(c.tokenRequests, m_server->RequestsTo(CTokenHostStandIn::kPath).size());
        EXPECT_EQ(c.tasks, m_gateway->TaskCount() - tasksBefore);
    }
}

TEST_F(CCloudEngineContextTest, BaiduAccountComesFromTheApplicationServer) {
    m_app->SetBaiduAccount("baidu-app-id", "baidu-secret-key", "baidu-api-key");
    CCloudCredentials credentials;
    CCloudEngineContext context(&credentials);
    std::string appId = "wrong", secretKey = "wrong", apiKey = "wrong";
    // Before any refetch the getter returns false and blanks the output, so apiKey goes from
    // "wrong" to "".
    EXPECT_FALSE(context.GetBaiduCredentials(&appId, &secretKey, &apiKey));
    EXPECT_EQ("", apiKey);

    // RefetchBaiduCredentials asks the application server, and the getter then returns the three
    // values it set.
    ASSERT_TRUE(context.RefetchBaiduCredentials());
    ASSERT_TRUE(context.GetBaiduCredentials(&appId, &secretKey, &apiKey));
    EXPECT_EQ("baidu-app-id", appId);
    EXPECT_EQ("baidu-secret-key", secretKey);
    EXPECT_EQ("baidu-api-key", apiKey);
}

}  // namespace
