#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/nls/NlsClient.h"
#include "platform/nls/SpeechSynthesizerRequest.h"
#include "platform/nls/SynthesisChannel.h"
#include "tests/support/CSynthesisGatewayStandIn.h"
#include "tests/support/CTestCa.h"

using namespace AlibabaNls;
using namespace std::chrono_literals;

namespace {

// Upper bound for every wait on a recorder or on the gateway, so a broken close path fails an
// assertion after 10 seconds instead of hanging the run.
constexpr auto kWait = 10s;

// Records every callback of one request; checks that channel-closed comes last and once and
// that nothing arrives after release.
struct Recorder {
    // Guards every non-atomic field: Note writes under it, and WaitClosed waits on it together
    // with changed.
    std::mutex mutex;
    std::condition_variable changed;
    // Event types in arrival order; tests require Close last and SynthesisCompleted just before
    // it.
    std::vector<NlsEvent::EventType> order;
    std::vector<unsigned char> audio;
    // One entry per event, so a test can require that every callback ran on a single thread.
    std::vector<std::thread::id> threads;
    int completedStatus = 0;
    int failedStatus = 0;
    std::string failedText;
    // Counts Close events; any value above one means channel-closed fired more than once.
    int closed = 0;
    bool afterClose = false;
    // Set by the test right after releaseSynthesizerRequest returns; it is atomic because Note
    // reads it outside the lock, on the thread that delivers callbacks.
    std::atomic<bool> released{false};
    std::atomic<bool> calledAfterRelease{false};

    void Note(NlsEvent* event) {
        if (released)
            calledAfterRelease = true;
        std::lock_guard<std::mutex> lock(mutex);
        // Tested before closed is incremented below, so the first Close does not count as after
        // close, but a second Close or any later event does.
        if (closed)
            afterClose = true;
        order.push_back(event->getMsgType());
        threads.push_back(std::this_thread::get_id());
        switch (event->getMsgType()) {
        case NlsEvent::Binary: {
            auto data = event->getBinaryData();
            // Frames are appended in arrival order, so audio matches the gateway's bytes only if
            // no frame was dropped, duplicated or reordered.
            audio.insert(audio.end(), data.begin(), data.end());
            break;
        }
        case NlsEvent::SynthesisCompleted:
            completedStatus = event->getStatusCode();
            break;
        case NlsEvent::TaskFailed:
            failedStatus = event->getStatusCode();
            failedText = event->getErrorMessage();
            break;
        case NlsEvent::Close:
            ++closed;
            break;
        }
        // Wakes waiters on every event; the predicate in WaitClosed filters for a Close.
        changed.notify_all();
    }

    bool WaitClosed() {
        std::unique_lock<std::mutex> lock(mutex);
        // Returns false if no Close arrives within kWait; the predicate also makes it return at
        // once when the Close came before the call.
        return changed.wait_for(lock, kWait, [&] { return closed > 0; });
    }

    // Adapter with the C-style callback signature; user is the Recorder given at registration,
    // which must outlive every callback of the request.
    static void OnEvent(NlsEvent* event, void* user) { static_cast<Recorder*>(user)->Note(event); }
};

// Each call takes the singleton client, starts one work thread and registers all four callbacks on
// one recorder; the caller must release the returned request.
SpeechSynthesizerRequest* MakeRequest(const std::string& url, Recorder* recorder, const std::string& text = "你好世界",
                                      const std::string& token = "good-token") {
    NlsClient* client = NlsClient::getInstance(true);
    client->startWorkThread(1);
    SpeechSynthesizerRequest* request = client->createSynthesizerRequest(0, "cpp", false);
    request->setOnSynthesisCompleted(&Recorder::OnEvent, recorder);
    request->setOnTaskFailed(&Recorder::OnEvent, recorder);
    request->setOnBinaryDataReceived(&Recorder::OnEvent, recorder);
    request->setOnChannelClosed(&Recorder::OnEvent, recorder);
    request->setUrl(url.c_str());
    request->setAppKey("app-key-1");
    request->setText(text.c_str());
    request->setVoice("xiaoyun");
    request->setVolume(50);
    request->setFormat("pcm");
    request->setSampleRate(16000);
    // The negative speech rate and the pitch rate are read back from the gateway's task record in
    // the first test, so sign and value must reach the wire unchanged.
    request->setSpeechRate(-125);
    request->setPitchRate(500);
    // Tests that call SetAcceptedTokens accept only good-token, so any other token hits the
    // token-refused path.
    request->setToken(token.c_str());
    return request;
}

// Starts a request, waits for its channel-closed and releases it.
void RunToClose(SpeechSynthesizerRequest* request, Recorder* recorder) {
    // An ASSERT in a void helper only returns from the helper; callers that must stop on it wrap
    // the call in ASSERT_NO_FATAL_FAILURE.
    ASSERT_EQ(0, request->start());
    ASSERT_TRUE(recorder->WaitClosed());
    NlsClient::getInstance()->releaseSynthesizerRequest(request);
}

class NlsClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        // On failure, error holds the reason, which is streamed into the assertion message below.
        m_gateway = CSynthesisGatewayStandIn::Start(&error);
        ASSERT_TRUE(m_gateway) << error;
    }

    // Starts a request that the gateway then holds without an answer; run it under
    // ASSERT_NO_FATAL_FAILURE.
    void StartStalled(Recorder* recorder, SpeechSynthesizerRequest** request) {
        // The stall is set before start, and WaitForStall returns once the gateway holds the task,
        // so the caller knows the request is connected and waiting.
        m_gateway->SetFault(GatewayFault::Stall);
        *request = MakeRequest(m_gateway->Url(), recorder);
        ASSERT_EQ(0, (*request)->start());
        ASSERT_TRUE(m_gateway->WaitForStall(kWait));
    }

    std::unique_ptr<CSynthesisGatewayStandIn> m_gateway;
};

TEST_F(NlsClientTest, SynthesisDeliversAudioInOrderThenCompletionThenOneClose) {
    Recorder recorder;
    // Long enough for several binary frames.
    std::string text(200, 'a');
    // Text of 202 characters: the two CJK characters plus 200 'a'.
    ASSERT_NO_FATAL_FAILURE(RunToClose(MakeRequest(m_gateway->Url(), &recorder, "你好" + text), &recorder));

    auto tasks = m_gateway->Tasks();
    ASSERT_EQ(1u, tasks.size());
    const auto& task = tasks[0];
    EXPECT_EQ("ok", task.verdict);
    EXPECT_EQ("good-token", task.token);
    // Only the path before any query is compared, since the client appends a token query to the
    // target.
    EXPECT_EQ("/ws/v1", task.target.substr(0, task.target.find('?')));
    EXPECT_EQ("app-key-1", task.appKey);
    EXPECT_EQ("你好" + text, task.text);
    EXPECT_EQ("xiaoyun", task.voice);
    EXPECT_EQ(50, task.volume);
    EXPECT_EQ(-125, task.speechRate);
    EXPECT_EQ(500, task.pitchRate);
    EXPECT_NE(task.messageId, task.taskId);

    // Comparing whole byte vectors checks both the order of the frames and that none was dropped
    // or repeated.
    EXPECT_EQ(CSynthesisGatewayStandIn::PcmFor(task.text, 0), recorder.audio);
    EXPECT_EQ(20000000, recorder.completedStatus);
    EXPECT_EQ(1, recorder.closed);
    EXPECT_FALSE(recorder.afterClose);
    ASSERT_GE(recorder.order.size(), 4u);
    // With Close last, the event before it must be the completion, and the size of at least four
    // leaves room for at least two binary frames ahead of it.
    EXPECT_EQ(NlsEvent::SynthesisCompleted, recorder.order[recorder.order.size() - 2]);
    // Every callback ran on the first callback's thread, which is not the test thread.
    for (auto id : recorder.threads) {
        EXPECT_EQ(recorder.threads[0], id);
        EXPECT_NE(std::this_thread::get_id(), id);
    }
}

TEST_F(NlsClientTest, GatewayFaultsEndInOneCloseWithTheRightReport) {
    struct Case {
        const char* name;
        GatewayFault fault;
        std::string token;
        int failedStatus;  // 0: no failure event
        bool completed;
    } cases[] = {
        {"task failed", GatewayFault::FailTask, "good-token", 40000123, false},
        {"clean close without completion", GatewayFault::CloseWithoutCompleting, "good-token", 0, false},
        {"connection dropped mid-stream", GatewayFault::CloseMidStream, "good-token", kNlsStatusConnectionLost, false},
        {"token refused", GatewayFault::None, "bad-token", CSynthesisGatewayStandIn::kTokenRejected, false},
        {"no fault", GatewayFault::None, "good-token", 0, true},
    };
    // Only good-token is accepted, so the bad-token row fails with kTokenRejected.
    m_gateway->SetAcceptedTokens({"good-token"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // 40000123 reappears as the expected failedStatus of the FailTask row.
        m_gateway->SetFault(c.fault, 1, 40000123, "Gateway:BROKEN");
        Recorder recorder;
        RunToClose(MakeRequest(m_gateway->Url(), &recorder, "一二三四五六七八九十", c.token), &recorder);
        // Cleared after every row, so each row runs with its own fault only.
        m_gateway->ClearFaults();
        EXPECT_EQ(c.failedStatus, recorder.failedStatus);
        // Only the no-fault row completes; a clean close without completion also reports no
        // failure, so both statuses stay 0.
        EXPECT_EQ(c.completed ? 20000000 : 0, recorder.completedStatus);
        EXPECT_EQ(1, recorder.closed);
        EXPECT_FALSE(recorder.afterClose);
        EXPECT_EQ(NlsEvent::Close, recorder.order.back());
    }
}

TEST_F(NlsClientTest, SilentGatewayEndsInATimeoutFailure) {
    m_gateway->SetFault(GatewayFault::Stall);
    Recorder recorder;
    SpeechSynthesizerRequest* request = MakeRequest(m_gateway->Url(), &recorder);
    // A short stall bound, far below kWait, makes the client report kNlsStatusTimeout instead of
    // waiting on the silent gateway.
    request->setStallTimeout(200);
    RunToClose(request, &recorder);
    EXPECT_EQ(kNlsStatusTimeout, recorder.failedStatus);
    EXPECT_EQ(1, recorder.closed);
}

TEST_F(NlsClientTest, NothingListeningIsAConnectFailure) {
    // A port that was just free: bind, read it, close.
    std::string url;
    {
        auto spare = CSynthesisGatewayStandIn::Start();
        url = spare->Url();
    }
    Recorder recorder;
    RunToClose(MakeRequest(url, &recorder), &recorder);
    EXPECT_EQ(kNlsStatusConnectFailed, recorder.failedStatus);
    EXPECT_EQ(1, recorder.closed);
}

TEST_F(NlsClientTest, TlsToAServerWithoutTrustedCertificateFails) {
    std::string url = m_gateway->Url();
    url.replace(0, 2, "wss");
    Recorder recorder;
    RunToClose(MakeRequest(url, &recorder), &recorder);
    EXPECT_EQ(kNlsStatusConnectFailed, recorder.failedStatus);
    EXPECT_TRUE(recorder.audio.empty());
}

// Until the test ends, the channel's resolver is taken never to answer for one host name.
class CStalledResolver {
public:
    // Installs the stall on CSynthesisChannel; the destructor resets it, so the stall lasts only
    // as long as this object.
    CStalledResolver() { CSynthesisChannel::SetStalledHostForTesting(kHost); }
    ~CStalledResolver() { CSynthesisChannel::SetStalledHostForTesting({}); }

    // A request for that host with the connect bound.
    SpeechSynthesizerRequest* MakeRequest(unsigned short port, Recorder* recorder, int connectMs) const {
        SpeechSynthesizerRequest* request =
            ::MakeRequest("ws://" + std::string(kHost) + ":" + std::to_string(port) + "/ws/v1", recorder);
        // setTimeout is the connect bound, which these tests expect to cover the name lookup as
        // well.
        request->setTimeout(connectMs);
        return request;
    }

private:
    static constexpr const char* kHost = "gateway.stalled.test";
};

TEST_F(NlsClientTest, TheConnectBoundCoversTheNameLookup) {
    CStalledResolver stalled;
    Recorder recorder;
    RunToClose(stalled.MakeRequest(m_gateway->Port(), &recorder, 300), &recorder);
    EXPECT_EQ(kNlsStatusConnectFailed, recorder.failedStatus);
    // The text names the phase and repeats the bound of 300 passed as connectMs above.
    EXPECT_EQ("resolve: no answer within 300 ms", recorder.failedText);
    EXPECT_EQ(1, recorder.closed);
    // No task reached the gateway, because the request failed before connecting.
    EXPECT_EQ(0u, m_gateway->TaskCount());
}

TEST_F(NlsClientTest, CancelDuringTheNameLookupClosesAtOnce) {
    CStalledResolver stalled;
    Recorder recorder;
    // A 60 s bound is far beyond kWait, so only the cancel can make WaitClosed succeed.
    SpeechSynthesizerRequest* request = stalled.MakeRequest(m_gateway->Port(), &recorder, 60000);
    ASSERT_EQ(0, request->start());
    request->cancel();
    ASSERT_TRUE(recorder.WaitClosed());
    NlsClient::getInstance()->releaseSynthesizerRequest(request);
    // A cancel is not a failure: Close arrives without TaskFailed.
    EXPECT_EQ(0, recorder.failedStatus);
    EXPECT_EQ(1, recorder.closed);
}

TEST_F(NlsClientTest, WssVerifiesTheCertificateAgainstTheNamedCa) {
    std::string error;
    auto secure = CSynthesisGatewayStandIn::Start(&error, GatewayScheme::Wss);  // needs the test CA
    ASSERT_TRUE(secure) << error;
    const CTestCa& ca = CTestCa::Get();
    const std::string port = std::to_string(secure->Port());
    struct Case {
        const char* name;
        std::string url, caFile;
        bool ok;
    } cases[] = {
        {"trusted", "wss://127.0.0.1:" + port + "/ws/v1", ca.CaFile(), true},
        {"another host name", "wss://localhost:" + port + "/ws/v1", ca.CaFile(), false},
        {"unknown CA", "wss://127.0.0.1:" + port + "/ws/v1", ca.OtherCaFile(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Recorder recorder;
        SpeechSynthesizerRequest* request = MakeRequest(c.url, &recorder);
        request->setCaFile(c.caFile.c_str());
        RunToClose(request, &recorder);
        EXPECT_EQ(1, recorder.closed);
        if (c.ok) {
            EXPECT_EQ(20000000, recorder.completedStatus);
            EXPECT_FALSE(recorder.audio.empty());
        } else {
            EXPECT_EQ(kNlsStatusConnectFailed, recorder.failedStatus);
            // rfind starting at position 0 checks for a prefix: the text must begin with "tls
            // handshake: ".
            EXPECT_EQ(0u, recorder.failedText.rfind("tls handshake: ", 0)) << recorder.failedText;
            EXPECT_NE(std::string::npos, recorder.failedText.find("certificate verify failed")) << recorder.failedText;
            EXPECT_TRUE(recorder.audio.empty());
        }
    }
    // Only the trusted row became a task, because failed handshakes never reach the gateway.
    EXPECT_EQ(1u, secure->TaskCount());
}

TEST_F(NlsClientTest, CancelFromAnotherThreadEndsAStalledTaskWithoutFailure) {
    Recorder recorder;
    SpeechSynthesizerRequest* request = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartStalled(&recorder, &request));
    // The cancel runs on a third thread, and the join makes sure it has returned before the wait.
    std::thread canceller([request] { request->cancel(); });
    canceller.join();
    ASSERT_TRUE(recorder.WaitClosed());
    request->cancel();  // after the end: harmless
    NlsClient::getInstance()->releaseSynthesizerRequest(request);
    EXPECT_EQ(0, recorder.failedStatus);
    // Neither completion nor failure, because the stall kept the gateway silent.
    EXPECT_EQ(0, recorder.completedStatus);
    EXPECT_EQ(1, recorder.closed);
}

// A user's stop ends the WebSocket as the protocol says: the gateway gets a close frame (normal
// closure) instead of a dropped connection, whether the request is cancelled or released at once.
TEST_F(NlsClientTest, AStopMidSynthesisClosesTheWebSocketWithACloseFrame) {
    struct Row {
        const char* name;
        bool cancelFirst;
    } rows[] = {{"cancel, then release after the close", true}, {"release at once", false}};
    // Counts tasks the gateway has ended so far, so every wait below asks for the next cumulative
    // count.
    size_t served = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Recorder recorder;
        m_gateway->SetFault(GatewayFault::Stall);
        SpeechSynthesizerRequest* request = MakeRequest(m_gateway->Url(), &recorder);
        ASSERT_EQ(0, request->start());
        // WaitForStalls takes the cumulative count, so the second row waits for the second stall.
        ASSERT_TRUE(m_gateway->WaitForStalls(served + 1, kWait));
        if (row.cancelFirst) {
            request->cancel();
            ASSERT_TRUE(recorder.WaitClosed());
        }
        // In the release-at-once row the task is still open here, so the release itself must send
        // the close frame.
        NlsClient::getInstance()->releaseSynthesizerRequest(request);
        ASSERT_TRUE(m_gateway->WaitForEndedTasks(++served, kWait));
        const CSynthesisGatewayTask task = m_gateway->Tasks().back();
        EXPECT_TRUE(task.clientClosed);
        // 1000 is the WebSocket normal-closure code.
        EXPECT_EQ(1000, task.clientCloseCode);
        EXPECT_EQ(0, recorder.failedStatus);
        // When released without a cancel, the request delivers no channel-closed, so closed stays
        // 0 in that row.
        EXPECT_EQ(row.cancelFirst ? 1 : 0, recorder.closed);
        m_gateway->ClearFaults();
    }
    // The end of a completed task is a close handshake too.
    Recorder completed;
    RunToClose(MakeRequest(m_gateway->Url(), &completed), &completed);
    ASSERT_TRUE(m_gateway->WaitForEndedTasks(++served, kWait));
    EXPECT_TRUE(m_gateway->Tasks().back().clientClosed);
    EXPECT_EQ(20000000, completed.completedStatus);
}

// A gateway that never answers the close frame (it only sends) holds the connection no longer
// than the close bound, and the stop ends the task at once.
TEST_F(NlsClientTest, AStopEndsEvenWhenTheGatewayNeverAnswersTheClose) {
    m_gateway->SetFault(GatewayFault::Trickle);
    Recorder recorder;
    SpeechSynthesizerRequest* request = MakeRequest(m_gateway->Url(), &recorder);
    request->setTimeout(300);  // the connect bound, which also bounds the close handshake
    ASSERT_EQ(0, request->start());
    ASSERT_TRUE(m_gateway->WaitForStall(kWait));
    request->cancel();
    ASSERT_TRUE(recorder.WaitClosed());
    NlsClient::getInstance()->releaseSynthesizerRequest(request);
    EXPECT_EQ(0, recorder.failedStatus);
    EXPECT_EQ(1, recorder.closed);
    // The connection was cut at the bound: the gateway's next write failed.
    ASSERT_TRUE(m_gateway->WaitForEndedTasks(1, kWait));
    // The gateway never saw a completed close handshake; its connection was cut at the bound.
    EXPECT_FALSE(m_gateway->Tasks().back().clientClosed);
}

TEST_F(NlsClientTest, CancelBeforeStartMeansNoStartAndNoCallback) {
    Recorder recorder;
    SpeechSynthesizerRequest* request = MakeRequest(m_gateway->Url(), &recorder);
    request->cancel();
    // A cancelled request refuses to start, and the checks below confirm it made no callback and
    // no connection.
    EXPECT_EQ(-1, request->start());
    NlsClient::getInstance()->releaseSynthesizerRequest(request);
    EXPECT_TRUE(recorder.order.empty());
    EXPECT_EQ(0u, m_gateway->TaskCount());
}

TEST_F(NlsClientTest, StartRefusesABadAddressAndASecondStart) {
    Recorder recorder;
    // The http scheme is refused by the address parser (see the address test), so start fails
    // before any connection.
    SpeechSynthesizerRequest* bad = MakeRequest("http://127.0.0.1:1/ws/v1", &recorder);
    EXPECT_EQ(-1, bad->start());
    NlsClient::getInstance()->releaseSynthesizerRequest(bad);

    SpeechSynthesizerRequest* twice = MakeRequest(m_gateway->Url(), &recorder);
    ASSERT_EQ(0, twice->start());
    // A second start returns -1 and leaves the first run intact, which still closes exactly once.
    EXPECT_EQ(-1, twice->start());
    ASSERT_TRUE(recorder.WaitClosed());
    NlsClient::getInstance()->releaseSynthesizerRequest(twice);
    EXPECT_EQ(1, recorder.closed);
}

TEST_F(NlsClientTest, NoCallbackRunsAfterReleaseReturns) {
    Recorder recorder;
    SpeechSynthesizerRequest* request = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartStalled(&recorder, &request));
    NlsClient::getInstance()->releaseSynthesizerRequest(request);
    // Set only after release returns; any callback from here on sets calledAfterRelease.
    recorder.released = true;
    // The cut connection would deliver channel-closed now; a second, completed task on the same
    // work thread proves the first one's events have been dealt with.
    m_gateway->ClearFaults();
    Recorder second;
    RunToClose(MakeRequest(m_gateway->Url(), &second), &second);
    EXPECT_FALSE(recorder.calledAfterRelease);
}

TEST_F(NlsClientTest, ConcurrentTasksWithRacingCancelsAllCloseOnce) {
    // Six threads, three rounds each: 18 requests, all on the work thread started in MakeRequest.
    constexpr int kThreads = 6;
    std::vector<std::thread> threads;
    std::atomic<int> badCloses{0};
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 3; ++round) {
                Recorder recorder;
                // Thread t sends 50 + t characters, so the threads send texts of 50 to 55
                // characters.
                SpeechSynthesizerRequest* request = MakeRequest(m_gateway->Url(), &recorder, std::string(50 + t, 'x'));
                if (request->start() != 0) {
                    ++badCloses;
                    NlsClient::getInstance()->releaseSynthesizerRequest(request);
                    continue;
                }
                // Odd t + round cancels; for example, thread 0 cancels in round 1 and thread 1 in
                // rounds 0 and 2, so cancels and completions interleave across threads.
                if ((t + round) % 2)
                    request->cancel();
                if (!recorder.WaitClosed())
                    ++badCloses;
                NlsClient::getInstance()->releaseSynthesizerRequest(request);
                // Reads under the recorder's lock, as Note writes it.
                std::lock_guard<std::mutex> lock(recorder.mutex);
                if (recorder.closed != 1 || recorder.afterClose)
                    ++badCloses;
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    // Counts failed starts, missing closes, double closes and events after a close, across all
    // threads.
    EXPECT_EQ(0, badCloses.load());
}

TEST(GatewayAddressTest, AddressesAreSplitAndTheTokenIsEncoded) {
    struct Case {
        std::string url;
        bool ok;
        bool secure;
        std::string host, port, target;
    } cases[] = {
        {"wss://nls-gateway.cn-shanghai.aliyuncs.com/ws/v1", true, true, "nls-gateway.cn-shanghai.aliyuncs.com", "443",
         "/ws/v1"},
        {"ws://127.0.0.1:8080/ws/v1", true, false, "127.0.0.1", "8080", "/ws/v1"},
        {"ws://127.0.0.1:8080", true, false, "127.0.0.1", "8080", "/"},
        {"ws://host?x=1", true, false, "host", "80", "/?x=1"},
        {"http://127.0.0.1/ws", false, false, "", "", ""},
        {"ws://:80/ws", false, false, "", "", ""},
        {"ws://host:99999/ws", false, false, "", "", ""},
        {"ws://user@host/ws", false, false, "", "", ""},
    };
    // Per the cases, the default ports are 443 for wss and 80 for ws, and a missing path becomes
    // "/" ahead of any query; an empty host, a port above 65535, user info or another scheme fails
    // the parse.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        // Starts from wrong values, so every field checked must have been written by the parser.
        GatewayAddress address{true, "wrong", "wrong", "wrong"};
        ASSERT_EQ(c.ok, ParseGatewayAddress(c.url, &address));
        if (!c.ok)
            continue;
        EXPECT_EQ(c.secure, address.secure);
        EXPECT_EQ(c.host, address.host);
        EXPECT_EQ(c.port, address.port);
        EXPECT_EQ(c.target, address.target);
    }
    // +, /, = and & are percent-encoded as %2B, %2F, %3D and %26, so they cannot be read as query
    // syntax.
    EXPECT_EQ("/ws/v1?token=a%2Bb%2F%3D%26c", AppendTokenQuery("/ws/v1", "a+b/=&c"));
    // A target that already has a query gets the token joined with & instead of ?.
    EXPECT_EQ("/?x=1&token=t", AppendTokenQuery("/?x=1", "t"));
}

}  // namespace
