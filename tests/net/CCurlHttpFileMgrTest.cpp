#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "foundation/StrConvert.h"
#include "net/CCurlHttpFile.h"
#include "net/CCurlHttpFileMgr.h"
#include "net/CCurlHttpFileMgrInterface.h"
#include "net/CServiceSettings.h"
#include "tests/support/CFileServerStandIn.h"
#include "tests/support/CTempFolder.h"
#include "tests/support/StandInSettings.h"

namespace {

// Upper bound for each wait on the listener or the server; a missing notice ends the test after
// this time instead of hanging it.
constexpr auto kWait = std::chrono::seconds(20);

// Records the manager's calls; a test waits for a number of completions.
class RecordingMgrListener : public CCurlHttpFileMgrInterface {
public:
    // One end notice, copied during the call. The job address is kept as an integer so it can
    // still be compared after the job is released, together with its user value and error text.
    struct Finished {
        uintptr_t job;
        bool success;
        int userValue;
        std::wstring error;
    };

    // Counts progress calls per job and checks that downloaded never exceeds total; returning 0
    // lets the transfer go on.
    int onProgress(CCurlHttpFileMgr*, CCurlHttpFile* job, int64_t downloaded, int64_t total) override {
        Call call(m_depth);
        std::lock_guard lock(m_mutex);
        ++m_progress[reinterpret_cast<uintptr_t>(job)];
        EXPECT_LE(downloaded, total);
        return 0;
    }

    void onFinished(CCurlHttpFileMgr*, CCurlHttpFile* job, bool success) override {
        Call call(m_depth);
        std::lock_guard lock(m_mutex);
        // The user value and error text are read inside the callback, while the job still exists.
        m_finished.push_back({reinterpret_cast<uintptr_t>(job), success, job->getUserValue(), job->GetErrorText()});
        // Wakes WaitForFinished, which rechecks the count under the same mutex.
        m_changed.notify_all();
    }

    bool WaitForFinished(size_t count) {
        std::unique_lock lock(m_mutex);
        // The predicate form also counts notices that arrived before the wait began; the result is
        // false if fewer than count notices arrived within kWait.
        return m_changed.wait_for(lock, kWait, [&] { return m_finished.size() >= count; });
    }
    std::vector<Finished> FinishedCalls() {
        std::lock_guard lock(m_mutex);
        return m_finished;
    }
    size_t ProgressCalls(uintptr_t job) {
        std::lock_guard lock(m_mutex);
        // operator[] inserts a zero for a job never seen, so such a job reads as 0 calls.
        return m_progress[job];
    }

protected:
    // Counts the listener calls under way; the manager never runs two at once.
    struct Call {
        // Increments on entry and expects 1; any other value means another listener call is
        // running at the same time. The destructor undoes the increment on every exit path.
        explicit Call(std::atomic<int>& depth) : m_depth(depth) { EXPECT_EQ(1, ++m_depth) << "listener calls overlap"; }
        ~Call() { --m_depth; }
        std::atomic<int>& m_depth;
    };

    std::atomic<int> m_depth{0};
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Finished> m_finished;
    std::map<uintptr_t, size_t> m_progress;
};

// Also asked before each retry; answers with giveUp.
class RetryingMgrListener : public RecordingMgrListener, public CCurlHttpFileMgrInterface2 {
public:
    explicit RetryingMgrListener(bool giveUp) : m_giveUp(giveUp) {}

    // Records each attempt number under the shared mutex. In the retry table, a false answer lets
    // the retry run and a true one ends the job after that attempt.
    bool onRetry(CCurlHttpFileMgr*, CCurlHttpFile*, int attempt) override {
        std::lock_guard lock(m_mutex);
        m_attempts.push_back(attempt);
        return m_giveUp;
    }
    std::vector<int> Attempts() {
        std::lock_guard lock(m_mutex);
        return m_attempts;
    }

private:
    bool m_giveUp;
    std::vector<int> m_attempts;
};

class HttpFileMgrTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        m_server = CFileServerStandIn::Start(&error);
        ASSERT_TRUE(m_server) << error;
        // Replaces the process-wide settings with 2000 ms bounds before any job exists, so faulty
        // transfers fail quickly.
        CServiceSettings::Replace(ShortBoundSettings(2000));
        m_server->AddFile("/one.bin", m_bytes);
        // The second file is 100 bytes shorter and its disposition name starts with "../"; the
        // first test expects it stored as "second.bin" inside the target folder.
        m_server->AddFile("/two.bin", m_bytes.substr(100), "attachment; filename=\"../second.bin\"");
    }

    std::string Url(const std::string& path) const { return m_server->BaseUrl() + path; }

    // 30003 bytes ending in "end": large enough for progress calls, and a truncated copy fails the
    // comparison.
    const std::string m_bytes = std::string(30000, 'q') + "end";
    CTempFolder m_folder;
    std::unique_ptr<CFileServerStandIn> m_server;
};

}  // namespace

TEST_F(HttpFileMgrTest, DownloadsQueuedJobsIntoTheFolder) {
    RecordingMgrListener listener;
    CCurlHttpFileMgr manager;
    manager.setListener(&listener);
    const std::wstring folder = Utf82Unicode(m_folder.File("out"));
    // addDownload takes a folder, and the file name comes from the server; the third argument is
    // the user value each end notice carries back.
    const uintptr_t one = manager.addDownload(Url("/one.bin"), folder, 11);
    const uintptr_t two = manager.addDownload(Url("/two.bin"), folder, 22);
    ASSERT_NE(0u, one);
    ASSERT_NE(0u, two);
    EXPECT_EQ(2u, manager.pendingCount());
    EXPECT_TRUE(manager.start());
    // A second start still returns true; the single GET per file checked below shows it did not
    // start another transfer.
    EXPECT_TRUE(manager.start());
    ASSERT_TRUE(listener.WaitForFinished(2));

    std::map<uintptr_t, int> users;
    for (const auto& call : listener.FinishedCalls()) {
        EXPECT_TRUE(call.success) << Unicode2Utf8(call.error);
        users[call.job] = call.userValue;
    }
    // Notices may arrive in any order, so they are matched to their jobs by address.
    EXPECT_EQ((std::map<uintptr_t, int>{{one, 11}, {two, 22}}), users);
    EXPECT_TRUE(m_bytes == ReadFileBytes(m_folder.File("out/one.bin")));
    EXPECT_TRUE(m_bytes.substr(100) == ReadFileBytes(m_folder.File("out/second.bin")));
    EXPECT_GT(listener.ProgressCalls(one), 0u);
    EXPECT_EQ(1u, m_server->RequestCount("GET", "/one.bin")) << "one scheduler, one transfer";
    EXPECT_EQ(0u, manager.pendingCount());
    // Zero before stop is called shows that ended jobs are not kept.
    EXPECT_EQ(0u, manager.activeCount()) << "finished jobs are released";
    manager.stop();
    EXPECT_EQ(0u, manager.activeCount());
    EXPECT_EQ(2u, listener.FinishedCalls().size());
}

TEST_F(HttpFileMgrTest, RetriesEndInOneFailedNotice) {
    struct Row {
        const char* name;
        int listenerKind;  // 0 plain, 1 keeps retrying, 2 gives up
        size_t requests;
        std::vector<int> attempts;
    } rows[] = {
        {"plain listener, two retries", 0, 3, {}},
        {"retry listener lets both retries run", 1, 3, {0, 1}},
        {"retry listener gives up at attempt 0", 2, 1, {0}},
    };
    // NotFound makes the HEAD size probe fail, so each attempt costs one HEAD. With setRetries(2)
    // that is 1 + 2 = 3 probes, with onRetry asked at attempts 0 and 1; giving up at attempt 0
    // leaves only the first probe.
    m_server->SetFault("/one.bin", FileServerFault::NotFound);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RecordingMgrListener plain;
        RetryingMgrListener retrying(row.listenerKind == 2);
        // Both listeners exist in every row and the reference picks the one the manager sees, so
        // retrying.Attempts() stays empty in the plain row.
        RecordingMgrListener& listener = row.listenerKind == 0 ? plain : retrying;
        // The server keeps its log across rows, so this row's requests are counted as a
        // difference.
        const size_t before = m_server->RequestCount("HEAD", "/one.bin");
        {
            // The manager lives inside the braces, so its destructor has run before the counts are
            // read and no late attempt can add a request.
            CCurlHttpFileMgr manager;
            manager.setListener(&listener);
            manager.setRetries(2);
            ASSERT_NE(0u, manager.addDownloadFile(Url("/one.bin"), Utf82Unicode(m_folder.File("one.bin")), 0));
            manager.start();
            ASSERT_TRUE(listener.WaitForFinished(1));
        }
        auto calls = listener.FinishedCalls();
        // However many attempts ran, there is exactly one end notice.
        ASSERT_EQ(1u, calls.size());
        EXPECT_FALSE(calls[0].success);
        // find returning 0 means the error text starts with this prefix.
        EXPECT_EQ(0u, calls[0].error.find(L"remote file size can't get,")) << Unicode2Utf8(calls[0].error);
        EXPECT_EQ(row.requests, m_server->RequestCount("HEAD", "/one.bin") - before);
        EXPECT_EQ(row.attempts, retrying.Attempts());
    }
}

TEST_F(HttpFileMgrTest, StopDropsQueuedJobsWithoutAReport) {
    RecordingMgrListener listener;
    CCurlHttpFileMgr manager;
    manager.setListener(&listener);
    for (int i = 0; i < 3; ++i)
        ASSERT_NE(0u,
                  manager.addDownloadFile(Url("/one.bin"), Utf82Unicode(m_folder.File("x" + std::to_string(i))), i));
    // start is never called, so all three jobs are still queued.
    EXPECT_EQ(3u, manager.pendingCount());
    manager.stop();
    EXPECT_EQ(0u, manager.pendingCount());
    EXPECT_TRUE(listener.FinishedCalls().empty());
    // Dropped jobs leave no trace: no notice, and no request reached the server.
    EXPECT_TRUE(m_server->Requests().empty());
}

TEST_F(HttpFileMgrTest, StopAbortsARunningJobWhichReportsFailure) {
    // HoldMidway makes the server stop partway through the body until Release, which keeps the job
    // running.
    m_server->SetFault("/one.bin", FileServerFault::HoldMidway);
    RecordingMgrListener listener;
    {
        CCurlHttpFileMgr manager;
        manager.setListener(&listener);
        // Plenty of retries, so a retry after the stop would show up as a second GET.
        manager.setRetries(5);
        ASSERT_NE(0u, manager.addDownloadFile(Url("/one.bin"), Utf82Unicode(m_folder.File("one.bin")), 0));
        manager.start();
        ASSERT_TRUE(m_server->WaitForHeld(1, kWait));
        manager.stop();
        // The failure notice is read right after stop returns, without a wait, so stop has already
        // delivered it.
        auto calls = listener.FinishedCalls();
        ASSERT_EQ(1u, calls.size());
        EXPECT_FALSE(calls[0].success);
    }
    EXPECT_EQ(1u, m_server->RequestCount("GET", "/one.bin")) << "no retry after a stop";
    // Lets the held response go so the server can finish that connection.
    m_server->Release();
}

TEST_F(HttpFileMgrTest, EveryDownloadGetsAFreshJob) {
    RecordingMgrListener listener;
    CCurlHttpFileMgr manager;
    manager.setListener(&listener);
    // The manager is started while empty; jobs added later are still picked up.
    manager.start();
    const uintptr_t first = manager.addDownloadFile(Url("/one.bin"), Utf82Unicode(m_folder.File("kept.bin")), 1);
    ASSERT_TRUE(listener.WaitForFinished(1));
    // Without a folder the second job keeps its body in memory: the first job's file stays.
    const uintptr_t second = manager.addDownload(Url("/two.bin"), L"", 2);
    ASSERT_TRUE(listener.WaitForFinished(2));
    // The first job was released when it ended, so its address may name the second one now;
    // each notice still names the job of its own download.
    const auto calls = listener.FinishedCalls();
    ASSERT_EQ(2u, calls.size());
    // Each notice carries the address that addDownloadFile or addDownload returned for its own
    // job.
    EXPECT_EQ(first, calls[0].job);
    EXPECT_EQ(1, calls[0].userValue);
    EXPECT_EQ(second, calls[1].job);
    EXPECT_EQ(2, calls[1].userValue);
    for (const auto& call : calls)
        EXPECT_TRUE(call.success) << Unicode2Utf8(call.error);
    // The second job, kept in memory, did not touch the first job's file.
    EXPECT_TRUE(m_bytes == ReadFileBytes(m_folder.File("kept.bin")));
    EXPECT_EQ(0u, manager.activeCount());
}

// A job is released when it ends, with or without success: the manager holds no finished job
// (with its handle and body) until it is stopped.
TEST_F(HttpFileMgrTest, AJobIsReleasedWhenItEnds) {
    // Tells how many jobs the manager still held when it reported an end.
    class CountingListener : public RecordingMgrListener {
    public:
        // Reads activeCount inside the end notice; 0 means the job was released before the
        // listener was told.
        void onFinished(CCurlHttpFileMgr* manager, CCurlHttpFile* job, bool success) override {
            {
                std::lock_guard lock(m_mutex);
                // The inner block releases the mutex before the base onFinished takes it again.
                m_heldAtEnd.push_back(manager->activeCount());
            }
            RecordingMgrListener::onFinished(manager, job, success);
        }
        std::vector<size_t> HeldAtEnd() {
            std::lock_guard lock(m_mutex);
            return m_heldAtEnd;
        }

    private:
        std::vector<size_t> m_heldAtEnd;
    };
    const struct {
        const char* name;
        FileServerFault fault;
        bool success;
    } rows[] = {
        {"downloaded", FileServerFault::None, true},
        {"failed after its retries", FileServerFault::NotFoundOnGet, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        m_server->SetFault("/one.bin", row.fault);
        CountingListener listener;
        CCurlHttpFileMgr manager;
        manager.setListener(&listener);
        manager.setRetries(1);
        manager.start();
        ASSERT_NE(0u, manager.addDownload(Url("/one.bin"), L"", 7));
        ASSERT_TRUE(listener.WaitForFinished(1));
        ASSERT_EQ(1u, listener.FinishedCalls().size());
        EXPECT_EQ(row.success, listener.FinishedCalls()[0].success);
        EXPECT_EQ(std::vector<size_t>{0}, listener.HeldAtEnd());
        EXPECT_EQ(0u, manager.activeCount());
        manager.stop();
        // Clears the fault so the next row starts from a plain server.
        m_server->ClearFaults();
    }
}

TEST_F(HttpFileMgrTest, NoJobWithoutALocalPath) {
    CCurlHttpFileMgr manager;
    ASSERT_TRUE(m_folder.WriteFile("plain", "a file"));
    // The folder would lie below a regular file, so it can't be created and addDownload returns 0.
    EXPECT_EQ(0u, manager.addDownload(Url("/one.bin"), Utf82Unicode(m_folder.File("plain/sub")), 0));
    // A URL ending in "/" gives no file name, so no local path is built and no job is queued.
    EXPECT_EQ(0u, manager.addDownload(Url("/"), Utf82Unicode(m_folder.Path()), 0));
    EXPECT_EQ(0u, manager.pendingCount());
}

TEST_F(HttpFileMgrTest, ListenerCanAbortAJob) {
    struct Aborting : RecordingMgrListener {
        int onProgress(CCurlHttpFileMgr* m, CCurlHttpFile* job, int64_t downloaded, int64_t total) override {
            RecordingMgrListener::onProgress(m, job, downloaded, total);
            // Any nonzero return from onProgress ends the job, which is reported as a failure.
            return 1;
        }
    } listener;
    CCurlHttpFileMgr manager;
    manager.setListener(&listener);
    manager.setConnectTimeout(3000);
    manager.setTotalTimeout(5000);
    manager.start();
    ASSERT_NE(0u, manager.addDownloadFile(Url("/one.bin"), Utf82Unicode(m_folder.File("one.bin")), 0));
    ASSERT_TRUE(listener.WaitForFinished(1));
    EXPECT_FALSE(listener.FinishedCalls()[0].success);
}
