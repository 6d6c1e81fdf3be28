/*
 * Tests CNlsSynthesizer, which runs one synthesis task on a WebSocket gateway and appends the PCM
 * it receives to an output file. Make builds a synthesizer for one text with voice "xiaoyun",
 * points it at the local gateway, gives it a token source that returns "token-of-" plus the key
 * id, and opens the output file that SetUp filled with "earlier"; the gateway accepts only the
 * token of "id-1". Each outcome is read from Run's result, GetStatus and the file, which ends as
 * "earlier" plus the task's audio on success and stays "earlier" after the failures that check it.
 */
#include <chrono>
#include <future>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/StrConvert.h"
#include "net/cloud/CNlsSynthesizer.h"
#include "tests/support/CSynthesisGatewayStandIn.h"
#include "tests/support/CTempFolder.h"
#include "tests/support/CTestCa.h"

namespace {

using namespace std::chrono_literals;

// Turns a captured audio buffer into a string to compare with the file's bytes.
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
        // EXPECT rather than ASSERT, since gtest's ASSERT macros can only be used in functions
        // returning void.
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
    // Volume is five SDK units per item unit, with 0 raised to 1; pitch is 50 per unit in both
    // directions.
    for (auto c : {Case{10, 50}, Case{0, 1}, Case{20, 100}}) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(c.out, CNlsSynthesizer::SdkVolume(c.in));
    }
    for (auto c : {Case{0, 0}, Case{10, 500}, Case{-4, -200}, Case{-10, -500}}) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(c.out, CNlsSynthesizer::SdkPitchRate(c.in));
    }
    // Rate 100 gives 0 and the ends 50 and 200 reach -500 and 500, but the steps are uneven: 150
    // gives 333 and 80 gives -125. Every row fits 1000 × (1 − 100 / r) above 100 and 500 × (1 −
    // 100 / r) below, with the fraction dropped.
    for (auto c : {Case{50, -500}, Case{100, 0}, Case{200, 500}, Case{150, 333}, Case{80, -125}, Case{60, -333}}) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(c.out, CNlsSynthesizer::SdkSpeechRate(c.in));
    }
}

TEST_F(CNlsSynthesizerTest, AudioIsAppendedAfterEarlierPieces) {
    auto synthesizer = Make();
    ASSERT_TRUE(synthesizer->Run());
    synthesizer->CloseOutput();
    // The gateway saw the app key, the text as UTF-8 and volume 50, and the file keeps "earlier"
    // with the task's audio after it.
    EXPECT_EQ(L"20000000", synthesizer->GetStatus());
    auto tasks = m_gateway->Tasks();
    ASSERT_EQ(1u, tasks.size());
    EXPECT_EQ("ok", tasks[0].verdict);
    EXPECT_EQ("app-1", tasks[0].appKey);
    EXPECT_EQ("你好，世界", tasks[0].text);
    EXPECT_EQ(50, tasks[0].volume);
    EXPECT_EQ("earlier" + Bytes(tasks[0].pcm), ReadFileBytes(m_pcm));
}

// A task failure reports the gateway's code 40000123, a close without completion and a dropped
// connection have their own texts, and "token-of-id-2" is refused by the gateway with its own code
// though no fault is set; none leaves audio in the file.
TEST_F(CNlsSynthesizerTest, FailuresReportAReasonAndLeaveNoPartialAudio) {
    struct Case {
        const char* name;
        GatewayFault fault;
        std::string keyId;
        std::wstring status;
    } cases[] = {
        {"service failure", GatewayFault::FailTask, "id-1", L"服务处理失败: 40000123"},
        {"clean close without completion", GatewayFault::CloseWithoutCompleting, "id-1", L"服务连接中断"},
        {"connection dropped", GatewayFault::CloseMidStream, "id-1", L"服务处理失败: 10000002 (合成网关连接中断)"},
        {"token refused", GatewayFault::None, "id-2", L"服务处理失败: 40000001"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_gateway->SetFault(c.fault, 1, 40000123, "Gateway:BROKEN");
        auto synthesizer = Make(std::wstring(400, L'字'));
        synthesizer->SetAccount(c.keyId, "secret", "app-1");
        EXPECT_FALSE(synthesizer->Run());
        synthesizer->CloseOutput();
        // Cleared before the next case builds its synthesizer.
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

// The first task fails after its audio was already sent (its pcm is not empty), yet the file holds
// only "earlier" and the second task's audio.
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

// Cancel comes from a third thread while Run waits on the async thread; Run returns false within
// 10 s, and a second Cancel after the run changes nothing.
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

// Reopening on /dev/full replaces the file opened by Make; writes there fail with ENOSPC, whose
// system text ends the status, and the task was still sent.
TEST_F(CNlsSynthesizerTest, AFullDiskFailsTheRunWithTheSystemsReason) {
    auto synthesizer = Make(std::wstring(400, L'字'));
    ASSERT_TRUE(synthesizer->OpenOutput(L"/dev/full"));
    EXPECT_FALSE(synthesizer->Run());
    EXPECT_EQ(L"写入PCM文件失败: No space left on device", synthesizer->GetStatus());
    EXPECT_EQ(1u, m_gateway->TaskCount());
}

// Runs the synthesizer on another thread; a run that is not over within the wait is cancelled
// (so that the test ends) and fails the test.
bool RunBounded(CNlsSynthesizer& synthesizer) {
    // get waits for the run to end even after a Cancel, as the future's destructor would.
    auto run = std::async(std::launch::async, [&] { return synthesizer.Run(); });
    if (run.wait_for(20s) != std::future_status::ready) {
        synthesizer.Cancel();
        ADD_FAILURE() << "the run did not end by itself";
    }
    return run.get();
}

// Silent and Stall send no event for 300 ms and trip the stall limit; Trickle keeps events coming
// inside the 5000 ms stall limit, so only the 400 ms task limit ends it, with its own text.
TEST_F(CNlsSynthesizerTest, SilentOrEndlessGatewaysFailWithinTheirBounds) {
    struct Case {
        const char* name;
        GatewayFault fault;
        int stallLimitMs, taskLimitMs;
        std::wstring status;
    } cases[] = {
        {"no first event", GatewayFault::Silent, 300, 60000, L"服务处理失败: 10000003 (合成网关无响应)"},
        {"silence mid-way", GatewayFault::Stall, 300, 60000, L"服务处理失败: 10000003 (合成网关无响应)"},
        {"a task without end", GatewayFault::Trickle, 5000, 400, L"服务处理失败: 10000003 (合成网关未在时限内完成)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_gateway->SetFault(c.fault, 1);
        auto synthesizer = Make(std::wstring(400, L'字'));
        CNlsGateway gateway;
        gateway.url = m_gateway->Url();
        gateway.stallLimitMs = c.stallLimitMs;
        gateway.taskLimitMs = c.taskLimitMs;
        synthesizer->SetGateway(gateway);
        EXPECT_FALSE(RunBounded(*synthesizer));
        synthesizer->CloseOutput();
        EXPECT_EQ(c.status, synthesizer->GetStatus());
        EXPECT_EQ("earlier", ReadFileBytes(m_pcm));
    }
}

TEST_F(CNlsSynthesizerTest, WssTrustsTheConfiguredCaAndNothingElse) {
    std::string error;
    auto secure = CSynthesisGatewayStandIn::Start(&error, GatewayScheme::Wss);  // needs the test CA
    ASSERT_TRUE(secure) << error;
    const CTestCa& ca = CTestCa::Get();
    const std::string port = std::to_string(secure->Port());
    struct Case {
        const char* name;
        std::string url;
        std::string caFile;
        bool ok;
    } cases[] = {
        {"test CA named in the settings", "wss://127.0.0.1:" + port + "/ws/v1", ca.CaFile(), true},
        {"certificate for another host name", "wss://localhost:" + port + "/ws/v1", ca.CaFile(), false},
        {"unknown CA", "wss://127.0.0.1:" + port + "/ws/v1", ca.OtherCaFile(), false},
        {"system store only", "wss://127.0.0.1:" + port + "/ws/v1", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto synthesizer = Make();
        CNlsGateway gateway;
        gateway.url = c.url;
        gateway.caFile = c.caFile;
        synthesizer->SetGateway(gateway);
        EXPECT_EQ(c.ok, RunBounded(*synthesizer));
        const std::wstring status = synthesizer->GetStatus();
        if (c.ok) {
            EXPECT_EQ(L"20000000", status);
        } else {
            // rfind(prefix, 0) is 0 only when the status starts with the prefix.
            EXPECT_EQ(0u, status.rfind(L"服务处理失败: 10000001 (合成网关连接失败: tls handshake: ", 0))
                << Unicode2Utf8(status);
            EXPECT_NE(std::wstring::npos, status.find(L"certificate verify failed")) << Unicode2Utf8(status);
        }
    }
    EXPECT_EQ(1u, secure->TaskCount());
}

// A Cancel made before Run still holds when Run starts, so it fails without opening a task.
TEST_F(CNlsSynthesizerTest, CancelBeforeRunStartsNothing) {
    auto synthesizer = Make();
    synthesizer->Cancel();
    EXPECT_FALSE(synthesizer->Run());
    EXPECT_EQ(0u, m_gateway->TaskCount());
}

}  // namespace
