#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "engine/CTaskConvert.h"
#include "engine/CTaskLongConvert.h"
#include "engine/CTaskPool.h"
#include "engine/CTaskTranslate.h"
#include "engine/CTaskVoice.h"
#include "engine/EngineMessages.h"
#include "engine/OutputFolderName.h"
#include "foundation/PathHelpers.h"
#include "foundation/StrConvert.h"
#include "tests/engine/CTaskBench.h"
#include "tests/engine/EngineTestHelpers.h"
#include "tests/support/BoundedLoop.h"

// Every task kind run on the pool with its real worker against the stand-ins, reporting to a
// recording main window on the test thread.

namespace {

using Message = CRecordingMainWindow::Message;

// The text in the ANSI code page, by glibc's iconv.
std::string Cp936(const std::wstring& text) { return Encode(text, "CP936"); }

class TaskRunTest : public testing::Test {
protected:
    void SetUp() override {
        std::string error;
        // A bench that fails to start ends the test here, with its reason, before any task or pool
        // work.
        ASSERT_TRUE(m_bench.Start(&error)) << error;
    }

    // Queues the task under key and runs the test thread's loop until the message came and the
    // task left the queue (so that its key is free again).
    void RunTo(UINT message, const std::wstring& key, std::shared_ptr<ITask> task, size_t count = 1) {
        // The pool runs the task on its own worker, while messages are handled on this thread.
        m_pool.Add(key, std::move(task));
        // The count is the total of such messages so far, not of new ones: the table tests pass 1,
        // 2, 3 as each row's run adds one.
        ASSERT_TRUE(m_bench.m_window.WaitFor(message, count));
        // The message alone does not mean the task has left the queue, and the next row reuses the
        // same key, so this wait is needed before the loop goes on.
        ASSERT_TRUE(RunLoopUntil([&] { return m_pool.QueueSize() == 0; }));
    }
    void RunToDone(const std::wstring& key, std::shared_ptr<ITask> task, size_t doneCount = 1) {
        RunTo(WM_TASK_DONE, key, std::move(task), doneCount);
    }

    CTaskBench m_bench;
    std::unique_ptr<CTaskPool> m_poolOwner = m_bench.NewPool();  // after the bench: stopped and joined first
    // Bound to the owned pool, so it stays valid while m_poolOwner is never reset.
    CTaskPool& m_pool = *m_poolOwner;
};

TEST_F(TaskRunTest, TextRunSpeaksTheScriptAndReportsDoneWithoutALogLine) {
    m_bench.SetScript(L"今天天气很好，我们一起去公园散步。");
    auto task = std::make_shared<CTaskConvert>(m_bench.Environment(), m_bench.Settings(CConvertSettings::kModeText));
    task->SetSpeechScript(m_bench.m_script.get());
    // Only this script's run is queued, so the key needs no path.
    RunToDone(L"text|0", task);

    const auto done = m_bench.m_window.Of(WM_TASK_DONE);
    ASSERT_EQ(1u, done.size());
    // A text run's record carries an empty key, unlike file tasks, whose key is their input path.
    EXPECT_EQ(L"", done[0].record.key);
    EXPECT_EQ(1, done[0].record.success);
    EXPECT_EQ(0, done[0].record.cancelled);
    EXPECT_EQ(L"", done[0].record.errorText) << "the service's success code is no error";
    EXPECT_EQ(CTaskResult::kKindText, done[0].record.kind);
    // A text run sends no started message, whereas the voice and long-text tasks each send exactly
    // one.
    EXPECT_EQ(0u, m_bench.m_window.Count(WM_TASK_STARTED));
    EXPECT_GT(GetFileSizeByName(m_bench.m_script->GetOutputPath()), 0);
    // With doneCreatDir left unset, the file goes straight into out/, named from the mode and the
    // voice.
    EXPECT_EQ(m_bench.WPath("out/文字转语音-晓云.mp3"), m_bench.m_script->GetOutputPath());
    EXPECT_EQ("", m_bench.ErrorLogBytes());
}

TEST_F(TaskRunTest, DoneCreatDirIsTheValueCopiedWhenTheTaskWasQueued) {
    m_bench.SetScript(L"今天天气很好。");
    CTaskEnvironment environment = m_bench.Environment();
    // The task gets this copy with the subfolder on, and the bench's own value is then turned off;
    // the expected path below has the subfolder, so the task keeps its copy.
    environment.doneCreatDir = 1;
    m_bench.m_context.doneCreatDir = 0;  // the engine's value changed after the task was queued
    auto task = std::make_shared<CTaskConvert>(environment, m_bench.Settings(CConvertSettings::kModeText));
    task->SetSpeechScript(m_bench.m_script.get());
    RunToDone(L"text|0", task);
    EXPECT_EQ(m_bench.WPath("out/") + kProductOutputFolderName + L"/文字转语音-晓云.mp3",
              m_bench.m_script->GetOutputPath());
}

TEST_F(TaskRunTest, FailedTextRunLogsItsReason) {
    m_bench.SetScript(L"今天天气很好。");
    // The gateway fails the task with this code and message, so the run reports failure.
    m_bench.m_gateway->SetFault(GatewayFault::FailTask, -1, 40000005, "TOO_MANY_REQUESTS");
    auto task = std::make_shared<CTaskConvert>(m_bench.Environment(), m_bench.Settings(CConvertSettings::kModeText));
    task->SetSpeechScript(m_bench.m_script.get());
    RunToDone(L"text|0", task);

    const Message done = m_bench.m_window.Of(WM_TASK_DONE).at(0);
    EXPECT_EQ(0, done.record.success);
    ASSERT_FALSE(done.record.errorText.empty());
    // The log line is the fixed prefix, the reported reason and a newline, written in the ANSI
    // code page.
    EXPECT_EQ(Cp936(L"TextToVoice errorMessage:" + done.record.errorText + L"\n"), m_bench.ErrorLogBytes());
}

TEST_F(TaskRunTest, StoppedTextRunIsCancelledAndLogsAnEmptyReason) {
    m_bench.SetScript(L"今天天气很好。");
    // Every gateway request is held unanswered until it is stopped.
    m_bench.m_gateway->SetFault(GatewayFault::Stall);
    auto task = std::make_shared<CTaskConvert>(m_bench.Environment(), m_bench.Settings(CConvertSettings::kModeText));
    task->SetSpeechScript(m_bench.m_script.get());
    m_pool.Add(L"text|0", task);
    // Waiting for the stall makes the stop hit a running task, not one still waiting for a worker.
    ASSERT_TRUE(m_bench.m_gateway->WaitForStall(std::chrono::seconds(20)));
    EXPECT_TRUE(m_pool.Stop(L"text|0"));
    // RunToDone is not used here because the stop has to fall between the Add and the done
    // message.
    ASSERT_TRUE(m_bench.m_window.WaitFor(WM_TASK_DONE, 1));

    const Message done = m_bench.m_window.Of(WM_TASK_DONE).at(0);
    EXPECT_EQ(1, done.record.cancelled);
    EXPECT_EQ(0, done.record.success);
    EXPECT_EQ(L"", done.record.errorText);
    // A cancelled run still writes its log line, with nothing after the prefix; the text is plain
    // ASCII, so no conversion is needed.
    EXPECT_EQ("TextToVoice errorMessage:\n", m_bench.ErrorLogBytes());
}

TEST_F(TaskRunTest, VoiceTaskReportsStartedThenDoneWithTheTranscript) {
    const std::wstring input = m_bench.WriteToneInput("会议.wav", 1.5);
    m_bench.m_mediaJobs.Add(CMediaTextJob(input));
    CTaskEnvironment environment = m_bench.Environment();
    // The subfolder setting places the transcript under the product folder, as the expected output
    // path shows.
    environment.doneCreatDir = 1;
    auto task = std::make_shared<CTaskVoice>(environment, m_bench.Settings(CConvertSettings::kModeMedia), input);
    task->SetMediaJobs(&m_bench.m_mediaJobs);
    RunToDone(L"voice|" + input, task);

    const std::wstring output = m_bench.WPath("out/") + kProductOutputFolderName + L"/会议.txt";
    const auto started = m_bench.m_window.Of(WM_TASK_STARTED);
    ASSERT_EQ(1u, started.size());
    EXPECT_EQ(input, started[0].record.key);
    EXPECT_EQ(CTaskResult::kKindMedia, started[0].record.kind);
    EXPECT_EQ(0, started[0].record.success);

    const Message done = m_bench.m_window.Of(WM_TASK_DONE).at(0);
    // Done is the last message recorded, so the single started message came before it.
    EXPECT_EQ(m_bench.m_window.Messages().back().message, WM_TASK_DONE) << "started comes first";
    EXPECT_EQ(input, done.record.key);
    EXPECT_EQ(1, done.record.success) << Unicode2Utf8(done.record.errorText);
    // The done record carries the job's text file first and the written transcript's path second.
    EXPECT_EQ(m_bench.m_mediaJobs.Get(input).textFile, done.record.firstText);
    EXPECT_EQ(output, done.record.secondText);
    EXPECT_NE(std::wstring::npos, done.record.resultText.find(L"chunk 0"));
    EXPECT_EQ(output, m_bench.m_mediaJobs.Get(input).outputFile);
    EXPECT_GT(GetFileSizeByName(output), 0);
    EXPECT_EQ("", m_bench.ErrorLogBytes());
}

TEST_F(TaskRunTest, FailedVoiceTaskLogsPathAndReasonInTheAnsiCodePageWithoutSecrets) {
    const std::wstring input = m_bench.WriteToneInput("会议录音.wav", 1.0);
    m_bench.m_mediaJobs.Add(CMediaTextJob(input));
    m_bench.m_recognizer->SetAnswer(CFlashRecognizerStandIn::Answer::ServerError);
    auto task =
        std::make_shared<CTaskVoice>(m_bench.Environment(), m_bench.Settings(CConvertSettings::kModeMedia), input);
    task->SetMediaJobs(&m_bench.m_mediaJobs);
    RunToDone(L"voice|" + input, task);

    const Message done = m_bench.m_window.Of(WM_TASK_DONE).at(0);
    EXPECT_EQ(0, done.record.success);
    ASSERT_FALSE(done.record.errorText.empty());
    const std::string log = m_bench.ErrorLogBytes();
    EXPECT_EQ(Cp936(input + L"   VoiceToText errorMessage:" + done.record.errorText + L"\n"), log);
    // None of these strings from the bench's configuration may appear anywhere in the log.
    for (const char* secret : {"secret-1", "token-of-id-1", "secret-2", "token-of-id-2"})
        EXPECT_EQ(std::string::npos, log.find(secret)) << secret;
}

TEST_F(TaskRunTest, LongTextTaskSpeaksTheDocumentIntoTheOutputFolder) {
    const std::wstring input = m_bench.WriteInput("文档.txt", Unicode2Utf8(L"今天的天气很好，我们一起去公园散步。"));
    m_bench.m_longJobs.Add(CLongTextJob(input));
    auto task = std::make_shared<CTaskLongConvert>(m_bench.Environment(),
                                                   m_bench.Settings(CConvertSettings::kModeLongText), input);
    task->SetLongTextJobs(&m_bench.m_longJobs);
    RunToDone(L"long_text|" + input, task);

    // With default placement and no subfolder, the output lands directly in out/, under the
    // input's stem.
    const std::wstring output = m_bench.WPath("out/文档.mp3");
    const auto started = m_bench.m_window.Of(WM_TASK_STARTED);
    ASSERT_EQ(1u, started.size());
    EXPECT_EQ(input, started[0].record.key);
    EXPECT_EQ(CTaskResult::kKindLongText, started[0].record.kind);
    const Message done = m_bench.m_window.Of(WM_TASK_DONE).at(0);
    EXPECT_EQ(input, done.record.key);
    EXPECT_EQ(1, done.record.success) << Unicode2Utf8(done.record.errorText);
    EXPECT_EQ(0, done.record.cancelled);
    EXPECT_EQ(CTaskResult::kKindLongText, done.record.kind);
    EXPECT_EQ(output, m_bench.m_longJobs.Get(input).outputFile);
    EXPECT_GT(GetFileSizeByName(output), 0);
    EXPECT_EQ("", m_bench.ErrorLogBytes());
}

TEST_F(TaskRunTest, FileTaskOutputsAreNamedByPlacementAndNeverOverwrite) {
    const std::wstring input = m_bench.WriteInput("报告.txt", Unicode2Utf8(L"今天的天气很好。"));
    // Taking the input's plain output name forces the next-to-input row to pick the numbered name,
    // and the last check shows this file is untouched.
    m_bench.m_dir.WriteFile("in/报告.mp3", "taken");
    struct Row {
        const char* name;
        int outputType;
        int doneCreatDir;
        std::wstring expected;
    } rows[] = {
        {"next to the input, under the first free name", 0, 1, m_bench.WPath("in/报告(0).mp3")},
        {"the output folder", 1, 0, m_bench.WPath("out/报告.mp3")},
        {"the output folder's product subfolder", 1, 1,
         m_bench.WPath("out/") + kProductOutputFolderName + L"/报告.mp3"},
    };
    // One job serves all three rows; each run overwrites its outputFile, which each row then
    // checks.
    m_bench.m_longJobs.Add(CLongTextJob(input));
    size_t done = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CTaskEnvironment environment = m_bench.Environment();
        environment.outputType = row.outputType;
        environment.doneCreatDir = row.doneCreatDir;
        auto task =
            std::make_shared<CTaskLongConvert>(environment, m_bench.Settings(CConvertSettings::kModeLongText), input);
        task->SetLongTextJobs(&m_bench.m_longJobs);
        // done counts 1, 2, 3 across rows, so each wait asks for one more done message than
        // before.
        RunToDone(L"long_text|" + input, task, ++done);
        // back() is this row's done record, the newest one.
        EXPECT_EQ(1, m_bench.m_window.Of(WM_TASK_DONE).back().record.success);
        EXPECT_EQ(row.expected, m_bench.m_longJobs.Get(input).outputFile);
        EXPECT_GT(GetFileSizeByName(row.expected), 0);
    }
    EXPECT_EQ("taken", ReadFileBytes(m_bench.Path("in/报告.mp3")));
}

TEST_F(TaskRunTest, FailedLongTextTaskLogsTheReason) {
    // The empty document gives the long-text service nothing to speak, so the run fails.
    const std::wstring input = m_bench.WriteInput("空.txt", "");
    m_bench.m_longJobs.Add(CLongTextJob(input));
    auto task = std::make_shared<CTaskLongConvert>(m_bench.Environment(),
                                                   m_bench.Settings(CConvertSettings::kModeLongText), input);
    task->SetLongTextJobs(&m_bench.m_longJobs);
    RunToDone(L"long_text|" + input, task);

    const Message done = m_bench.m_window.Of(WM_TASK_DONE).at(0);
    EXPECT_EQ(0, done.record.success);
    ASSERT_FALSE(done.record.errorText.empty());
    // Long-text failures use their own prefix, different from the text run's.
    EXPECT_EQ(Cp936(L"BaiduTextToVoice errorMessage:" + done.record.errorText + L"\n"), m_bench.ErrorLogBytes());
}

// A service's error reply with line ends and a zero byte is reported and logged whole, in one line.
TEST_F(TaskRunTest, ALongTextErrorReplyIsShownAndLoggedAsOneLine) {
    const std::wstring input = m_bench.WriteInput("回复.txt", Unicode2Utf8(L"今天的天气很好。"));
    m_bench.m_longJobs.Add(CLongTextJob(input));
    m_bench.m_tts->SetFault(BaiduTtsFault::ErrNoWithZeroAndLineEnds);
    auto task = std::make_shared<CTaskLongConvert>(m_bench.Environment(),
                                                   m_bench.Settings(CConvertSettings::kModeLongText), input);
    task->SetLongTextJobs(&m_bench.m_longJobs);
    RunToDone(L"long_text|" + input, task);

    // The expected reason is one line, keeping the text on both sides of the zero byte.
    const std::wstring line = L"{\"err_no\":502, \"err_msg\":\"token invalid.\"} after the zero byte";
    const Message done = m_bench.m_window.Of(WM_TASK_DONE).at(0);
    EXPECT_EQ(0, done.record.success);
    EXPECT_EQ(line, done.record.errorText) << Unicode2Utf8(done.record.errorText);
    EXPECT_EQ(Cp936(L"BaiduTextToVoice errorMessage:" + line + L"\n"), m_bench.ErrorLogBytes());
}

TEST_F(TaskRunTest, JobMissingFromItsListFailsWithoutWritingAnOutput) {
    // No job for this input is added to the list, so the task cannot find its own.
    const std::wstring input = m_bench.WriteInput("gone.txt", Unicode2Utf8(L"今天的天气很好。"));
    auto task = std::make_shared<CTaskLongConvert>(m_bench.Environment(),
                                                   m_bench.Settings(CConvertSettings::kModeLongText), input);
    task->SetLongTextJobs(&m_bench.m_longJobs);
    RunToDone(L"long_text|" + input, task);
    EXPECT_EQ(0, m_bench.m_window.Of(WM_TASK_DONE).at(0).record.success);
    // A failed lookup leaves no output file behind.
    EXPECT_FALSE(PathIsExist(m_bench.WPath("out/gone.mp3")));
}

TEST_F(TaskRunTest, TranslationReportsTheTranslatedTextOrAFailure) {
    struct Row {
        const char* name;
        std::wstring key;
        std::wstring source;
        int success;
        std::wstring result;
    } rows[] = {
        {"translated", Utf82Unicode(CTaskBench::kTranslateKey), L"hello\nworld", 0, L"[hello][world]"},
        {"refused signature", L"wrong-key", L"hello", -1, L""},
    };
    size_t done = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CTaskTranslate::Request request;
        request.keyText = L"/in/a.mp3";
        request.secondText = L"second";
        request.sourceText = row.source;
        request.targetLanguage = "en";
        request.appId = Utf82Unicode(CTaskBench::kTranslateAppId);
        request.appKey = row.key;
        // A single try, so the refused row reports after one attempt.
        request.tries = 1;
        // The log grows across rows, so each row checks only what its own run adds.
        const std::string logBefore = m_bench.ErrorLogBytes();
        // Translation ends with its own message rather than WM_TASK_DONE, hence RunTo.
        RunTo(WM_TRANSLATE_DONE, L"translate|/in/a.mp3",
              std::make_shared<CTaskTranslate>(m_bench.Environment(), request), ++done);
        const Message message = m_bench.m_window.Of(WM_TRANSLATE_DONE).back();
        // A failure's line names the job first, as a failed transcription's does.
        const std::string line =
            row.success == 0 ? "" : Cp936(L"/in/a.mp3   Translate errorMessage:" + message.record.errorText + L"\n");
        EXPECT_EQ(logBefore + line, m_bench.ErrorLogBytes());
        if (row.success != 0)
            EXPECT_FALSE(message.record.errorText.empty());
        // The record's key is the request's keyText, not the pool key with its prefix.
        EXPECT_EQ(L"/in/a.mp3", message.record.key);
        EXPECT_EQ(L"second", message.record.secondText);
        EXPECT_EQ(row.success, message.record.success);
        EXPECT_EQ(0, message.record.cancelled);
        EXPECT_EQ(row.result, message.record.resultText);
    }
}

}  // namespace
