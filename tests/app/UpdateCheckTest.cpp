// The update check over a fake account service and a recording tip box; the
// updater is a stand-in that records the arguments it was started with.
#include "app/CBLLUpdateCheck.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/CChildProcess.h"
#include "foundation/ITipBox.h"
#include "foundation/PathHelpers.h"
#include "platform/win/UnicodeCodec.h"
#include "tests/support/CFakeAccountService.h"
#include "tests/support/CRecordingTipBox.h"
#include "tests/support/CScopedEnv.h"
#include "tests/support/CTempFolder.h"
#include "tests/support/ProcTestHelpers.h"
#include "ui/kit/CDlgStackMgr.h"

namespace {

// Server base passed to every CheckUpdate call below; the updater test expects it back verbatim as
// the /urlbasemain argument.
const std::string kServer = "https://app.test/api/";

// Each test gets a fresh fake account service, a tip box that answers Cancel unless a test
// replaces it, a temporary folder, and TVC_RECORD_FILE pointing at that folder's "args" file, the
// file the recording program writes the arguments it received to.
class UpdateCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The dialog stack manager is a process-wide singleton, so it is reset here to keep one
        // test's dialogs from reaching the next.
        SOUI::CDlgStackMgr::Instance()->Reset();
        // The recording program is found through TVC_TEST_BIN_DIR; when the variable is unset the
        // assertion stops the test before any check runs.
        const char* bin = std::getenv("TVC_TEST_BIN_DIR");
        ASSERT_NE(bin, nullptr);
        m_recorder = platform::Utf8ToWide(std::string(bin) + "/tvc_record_args");
    }

    // A check whose updater is the recording stand-in (or the path given).
    CBLLUpdateCheck Check(const std::wstring& updater) {
        // The first text of the version pair is the installed version that the server's latest
        // version is compared with; the second reaches the updater as /verinfo.
        return CBLLUpdateCheck(m_account, m_tips, {L"303", L"3.0.3.0 build 7"}, {updater});
    }
    std::vector<std::wstring> FirstLines() const {
        std::vector<std::wstring> lines;
        for (const auto& shown : m_tips.GetShown())
            lines.push_back(shown.firstLine);
        return lines;
    }

    CFakeAccountService m_account;
    // With Cancel as the default answer, a check that asks the update question leaves the updater
    // unstarted unless the test installs a box that answers OK.
    CRecordingTipBox m_tips{ITipBox::kCancel};
    std::wstring m_recorder;
    CTempFolder m_folder;
    // Members are built in declaration order, so m_folder exists before its File path is taken
    // here; the variable is restored when the fixture is destroyed.
    CScopedEnv m_record{"TVC_RECORD_FILE", m_folder.File("args")};
};

// The update question; its box offers an OK text and a Cancel text, and the Cancel text is empty
// when the update is forced.
constexpr const wchar_t* kQuestion = L"检测到新版本，是否关闭软件并更新？";

// The installed version is "303". The rows show a text comparison, not a numeric one: "31" is
// newer because its second character '1' is above '0', while "1000" is older because '1' is below
// '3'. An empty latest version counts as failed server data. An up-to-date check or a failure
// shows a box only when the user started the check.
TEST_F(UpdateCheckTest, VersionsCompareAsTextsAndOnlyTheUserHearsThereIsNothingNew) {
    struct Row {
        const wchar_t* latest;
        bool user;
        const wchar_t* shown;  // the one box's line, null for none
    } rows[] = {
        {L"310", false, kQuestion}, {L"310", true, kQuestion},
        {L"31", false, kQuestion},  // '1' is above '0'
        {L"303", false, nullptr},   {L"303", true, L"当前已是最新版！"},
        {L"1000", false, nullptr},  {L"1000", true, L"当前已是最新版！"},
        {L"", false, nullptr},      {L"", true, L"获取服务器数据失败！"},  // no server data is no "up to date"
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(platform::WideToUtf8(r.latest) + (r.user ? " by the user" : " at start-up"));
        // The box is rebuilt for each row so that boxes shown by earlier rows are not counted.
        m_tips = CRecordingTipBox(ITipBox::kCancel);
        m_account.server[IAccountService::kServerLatestVersion] = r.latest;
        // The result says whether the updater was started; every row is false, because either
        // nothing is new or the Cancel answer declines the update.
        EXPECT_FALSE(Check(m_recorder).CheckUpdate(nullptr, kServer, r.user));
        if (!r.shown) {
            EXPECT_TRUE(m_tips.GetShown().empty());
            continue;
        }
        ASSERT_EQ(m_tips.GetShown().size(), 1u);
        const auto& box = m_tips.GetShown()[0];
        EXPECT_EQ(box.firstLine, r.shown);
        EXPECT_EQ(box.title, L"提示");
        EXPECT_EQ(box.secondLine, L"");
        // The question box has two buttons; the up-to-date and failure boxes have a single OK
        // button.
        if (std::wstring(r.shown) == kQuestion) {
            EXPECT_EQ(box.okText, L"更新");
            EXPECT_EQ(box.cancelText, L"取消");
        } else {
            EXPECT_EQ(box.okText, L"确认");
            EXPECT_EQ(box.cancelText, L"");
        }
    }
}

// In these rows only "1" and " 2" force the update. "0", an empty text, "x" and "-1" leave Cancel
// in place, so there only the OK answer starts the updater.
TEST_F(UpdateCheckTest, AForcedUpdateHasNoCancelAndStartsWhateverTheAnswer) {
    m_account.server[IAccountService::kServerLatestVersion] = L"310";
    struct Row {
        const wchar_t* force;
        int answer;
        bool started;
    } rows[] = {
        {L"1", ITipBox::kOk, true},     {L"1", ITipBox::kCancel, true},  {L"1", ITipBox::kClose, true},
        {L"0", ITipBox::kOk, true},     {L"0", ITipBox::kCancel, false}, {L"0", ITipBox::kClose, false},
        {L"", ITipBox::kOk, true},      {L"", ITipBox::kCancel, false},  {L"", ITipBox::kClose, false},
        {L"x", ITipBox::kOk, true},     {L"x", ITipBox::kCancel, false}, {L"x", ITipBox::kClose, false},
        {L" 2", ITipBox::kClose, true}, {L"-1", ITipBox::kClose, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE("ForceUpdate \"" + platform::WideToUtf8(r.force) + "\", answer " + std::to_string(r.answer));
        // The box gives this row's answer to the question.
        m_tips = CRecordingTipBox(r.answer);
        m_account.serverByKey[L"ForceUpdate"] = r.force;
        EXPECT_EQ(Check(m_recorder).CheckUpdate(nullptr, kServer, false), r.started);
        // A forced update still shows only the question; starting the recording updater shows no
        // further box.
        ASSERT_EQ(m_tips.GetShown().size(), 1u);  // the question only: no error tip
        EXPECT_EQ(m_tips.GetShown()[0].firstLine, kQuestion);
        const bool forced = std::wstring(r.force) == L"1" || std::wstring(r.force) == L" 2";
        EXPECT_EQ(m_tips.GetShown()[0].cancelText, forced ? L"" : L"取消");
    }
}

TEST_F(UpdateCheckTest, TheUpdaterReceivesTheWholeLineAsItsOneArgument) {
    // A FIFO takes the place of the record file, so the read below waits until the recording
    // program has written, bounded by BoundedFifoRead.
    const std::string fifo = m_folder.File("args.fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    m_record.Set(fifo);
    m_account.server[IAccountService::kServerLatestVersion] = L"310";
    m_tips = CRecordingTipBox(ITipBox::kOk);
    // The version information already carries its own quotes; the expected line shows that they
    // are not doubled when the check adds its quotes.
    CBLLUpdateCheck check(m_account, m_tips, {L"303", L"\"3.0.3.0 build 7\""}, {m_recorder});
    // The user started this check and the box answers OK, so true means the updater process was
    // started.
    ASSERT_TRUE(check.CheckUpdate(nullptr, kServer, true));
    const std::string received = proctest::BoundedFifoRead<std::string>(fifo, [&] { return ReadFileBytes(fifo); });

    std::wstring self;
    // The /appfile argument names the running test program itself, and /ppid is this process's id.
    ASSERT_TRUE(GetModulePath(self));
    // One argument (each ends with a NUL); the version information quoted once only.
    EXPECT_EQ(received, "/appfile=\"" + platform::WideToUtf8(self) + "\" /oversea=\"0\" /ppid=\"" +
                            std::to_string(::getpid()) + "\" /urlbasemain=\"" + kServer +
                            "\" /verinfo=\"3.0.3.0 build 7\"" + std::string(1, '\0'));
}

// The question is answered OK, so the updater start is attempted; its failure appears as a second
// box, owned by the window passed to CheckUpdate, showing the start code.
TEST_F(UpdateCheckTest, AFailedStartShowsItsCodeOverTheCallersWindow) {
    m_account.server[IAccountService::kServerLatestVersion] = L"310";
    ASSERT_TRUE(m_folder.WriteFile("not-a-program", "text"));
    struct Row {
        std::wstring updater;
        int code;
    } rows[] = {
        {platform::Utf8ToWide(m_folder.File("no-such-updater")), CChildProcess::kProgramNotFound},
        {platform::Utf8ToWide(m_folder.Path()), CChildProcess::kProgramNotFound},
        {platform::Utf8ToWide(m_folder.File("not-a-program")), CChildProcess::kStartFailed},
    };
    // The handle value is only compared with the tip's owner; no window is made for it.
    const HWND parent = reinterpret_cast<HWND>(0x1234);
    for (const Row& r : rows) {
        SCOPED_TRACE(platform::WideToUtf8(r.updater));
        m_tips = CRecordingTipBox(ITipBox::kOk);
        EXPECT_FALSE(Check(r.updater).CheckUpdate(parent, kServer, true));
        // Two boxes in order: the question first, then the error tip.
        ASSERT_EQ(m_tips.GetShown().size(), 2u);
        const auto& tip = m_tips.GetShown()[1];
        EXPECT_EQ(tip.owner, parent);
        EXPECT_EQ(tip.title, L"提示");
        EXPECT_EQ(tip.firstLine, L"Error:无法启动更新器," + std::to_wstring(r.code));
        EXPECT_EQ(tip.okText, L"确认");
        EXPECT_EQ(tip.cancelText, L"");
    }
}

}  // namespace
