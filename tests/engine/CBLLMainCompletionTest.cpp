/*
 * Checks how the engine ends a run when its records and the pool-idle notice are handed straight
 * to HandleEngineMessage, with no workers running. Finish turns a list of outcomes into the
 * records a task would send: it registers a list row first for media and long-text outcomes, then
 * sends the idle notice and returns its answer. The tests then read what the test bed's fake
 * dialogs, folder opener, URL opener, tip box and shutdown hook recorded. Table-driven tests clear
 * those recordings at the start of each row, so every count and list they compare belongs to that
 * row alone.
 */
#include "engine/CBLLMain.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/CTaskResult.h"
#include "engine/EngineMessages.h"
#include "foundation/StrConvert.h"
#include "tests/engine/fakes/CEngineTestBed.h"
#include "platform/win/WinMessages.h"

namespace {

// A record as a task sends it.
struct Outcome {
    // Media is the default kind. Finish adds a voice row for media, a long-text row for any other
    // non-text kind, and no row at all for text outcomes.
    int kind = CTaskResult::kKindMedia;
    std::wstring key;
    bool success = false;
    bool cancelled = false;
    std::wstring error;
};

// The run completion without workers: the records and the idle notice reach the engine's
// message map as the main window hands them over, on the UI thread.
class CBLLMainCompletionTest : public CEngineTestBed {
protected:
    void SetUp() override {
        CEngineTestBed::SetUp();
        // Every test starts with a web address for the customer-service link; tests that need
        // another address call StartEngine again for each row.
        StartEngine(L"https://help.example.com/cs?id=1");
    }

    void StartEngine(const std::wstring& customerServiceUrl) {
        MakeEngine(customerServiceUrl);
        // The output folder lives in the test home, so the opened-folder checks can compare
        // against m_home.File("out") as a wide string.
        m_engine->GetRunSettings().m_outputFolder = Utf82Unicode(m_home.File("out"));
        CCommonSettings common = m_engine->GetCommonSettings();
        // With doneCreatDir at 0 the folder opened after a run is the output folder itself; with 1
        // a product subfolder is appended, as
        // OutputFolderOpensTheConfiguredFolderOrItsProductSubfolder shows.
        common.doneCreatDir = 0;
        m_engine->SetCommonSettings(common);
    }

    // Sends the outcomes as WM_TASK_STARTED and WM_TASK_DONE records (the map frees them), then
    // the idle notice; returns the completion's answer.
    LRESULT Finish(uint32_t state, const std::vector<Outcome>& outcomes) {
        // The state is set before the records arrive because the completion picks its summary from
        // the run kind; resetting the export result drops the counts left by an earlier row.
        m_engine->SetState(state);
        m_engine->GetExportResult().Reset();
        for (const Outcome& outcome : outcomes) {
            // Text outcomes have no list row, so no start record is sent for them, only the done
            // record.
            if (outcome.kind != CTaskResult::kKindText) {
                if (outcome.kind == CTaskResult::kKindMedia)
                    m_engine->GetTaskMgr().AddVoiceJob(outcome.key);
                else
                    m_engine->GetTaskMgr().AddLongTextJob(outcome.key);
                // Each record's address travels in WPARAM, as a posted message's would; the test
                // does not touch the pointer after the call.
                auto* started = new CTaskResult;
                started->kind = outcome.kind;
                started->key = outcome.key;
                EXPECT_TRUE(
                    m_engine->HandleEngineMessage(WM_TASK_STARTED, reinterpret_cast<WPARAM>(started), 0, nullptr));
            }
            auto* done = new CTaskResult;
            done->kind = outcome.kind;
            done->key = outcome.key;
            // The record's flags are integers, so the booleans become 1 or 0.
            done->success = outcome.success ? 1 : 0;
            done->cancelled = outcome.cancelled ? 1 : 0;
            done->errorText = outcome.error;
            EXPECT_TRUE(m_engine->HandleEngineMessage(WM_TASK_DONE, reinterpret_cast<WPARAM>(done), 0, nullptr));
        }
        // Starting at -1 makes a handler that never writes the result differ from every expected 0
        // or 1.
        LRESULT result = -1;
        EXPECT_TRUE(m_engine->HandleEngineMessage(WM_POOL_IDLE, 0, 0, &result));
        return result;
    }
};

}  // namespace

TEST_F(CBLLMainCompletionTest, TheSummaryFollowsTheOutcomesOfTheRun) {
    const Outcome ok{CTaskResult::kKindMedia, L"/in/ok.mp3", true, false, L""};
    const Outcome failed{CTaskResult::kKindMedia, L"/in/failed.mp3", false, false, L"上传数据失败"};
    const Outcome cancelled{CTaskResult::kKindMedia, L"/in/cancelled.mp3", false, true, L""};
    const Outcome longOk{CTaskResult::kKindLongText, L"/in/doc.txt", true, false, L""};
    // Text outcomes carry an empty key, since no row stands for them.
    const Outcome textFailed{CTaskResult::kKindText, L"", false, false, L"合成失败"};
    const Outcome textOk{CTaskResult::kKindText, L"", true, false, L""};
    using Reasons = std::map<std::wstring, std::vector<std::wstring>>;
    // One row per way a run can end: the run kind and what the tasks reported, then the idle
    // answer, boxes, summary text, grouped reasons and folder opening that should follow.
    const struct {
        const char* name;
        uint32_t state;
        std::vector<Outcome> outcomes;
        LRESULT answer;
        int resultPage;  // -1: no result box
        int failedMode;  // 0: no failed-files box
        const wchar_t* message;
        Reasons reasons;
        bool opensFolder;  // the box answers 1
    } rows[] = {
        {"mixed list",
         CBLLMain::kStateMediaList,
         {ok, failed, cancelled},
         0,
         -1,
         IFailedFilesBox::kModeExportWithFolder,
         L"导出完成！成功1个，失败1个，用户取消1个，失败原因如下",
         Reasons{{L"上传数据失败", {L"/in/failed.mp3"}}, {L"用户取消", {L"/in/cancelled.mp3"}}},
         true},
        {"mixed list without cancellations",
         CBLLMain::kStateMediaList,
         {ok, failed},
         0,
         -1,
         IFailedFilesBox::kModeExportWithFolder,
         L"导出完成！成功1个，失败1个，失败原因如下",
         Reasons{{L"上传数据失败", {L"/in/failed.mp3"}}},
         true},
        {"every file cancelled", CBLLMain::kStateMediaList, {cancelled}, 1, -1, 0, nullptr, {}, false},
        {"nothing reported", CBLLMain::kStateMediaList, {}, 1, -1, 0, nullptr, {}, false},
        {"list of failures",
         CBLLMain::kStateMediaList,
         {failed},
         0,
         -1,
         IFailedFilesBox::kModeExport,
         L"导出失败，失败原因如下",
         Reasons{{L"上传数据失败", {L"/in/failed.mp3"}}},
         false},
        {"list of successes", CBLLMain::kStateLongText, {longOk}, 0, IResultBox::kPageSuccess, 0, nullptr, {}, true},
        {"failed text run",
         CBLLMain::kStateSingleVoiceRun,
         {textFailed},
         0,
         IResultBox::kPageFailure,
         0,
         nullptr,
         {},
         false},
        {"text run", CBLLMain::kStateMultiVoiceRun, {textOk}, 0, IResultBox::kPageSuccess, 0, nullptr, {}, true},
        {"failed row",
         CBLLMain::kStateMediaRow,
         {failed},
         0,
         -1,
         IFailedFilesBox::kModeExport,
         L"导出失败，失败原因如下",
         Reasons{{L"上传数据失败", {L"/in/failed.mp3"}}},
         false},
    };
    // The failed-files box answers 1 in every row. In kModeExportWithFolder rows that opens the
    // output folder, while kModeExport rows open nothing. Rows with only cancellations, or with no
    // records at all, answer 1 and show no box.
    m_dialogs.resultBox.answer = 2;
    m_dialogs.failedFilesBox.answer = 1;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        m_dialogs.resultBox.shown.clear();
        m_dialogs.failedFilesBox.shown.clear();
        m_openedFolders.clear();
        // On the result box, 1 opens the output folder and 2 just closes it; the failure-page rows
        // answer 2, so the customer-service address is not opened here.
        m_dialogs.resultBox.answer = row.opensFolder ? 1 : 2;

        EXPECT_EQ(Finish(row.state, row.outcomes), row.answer);

        // Whatever the run kind, the completion puts the state back to 0.
        EXPECT_EQ(m_engine->GetState(), 0u);
        // ASSERT rather than EXPECT, so the [0] below is never read from an empty vector.
        ASSERT_EQ(m_dialogs.resultBox.shown.size(), row.resultPage < 0 ? 0u : 1u);
        if (row.resultPage >= 0) {
            EXPECT_EQ(m_dialogs.resultBox.shown[0].page, row.resultPage);
            EXPECT_EQ(m_dialogs.resultBox.shown[0].title, L"提示");
            EXPECT_EQ(m_dialogs.resultBox.shown[0].okText, L"确认");
        }
        ASSERT_EQ(m_dialogs.failedFilesBox.shown.size(), row.failedMode == 0 ? 0u : 1u);
        if (row.failedMode != 0) {
            const auto& content = m_dialogs.failedFilesBox.shown[0].content;
            EXPECT_EQ(content.mode, row.failedMode);
            EXPECT_EQ(content.message, row.message);
            // Reasons group the failed paths under their error text; a cancelled file is listed
            // under its own cancellation reason even though its record had no error text.
            EXPECT_EQ(content.reasons, row.reasons);
            EXPECT_EQ(content.title, L"提示");
            EXPECT_TRUE(content.okOnlyCloses);
        }
        EXPECT_EQ(m_openedFolders, row.opensFolder ? std::vector<std::wstring>{Utf82Unicode(m_home.File("out"))}
                                                   : std::vector<std::wstring>{});
        EXPECT_TRUE(m_desktop.openedUrls.empty());
        // Emptying both lists lets the next row add the same keys again as fresh rows.
        m_engine->GetTaskMgr().ClearVoiceJobs();
        m_engine->GetTaskMgr().ClearLongTextJobs();
    }
    EXPECT_EQ(m_desktop.shutdowns, 0);
}

TEST_F(CBLLMainCompletionTest, RowsFollowTheRecordsAndRemovedRowsAreIgnored) {
    m_engine->SetState(CBLLMain::kStateMediaList);
    m_engine->GetTaskMgr().AddVoiceJob(L"/in/a.mp3");
    // A successful media record marks its row done, offers a rerun and stores the record's result
    // text as the row's extraText.
    auto* done = new CTaskResult;
    done->kind = CTaskResult::kKindMedia;
    done->key = L"/in/a.mp3";
    done->success = 1;
    done->resultText = L"识别的文字";
    ASSERT_TRUE(m_engine->HandleEngineMessage(WM_TASK_DONE, reinterpret_cast<WPARAM>(done), 0, nullptr));
    // The row is held by value, so the checks below read it as it stood after the record.
    const CMediaTextJob job = m_engine->GetTaskMgr().GetVoiceJobAt(0);
    EXPECT_EQ(job.status, STATUS_DONE);
    EXPECT_EQ(job.actionState, ACTION_RERUN);
    EXPECT_EQ(job.extraText, L"识别的文字");

    // A record of a row that was removed meanwhile counts, and touches no row.
    auto* gone = new CTaskResult;
    gone->kind = CTaskResult::kKindLongText;
    gone->key = L"/in/gone.txt";
    gone->errorText = L"操作中断";
    ASSERT_TRUE(m_engine->HandleEngineMessage(WM_TASK_DONE, reinterpret_cast<WPARAM>(gone), 0, nullptr));
    // The failure count rises to 1 although no long-text row has the key /in/gone.txt.
    EXPECT_EQ(m_engine->GetExportResult().GetFailureCount(), 1);

    // Row progress from the workers lands in the rows; a missing row is ignored.
    EXPECT_TRUE(m_engine->HandleEngineMessage(WM_VOICE_ROW_PROGRESS, 0, 40, nullptr));
    EXPECT_DOUBLE_EQ(m_engine->GetTaskMgr().GetVoiceJobAt(0).progress, 0.4);
    // A row index of -1 matches no row, yet the message is still reported as handled.
    EXPECT_TRUE(m_engine->HandleEngineMessage(WM_VOICE_ROW_PROGRESS, static_cast<WPARAM>(-1), 40, nullptr));
    // HandleEngineMessage does not claim WM_IMPORT_FILES.
    EXPECT_FALSE(m_engine->HandleEngineMessage(WM_IMPORT_FILES, 0, 0, nullptr));
    m_engine->SetState(0);
}

// The failure box's "联系客服" opens only a web address, and only through the opener.
TEST_F(CBLLMainCompletionTest, CustomerServiceOpensOnlyWebAddresses) {
    // Only http and https addresses, in either letter case and without spaces, are opened; other
    // schemes, option-like text, bare paths and an empty value open nothing.
    const struct {
        const wchar_t* url;
        bool opened;
    } rows[] = {
        {L"https://help.example.com/cs?id=1", true},
        {L"HTTP://help.example.com/", true},
        {L"file:///etc/passwd", false},
        {L"javascript:alert(1)", false},
        {L"--help", false},
        {L"/usr/bin/xterm", false},
        {L"https://help.example.com/a b", false},
        {L"", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << std::string(row.url, row.url + std::wcslen(row.url)));
        StartEngine(row.url);
        m_desktop.openedUrls.clear();
        // On the failure page, answer 1 is the customer-service button.
        m_dialogs.resultBox.answer = 1;
        // A failed single-voice text run is what brings up the failure page.
        Finish(CBLLMain::kStateSingleVoiceRun, {{CTaskResult::kKindText, L"", false, false, L"失败"}});
        EXPECT_EQ(m_desktop.openedUrls, row.opened ? std::vector<std::wstring>{row.url} : std::vector<std::wstring>{});
    }
}

// A "联系客服" that opens nothing says why in a tip: no page is configured, or no browser started.
TEST_F(CBLLMainCompletionTest, CustomerServiceThatOpensNothingSaysWhy) {
    const struct {
        const wchar_t* url;
        bool browserStarts;
        std::vector<std::wstring> tip;  // first and second line; empty: no tip
    } rows[] = {
        {L"https://help.example.com/cs?id=1", true, {}},
        {L"https://help.example.com/cs?id=1", false, {L"无法打开网页", L"https://help.example.com/cs?id=1"}},
        {L"", true, {L"未配置该网页的地址", L""}},
        {L"file:///etc/passwd", true, {L"未配置该网页的地址", L""}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << std::string(row.url, row.url + std::wcslen(row.url)) << " "
                                        << row.browserStarts);
        StartEngine(row.url);
        // A browser that fails to start gives a tip naming the address on its second line. An
        // unusable or empty address gives the not-configured tip with an empty second line.
        m_desktop.browserStarts = row.browserStarts;
        // A new tip box per row, so GetShown holds only this row's tip.
        m_dialogs.tipBox = CRecordingTipBox();
        m_dialogs.resultBox.answer = 1;
        Finish(CBLLMain::kStateSingleVoiceRun, {{CTaskResult::kKindText, L"", false, false, L"失败"}});
        const auto& shown = m_dialogs.tipBox.GetShown();
        ASSERT_EQ(shown.size(), row.tip.empty() ? 0u : 1u);
        if (!row.tip.empty()) {
            EXPECT_EQ((std::vector<std::wstring>{shown[0].title, shown[0].firstLine, shown[0].secondLine,
                                                 shown[0].okText, shown[0].cancelText}),
                      (std::vector<std::wstring>{L"提示", row.tip[0], row.tip[1], L"确定", L""}));
        }
    }
    // Restores the fake's default of a browser that starts.
    m_desktop.browserStarts = true;
}

// The shutdown after a run goes through the hook alone, never when the user is quitting, and is
// asked for before the program quits: a refused shutdown leaves the program running and shows
// the summary.
TEST_F(CBLLMainCompletionTest, ShutdownAfterARunOnlyThroughTheHookAndNeverDuringAQuit) {
    const Outcome ok{CTaskResult::kKindMedia, L"/in/ok.mp3", true, false, L""};
    // Posted by the shutdown hook and after the run's end: the order of the window's messages
    // tells whether the quit came before the shutdown was asked for.
    static constexpr UINT kAsked = WM_USER + 3071;
    static constexpr UINT kEnded = WM_USER + 3072;
    // Accepted: the shutdown is asked for, then the program quits and no summary is shown.
    // Refused: the shutdown is asked for, nothing quits and one result box is shown. Quit pending:
    // no shutdown is asked for, and only the quit follows.
    const struct {
        const char* name;
        uint32_t state;
        bool accepted;
        int shutdowns;
        size_t boxes;
        std::vector<UINT> order;  // of WM_QUIT, kAsked and kEnded
    } rows[] = {
        {"accepted", CBLLMain::kStateMediaList, true, 1, 0, {kAsked, WM_QUIT, kEnded}},
        {"refused", CBLLMain::kStateMediaRow, false, 1, 1, {kAsked, kEnded}},
        {"quit pending", CBLLMain::kStateQuitPending | CBLLMain::kStateMediaList, true, 0, 0, {WM_QUIT, kEnded}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        StartEngine(L"");
        CCommonSettings common = m_engine->GetCommonSettings();
        // isclose at 1 makes the engine ask for a shutdown when the run ends.
        common.isclose = 1;
        m_engine->SetCommonSettings(common);
        m_desktop.shutdowns = 0;
        m_desktop.shutdownAccepted = row.accepted;
        // The hook posts kAsked to the window, so its place among the received messages shows
        // whether WM_QUIT came before or after the request.
        m_desktop.onShutdown = [this] { PostMessageW(m_window.GetHwnd(), kAsked, 0, 0); };
        m_dialogs.resultBox.shown.clear();
        // Messages and kEnded counts from earlier rows are skipped by starting from these marks.
        const size_t before = m_window.Received().size();
        const int ended = m_window.Count(kEnded);

        Finish(row.state, {ok});
        // kEnded is posted after Finish returns, so it marks the end of what the completion
        // posted; WaitFor then waits for this row's copy of it.
        PostMessageW(m_window.GetHwnd(), kEnded, 0, 0);
        ASSERT_TRUE(m_window.WaitFor(kEnded, ended + 1));

        EXPECT_EQ(m_desktop.shutdowns, row.shutdowns);
        EXPECT_EQ(m_dialogs.resultBox.shown.size(), row.boxes);
        std::vector<UINT> order;
        const auto received = m_window.Received();
        // Only WM_QUIT, kAsked and kEnded are kept, in the order they arrived.
        for (size_t i = before; i < received.size(); ++i)
            if (received[i].message == WM_QUIT || received[i].message == kAsked || received[i].message == kEnded)
                order.push_back(received[i].message);
        EXPECT_EQ(order, row.order);
    }
}
