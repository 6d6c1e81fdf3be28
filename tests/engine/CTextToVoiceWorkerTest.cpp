#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/CSpeechScript.h"
#include "engine/CTextToVoiceWorker.h"
#include "engine/IProgressHandler.h"
#include "foundation/StrConvert.h"
#include "media/MediaRunners.h"
#include "tests/engine/CFakeEngineContext.h"
#include "tests/engine/EngineTestHelpers.h"
#include "tests/support/CScopedEnv.h"
#include "tests/support/CSynthesisGatewayStandIn.h"
#include "tests/support/CTempFolder.h"

namespace {

using namespace std::chrono_literals;

std::string ReadBytes(const std::string& path) { return ReadFileBytes(path); }

// A text of about `length` characters with a comma or full stop after every few words.
std::wstring LongText(size_t length) {
    std::wstring text;
    // Each chunk is its index plus fixed words, ending in a full stop when i % 4 == 3 and a comma
    // otherwise. The loop overshoots, and substr trims to exactly `length`, so the cut may fall
    // mid-chunk and leave the text without closing punctuation.
    for (int i = 0; text.size() < length; ++i)
        text += L"第" + std::to_wstring(i) + L"段文字说天气很好" + (i % 4 == 3 ? L"。" : L"，");
    return text.substr(0, length);
}

// The display name feeds the output file name (prefix plus the first role's name), apiName is the
// voice sent to the gateway, and text is what the role speaks.
CAnchorParam Role(const std::wstring& displayName, const std::wstring& apiName, const std::wstring& text) {
    CAnchorParam role;
    role.anchor.displayName = displayName;
    role.anchor.apiVoiceName = apiName;
    role.text = text;
    return role;
}

// Records the percentages; may stop the worker at a chosen report.
class CProgressRecorder : public IProgressHandler {
public:
    // Appends under the mutex but runs the hook after the lock is released, so a hook that reads
    // values or calls Abort on the worker does not hold m_mutex. It always returns true, so stops
    // come only from the hook.
    bool OnProgress(int percent) override {
        std::function<void()> hook;
        {
            std::lock_guard lock(m_mutex);
            values.push_back(percent);
            if (onReport && values.size() == reportToHook)
                hook = onReport;
        }
        if (hook)
            hook();
        return true;
    }
    // Per-item progress is ignored and always lets the worker continue.
    bool OnVoiceItemProgress(const std::wstring&, int, int) override { return true; }
    bool OnVoiceItemProgressCapped(const std::wstring&, int, int) override { return true; }
    bool OnLongTextItemProgress(const std::wstring&, int, int) override { return true; }

    // Every percentage in report order; tests read it after Run returns or from inside the hook.
    std::vector<int> values;
    // 1-based report count on which onReport fires. 0 never matches, because values already holds
    // at least one entry when it is compared.
    size_t reportToHook = 0;
    std::function<void()> onReport;

private:
    std::mutex m_mutex;
};

class CTextToVoiceWorkerTest : public testing::Test {
protected:
    void SetUp() override {
        // Points the data home into the temp folder so the worker's work files stay inside it.
        m_dataHome.Set(m_dir.File("data"));
        const char* bin = std::getenv("TVC_TEST_BIN_DIR");
        // The media tools come from TVC_TEST_BIN_DIR; the fixture fails if it is unset.
        ASSERT_NE(bin, nullptr);
        SetMediaProgramFolder(Utf82Unicode(bin));

        std::string error;
        m_gateway = CSynthesisGatewayStandIn::Start(&error);
        ASSERT_TRUE(m_gateway) << error;
        m_context.gateway.url = m_gateway->Url();
        m_context.gateway.connectTimeoutMs = 5000;
        m_context.gateway.stallLimitMs = 60000;

        m_script = std::make_unique<CSpeechScript>();
        // The folder ends in a slash here, while the work-file failure test sets it without one.
        m_script->outputFolder = Utf82Unicode(m_dir.File("out")) + L"/";
        m_script->outputFormat = L"mp3";
        m_script->namePrefix = L"文字转语音-";
    }

    // Clears the media program folder so it does not outlive the fixture.
    void TearDown() override { SetMediaProgramFolder(L""); }

    // Run once per role set; Prepare must report 1 before any run.
    void SetRoles(const std::vector<CAnchorParam>& roles) {
        m_script->SetAll(roles);
        ASSERT_EQ(1, m_script->Prepare());
    }

    int RunWorker(int mode = CTextToVoiceWorker::kModeText, int kind = CTextToVoiceWorker::kConvertTrialKind) {
        // A new worker for every run, so repeated runs in one test start fresh. Reassigning
        // destroys the previous worker. In these tests Run returns 1 on success and 0 on failure
        // or stop.
        m_worker = std::make_unique<CTextToVoiceWorker>(m_script.get(), mode, kind, &m_context);
        m_worker->SetProgressHandler(&m_progress);
        return m_worker->Run();
    }

    // Texts the gateway received, in its task order, converted to wide strings for comparison.
    std::vector<std::wstring> SentTexts() const {
        std::vector<std::wstring> texts;
        for (const auto& task : m_gateway->Tasks())
            texts.push_back(Utf82Unicode(task.text));
        return texts;
    }

    // PCM the gateway returned for every task, joined in task order. A successful run's voice PCM
    // file equals it, which shows that no audio was dropped, repeated or reordered.
    std::string SentPcm() const {
        std::string all;
        for (const auto& task : m_gateway->Tasks())
            all.append(task.pcm.begin(), task.pcm.end());
        return all;
    }

    std::string VoicePcm() const { return ReadBytes(Unicode2Utf8(m_script->voicePcmFile)); }
    std::string OutputPath() const { return Unicode2Utf8(m_script->GetOutputPath()); }

    // Bytes of 16 kHz mono PCM that the output file decodes to.
    int64_t DecodedBytes(const std::string& path) {
        // Decodes into one scratch file that each call overwrites. At 16 kHz mono, 32000 bytes are
        // one second, so 0.15 * 32000 in the tests allows 0.15 s of difference.
        const std::wstring decoded = Utf82Unicode(m_dir.File("decoded.pcm"));
        EXPECT_TRUE(ConvertToPcm(Utf82Unicode(path), decoded, 0));
        return static_cast<int64_t>(ReadBytes(Unicode2Utf8(decoded)).size());
    }

    CTempFolder m_dir;
    // Starts with no value; SetUp and the failure rows point it at a temp data folder.
    CScopedEnv m_dataHome{"XDG_DATA_HOME", std::nullopt};
    std::unique_ptr<CSynthesisGatewayStandIn> m_gateway;
    CFakeEngineContext m_context;
    std::unique_ptr<CSpeechScript> m_script;
    CProgressRecorder m_progress;
    // Declared last so it is destroyed first, before the script, context and recorder it holds
    // pointers to.
    std::unique_ptr<CTextToVoiceWorker> m_worker;
};

TEST_F(CTextToVoiceWorkerTest, LongTextBecomesAnMp3OfTheAudioSentInOrder) {
    const std::wstring text = LongText(650);
    SetRoles({Role(L"晓云", L"xiaoyun", text)});

    ASSERT_EQ(1, RunWorker()) << Unicode2Utf8(m_worker->GetErrorText());
    // A successful run still leaves this status string as its error text, not an empty one.
    EXPECT_EQ(L"20000000", m_worker->GetErrorText());

    const auto sent = SentTexts();
    // 650 characters must be split into at least three requests.
    ASSERT_GE(sent.size(), 3u);
    std::wstring joined;
    for (const auto& request : sent) {
        ASSERT_EQ(L"<speak>", request.substr(0, 7));
        ASSERT_EQ(L"</speak>", request.substr(request.size() - 8));
        // "<speak>" is 7 characters and "</speak>" is 8, so 15 come off; each inner text holds at
        // most 301 characters.
        const std::wstring inner = request.substr(7, request.size() - 15);
        EXPECT_LE(inner.size(), 301u);
        joined += inner;
    }
    // The pieces join back into the input plus one trailing full stop, so splitting neither loses
    // nor repeats text.
    EXPECT_EQ(text + L"。", joined);
    for (const auto& task : m_gateway->Tasks()) {
        EXPECT_EQ("xiaoyun", task.voice);
        EXPECT_EQ("token-of-id-1", task.token);
        EXPECT_EQ("app-1", task.appKey);
    }

    const std::string voice = VoicePcm();
    EXPECT_EQ(SentPcm(), voice);
    EXPECT_EQ(m_dir.File("out") + "/文字转语音-晓云.mp3", OutputPath());
    const int64_t decoded = DecodedBytes(OutputPath());
    // The decoded output length must match the voice PCM within 0.15 s, i.e. 4800 bytes.
    EXPECT_NEAR(static_cast<double>(voice.size()), static_cast<double>(decoded), 0.15 * 32000);

    // Progress grows within the segment share, then the output stage's steps.
    ASSERT_GE(m_progress.values.size(), 3u);
    for (size_t i = 1; i < m_progress.values.size(); ++i)
        EXPECT_LE(m_progress.values[i - 1], m_progress.values[i]);
    EXPECT_EQ(100, m_progress.values.back());
    // Synthesis fills progress up to 80, and the output stage then finishes at 100.
    EXPECT_EQ(80, m_progress.values[m_progress.values.size() - 2]);
    // Nothing failed, so credentials were never refetched.
    EXPECT_EQ(0, m_context.refetches.load());
}

TEST_F(CTextToVoiceWorkerTest, EveryOutputFormatHoldsTheWholeVoice) {
    struct Case {
        const wchar_t* format;
        std::string signature;
        size_t offset;
    };
    // m4a must carry "ftyp" at byte 4, wav "RIFF" and amr "#!AMR\n" at byte 0. An empty signature,
    // as for mp3, skips the check.
    const Case cases[] = {
        {L"mp3", "", 0},
        {L"m4a", "ftyp", 4},
        {L"wav", "RIFF", 0},
        {L"amr", "#!AMR\n", 0},
    };
    SetRoles({Role(L"晓云", L"xiaoyun", LongText(120))});
    for (const Case& c : cases) {
        SCOPED_TRACE(Unicode2Utf8(c.format));
        m_script->outputFormat = c.format;
        // Same script for every format; only outputFormat changes, and RunWorker builds a fresh
        // worker each time.
        ASSERT_EQ(1, RunWorker()) << Unicode2Utf8(m_worker->GetErrorText());
        const std::string path = OutputPath();
        EXPECT_EQ(m_dir.File("out") + "/文字转语音-晓云." + Unicode2Utf8(c.format), path);
        const std::string bytes = ReadBytes(path);
        ASSERT_GT(bytes.size(), 100u);
        if (!c.signature.empty()) {
            EXPECT_EQ(c.signature, bytes.substr(c.offset, c.signature.size()));
        }
        EXPECT_NEAR(static_cast<double>(VoicePcm().size()), static_cast<double>(DecodedBytes(path)), 0.15 * 32000);
    }
}

TEST_F(CTextToVoiceWorkerTest, ThreeRolesSpeakInScriptOrderWithTheirVoices) {
    m_script->namePrefix = L"多主播配音-";
    SetRoles({Role(L"晓云", L"xiaoyun", L"第一个角色说话。"), Role(L"艾琪", L"aiqi", L"第二个角色，回答。"),
              Role(L"Anna", L"anna", L"The third role ends it.")});

    ASSERT_EQ(1, RunWorker()) << Unicode2Utf8(m_worker->GetErrorText());
    const auto tasks = m_gateway->Tasks();
    ASSERT_EQ(3u, tasks.size());
    const char* voices[] = {"xiaoyun", "aiqi", "anna"};
    // Each role is one request and gets a full-width full stop appended even after its own, so
    // "说话。" becomes "说话。。". English text gets the same mark.
    const wchar_t* texts[] = {L"<speak>第一个角色说话。。</speak>", L"<speak>第二个角色，回答。。</speak>",
                              L"<speak>The third role ends it.。</speak>"};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(voices[i], tasks[i].voice);
        EXPECT_EQ(texts[i], Utf82Unicode(tasks[i].text));
    }
    EXPECT_EQ(SentPcm(), VoicePcm());
    // The new prefix combines with the first role's display name.
    EXPECT_EQ(m_dir.File("out") + "/多主播配音-晓云.mp3", OutputPath());
}

TEST_F(CTextToVoiceWorkerTest, PausesAndPolyphonesReachTheGatewayAsSsml) {
    // [2s] and [0.5s] are pauses; [=hang2] sets the reading of the character just before it.
    CAnchorParam role = Role(L"晓云", L"xiaoyun", L"[2s]银行[=hang2]开门[0.5s]了");
    role.emotion.category = L"happy";
    SetRoles({role});

    ASSERT_EQ(1, RunWorker()) << Unicode2Utf8(m_worker->GetErrorText());
    // Inline pauses are written with six decimals, unlike the tail pause in the page trial, which
    // appears as '2s'.
    const std::wstring two = L"<break time='2.000000s'/>";
    const std::wstring half = L"<break time='0.500000s'/>";
    const std::wstring hang = L"<phoneme alphabet='py' ph='hang2'>行</phoneme>";
    auto wrap = [](const std::wstring& text) {
        return L"<speak><emotion category=\"happy\" intensity=\"1.0\">" + text + L"</emotion></speak>";
    };
    // Pauses split the text into separate requests. The closing full stop goes to the last piece,
    // and every piece carries the emotion wrapper with intensity 1.0.
    const std::vector<std::wstring> expected = {
        wrap(two),                 // the leading pause alone ...
        wrap(two + L"银" + hang),  // ... and again in front of the text after it
        wrap(L"开门" + half),
        wrap(L"了。"),
    };
    EXPECT_EQ(expected, SentTexts());
}

TEST_F(CTextToVoiceWorkerTest, BackgroundMusicIsLoopedAndDuckedUnderTheVoice) {
    const std::string music = m_dir.File("music.wav");
    WriteToneWav(music, 0.5, 1000, 8000);
    SetRoles({Role(L"晓云", L"xiaoyun", LongText(300))});
    // With looping on, the half-second tone must repeat for the whole voice.
    m_script->addMusic = 1;
    m_script->loopMusic = 1;
    m_script->musicFile = Utf82Unicode(music);

    // Tail residual for ducking off (index 0) and on (index 1).
    double residual[2] = {};
    for (int ducking : {0, 1}) {
        SCOPED_TRACE(ducking);
        m_script->ducking = ducking;
        ASSERT_EQ(1, RunWorker()) << Unicode2Utf8(m_worker->GetErrorText());
        const auto voice = Samples(VoicePcm());
        const auto mix = Samples(ReadBytes(Unicode2Utf8(m_script->mixPcmFile)));
        ASSERT_EQ(voice.size(), mix.size());
        ASSERT_GT(voice.size(), 16000u * 2);
        // The last 0.4 s lie far beyond the half second of music: it was repeated.
        residual[ducking] = ResidualRms(mix, voice, mix.size() - 6400, mix.size());
        // Samples become bytes by doubling, to compare with the decoded output size.
        EXPECT_NEAR(static_cast<double>(voice.size() * 2), static_cast<double>(DecodedBytes(OutputPath())),
                    0.15 * 32000);
        const std::vector<int> steps(m_progress.values.end() - 4, m_progress.values.end());
        // With music, the output stage reports 85, 88, 98 and 100 as its last four steps.
        EXPECT_EQ((std::vector<int>{85, 88, 98, 100}), steps);
    }
    // Without ducking the music stays loud at the end. Ducking must at least halve it but still
    // leave it audible, above 100.
    EXPECT_GT(residual[0], 3000);
    EXPECT_LT(residual[1], residual[0] * 0.5);
    EXPECT_GT(residual[1], 100);
}

TEST_F(CTextToVoiceWorkerTest, MusicWithoutLoopPlaysOnceOrIsCutAtTheVoicesEnd) {
    struct Case {
        double musicSeconds;
        bool musicInTail;  // music still under the last 0.4 s of the voice
    };
    SetRoles({Role(L"晓云", L"xiaoyun", LongText(200))});  // 2 s of voice and more
    m_script->addMusic = 1;
    m_script->loopMusic = 0;
    // 0.5 s of music ends long before the voice tail and must leave under 1 there. 8 s is still
    // playing at the end and is cut, so the mix keeps the voice's length.
    for (const Case& c : {Case{0.5, false}, Case{8.0, true}}) {
        SCOPED_TRACE(c.musicSeconds);
        const std::string music = m_dir.File("music.wav");
        WriteToneWav(music, c.musicSeconds, 1000, 8000);
        m_script->musicFile = Utf82Unicode(music);
        ASSERT_EQ(1, RunWorker()) << Unicode2Utf8(m_worker->GetErrorText());
        const auto voice = Samples(VoicePcm());
        const auto mix = Samples(ReadBytes(Unicode2Utf8(m_script->mixPcmFile)));
        ASSERT_EQ(voice.size(), mix.size());
        const double tail = ResidualRms(mix, voice, mix.size() - 6400, mix.size());
        if (c.musicInTail)
            EXPECT_GT(tail, 3000);
        else
            EXPECT_LT(tail, 1);
    }
}

TEST_F(CTextToVoiceWorkerTest, CredentialLadderRetriesWithoutRepeatingAudio) {
    // The first set fails (after half of its audio) on the first try and all three refetches.
    m_gateway->SetFault(GatewayFault::FailTask, 4);
    SetRoles({Role(L"晓云", L"xiaoyun", L"只有一句话。")});

    ASSERT_EQ(1, RunWorker()) << Unicode2Utf8(m_worker->GetErrorText());
    const auto tasks = m_gateway->Tasks();
    // Five tasks: the first try plus three refetched tries with set 1, then set 2 succeeds on the
    // fifth.
    ASSERT_EQ(5u, tasks.size());
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ("token-of-id-1", tasks[i].token);
    EXPECT_EQ("token-of-id-2", tasks[4].token);
    EXPECT_EQ("app-2", tasks[4].appKey);
    EXPECT_EQ(3, m_context.refetches.load());
    // Only the successful attempt's audio is kept; partial audio from the failed tries is gone.
    EXPECT_EQ(std::string(tasks[4].pcm.begin(), tasks[4].pcm.end()), VoicePcm());
}

TEST_F(CTextToVoiceWorkerTest, RejectedFirstSetFallsBackToTheSecond) {
    // Set 1 is refused on its first try and its three refetches, so set 2 succeeds on the fifth
    // task.
    m_gateway->SetAcceptedTokens({"token-of-id-2"});
    SetRoles({Role(L"晓云", L"xiaoyun", L"第一句，第二句。")});

    ASSERT_EQ(1, RunWorker()) << Unicode2Utf8(m_worker->GetErrorText());
    EXPECT_EQ(5u, m_gateway->TaskCount());
    EXPECT_EQ(3, m_context.refetches.load());
    EXPECT_EQ(SentPcm(), VoicePcm());
}

TEST_F(CTextToVoiceWorkerTest, ARequestThatFailsEveryAttemptFailsTheRunWithTheReason) {
    struct Case {
        GatewayFault fault;
        std::wstring reason;
    };
    const Case cases[] = {
        {GatewayFault::FailTask, L"服务处理失败: 40000000"},
        {GatewayFault::CloseMidStream, L"服务处理失败: 10000002 (合成网关连接中断)"},
        {GatewayFault::CloseWithoutCompleting, L"服务连接中断"},
    };
    SetRoles({Role(L"晓云", L"xiaoyun", L"一句话。")});
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.fault));
        m_gateway->SetFault(c.fault);
        // The gateway keeps counting tasks across rows, so each row counts from its own starting
        // point.
        const size_t before = m_gateway->TaskCount();
        m_progress.values.clear();
        EXPECT_EQ(0, RunWorker());
        EXPECT_EQ(c.reason, m_worker->GetErrorText());
        // One request gets exactly kAttemptsPerRequest tries before the run fails.
        EXPECT_EQ(before + CTextToVoiceWorker::kAttemptsPerRequest, m_gateway->TaskCount());
        EXPECT_EQ("", VoicePcm());  // no half audio stays behind
        EXPECT_EQ("", OutputPath());
        EXPECT_FALSE(Exists(m_dir.File("out") + "/文字转语音-晓云.mp3"));
        // Progress never reaches 80, where the output stage would begin.
        for (int value : m_progress.values)
            EXPECT_LT(value, 80);
    }
}

TEST_F(CTextToVoiceWorkerTest, StopDuringSynthesisEndsTheRunWithinASecond) {
    m_gateway->SetFault(GatewayFault::Stall);
    SetRoles({Role(L"晓云", L"xiaoyun", LongText(650))});
    // Built here without a progress handler and run on another thread, so the test can abort while
    // the gateway stalls.
    m_worker = std::make_unique<CTextToVoiceWorker>(m_script.get(), CTextToVoiceWorker::kModeText,
                                                    CTextToVoiceWorker::kConvertTrialKind, &m_context);
    auto run = std::async(std::launch::async, [this] { return m_worker->Run(); });
    // Waits up to 20 s for the gateway to hold the first request open.
    ASSERT_TRUE(m_gateway->WaitForStall(20s));

    m_worker->Abort();
    // Abort must end Run within 1 s. A stop during synthesis is not an error, so the error text
    // stays empty.
    ASSERT_EQ(std::future_status::ready, run.wait_for(1s));
    EXPECT_EQ(0, run.get());
    EXPECT_EQ(L"", m_worker->GetErrorText());
    EXPECT_EQ(1u, m_gateway->TaskCount());  // no ladder attempt after the stop
    EXPECT_EQ(0, m_context.refetches.load());
    EXPECT_EQ("", VoicePcm());
    // The output folder is never created.
    EXPECT_FALSE(Exists(m_dir.File("out")));
}

TEST_F(CTextToVoiceWorkerTest, StopIsNoticedBetweenRequestsAndBetweenAttempts) {
    // Stopped when the second request of the segment is announced.
    SetRoles({Role(L"晓云", L"xiaoyun", LongText(650))});
    // Report 1 is the 0 before the first request, so report 2 announces the second one.
    m_progress.reportToHook = 2;
    m_progress.onReport = [this] { m_worker->Abort(); };
    EXPECT_EQ(0, RunWorker());
    EXPECT_EQ(1u, m_gateway->TaskCount());
    EXPECT_EQ(L"", m_worker->GetErrorText());

    // Stopped while the ladder refetches the credentials after a failed attempt.
    m_progress.onReport = nullptr;
    m_gateway->SetFault(GatewayFault::FailTask);
    m_context.onRefetch = [this] { m_worker->Abort(); };
    EXPECT_EQ(0, RunWorker());
    // TaskCount is cumulative: 1 from the first run plus the single failed attempt here. The abort
    // during the refetch prevents any further attempt.
    EXPECT_EQ(2u, m_gateway->TaskCount());
    EXPECT_EQ(1, m_context.refetches.load());
    EXPECT_EQ(L"", m_worker->GetErrorText());
}

TEST_F(CTextToVoiceWorkerTest, StopInTheOutputStageSaysOperationInterrupted) {
    const std::string music = m_dir.File("music.wav");
    WriteToneWav(music, 0.5, 1000, 8000);
    SetRoles({Role(L"晓云", L"xiaoyun", L"一句话。")});
    m_script->addMusic = 1;
    m_script->musicFile = Utf82Unicode(music);
    // The hook fires on the third report and aborts only if that report is 85, the first output
    // step with music.
    m_progress.onReport = [this] {
        if (m_progress.values.back() == 85)
            m_worker->Abort();
    };
    m_progress.reportToHook = 3;  // 0 before the request, 80, 85
    EXPECT_EQ(0, RunWorker());
    // Unlike a stop during synthesis, a stop in the output stage leaves a fixed error text.
    EXPECT_EQ(L"操作中断", m_worker->GetErrorText());
    EXPECT_EQ((std::vector<int>{0, 80, 85}), m_progress.values);
    EXPECT_FALSE(Exists(m_dir.File("out") + "/文字转语音-晓云.mp3"));
}

TEST_F(CTextToVoiceWorkerTest, TrialListeningSpeaksThirtyCharacters) {
    const std::wstring twenty = L"一二三四五六七八九十一二三四五六七八九十";
    SetRoles({Role(L"晓云", L"xiaoyun", twenty), Role(L"艾琪", L"aiqi", twenty), Role(L"Anna", L"anna", twenty)});

    ASSERT_EQ(1, RunWorker(CTextToVoiceWorker::kModeTrial, CTextToVoiceWorker::kConvertTrialKind));
    // Trial speech is limited to 30 characters over all roles: the first role speaks 20, the
    // second the remaining 10, and the third nothing.
    const std::vector<std::wstring> expected = {L"<speak>" + twenty + L"。</speak>",
                                                L"<speak>" + twenty.substr(0, 10) + L"。</speak>"};
    EXPECT_EQ(expected, SentTexts());
    EXPECT_EQ(0, m_worker->GetBudget());
    // A trial reports no progress at all.
    EXPECT_TRUE(m_progress.values.empty());
    EXPECT_EQ(SentPcm(), VoicePcm());  // the preview plays the voice PCM
    // The output name is chosen, but a preview writes no file there.
    EXPECT_EQ(m_dir.File("out") + "/文字转语音-晓云.mp3", OutputPath());
    EXPECT_FALSE(Exists(OutputPath()));
}

TEST_F(CTextToVoiceWorkerTest, PageTrialMixesTheMusicOnForTheTailPause) {
    const std::string music = m_dir.File("music.wav");
    WriteToneWav(music, 0.5, 1000, 8000);
    // The 2-second tail pause reaches the last request as a break, and the music is mixed over it.
    m_script->tailPause = 2;
    m_script->addMusic = 1;
    m_script->musicFile = Utf82Unicode(music);
    SetRoles({Role(L"晓云", L"xiaoyun", L"短短一句")});

    ASSERT_EQ(1, RunWorker(CTextToVoiceWorker::kModeTrial, CTextToVoiceWorker::kPageTrialKind));
    const auto sent = SentTexts();
    ASSERT_FALSE(sent.empty());
    EXPECT_NE(std::wstring::npos, sent.back().find(L"<break time='2s'/>"));
    const auto voice = Samples(VoicePcm());
    const auto mix = Samples(ReadBytes(Unicode2Utf8(m_script->mixPcmFile)));
    // The mix keeps the voice's length even with the trailing pause.
    EXPECT_EQ(voice.size(), mix.size());
    EXPECT_FALSE(Exists(OutputPath()));
}

TEST_F(CTextToVoiceWorkerTest, OutputNameIsSafeUniqueAndInTheProductFolder) {
    // Slashes in the display name become underscores, and ".." stays as plain text, so the file
    // lands inside the folder.
    CAnchorParam role = Role(L"../晓/云", L"xiaoyun", L"一句话。");
    SetRoles({role});
    // With this flag set, output goes into the named subfolder of the output folder.
    m_context.doneCreatDir = 1;
    const std::string folder = m_dir.File("out") + "/Tarvo文字语音转换软件";
    ASSERT_EQ(0, ::mkdir(m_dir.File("out").c_str(), 0755));
    ASSERT_EQ(0, ::mkdir(folder.c_str(), 0755));
    // A file already holding the plain name forces the "(0)" suffix and must stay untouched.
    std::ofstream(folder + "/文字转语音-.._晓_云.mp3") << "earlier";

    ASSERT_EQ(1, RunWorker()) << Unicode2Utf8(m_worker->GetErrorText());
    EXPECT_EQ(folder + "/文字转语音-.._晓_云(0).mp3", OutputPath());
    EXPECT_EQ("earlier", ReadBytes(folder + "/文字转语音-.._晓_云.mp3"));
    EXPECT_GT(ReadBytes(OutputPath()).size(), 100u);
}

TEST_F(CTextToVoiceWorkerTest, FailuresOfTheWorkFilesAndTheOutputStage) {
    struct Case {
        const char* name;
        std::function<void(CSpeechScript&, const CTempFolder&)> setUp;
        std::wstring message;
        size_t tasks;
        // Text the converter's reason after the message must hold; none: the message alone.
        std::wstring reason = L"";
    };
    const Case cases[] = {
        {"work folder blocked",
         [](CSpeechScript&, const CTempFolder& row) {
             ::mkdir(row.File("data").c_str(), 0755);
             ::mkdir(row.File("data/TarvoTextVoiceConverter").c_str(), 0755);
             // A plain file sits where the pcm work folder must go, so creating it fails before
             // any request is sent (0 tasks).
             std::ofstream(row.File("data/TarvoTextVoiceConverter/pcm")) << "a file";
         },
         L"创建PCM文件目录失败", 0},
        {"output folder blocked",
         [](CSpeechScript&, const CTempFolder& row) { std::ofstream(row.File("out")) << "a file"; },
         L"创建输出目录失败", 1},
        {"music not decodable",
         [](CSpeechScript& script, const CTempFolder& row) {
             std::ofstream(row.File("music.wav")) << "not audio at all";
             script.addMusic = 1;
             script.musicFile = Utf82Unicode(row.File("music.wav"));
         },
         L"解析背景音乐文件失败", 1, L"ffmpeg failed with exit code"},
        {"unknown output format",
         [](CSpeechScript& script, const CTempFolder&) { script.outputFormat = L"nosuchformat"; }, L"PCM转音频文件失败",
         1, L"ffmpeg failed with exit code"},
    };
    // Each row gets its own temp folder, data home and script, so earlier rows' files cannot
    // interfere.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTempFolder row;
        m_dataHome.Set(row.File("data"));
        m_script = std::make_unique<CSpeechScript>();
        m_script->outputFolder = Utf82Unicode(row.File("out"));
        m_script->outputFormat = L"mp3";
        m_script->namePrefix = L"文字转语音-";
        SetRoles({Role(L"晓云", L"xiaoyun", L"一句话。")});
        c.setUp(*m_script, row);
        const size_t before = m_gateway->TaskCount();

        EXPECT_EQ(0, RunWorker());
        const std::wstring error = m_worker->GetErrorText();
        if (c.reason.empty()) {
            EXPECT_EQ(c.message, error);
        } else {
            // The fixed message, then why the converter failed.
            EXPECT_EQ(c.message + L"：", error.substr(0, c.message.size() + 1)) << Unicode2Utf8(error);
            EXPECT_NE(error.find(c.reason), std::wstring::npos) << Unicode2Utf8(error);
        }
        EXPECT_EQ(before + c.tasks, m_gateway->TaskCount());
        const std::string output = OutputPath();
        // The output path may stay empty when the failure comes before a name is chosen. When it
        // is set, no file may exist there.
        if (!output.empty()) {
            EXPECT_FALSE(Exists(output)) << output;  // no empty or broken output stays
        }
    }
}

}  // namespace
