#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "foundation/PathHelpers.h"
#include "foundation/StrConvert.h"
#include "net/CCurlHttpFile.h"
#include "net/CCurlHttpFileInterface.h"
#include "net/CServiceSettings.h"
#include "tests/support/CFileServerStandIn.h"
#include "tests/support/CTempFolder.h"
#include "tests/support/StandInSettings.h"

namespace {

constexpr auto kWait = std::chrono::seconds(10);

// Byte i is 'a' + (7 * i) % 26, so index 0 is 'a', 1 is 'h' and 2 is 'o'; a shifted or truncated
// copy does not compare equal.
std::string Pattern(size_t size) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>('a' + (i * 7) % 26);
    return bytes;
}

// Records progress; can abort at a given size and tells a waiting test when the transfer
// thread has put the transfer on hold.
class RecordingListener : public CCurlHttpFileInterface {
public:
    // Runs on the transfer thread. It records the pair and notes whether the file was paused at
    // any report. It returns 1, which aborts, once downloaded reaches m_abortAt.
    int onProgress(CCurlHttpFile* file, int64_t downloaded, int64_t total) override {
        std::lock_guard lock(m_mutex);
        m_reports.emplace_back(downloaded, total);
        m_pausedSeen = m_pausedSeen || file->isPaused();
        m_changed.notify_all();
        return m_abortAt >= 0 && downloaded >= m_abortAt ? 1 : 0;
    }

    void AbortAt(int64_t bytes) {
        std::lock_guard lock(m_mutex);
        m_abortAt = bytes;
    }
    bool WaitForPaused() {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, kWait, [&] { return m_pausedSeen; });
    }
    std::vector<std::pair<int64_t, int64_t>> Reports() {
        std::lock_guard lock(m_mutex);
        return m_reports;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::pair<int64_t, int64_t>> m_reports;
    // -1 never aborts; 0 aborts at the first report.
    int64_t m_abortAt = -1;
    bool m_pausedSeen = false;
};

class HttpFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        m_server = CFileServerStandIn::Start(&error);
        ASSERT_TRUE(m_server) << error;
        ASSERT_FALSE(m_folder.Path().empty());
        // Short bounds so that stalls and failed probes end quickly.
        CServiceSettings::Replace(ShortBoundSettings(1000));
        m_server->AddFile("/file.bin", m_bytes);
    }

    std::string Url(const std::string& path = "/file.bin") const { return m_server->BaseUrl() + path; }
    std::wstring LocalPath(const std::string& name = "file.bin") const { return Utf82Unicode(m_folder.File(name)); }

    const std::string m_bytes = Pattern(100000);
    CTempFolder m_folder;
    std::unique_ptr<CFileServerStandIn> m_server;
};

}  // namespace

TEST_F(HttpFileTest, DownloadsIntoTheFile) {
    CCurlHttpFile file(LocalPath(), Url(), "", 0, 0, false);
    ASSERT_TRUE(file.request()) << Unicode2Utf8(file.GetErrorText());
    EXPECT_TRUE(file.isFinished());
    EXPECT_TRUE(m_bytes == ReadFileBytes(m_folder.File("file.bin")));
    // getDownloaded counts every body byte written to the file.
    EXPECT_EQ(static_cast<int64_t>(m_bytes.size()), file.getDownloaded());
    EXPECT_EQ(0u, file.getResponseSize()) << "a file download keeps no copy in memory";
}

TEST_F(HttpFileTest, WithoutALocalPathTheBodyStaysInMemory) {
    CCurlHttpFile file(L"", Url(), "", 0, 0, false);
    ASSERT_TRUE(file.request()) << Unicode2Utf8(file.GetErrorText());
    EXPECT_TRUE(m_bytes == file.copyResponse());
}

TEST_F(HttpFileTest, ResumesWithARangeFromTheLocalSize) {
    // The first 40000 bytes are already on disk, as after an interrupted download.
    ASSERT_TRUE(m_folder.WriteFile("file.bin", m_bytes.substr(0, 40000)));
    RecordingListener listener;
    CCurlHttpFile file(LocalPath(), Url(), "", 0, 0, false);
    file.setResume(true);
    file.setListener(&listener);
    ASSERT_TRUE(file.request()) << Unicode2Utf8(file.GetErrorText());
    EXPECT_TRUE(m_bytes == ReadFileBytes(m_folder.File("file.bin")));

    std::vector<std::string> ranges;
    for (const CFileServerRequest& r : m_server->Requests()) {
        if (r.method == "GET")
            ranges.push_back(r.range);
    }
    // HEAD probes are filtered out; exactly one GET went out, with a range starting at the local
    // size.
    EXPECT_EQ(std::vector<std::string>{"bytes=40000-"}, ranges);
    auto reports = listener.Reports();
    ASSERT_FALSE(reports.empty());
    for (const auto& [downloaded, total] : reports) {
        // Progress includes the bytes already on disk: downloaded starts at 40000 or more, and
        // total is the full 100000 rather than the 60000 left.
        EXPECT_GE(downloaded, 40000);
        EXPECT_EQ(static_cast<int64_t>(m_bytes.size()), total);
    }
}

TEST_F(HttpFileTest, ACompleteFileIsNotTransferredAgain) {
    ASSERT_TRUE(m_folder.WriteFile("file.bin", m_bytes));
    CCurlHttpFile file(LocalPath(), Url(), "", 0, 0, false);
    file.setResume(true);
    ASSERT_TRUE(file.request()) << Unicode2Utf8(file.GetErrorText());
    // The probe reports a size equal to the local one, so no GET is made.
    EXPECT_EQ(0u, m_server->RequestCount("GET", "/file.bin"));
    EXPECT_EQ(1u, m_server->RequestCount("HEAD", "/file.bin"));
    EXPECT_TRUE(m_bytes == ReadFileBytes(m_folder.File("file.bin")));
}

TEST_F(HttpFileTest, ALongerLocalFileStartsOver) {
    // The local file is 4 bytes longer than the remote one; the download starts over, and the
    // result has no tail.
    ASSERT_TRUE(m_folder.WriteFile("file.bin", m_bytes + "tail"));
    CCurlHttpFile file(LocalPath(), Url(), "", 0, 0, false);
    file.setResume(true);
    EXPECT_TRUE(file.request()) << Unicode2Utf8(file.GetErrorText());
    EXPECT_TRUE(m_bytes == ReadFileBytes(m_folder.File("file.bin")));
}

TEST_F(HttpFileTest, AServerThatIgnoresTheRangeLeavesThePartAlone) {
    const std::string part = m_bytes.substr(0, 500);
    ASSERT_TRUE(m_folder.WriteFile("file.bin", part));
    // IgnoreRange answers the ranged request with the whole body. The request fails with
    // CURLE_RANGE_ERROR, and the 500-byte part keeps its contents instead of having the full body
    // appended.
    m_server->SetFault("/file.bin", FileServerFault::IgnoreRange);
    CCurlHttpFile file(LocalPath(), Url(), "", 0, 0, false);
    file.setResume(true);
    EXPECT_FALSE(file.request());
    EXPECT_EQ(CURLE_RANGE_ERROR, file.getCurlCode());
    EXPECT_TRUE(part == ReadFileBytes(m_folder.File("file.bin")));
}

TEST_F(HttpFileTest, FailuresAreNeverReportedAsFinished) {
    // A failed size probe reports this text, then the URL, then the method name.
    const std::wstring noSize = L"remote file size can't get," + Utf82Unicode(Url()) + L",CCurlHttpFile::curSetOptPre";
    struct Row {
        const char* name;
        FileServerFault fault;
        std::wstring errorStart;  // empty: any libcurl message
    } rows[] = {
        {"no Content-Length", FileServerFault::NoLength, noSize},
        {"404 to the probe", FileServerFault::NotFound, noSize},
        {"500 to the probe", FileServerFault::ServerError, noSize},
        {"404 page to the download", FileServerFault::NotFoundOnGet, L"http status 404,CCurlHttpFile::AcceptStatus"},
        {"body cut short", FileServerFault::CutShort, L""},
        {"server stalls midway", FileServerFault::Stall, L""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        m_server->SetFault("/file.bin", row.fault);
        CCurlHttpFile file(LocalPath(), Url(), "", 0, 0, false);
        EXPECT_FALSE(file.request());
        // No fault ever leaves the file marked finished.
        EXPECT_FALSE(file.isFinished());
        const std::wstring error = file.GetErrorText();
        if (row.errorStart.empty())
            EXPECT_FALSE(error.empty());
        else
            EXPECT_EQ(0u, error.find(row.errorStart)) << Unicode2Utf8(error);
        const std::string onDisk = ReadFileBytes(m_folder.File("file.bin"));
        EXPECT_EQ(std::string::npos, onDisk.find("no such file")) << "an error page never lands in the file";
        // Whatever was written stays shorter than the full file.
        EXPECT_LT(onDisk.size(), m_bytes.size());
    }
}

// What is on disk stays until the first byte of a new body arrives: a request that brings none
// leaves an existing file as it was, fresh or resumed.
TEST_F(HttpFileTest, AnExistingFileIsNeverEmptiedBeforeNewBytesArrive) {
    // Longer than the remote file, so the resume row with an error page also meets the longer-file
    // case.
    const std::string earlier = "an earlier download " + Pattern(200000);  // longer than the remote file
    const std::string part = m_bytes.substr(0, 40000);
    struct Row {
        const char* name;
        bool unreachable;  // a port nothing listens on
        FileServerFault fault;
        bool resume;
        // Refers to earlier or part, both of which outlive the table.
        const std::string& local;
    } rows[] = {
        {"unreachable address", true, FileServerFault::None, false, earlier},
        {"unreachable address, resuming", true, FileServerFault::None, true, part},
        {"probe refused", false, FileServerFault::NotFound, false, earlier},
        {"error page to the download", false, FileServerFault::NotFoundOnGet, false, earlier},
        {"longer file, error page to the download, resuming", false, FileServerFault::NotFoundOnGet, true, earlier},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        m_server->ClearFaults();
        m_server->SetFault("/file.bin", row.fault);
        ASSERT_TRUE(m_folder.WriteFile("file.bin", row.local));
        // Port 1 on loopback: the connection fails before any byte arrives.
        CCurlHttpFile file(LocalPath(), row.unreachable ? "http://127.0.0.1:1/file.bin" : Url(), "", 0, 0, false);
        file.setResume(row.resume);
        EXPECT_FALSE(file.request());
        // After every failure the file holds exactly what was written before the request.
        EXPECT_TRUE(row.local == ReadFileBytes(m_folder.File("file.bin")));
    }

    // Once the body comes, a fresh download replaces the file and a resumed one continues it.
    m_server->ClearFaults();
    // A fresh download shrinks the longer earlier file to the remote body, and a resumed one grows
    // part to the full body.
    for (bool resume : {false, true}) {
        SCOPED_TRACE(resume);
        ASSERT_TRUE(m_folder.WriteFile("file.bin", resume ? part : earlier));
        CCurlHttpFile file(LocalPath(), Url(), "", 0, 0, false);
        file.setResume(resume);
        ASSERT_TRUE(file.request()) << Unicode2Utf8(file.GetErrorText());
        EXPECT_TRUE(m_bytes == ReadFileBytes(m_folder.File("file.bin")));
    }
}

TEST_F(HttpFileTest, ListenerCanAbort) {
    RecordingListener listener;
    // Aborts at the first progress report.
    listener.AbortAt(0);
    CCurlHttpFile file(LocalPath(), Url(), "", 0, 0, false);
    file.setListener(&listener);
    EXPECT_FALSE(file.request());
    // The error text is libcurl's message for the code, widened.
    EXPECT_EQ(Utf82Unicode(curl_easy_strerror(CURLE_ABORTED_BY_CALLBACK)), file.GetErrorText());
    EXPECT_EQ(CURLE_ABORTED_BY_CALLBACK, file.getCurlCode());
}

TEST_F(HttpFileTest, AbortFromAnotherThreadEndsTheTransferAndStaysUntilCleared) {
    m_server->SetFault("/file.bin", FileServerFault::HoldMidway, 1);
    CCurlHttpFile file(LocalPath(), Url(), "", 0, 0, false);
    std::thread aborter([&] {
        ASSERT_TRUE(m_server->WaitForHeld(1, kWait));
        // Sets the abort from another thread while request is blocked in the held transfer.
        file.setAbort(true);
    });
    EXPECT_FALSE(file.request());
    aborter.join();
    // The flag stays set after request returns.
    EXPECT_TRUE(file.isAbort());

    const size_t before = m_server->Requests().size();
    EXPECT_FALSE(file.request()) << "a set abort ends every later request at once";
    // While the flag is set, a new request ends before anything reaches the server.
    EXPECT_EQ(before, m_server->Requests().size());

    file.setAbort(false);
    // Once the flag is cleared, the same object downloads the whole file again.
    EXPECT_TRUE(file.request()) << Unicode2Utf8(file.GetErrorText());
    EXPECT_TRUE(m_bytes == ReadFileBytes(m_folder.File("file.bin")));
    m_server->Release();
}

TEST_F(HttpFileTest, PauseAndResumeAreAppliedByTheTransferThread) {
    m_server->SetFault("/file.bin", FileServerFault::HoldMidway, 1);
    RecordingListener listener;
    CCurlHttpFile file(LocalPath(), Url(), "", 0, 0, false);
    file.setListener(&listener);
    // With no transfer running, pause returns false.
    EXPECT_FALSE(file.pause()) << "nothing runs yet";

    bool ok = false;
    // The transfer runs on its own thread; ok is read only after join.
    std::thread transfer([&] { ok = file.request(); });
    ASSERT_TRUE(m_server->WaitForHeld(1, kWait));
    // pause only asks for a hold; the listener sees isPaused once the transfer thread has applied
    // it.
    EXPECT_TRUE(file.pause());
    ASSERT_TRUE(listener.WaitForPaused());
    // The server lets the body go while the transfer is paused; it stays paused until resume.
    m_server->Release();
    EXPECT_TRUE(file.isPaused());
    EXPECT_TRUE(file.resume());
    transfer.join();
    EXPECT_TRUE(ok) << Unicode2Utf8(file.GetErrorText());
    EXPECT_FALSE(file.isPaused());
    EXPECT_TRUE(m_bytes == ReadFileBytes(m_folder.File("file.bin")));
    // With the transfer ended, resume returns false.
    EXPECT_FALSE(file.resume()) << "nothing runs any more";
}

TEST_F(HttpFileTest, AHoldLeftFromAnEarlierRequestDoesNotFakeTheNext) {
    m_server->SetFault("/file.bin", FileServerFault::HoldMidway, 1);
    RecordingListener listener;
    CCurlHttpFile file(LocalPath(), Url(), "", 0, 0, false);
    file.setListener(&listener);
    std::thread stopper([&] {
        ASSERT_TRUE(m_server->WaitForHeld(1, kWait));
        // Pauses, waits until the pause is applied, then aborts, so request returns with a pause
        // still set.
        file.pause();
        listener.WaitForPaused();
        file.setAbort(true);
    });
    EXPECT_FALSE(file.request());
    stopper.join();
    m_server->Release();

    file.setAbort(false);
    ASSERT_TRUE(file.request()) << Unicode2Utf8(file.GetErrorText());
    // The second request really transferred instead of ending at once because of the leftover
    // pause: two GETs in total.
    EXPECT_EQ(2u, m_server->RequestCount("GET", "/file.bin")) << "the second request really transferred";
    EXPECT_TRUE(m_bytes == ReadFileBytes(m_folder.File("file.bin")));
}

TEST_F(HttpFileTest, RemoteFileNamesArePlainNames) {
    struct Row {
        const char* path;
        const char* disposition;
        const wchar_t* name;
    } rows[] = {
        {"/a/report.bin", "attachment; filename=report.pdf", L"report.pdf"},
        {"/a/quoted.bin", "attachment; filename=\"plain.txt\";", L"plain.txt"},
        {"/a/blank.bin", "attachment; filename=\"my file.txt\"", L"my"},
        {"/a/up.bin", "attachment; filename=\"../../evil.sh\"", L"evil.sh"},
        {"/a/abs.bin", "attachment; filename=/etc/passwd", L"passwd"},
        {"/a/back.bin", "attachment; filename=..\\..\\win.ini", L"win.ini"},
        {"/a/dots.bin", "attachment; filename=..", L"_"},
        {"/a/%E4%B8%AD%E6%96%87.txt", "", L"中文.txt"},
        {"/a/get.bin", "", L"get.bin"},
    };
    // A quoted name with a blank keeps only the part before the blank ("my"). Directory parts in
    // either slash style are dropped, and a name made only of ".." becomes "_". Without a
    // disposition, the last URL path segment is used, percent-decoded.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        m_server->AddFile(row.path, "x", row.disposition);
        CCurlHttpFile file;
        // Starts with "stale" so the check shows the output is overwritten on each call.
        std::wstring name = L"stale";
        EXPECT_TRUE(file.getRemoteFileName(Url(row.path), name));
        EXPECT_EQ(row.name, name);
    }
    CCurlHttpFile file;
    std::wstring name = L"stale";
    // The query and fragment are ignored, even though the query holds a '/'.
    EXPECT_TRUE(file.getRemoteFileName(Url("/a/get.bin?next=/x/y#z"), name));
    EXPECT_EQ(L"get.bin", name);
    EXPECT_FALSE(file.getRemoteFileName("", name));
    // An empty URL returns false and clears the name.
    EXPECT_EQ(L"", name);
    EXPECT_EQ(0, file.getRemoteSize(""));
    // Empty URL gives size 0; the one-byte body "x" gives 1.
    EXPECT_EQ(1, file.getRemoteSize(Url("/a/get.bin")));
}

TEST_F(HttpFileTest, ATraversalNameIsKeptInsideTheFolder) {
    // The disposition name points two levels above the target folder.
    m_server->AddFile("/evil", "payload", "attachment; filename=\"../../escape.txt\"");
    const std::wstring folder = Utf82Unicode(m_folder.File("sub/inner"));
    CCurlHttpFile file;
    file.setUrl(Url("/evil"));
    ASSERT_TRUE(file.setLocalPathFromUrl(Url("/evil"), folder)) << Unicode2Utf8(file.GetErrorText());
    // Only the last component is kept and joined under the given folder with '/'.
    EXPECT_EQ(folder + L"/escape.txt", file.getLocalPath());
    ASSERT_TRUE(file.request()) << Unicode2Utf8(file.GetErrorText());
    EXPECT_EQ("payload", ReadFileBytes(m_folder.File("sub/inner/escape.txt")));
    EXPECT_FALSE(PathIsExist(Utf82Unicode(m_folder.File("escape.txt"))));
    // Nothing was written at the levels the name pointed to.
    EXPECT_FALSE(PathIsExist(Utf82Unicode(m_folder.File("sub/escape.txt"))));
}

TEST_F(HttpFileTest, AnEmptyFolderMeansTheCurrentFolder) {
    char cwd[4096];
    // The folder fixture is not used here; an empty folder resolves against the process working
    // directory.
    ASSERT_TRUE(::getcwd(cwd, sizeof cwd));
    CCurlHttpFile file;
    EXPECT_EQ(Utf82Unicode(cwd) + L"/file.bin", file.buildLocalPath(Url(), L""));
    // A URL ending in "/" gives no name, so the path is empty.
    EXPECT_EQ(L"", file.buildLocalPath(Url("/"), L""));

    CCurlHttpFile blocked;
    ASSERT_TRUE(m_folder.WriteFile("plain", "a file, not a folder"));
    // A folder below a regular file can't be created, so the call fails with an error starting
    // "Create Dir Err,".
    EXPECT_FALSE(blocked.setLocalPathFromUrl(Url(), Utf82Unicode(m_folder.File("plain/below"))));
    EXPECT_EQ(0u, std::wstring(blocked.GetErrorText()).find(L"Create Dir Err,"));
}
