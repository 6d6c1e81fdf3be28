/*
 * Tests CFlashRecognizer, which cuts a source file into MP3 chunk files through an injected
 * splitter, obtains a token through an injected token source, posts each chunk to the recognition
 * URL and joins the recognised sentences into text. The fixture builds each recognizer with a fake
 * splitter that writes the contents prepared in m_split under "pcm/", a token source that hands
 * out "tok-1", and a progress callback that records every percent. The local service checks the
 * appkey, the token's owner and the MP3 frames of each upload, and can be told to give a scripted
 * answer or a connection fault. Tests read the text, the error text, the requests the server saw
 * and whether chunk files remain; the last test checks InspectMp3's frame walk on its own.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "foundation/StrConvert.h"
#include "net/cloud/CFlashRecognizer.h"
#include "tests/support/CFlashRecognizerStandIn.h"
#include "tests/support/CTempFolder.h"
#include "tests/support/CTestCa.h"
#include "tests/support/StandInMp3.h"
#include "tests/support/StandInSettings.h"

namespace {

using namespace std::chrono_literals;

// Expected sample counts are frames times this: 10 frames give 5760 samples.
constexpr int kFrameSamples = 576;  // per MPEG-2 Layer III frame

// Any stat failure, not only a missing file, counts as absent.
bool Exists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

// Frames of a 16 kHz mono 160 kbit/s MPEG-2 Layer III stream with silent payloads: what the
// service's frame walk accepts, without an encoder.
std::string Mp3Frames(int frames, bool stereo = false) {
    // Each frame is 720 bytes, a four-byte header followed by zeros, and only the fourth header
    // byte differs for stereo; zero frames give an empty string. The first test checks a 10-frame
    // body of 7200 bytes.
    std::string frame(720, '\0');
    frame[0] = '\xFF';
    frame[1] = '\xF3';
    frame[2] = '\xE8';
    frame[3] = stereo ? '\x00' : '\xC0';
    std::string bytes;
    for (int i = 0; i < frames; ++i)
        bytes += frame;
    return bytes;
}

// A splitter that writes prepared chunk files, counts its calls and can fail or report.
struct CFakeSplit {
    std::vector<std::string> contents;  // one chunk file each
    std::wstring error;                 // a failure's message, with no chunks
    bool fail = false;
    std::atomic<int> calls{0};
};

class CFlashRecognizerTest : public testing::Test {
protected:
    // Only appkey "app-1", owned by "id-1", is known, and only "tok-1" has that owner; any other
    // token maps to the owner "", which the service refuses.
    void SetUp() override {
        std::string error;
        m_server = CStandInServer::Start(StandInScheme::Http, &error);
        ASSERT_TRUE(m_server) << error;
        m_service = std::make_unique<CFlashRecognizerStandIn>(*m_server);
        m_service->AddAppKey("app-1", "id-1");
        m_service->SetTokenOwner([](const std::string& token) { return token == "tok-1" ? "id-1" : ""; });
        CServiceSettings settings = ShortBoundSettings(3000);
        settings.recognitionUrl = m_server->BaseUrl() + CFlashRecognizerStandIn::kPath;
        CServiceSettings::Replace(settings);
        // The fake splitter never reads the source; its content matters only where the retry test
        // changes it to force a new split.
        ASSERT_TRUE(m_dir.WriteFile("source.mp4", "the source file"));
        m_recognizer = MakeRecognizer();
    }

    // The token source always writes "tok-1" but succeeds only for id "id-1", so SetAccount with
    // another id fails the token step.
    std::unique_ptr<CFlashRecognizer> MakeRecognizer() {
        auto recognizer = std::make_unique<CFlashRecognizer>(Utf82Unicode(m_dir.File("source.mp4")));
        recognizer->SetAccount("id-1", "secret-1", "app-1");
        recognizer->SetTokenSource([](const std::string& id, const std::string&, std::string* token) {
            *token = "tok-1";
            return id == "id-1";
        });
        // Counts each call and reports 25 percent, then either sets the prepared error and returns
        // no chunks, or writes each content to pcm/src_split_<i>.mp3 and returns those paths in
        // order. The stop flag is ignored.
        recognizer->SetSplitter([this](const std::wstring&, const std::atomic<bool>&,
                                       const std::function<void(double)>& progress, std::wstring* error) {
            ++m_split.calls;
            progress(25.0);
            std::vector<std::wstring> chunks;
            if (m_split.fail) {
                *error = m_split.error;
                return chunks;
            }
            for (size_t i = 0; i < m_split.contents.size(); ++i) {
                const std::string name = "pcm/src_split_" + std::to_string(i) + ".mp3";
                ::mkdir(m_dir.File("pcm").c_str(), 0700);
                // For an empty content the expectation holds whatever WriteFile returns, and the
                // file is written once more as empty so an empty chunk exists on disk.
                EXPECT_TRUE(m_dir.WriteFile(name, m_split.contents[i]) || m_split.contents[i].empty());
                if (m_split.contents[i].empty())
                    m_dir.WriteFile(name, "");
                chunks.push_back(Utf82Unicode(m_dir.File(name)));
            }
            return chunks;
        });
        recognizer->SetProgressCallback([this](int percent) { m_progress.push_back(percent); });
        return recognizer;
    }

    // Looks at the first eight chunk names only, more than any test here produces.
    bool ChunksLeft() const {
        for (size_t i = 0; i < 8; ++i) {
            if (Exists(m_dir.File("pcm/src_split_" + std::to_string(i) + ".mp3")))
                return true;
        }
        return false;
    }

    // Members are destroyed in reverse order, so m_recognizer goes first: its callbacks capture
    // this and reach m_split and m_progress, and destroying it removes leftover chunks while m_dir
    // still exists.
    CTempFolder m_dir;
    std::unique_ptr<CStandInServer> m_server;
    std::unique_ptr<CFlashRecognizerStandIn> m_service;
    CFakeSplit m_split;
    std::vector<int> m_progress;
    std::unique_ptr<CFlashRecognizer> m_recognizer;
};

TEST_F(CFlashRecognizerTest, ChunksAreRecognisedInOrderAndRemovedAfterwards) {
    m_split.contents = {Mp3Frames(10), Mp3Frames(4)};
    // Asked once per recognised upload with the chunk's index, so the text shows the chunks in
    // order, each sentence followed by a newline.
    m_service->SetSentences([](const CFlashUpload& upload) {
        return std::vector<std::string>{"第" + std::to_string(upload.index) + "段。", "second sentence"};
    });

    ASSERT_TRUE(m_recognizer->Start(false)) << Unicode2Utf8(m_recognizer->GetErrorText());
    EXPECT_EQ(L"第0段。\nsecond sentence\n第1段。\nsecond sentence\n", m_recognizer->GetText());
    EXPECT_EQ(L"", m_recognizer->GetErrorText());
    EXPECT_FALSE(ChunksLeft());

    const auto uploads = m_service->Uploads();
    ASSERT_EQ(2u, uploads.size());
    // 10 and 4 frames of 576 samples give 5760 and 2304 samples in the service's frame walk.
    const int64_t samples[] = {10 * kFrameSamples, 4 * kFrameSamples};
    for (size_t i = 0; i < uploads.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ("ok", uploads[i].verdict);
        EXPECT_EQ("app-1", uploads[i].appkey);
        EXPECT_EQ("tok-1", uploads[i].token);
        EXPECT_EQ("mp3", uploads[i].format);
        EXPECT_EQ("16000", uploads[i].sampleRate);
        EXPECT_EQ("application/octet-stream", uploads[i].contentType);
        EXPECT_EQ(samples[i], uploads[i].samples);
    }
    const auto requests = m_server->RequestsTo(CFlashRecognizerStandIn::kPath);
    ASSERT_EQ(2u, requests.size());
    EXPECT_EQ("POST", requests[0].method);
    // The body is the chunk file byte for byte: 10 frames of 720 bytes make 7200.
    EXPECT_EQ(std::to_string(10 * 720), requests[0].Header("Content-Length"));
    EXPECT_EQ(Mp3Frames(10), requests[0].body);
}

// On SUCCESS, ParseResult appends the string "text" of every object in flash_result.sentences with
// a newline each and skips other elements; an empty array is empty text without error. Another
// shape, a non-string message or a body that is no JSON object gives the malformed-reply text. A
// message containing APPKEY_NOT_EXIST or ACCESS_DENIED anywhere gives the parameter error; any
// other follows the service-error prefix, each run of line breaks, tabs or zero characters made
// one space and the trailing run dropped.
TEST_F(CFlashRecognizerTest, RepliesBecomeTextOrAReason) {
    struct Row {
        const char* name;
        std::string reply;
        std::wstring text;
        std::wstring error;
    } rows[] = {
        {"sentences", R"({"message":"SUCCESS","flash_result":{"sentences":[{"text":"你好"},{"text":"world"}]}})",
         L"你好\nworld\n", L""},
        {"elements of the wrong kind are skipped",
         R"({"message":"SUCCESS","flash_result":{"sentences":[1,{"text":2},{"text":"ok"},"x"]}})", L"ok\n", L""},
        {"an empty sentence array is silence", R"({"message":"SUCCESS","flash_result":{"sentences":[]}})", L"", L""},
        {"success without a result", R"({"message":"SUCCESS"})", L"", L"识别服务返回异常"},
        {"success with a status but no result", R"({"message":"SUCCESS","status":20000000})", L"", L"识别服务返回异常"},
        {"a result that is no object", R"({"message":"SUCCESS","flash_result":[]})", L"", L"识别服务返回异常"},
        {"a result without sentences", R"({"message":"SUCCESS","flash_result":{}})", L"", L"识别服务返回异常"},
        {"sentences of the wrong type", R"({"message":"SUCCESS","flash_result":{"sentences":{}}})", L"",
         L"识别服务返回异常"},
        {"sentences null", R"({"message":"SUCCESS","flash_result":{"sentences":null}})", L"", L"识别服务返回异常"},
        {"appkey refused", R"({"message":"Meta:APPKEY_NOT_EXIST:Appkey not exist!"})", L"", L"请求参数有误"},
        {"access denied inside a longer message", R"({"message":"Gateway:ACCESS_DENIED:The token is expired!"})", L"",
         L"请求参数有误"},
        {"another message names the service's words", R"({"message":"SERVER_ERROR"})", L"",
         L"识别服务返回错误:SERVER_ERROR"},
        {"a message over lines and past a zero character is one line",
         R"({"message":"SERVER_ERROR:\r\n\tBusy\u0000retry later\n"})", L"",
         L"识别服务返回错误:SERVER_ERROR: Busy retry later"},
        {"not JSON", "<html><body>502 Bad Gateway</body></html>", L"", L"识别服务返回异常"},
        {"JSON of the wrong shape", R"(["SUCCESS"])", L"", L"识别服务返回异常"},
        {"message not a text", R"({"message":20000000})", L"", L"识别服务返回异常"},
        {"empty body", "", L"", L"识别服务返回异常"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CFlashRecognizer recognizer(L"/nowhere");
        // Cleared first, so the error text read back comes from ParseResult alone.
        recognizer.SetErrorText(L"");
        EXPECT_EQ(row.text, recognizer.ParseResult(row.reply));
        EXPECT_EQ(row.error, recognizer.GetErrorText());
    }
}

// Every failure of the service or the connection fails the chunk with a reason, keeps the text
// recognised before it and leaves no chunk file.
TEST_F(CFlashRecognizerTest, ServiceFailuresFailTheRunWithAReason) {
    using Answer = CFlashRecognizerStandIn::Answer;
    // Each helper returns a closure: answerSecond scripts the service's answer before the run, and
    // faultSecond sets a one-request fault when called during the first chunk's answer, so it hits
    // the second request.
    CStandInServer& server = *m_server;
    CFlashRecognizerStandIn& service = *m_service;
    auto answerSecond = [&](Answer answer) { return [&service, answer] { service.SetAnswer(answer, 1, 1); }; };
    auto faultSecond = [&](StandInFault fault) {
        return [&server, fault] { server.SetFault(CFlashRecognizerStandIn::kPath, fault, 1); };
    };
    struct Row {
        const char* name;
        std::function<void()> before;      // before the run
        std::function<void()> afterFirst;  // while the first chunk is answered
        std::wstring error;
    } rows[] = {
        {"HTML page", answerSecond(Answer::Html), {}, L"识别服务返回异常"},
        {"success without a result", answerSecond(Answer::NoResult), {}, L"识别服务返回异常"},
        {"server error", answerSecond(Answer::ServerError), {}, L"识别服务返回错误:SERVER_ERROR"},
        {"appkey refused", answerSecond(Answer::AppkeyNotExist), {}, L"请求参数有误"},
        {"token refused",
         [&service] { service.SetTokenOwner([n = 0](const std::string&) mutable { return n++ == 0 ? "id-1" : ""; }); },
         {},
         L"请求参数有误"},
        {"dropped connection", {}, faultSecond(StandInFault::CloseWithoutAnswer), L"请求服务失败"},
        {"closed mid-reply", {}, faultSecond(StandInFault::CloseMidway), L"请求服务失败"},
        {"stalled", {}, faultSecond(StandInFault::Stall), L"请求服务失败"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The first chunk is recognised; the second meets the failure.
        m_split.contents = {Mp3Frames(3), Mp3Frames(2)};
        // The service is shared, so every row restores the normal answer, the token owner and the
        // fault list that an earlier row may have changed.
        service.SetAnswer(Answer::Recognise, 0);
        service.SetTokenOwner([](const std::string& token) { return token == "tok-1" ? "id-1" : ""; });
        server.ClearFaults();
        if (row.before)
            row.before();
        // Called for each recognised upload, here only the first; row outlives the recognizer
        // built below.
        service.SetSentences([&row](const CFlashUpload&) {
            if (row.afterFirst)
                row.afterFirst();
            return std::vector<std::string>{"first"};
        });
        auto recognizer = MakeRecognizer();
        // Replaces the URL from the settings and gives an empty CA file and short bounds, so the
        // stalled row ends well within the 20 second check.
        recognizer->SetGateway({server.BaseUrl() + CFlashRecognizerStandIn::kPath, "", 2000, 1000});
        const auto started = std::chrono::steady_clock::now();
        // Start(true) is the quiet mode, which makes no progress reports (see the progress test).
        EXPECT_FALSE(recognizer->Start(true));
        EXPECT_LT(std::chrono::steady_clock::now() - started, 20s);
        EXPECT_EQ(row.error, recognizer->GetErrorText());
        EXPECT_EQ(L"first\n", recognizer->GetText());
        // An account rejection keeps the chunk files for a retry with the same chunks, while every
        // other failure removes them at once; destroying the recognizer removes them in every row.
        if (row.error != CFlashRecognizer::kAccountRejectedText) {
            EXPECT_FALSE(ChunksLeft());
        }
        recognizer.reset();
        EXPECT_FALSE(ChunksLeft());
    }
}

// Each row fails before any upload. The token is fetched before the split, so a missing token
// leaves the splitter uncalled; a failed split uses the splitter's message or, when that is empty,
// the generic source text; an empty chunk file fails with the request-failure text without a
// request reaching the server. No row leaves a chunk file.
TEST_F(CFlashRecognizerTest, FailuresBeforeTheUploadName) {
    struct Row {
        const char* name;
        std::vector<std::string> contents;
        bool splitFails;
        std::wstring splitError;
        bool tokenReady;
        std::wstring error;
        int splits;
    } rows[] = {
        {"no token", {Mp3Frames(1)}, false, L"", false, L"请求服务Token失败", 0},
        {"split with its own reason", {}, true, L"寻找源音频流失败", true, L"寻找源音频流失败", 1},
        {"split without a reason", {}, true, L"", true, L"源文件解析异常", 1},
        {"empty chunk file", {""}, false, L"", true, L"请求服务失败", 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        m_split.contents = row.contents;
        m_split.fail = row.splitFails;
        m_split.error = row.splitError;
        m_split.calls = 0;
        auto recognizer = MakeRecognizer();
        if (!row.tokenReady)
            recognizer->SetAccount("unknown", "secret", "app-1");
        // Cleared so the zero count below covers this row only.
        m_server->ClearRequests();
        EXPECT_FALSE(recognizer->Start(false));
        EXPECT_EQ(row.error, recognizer->GetErrorText());
        EXPECT_EQ(row.splits, m_split.calls.load());
        EXPECT_EQ(0u, m_server->RequestCount(CFlashRecognizerStandIn::kPath));
        EXPECT_FALSE(ChunksLeft());
    }
}

// The refusal keeps both chunks, so the second Start reuses them without a split: one split call,
// and each chunk's 3 frames of 576 give 1728 samples in the service's default text.
TEST_F(CFlashRecognizerTest, ARefusedAccountIsRetriedWithTheSameChunks) {
    m_split.contents = {Mp3Frames(3), Mp3Frames(3)};
    m_service->SetAnswer(CFlashRecognizerStandIn::Answer::AccessDenied, 1);
    EXPECT_FALSE(m_recognizer->Start(false));
    EXPECT_EQ(L"请求参数有误", m_recognizer->GetErrorText());
    EXPECT_TRUE(ChunksLeft());

    ASSERT_TRUE(m_recognizer->Start(true)) << Unicode2Utf8(m_recognizer->GetErrorText());
    EXPECT_EQ(1, m_split.calls.load());
    EXPECT_EQ(L"chunk 0 1728\nchunk 1 1728\n", m_recognizer->GetText());
    EXPECT_FALSE(ChunksLeft());

    // A source that changed in between is cut again.
    m_service->SetAnswer(CFlashRecognizerStandIn::Answer::AppkeyNotExist, 1);
    // The success removed the chunks, so this run splits again (2 calls) and keeps its chunks when
    // refused; the changed source then makes the next run discard them and split a third time.
    EXPECT_FALSE(m_recognizer->Start(true));
    ASSERT_TRUE(m_dir.WriteFile("source.mp4", "the source file, changed"));
    ASSERT_TRUE(m_recognizer->Start(true));
    EXPECT_EQ(3, m_split.calls.load());
}

// The splitter's 25 arrives first; the uploads then report rising whole percents from 50 up to 90,
// each once, while a quiet run reports nothing, not even the splitter's value.
TEST_F(CFlashRecognizerTest, ProgressRunsFromTheSplitThroughTheUploadsToNinety) {
    struct Row {
        size_t chunks;
        bool quiet;
    } rows[] = {{1, false}, {4, false}, {2, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.chunks << " chunks, quiet " << row.quiet);
        m_split.contents.assign(row.chunks, Mp3Frames(50));
        m_progress.clear();
        auto recognizer = MakeRecognizer();
        ASSERT_TRUE(recognizer->Start(row.quiet));
        if (row.quiet) {
            EXPECT_TRUE(m_progress.empty());
            continue;
        }
        ASSERT_GE(m_progress.size(), 3u);
        EXPECT_EQ(25, m_progress.front());  // the split's own report
        EXPECT_EQ(90, m_progress.back());
        for (size_t i = 1; i < m_progress.size(); ++i) {
            EXPECT_LT(m_progress[i - 1], m_progress[i]);  // each whole percent once
            EXPECT_GE(m_progress[i], 50);
        }
        // Each chunk covers its own share of the 40 points.
        if (row.chunks == 4) {
            // Four chunks share the 40 points at 10 each, so chunk k ends at 50 + 10 × (k + 1):
            // 60, 70 and 80 on the way to 90.
            for (int floor : {60, 70, 80})
                EXPECT_NE(std::find(m_progress.begin(), m_progress.end(), floor), m_progress.end()) << floor;
        }
    }
}

// The stall has no count, so every request hangs; with 60000 in place of the 1000 used for the
// stalled row above, only Stop ends the run within the checks. It fails with the interruption
// text, removes its chunks and never sends the second chunk.
TEST_F(CFlashRecognizerTest, StopDuringAnUploadEndsItPromptly) {
    m_split.contents = {Mp3Frames(20), Mp3Frames(20)};
    m_server->SetFault(CFlashRecognizerStandIn::kPath, StandInFault::Stall);
    m_recognizer->SetGateway({m_server->BaseUrl() + CFlashRecognizerStandIn::kPath, "", 2000, 60000});
    // Start runs on another thread so that this one can wait for the first request and call Stop.
    auto run = std::async(std::launch::async, [this] { return m_recognizer->Start(false); });
    ASSERT_TRUE(m_server->WaitForRequests(1, 10s));
    const auto stopped = std::chrono::steady_clock::now();
    m_recognizer->Stop();
    ASSERT_EQ(std::future_status::ready, run.wait_for(20s));
    EXPECT_FALSE(run.get());
    EXPECT_LT(std::chrono::steady_clock::now() - stopped, 10s);
    EXPECT_EQ(L"操作中断", m_recognizer->GetErrorText());
    EXPECT_FALSE(ChunksLeft());
    EXPECT_EQ(1u, m_server->RequestCount(CFlashRecognizerStandIn::kPath));
}

TEST_F(CFlashRecognizerTest, LargeChunksGoThroughHundredContinue) {
    // Over 1 MiB: libcurl asks the server to accept the body before it sends it.
    m_split.contents = {Mp3Frames(2000)};
    // 2000 frames of 720 bytes make 1440000 bytes, above 1048576, so the upload carries the
    // 100-continue expectation; the text counts 2000 × 576 = 1152000 samples.
    ASSERT_TRUE(m_recognizer->Start(true)) << Unicode2Utf8(m_recognizer->GetErrorText());
    const auto uploads = m_service->Uploads();
    ASSERT_EQ(1u, uploads.size());
    EXPECT_TRUE(uploads[0].expectContinue);
    EXPECT_EQ(2000u * 720, uploads[0].bytes);
    EXPECT_EQ(L"chunk 0 " + std::to_wstring(2000 * kFrameSamples) + L"\n", m_recognizer->GetText());
}

// The appkey holds & and =; it arrives whole and the token stays "tok-1", so the values are
// percent-encoded instead of adding a token parameter.
TEST_F(CFlashRecognizerTest, QueryValuesAreEncoded) {
    m_service->AddAppKey("app&token=x", "id-1");
    m_recognizer->SetAccount("id-1", "secret-1", "app&token=x");
    m_split.contents = {Mp3Frames(1)};
    ASSERT_TRUE(m_recognizer->Start(true)) << Unicode2Utf8(m_recognizer->GetErrorText());
    const auto uploads = m_service->Uploads();
    ASSERT_EQ(1u, uploads.size());
    EXPECT_EQ("app&token=x", uploads[0].appkey);
    EXPECT_EQ("tok-1", uploads[0].token);
}

// A separate HTTPS server with its own service. Naming the test CA lets the upload through; with
// only the system store the certificate check fails and the run reports the request-failure text.
TEST_F(CFlashRecognizerTest, HttpsChecksTheServiceCertificate) {
    std::string error;
    auto secure = CStandInServer::Start(StandInScheme::Https, &error);
    ASSERT_TRUE(secure) << error;
    CFlashRecognizerStandIn service(*secure);
    service.AddAppKey("app-1", "id-1");
    m_split.contents = {Mp3Frames(2)};
    struct Row {
        const char* name;
        std::string caFile;
        bool ok;
    } rows[] = {{"test CA named", CTestCa::Get().CaFile(), true}, {"system store only", "", false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto recognizer = MakeRecognizer();
        recognizer->SetGateway({secure->BaseUrl() + CFlashRecognizerStandIn::kPath, row.caFile, 3000, 3000});
        EXPECT_EQ(row.ok, recognizer->Start(true));
        EXPECT_EQ(row.ok ? L"" : L"请求服务失败", recognizer->GetErrorText());
    }
}

// Valid streams report rate, channels and the samples of all frames, and the tag before the first
// frame is skipped. A stream cut at 1000 bytes ends inside the second 720-byte frame and is
// invalid, though the first frame's rate and channels still come back; samples are compared only
// for valid rows.
TEST(StandInMp3, FrameWalkChecksShapeAndCountsSamples) {
    struct Row {
        const char* name;
        std::string bytes;
        bool valid;
        int rate;
        int channels;
        int64_t samples;
    } rows[] = {
        {"mono frames", Mp3Frames(3), true, 16000, 1, 3 * kFrameSamples},
        {"stereo frames", Mp3Frames(2, true), true, 16000, 2, 2 * kFrameSamples},
        {"behind an ID3v2 tag", std::string("ID3\x04\x00\x00\x00\x00\x00\x02xx", 12) + Mp3Frames(1), true, 16000, 1,
         kFrameSamples},
        {"cut short", Mp3Frames(2).substr(0, 1000), false, 16000, 1, 0},
        {"no MP3", "RIFF....WAVEfmt ", false, 0, 0, 0},
        {"empty", "", false, 0, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const CStandInMp3Info info = InspectMp3(row.bytes);
        EXPECT_EQ(row.valid, info.valid) << info.problem;
        EXPECT_EQ(row.rate, info.sampleRate);
        EXPECT_EQ(row.channels, info.channels);
        if (row.valid) {
            EXPECT_EQ(row.samples, info.samples);
        }
    }
}

}  // namespace
