#include <chrono>
#include <future>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/StrConvert.h"
#include "net/cloud/CNlsSynthesizer.h"
#include "tests/support/CSynthesisGatewayStandIn.h"
#include "tests/support/CTempFolder.h"

namespace {

using namespace std::chrono_literals;

std::string Bytes(const std::vector<unsigned char>& data) { return std::string(data.begin(), data.end()); }

class CNlsSynthesizerTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        m_gateway = CSynthesisGatewayStandIn::Start(&error);
        ASSERT_TRUE(m_gateway) << error;
        m_gateway->SetAcceptedTokens({"token-of-id-1"});
        ASSERT_TRUE(m_folder.WriteFile("voice.pcm", "earlier"));
        m_pcm = m_folder.File("voice.pcm");
    }

    std::unique_ptr<CNlsSynthesizer> Make(const std::wstring& text = L"你好，世界") {
        CNlsSynthesisItem item;
        item.text = text;
        item.voice = L"xiaoyun";
        auto synthesizer = std::make_unique<CNlsSynthesizer>(item);
        CNlsGateway gateway;
        gateway.url = m_gateway->Url();
        gateway.stallLimitMs = 20000;
        synthesizer->SetGateway(gateway);
        synthesizer->SetTokenSource([](const std::string& id, const std::string&, std::string* token) {
            *token = "token-of-" + id;
            return true;
        });
        synthesizer->SetAccount("id-1", "secret-1", "app-1");
        EXPECT_TRUE(synthesizer->OpenOutput(Utf82Unicode(m_pcm)));
        return synthesizer;
    }

    std::unique_ptr<CSynthesisGatewayStandIn> m_gateway;
    CTempFolder m_folder;
    std::string m_pcm;
};

TEST(CNlsSynthesizerValuesTest, SdkValuesFromTheItem) {
    struct Case {
        int in, out;
    };
    for (auto c : {Case{10, 50}, Case{0, 1}, Case{20, 100}}) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(c.out, CNlsSynthesizer::SdkVolume(c.in));
    }
    for (auto c : {Case{0, 0}, Case{10, 500}, Case{-4, -200}, Case{-10, -500}}) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(c.out, CNlsSynthesizer::SdkPitchRate(c.in));
    }
    for (auto c : {Case{50, -500}, Case{100, 0}, Case{200, 500}, Case{150, 333}, Case{80, -125}, Case{60, -333}}) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(c.out, CNlsSynthesizer::SdkSpeechRate(c.in));
    }
}

TEST_F(CNlsSynthesizerTest, AudioIsAppendedAfterEarlierPieces) {
    auto synthesizer = Make();
    ASSERT_TRUE(synthesizer->Run());
    synthesizer->CloseOutput();
    EXPECT_EQ(L"20000000", synthesizer->GetStatus());
    auto tasks = m_gateway->Tasks();
    ASSERT_EQ(1u, tasks.size());
    EXPECT_EQ("ok", tasks[0].verdict);
    EXPECT_EQ("app-1", tasks[0].appKey);
    EXPECT_EQ("你好，世界", tasks[0].text);
    EXPECT_EQ(50, tasks[0].volume);
    EXPECT_EQ("earlier" + Bytes(tasks[0].pcm), ReadFileBytes(m_pcm));
}

TEST_F(CNlsSynthesizerTest, FailuresReportAReasonAndLeaveNoPartialAudio) {
    struct Case {
        const char* name;
        GatewayFault fault;
        std::string keyId;
        std::wstring status;
    } cases[] = {
        {"service failure", GatewayFault::FailTask, "id-1", L"服务处理失败: 40000123"},
        {"clean close without completion", GatewayFault::CloseWithoutCompleting, "id-1", L"服务连接中断"},
        {"connection dropped", GatewayFault::CloseMidStream, "id-1", L"服务处理失败: 10000002"},
        {"token refused", GatewayFault::None, "id-2", L"服务处理失败: 40000001"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_gateway->SetFault(c.fault, 1, 40000123, "Gateway:BROKEN");
        auto synthesizer = Make(std::wstring(400, L'字'));
        synthesizer->SetAccount(c.keyId, "secret", "app-1");
        EXPECT_FALSE(synthesizer->Run());
        synthesizer->CloseOutput();
        m_gateway->ClearFaults();
        EXPECT_EQ(c.status, synthesizer->GetStatus());
        EXPECT_EQ("earlier", ReadFileBytes(m_pcm));
    }
}

TEST_F(CNlsSynthesizerTest, MissingTokenIsReported) {
    auto synthesizer = Make();
    synthesizer->SetTokenSource([](const std::string&, const std::string&, std::string*) { return false; });
    EXPECT_FALSE(synthesizer->Run());
    EXPECT_EQ(L"请求服务Token失败", synthesizer->GetStatus());
    EXPECT_EQ(0u, m_gateway->TaskCount());
}

TEST_F(CNlsSynthesizerTest, ARetryOnTheSameObjectDoesNotRepeatAudio) {
    m_gateway->SetFault(GatewayFault::FailTask, 1);
    auto synthesizer = Make(std::wstring(400, L'字'));
    EXPECT_FALSE(synthesizer->Run());
    ASSERT_TRUE(synthesizer->Run());
    synthesizer->CloseOutput();
    auto tasks = m_gateway->Tasks();
    ASSERT_EQ(2u, tasks.size());
    EXPECT_FALSE(tasks[0].pcm.empty());
    EXPECT_EQ("earlier" + Bytes(tasks[1].pcm), ReadFileBytes(m_pcm));
}

TEST_F(CNlsSynthesizerTest, CancelFromAnotherThreadEndsAStalledRun) {
    m_gateway->SetFault(GatewayFault::Stall);
    auto synthesizer = Make(std::wstring(400, L'字'));
    auto run = std::async(std::launch::async, [&] { return synthesizer->Run(); });
    ASSERT_TRUE(m_gateway->WaitForStall(10s));
    std::thread([&] { synthesizer->Cancel(); }).join();
    ASSERT_EQ(std::future_status::ready, run.wait_for(10s));
    EXPECT_FALSE(run.get());
    synthesizer->Cancel();  // after the run: harmless
    synthesizer->CloseOutput();
    EXPECT_EQ("earlier", ReadFileBytes(m_pcm));
}

TEST_F(CNlsSynthesizerTest, CancelBeforeRunStartsNothing) {
    auto synthesizer = Make();
    synthesizer->Cancel();
    EXPECT_FALSE(synthesizer->Run());
    EXPECT_EQ(0u, m_gateway->TaskCount());
}

}  // namespace
