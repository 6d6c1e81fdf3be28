#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/CCloudEngineContext.h"
#include "engine/CVoiceToTextWorker.h"
#include "engine/IProgressHandler.h"
#include "foundation/PathHelpers.h"
#include "foundation/ProductDataFolder.h"
#include "foundation/StrConvert.h"
#include "media/MediaRunners.h"
#include "net/CCloudCredentials.h"
#include "net/CServiceSettings.h"
#include "net/SpeechToken.h"
#include "tests/support/CAppServerStandIn.h"
#include "tests/support/CFlashRecognizerStandIn.h"
#include "tests/support/CScopedEnv.h"
#include "tests/support/CTempFolder.h"
#include "tests/support/CTokenHostStandIn.h"
#include "tests/support/StandInSettings.h"
#include "tests/support/DocumentStandIn.h"

namespace {

using namespace std::chrono_literals;
using Answer = CFlashRecognizerStandIn::Answer;

// Each account's id and secret are registered with the token host, and both of its app keys with
// the recognizer; kTrial is the first set of the ladder and kCommercial the second.
const CStandInAliAccount kTrial{"trial-id", "trial-secret", "trial-app", "trial-en"};
const CStandInAliAccount kCommercial{"paid-id", "paid-secret", "paid-app", "paid-en"};
// SetChunkLimit(kSecond) caps each chunk at 16000 samples, so a 3.2 s source gives 16000, 16000,
// 16000 and 3200.
constexpr int64_t kSecond = 16000;  // samples of a chunk second

std::wstring W(const std::string& text) { return Utf82Unicode(text); }

// The chunk files left in the work folder.
int ChunkFilesLeft() {
    int count = 0;
    // A folder that cannot be opened counts as zero, and only names starting with "src_split_" are
    // counted.
    if (DIR* dir = ::opendir(Unicode2Utf8(GetPcmFolder()).c_str())) {
        while (const dirent* entry = ::readdir(dir))
            count += std::string(entry->d_name).rfind("src_split_", 0) == 0 ? 1 : 0;
        ::closedir(dir);
    }
    return count;
}

// Runs Debian's ffmpeg to make a test source from its generators.
bool MakeSource(const std::vector<std::wstring>& args) {
    // Input from stdin is off, only errors are logged, and "-y" overwrites an existing output, so
    // remaking a file with the same name does not stop to ask.
    std::vector<std::wstring> all = {L"-nostdin", L"-loglevel", L"error", L"-y"};
    all.insert(all.end(), args.begin(), args.end());
    return RunExeWait(L"/usr/bin/ffmpeg", all);
}

std::vector<std::wstring> Tone(double seconds, int rate) {
    // A 440 Hz sine of the given length and sample rate; callers append codec options and the
    // output path, whose extension picks the container.
    return {L"-f", L"lavfi", L"-i",
            L"sine=frequency=440:sample_rate=" + std::to_wstring(rate) + L":duration=" + std::to_wstring(seconds)};
}

// Records the reports of one row and can run a hook on a capped report.
class CProgressRecorder : public IProgressHandler {
public:
    bool OnProgress(int) override { return true; }
    bool OnVoiceItemProgress(const std::wstring& key, int done, int total) override {
        // Percent uses integer division, e.g. 3 of 4 gives 75; the lock guards the vectors because
        // Run may report from another thread, as in the Stop test.
        std::lock_guard lock(m_mutex);
        keys.push_back(key);
        plain.push_back(done * 100 / total);
        return true;
    }
    bool OnVoiceItemProgressCapped(const std::wstring& key, int done, int total) override {
        // The hook is copied under the lock and called after the lock is released, so a hook that
        // calls Stop does not run while holding the recorder's mutex.
        std::function<void()> hook;
        {
            std::lock_guard lock(m_mutex);
            keys.push_back(key);
            capped.push_back(done * 100 / total);
            hook = onCapped;
        }
        if (hook)
            hook();
        return true;
    }
    bool OnLongTextItemProgress(const std::wstring&, int, int) override { return true; }

    std::vector<std::wstring> keys;
    std::vector<int> plain;
    std::vector<int> capped;
    std::function<void()> onCapped;

private:
    std::mutex m_mutex;
};

// The worker against the services as the program meets them: the maker's application server
// hands out the accounts, the token host issues tokens, the flash-recognition service checks
// key, token and audio and answers one sentence per chunk.
class CVoiceToTextWorkerTest : public testing::Test {
protected:
    void SetUp() override {
        std::string error;
        m_server = CStandInServer::Start(StandInScheme::Http, &error);
        ASSERT_TRUE(m_server) << error;
        m_app = std::make_unique<CAppServerStandIn>(*m_server, kTestAppServerKey);
        m_app->SetAccounts(kTrial, kCommercial);
        m_host = std::make_unique<CTokenHostStandIn>(*m_server);
        m_service = std::make_unique<CFlashRecognizerStandIn>(*m_server);
        // Each app key is tied to its account id, and the owner callback lets the recognizer ask
        // the host which account issued a token, so a key and a token must belong to the same
        // account.
        for (const CStandInAliAccount& account : {kTrial, kCommercial}) {
            m_host->AddAccount(account.accessKeyId, account.accessKeySecret);
            m_service->AddAppKey(account.appkey, account.accessKeyId);
            m_service->AddAppKey(account.enAppkey, account.accessKeyId);
        }
        CTokenHostStandIn* host = m_host.get();
        m_service->SetTokenOwner([host](const std::string& token) { return host->OwnerOf(token); });
        m_app->SetNow(1800000000);
        m_host->SetNow(1800000000);

        CServiceSettings settings = ShortBoundSettings(5000);
        settings.appServerUrl = m_server->BaseUrl();
        settings.appServerKey = kTestAppServerKey;
        settings.tokenUrl = m_server->BaseUrl() + "/";
        settings.recognitionUrl = m_server->BaseUrl() + CFlashRecognizerStandIn::kPath;
        CServiceSettings::Replace(settings);
        // The token cache is process-wide; clearing it makes this test obtain its tokens from this
        // server.
        SpeechTokenCache::Instance().Clear();
        // This start-up fetch is the first request to the account path; FailedRefetchEndsTheLadder
        // counts it, while tests that clear requests first do not.
        ASSERT_EQ(1, m_credentials.FetchAli());

        const char* bin = std::getenv("TVC_TEST_BIN_DIR");
        ASSERT_NE(bin, nullptr);
        SetMediaProgramFolder(W(DocumentStandInFolder()));
    }
    void TearDown() override { SetMediaProgramFolder(L""); }

    std::string Source(const std::string& name) const { return m_dir.File(name); }
    // A tone of seconds at rate as the source name (the container from the name).
    bool MakeTone(const std::string& name, double seconds, int rate) const {
        auto args = Tone(seconds, rate);
        args.push_back(W(Source(name)));
        return MakeSource(args);
    }

    void MakeWorker(const std::string& source, const std::string& output, const std::wstring& language = L"zh") {
        m_job = CMediaTextJob(W(source));
        // The "out" folder does not exist yet; the written transcript lands there anyway, just as
        // WriteTextFile creates "t" for "t/a.txt".
        m_job.outputFile = W(m_dir.File("out/" + output));
        m_worker = std::make_unique<CVoiceToTextWorker>(m_job, language, &m_context);
        m_worker->SetProgressHandler(&m_progress);
        m_worker->SetChunkLimit(kSecond);
    }

    size_t AliFetches() const { return m_server->RequestCount(CAppServerStandIn::kAliPath); }

    CTempFolder m_dir;
    // Members initialise in declaration order, so m_dir already exists when this points
    // XDG_DATA_HOME into it for the fixture's life; likewise m_context follows m_credentials,
    // whose address it takes.
    CScopedEnv m_dataHome{"XDG_DATA_HOME", m_dir.File("data")};
    std::unique_ptr<CStandInServer> m_server;
    std::unique_ptr<CAppServerStandIn> m_app;
    std::unique_ptr<CTokenHostStandIn> m_host;
    std::unique_ptr<CFlashRecognizerStandIn> m_service;
    CCloudCredentials m_credentials;
    CCloudEngineContext m_context{&m_credentials};
    CMediaTextJob m_job;
    CProgressRecorder m_progress;
    std::unique_ptr<CVoiceToTextWorker> m_worker;
};

// "chunk <i> <samples>" lines of the stand-in, in chunk order, each ended with CR LF.
std::wstring ExpectedTranscript(const std::vector<CFlashUpload>& uploads) {
    // The expected text starts with U+FEFF; callers drop it with substr(1) because the text read
    // back holds none, while the raw bytes show the mark.
    std::wstring text = L"\xFEFF";
    for (const CFlashUpload& upload : uploads)
        text += W(CFlashRecognizerStandIn::DefaultSentence(upload)) + L"\r\n";
    return text;
}

TEST_F(CVoiceToTextWorkerTest, SourcesBecomeTranscriptsInChunkOrder) {
    // The AMR source goes through the program's own converter, from a WAV tone.
    ASSERT_TRUE(MakeTone("pcm-tone.wav", 2.5, 16000));
    ASSERT_TRUE(ConvertToPcm(W(Source("pcm-tone.wav")), W(Source("tone.pcm")), 0));
    // 2.5 s of WAV becomes PCM and then AMR, so that row expects 2.5 s of samples.
    ASSERT_TRUE(ConvertPcmToAudio(W(Source("tone.pcm")), W(Source("tone.amr"))));
    ASSERT_TRUE(MakeTone("tone.wav", 2.0, 22050));

    struct Row {
        const char* name;
        std::vector<std::wstring> make;  // ffmpeg arguments; empty: made above
        double seconds;
        std::wstring language;
        std::string appkey;
    } rows[] = {
        {"stereo44k.mp3",
         [&] {
             auto a = Tone(3.2, 44100);
             a.insert(a.end(), {L"-ac", L"2", L"-c:a", L"libmp3lame", W(Source("stereo44k.mp3"))});
             return a;
         }(),
         3.2, L"zh", kTrial.appkey},
        {"tone.wav", {}, 2.0, L"eng", kTrial.enAppkey},
        {"tone.amr", {}, 2.5, L"zh", kTrial.appkey},
        {"clip.mp4",
         [&] {
             std::vector<std::wstring> a = {L"-f", L"lavfi", L"-i", L"testsrc=size=64x48:rate=10:duration=1.5"};
             auto tone = Tone(1.5, 48000);
             a.insert(a.end(), tone.begin(), tone.end());
             a.insert(a.end(), {L"-c:v", L"mpeg4", L"-c:a", L"aac", L"-shortest", W(Source("clip.mp4"))});
             return a;
         }(),
         1.5, L"zh", kTrial.appkey},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (!row.make.empty())
            ASSERT_TRUE(MakeSource(row.make));
        // Uploads accumulate across rows; the count before this run lets the row keep only its
        // own.
        const size_t before = m_service->Uploads().size();
        MakeWorker(Source(row.name), std::string(row.name) + ".txt", row.language);
        ASSERT_EQ(1, m_worker->Run()) << Unicode2Utf8(m_worker->GetError());
        EXPECT_EQ(L"", m_worker->GetError());

        auto uploads = m_service->Uploads();
        uploads.erase(uploads.begin(), uploads.begin() + static_cast<std::ptrdiff_t>(before));
        int64_t total = 0;
        for (size_t i = 0; i < uploads.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ("ok", uploads[i].verdict);
            // "eng" selects the account's English app key, "zh" the main one.
            EXPECT_EQ(row.appkey, uploads[i].appkey);
            // Every chunk but the last holds exactly the limit.
            if (i + 1 < uploads.size())
                EXPECT_EQ(kSecond, uploads[i].samples);
            total += uploads[i].samples;
        }
        // The chunks must add up to the source length within 3 % of a second, 480 samples; 3.2 s
        // expects about 51200.
        EXPECT_NEAR(row.seconds * kSecond, static_cast<double>(total), 0.03 * kSecond);

        std::wstring transcript;
        ASSERT_TRUE(ReadFileAsUtf16(m_job.outputFile, transcript));
        const std::string bytes = ReadFileBytes(Unicode2Utf8(m_job.outputFile));
        EXPECT_EQ("\xFF\xFE", bytes.substr(0, 2));
        EXPECT_EQ(ExpectedTranscript(uploads).substr(1), transcript);
        EXPECT_EQ(0, ChunkFilesLeft());
    }
}

TEST_F(CVoiceToTextWorkerTest, DocumentOutputsGoThroughTheConverter) {
    ASSERT_TRUE(MakeTone("tone.wav", 1.0, 16000));
    struct Row {
        const char* output;
        std::string magic;
    } rows[] = {{"a.docx", "PK"}, {"a.doc", "\xD0\xCF\x11\xE0"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.output);
        // The output's extension chooses the document converter, and each file must begin with its
        // row's signature bytes.
        MakeWorker(Source("tone.wav"), row.output);
        ASSERT_EQ(1, m_worker->Run()) << Unicode2Utf8(m_worker->GetError());
        const std::string bytes = ReadFileBytes(Unicode2Utf8(m_job.outputFile));
        EXPECT_EQ(row.magic, bytes.substr(0, row.magic.size()));
    }
}

TEST_F(CVoiceToTextWorkerTest, FileWithoutAnAudioStreamFails) {
    ASSERT_TRUE(MakeSource({L"-f", L"lavfi", L"-i", L"testsrc=size=64x48:rate=10:duration=1", L"-c:v", L"mpeg4",
                            W(Source("silent.mp4"))}));
    MakeWorker(Source("silent.mp4"), "silent.txt");
    // A video-only source fails before any recognition request and leaves no output file.
    EXPECT_EQ(0, m_worker->Run());
    EXPECT_EQ(L"寻找源音频流失败", m_worker->GetError());
    EXPECT_EQ(0u, m_server->RequestCount(CFlashRecognizerStandIn::kPath));
    EXPECT_FALSE(PathIsExist(m_job.outputFile));
}

// The first set once, three freshly fetched first sets, the second set three times: 1+3+3
// recognitions and three fetches, all on one split.
TEST_F(CVoiceToTextWorkerTest, RefusedAccountsWalkTheLadder) {
    ASSERT_TRUE(MakeTone("tone.wav", 1.5, 16000));
    struct Row {
        const char* name;
        int refusals;
        int result;
        size_t recognitions;
        size_t fetches;
        std::string lastKey;
    } rows[] = {
        {"every account refused", -1, 0, 7, 3, kCommercial.appkey},
        {"second refetched set accepted", 2, 1, 3 + 1, 2, kTrial.appkey},
        {"second set accepted at once", 4, 1, 4 + 2 * 1, 3, kCommercial.appkey},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each refused start stops at its first chunk.
        m_service->SetAnswer(Answer::AppkeyNotExist, row.refusals);
        m_server->ClearRequests();
        MakeWorker(Source("tone.wav"), "ladder.txt");
        EXPECT_EQ(row.result, m_worker->Run());
        EXPECT_EQ(row.result ? L"" : L"请求参数有误", m_worker->GetError());
        const auto requests = m_server->RequestsTo(CFlashRecognizerStandIn::kPath);
        ASSERT_EQ(row.recognitions, requests.size());
        EXPECT_EQ(row.lastKey, requests.back().Param("appkey"));
        EXPECT_EQ(row.fetches, AliFetches());
        EXPECT_EQ(0, ChunkFilesLeft());
    }
}

TEST_F(CVoiceToTextWorkerTest, FailedRefetchEndsTheLadder) {
    ASSERT_TRUE(MakeTone("tone.wav", 1.0, 16000));
    m_service->SetAnswer(Answer::AccessDenied, -1);
    // The application server answers the refetch with an error number, so after one refused
    // recognition the ladder ends with the fetch failure as the error.
    m_app->SetErrno("1001");
    MakeWorker(Source("tone.wav"), "refetch.txt");
    EXPECT_EQ(0, m_worker->Run());
    EXPECT_EQ(L"获取阿里云账号失败", m_worker->GetError());
    EXPECT_EQ(1u, m_server->RequestCount(CFlashRecognizerStandIn::kPath));
    EXPECT_EQ(2u, AliFetches());  // start-up's and the refused refetch
    EXPECT_EQ(0, ChunkFilesLeft());
}

TEST_F(CVoiceToTextWorkerTest, ProgressGoesThroughTheRowsBands) {
    ASSERT_TRUE(MakeTone("tone.wav", 4.0, 16000));
    MakeWorker(Source("tone.wav"), "progress.txt");
    ASSERT_EQ(1, m_worker->Run()) << Unicode2Utf8(m_worker->GetError());

    // Plain reports are exactly 1, 95 and 99, around the capped band.
    EXPECT_EQ((std::vector<int>{1, 95, 99}), m_progress.plain);
    for (const std::wstring& key : m_progress.keys)
        EXPECT_EQ(m_job.path, key);
    const auto& capped = m_progress.capped;
    ASSERT_FALSE(capped.empty());
    // Capped reports never fall, stay within 0 to 90, and end at 90.
    EXPECT_EQ(90, capped.back());
    size_t firstUpload = capped.size();
    for (size_t i = 0; i < capped.size(); ++i) {
        if (i > 0)
            EXPECT_LE(capped[i - 1], capped[i]);
        EXPECT_GE(capped[i], 0);
        EXPECT_LE(capped[i], 90);
        if (capped[i] > 50 && firstUpload == capped.size())
            firstUpload = i;
    }
    // Four chunks of a 40-point band: 10 points each.
    for (int floor : {60, 70, 80})
        EXPECT_NE(std::find(capped.begin(), capped.end(), floor), capped.end()) << floor;
}

TEST_F(CVoiceToTextWorkerTest, LaterChunkFailureWritesWhatWasRecognisedButFails) {
    ASSERT_TRUE(MakeTone("tone.wav", 3.0, 16000));
    // The second chunk's answer is a server error, so the run returns 0; the first chunk's
    // sentence is still written and nothing after it.
    m_service->SetAnswer(Answer::ServerError, 1, 1);
    MakeWorker(Source("tone.wav"), "partial.txt");
    EXPECT_EQ(0, m_worker->Run());
    EXPECT_EQ(L"识别服务返回错误:SERVER_ERROR", m_worker->GetError());
    std::wstring transcript;
    ASSERT_TRUE(ReadFileAsUtf16(m_job.outputFile, transcript));
    EXPECT_EQ(L"chunk 0 16000\r\n", transcript);
    EXPECT_EQ(0, ChunkFilesLeft());
}

TEST_F(CVoiceToTextWorkerTest, StopEndsTheJobPromptlyWithoutChunks) {
    // 30 s at 44100 Hz gives enough split and upload work for Stop to land in the middle of the
    // job.
    ASSERT_TRUE(MakeTone("long.wav", 30.0, 44100));
    // The uploads go to a server of their own, so that waiting for its first request waits for
    // the first upload.
    std::string error;
    auto uploads = CStandInServer::Start(StandInScheme::Http, &error);
    ASSERT_TRUE(uploads) << error;
    CFlashRecognizerStandIn stalled(*uploads);
    uploads->SetFault(CFlashRecognizerStandIn::kPath, StandInFault::Stall);
    CServiceSettings settings = *CServiceSettings::Current();
    settings.recognitionUrl = uploads->BaseUrl() + CFlashRecognizerStandIn::kPath;
    // The 60 s stall limit is longer than the 20 s each row waits, so the row's deadline is met
    // only through Stop.
    settings.stallLimitMs = 60000;

    struct Row {
        const char* name;
        bool duringSplit;
    } rows[] = {{"during the split", true}, {"during an upload", false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Only the upload row sends to the stalling server; the split row stops on the first
        // capped report.
        if (!row.duringSplit)
            CServiceSettings::Replace(settings);
        MakeWorker(Source("long.wav"), "stopped.txt");
        CVoiceToTextWorker* worker = m_worker.get();
        m_progress.onCapped = row.duringSplit ? std::function<void()>([worker] { worker->Stop(); }) : nullptr;
        const auto started = std::chrono::steady_clock::now();
        auto run = std::async(std::launch::async, [worker] { return worker->Run(); });
        if (!row.duringSplit) {
            ASSERT_TRUE(uploads->WaitForRequests(1, 20s));
            // More than one chunk file exists when the first upload arrives, so the split is ahead
            // of the uploads and Stop must still remove the files it made.
            EXPECT_GT(ChunkFilesLeft(), 1);
            worker->Stop();
        }
        ASSERT_EQ(std::future_status::ready, run.wait_for(20s));
        EXPECT_EQ(0, run.get());
        EXPECT_LT(std::chrono::steady_clock::now() - started, 20s);
        // Either way Run returns 0 with the interrupted error, no chunk files and no output file.
        EXPECT_EQ(L"操作中断", m_worker->GetError());
        EXPECT_EQ(0, ChunkFilesLeft());
        EXPECT_FALSE(PathIsExist(m_job.outputFile));
        m_progress.onCapped = nullptr;
    }
}

TEST(CVoiceToTextWorkerFile, TranscriptIsUtf16WithByteOrderMarkAndCrLf) {
    CTempFolder dir;
    ASSERT_TRUE(dir.WriteFile("blocker", "x"));
    struct Row {
        const char* name;
        std::wstring text;
        std::string path;
        int result;
        std::string bytes;
    } rows[] = {
        {"lines", L"a\nb\n", dir.File("t/a.txt"), 1,
         std::string("\xFF\xFE"
                     "a\0\r\0\n\0b\0\r\0\n\0",
                     14)},
        {"empty", L"", dir.File("b.txt"), 1, "\xFF\xFE"},
        {"Chinese", L"你好", dir.File("c.txt"), 1, "\xFF\xFE\x60\x4F\x7D\x59"},
        {"outside the BMP", L"\U0001F600", dir.File("d.txt"), 1, std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6)},
        {"folder blocked", L"a", dir.File("blocker/e.txt"), 0, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // WriteTextFile returns 1 or 0. It writes the mark even for empty text, turns each LF into
        // CR LF, and stores a code point above U+FFFF as two units. It creates the missing "t"
        // folder, but fails and writes nothing where a regular file stands in the path.
        EXPECT_EQ(row.result, CVoiceToTextWorker::WriteTextFile(row.text, W(row.path)));
        EXPECT_EQ(row.bytes, ReadFileBytes(row.path));
    }
}

TEST(CVoiceToTextWorkerGateway, RecognitionGoesToTheVendorsHttpsEndpointByDefault) {
    const CServiceSettings defaults;
    EXPECT_EQ("https://nls-gateway.cn-shanghai.aliyuncs.com/stream/v1/FlashRecognizer", defaults.recognitionUrl);
}

}  // namespace
