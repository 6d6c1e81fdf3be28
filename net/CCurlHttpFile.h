#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "foundation/FileHandle.h"
#include "net/CCurlHttpBase.h"

class CCurlHttpFileInterface;

// Downloads one URL into one local file (or into memory when no local path is set). A header
// probe first finds the remote size; a local file that already has it is not transferred
// again, and with resume set a shorter one is continued with a range request from its size.
// Only a 200 reply (or a 206 to a range request) is a download: an error page never lands in
// the file. A file name taken from the server (Content-Disposition or the URL) is reduced to a
// plain name, so it can never leave the chosen folder.
//
// Threads: request() runs the transfer on the caller's thread; the listener is called there.
// setAbort, pause, resume, isPaused, isBusy, isRequesting, getDownloaded and the destructor
// may be called from any thread: they only set or read atomic flags, which the transfer thread
// applies in its progress callback (libcurl's handle is never touched from another thread).
// Failures: request() is false and the error text holds the reason; a partial file stays on
// disk for a later resume. A local file is never emptied before the first byte of a new body
// arrives, so a failed request leaves an existing file as it was. Every request is bounded: the connect time-out and the stall limit
// come from the service settings when the caller left them at 0.
class CCurlHttpFile : public CCurlHttpBase {
public:
    CCurlHttpFile();
    CCurlHttpFile(const std::wstring& localPath, const std::string& url, const std::string& caFile,
                  int connectTimeoutMs, int totalTimeoutMs, bool verbose);
    // Aborts a running transfer and waits until the caller's request() has returned.
    ~CCurlHttpFile() override;

    bool request() override;

    // Ask the running transfer to hold (resume: to go on). False when no request is running.
    bool pause();
    bool resume();
    // Whether the transfer thread has put the transfer on hold.
    bool isPaused() const { return m_paused; }

    void setLocalPath(const std::wstring& path) { m_localPath = path; }
    const std::wstring& getLocalPath() const { return m_localPath; }
    void setResume(bool resume) { m_resume = resume; }
    bool isResume() const { return m_resume; }
    // Borrowed; it must outlive every request.
    void setListener(CCurlHttpFileInterface* listener) { m_listener = listener; }
    void setUserValue(int value) { m_userValue = value; }
    int getUserValue() const { return m_userValue; }
    // Ends the transfer at its next progress call; stays set (every later request fails at
    // once) until it is cleared again.
    void setAbort(bool abort) { m_abort = abort; }
    bool isAbort() const { return m_abort; }
    // Marks the object as taken by a caller that will run it soon (the download manager).
    void setRequesting(bool requesting) { m_requesting = requesting; }
    bool isRequesting() const { return m_requesting || m_inRequest; }
    // Bytes of the file present so far.
    int64_t getDownloaded() const { return m_downloaded; }
    // libcurl's average download speed in bytes per second; 0 without a handle. Not while a
    // transfer runs on another thread.
    double getSpeed() const;

    // The remote size from a header probe; 0 when unknown or the server refused.
    int64_t getRemoteSize(const std::string& url);
    // The server's file name (Content-Disposition, else the URL's last path segment), reduced to
    // a plain file name; false when there is none.
    bool getRemoteFileName(const std::string& url, std::wstring& name);
    // folder + the remote file name; the current folder when folder is empty. Empty when the
    // server gives no name.
    std::wstring buildLocalPath(const std::string& url, const std::wstring& folder);
    // Builds the path, creates its folder and keeps it as the local path.
    bool setLocalPathFromUrl(const std::string& url, const std::wstring& folder);

protected:
    void Init() override;
    bool curPerform() override;
    bool curSetOptPre() override;
    bool curCheckResult(CURLcode code) override;
    void reset() override;
    size_t onWrite(const char* data, size_t size, size_t count) override;
    virtual bool localFileInit();
    virtual void localFileSize();
    // libcurl's transfer-information callback.
    virtual int onProgress(curl_off_t downloadTotal, curl_off_t downloadNow, curl_off_t uploadTotal,
                           curl_off_t uploadNow);
    bool downloadChkFinish();

private:
    struct ProbeReply;
    ProbeReply Probe(const std::string& url) const;
    // Checks the reply's status once per transfer: 200, or 206 to a range request.
    bool AcceptStatus();
    // The download starts at the beginning: what is on disk is no part of the remote file. The
    // local file is emptied when the first new byte arrives.
    void StartOver();
    // Empties the local file before the first write of a download that starts over; false when
    // it cannot be emptied.
    bool EmptyBeforeFirstWrite();
    // Puts the transfer on hold or lets it go on, as pause() and resume() asked.
    void ApplyPauseRequest();
    static int ProgressTrampoline(void* self, curl_off_t downloadTotal, curl_off_t downloadNow, curl_off_t uploadTotal,
                                  curl_off_t uploadNow);

    std::atomic<int64_t> m_downloaded{0};  // bytes; start offset + bytes of this transfer
    int64_t m_remoteSize = 0;              // bytes; 0 = unknown
    std::atomic<bool> m_abort{false};
    int64_t m_startOffset = 0;  // bytes of the local file when the transfer started
    std::wstring m_localPath;   // empty: the body stays in memory
    UniqueFile m_file;          // open during a transfer
    bool m_complete = false;    // the local file already had the remote size
    bool m_resume = false;
    std::atomic<bool> m_wantPause{false};  // what pause()/resume() asked for
    std::atomic<bool> m_paused{false};     // what the transfer thread applied
    CCurlHttpFileInterface* m_listener = nullptr;
    int m_userValue = 0;
    bool m_statusChecked = false;     // transfer thread: the reply's status was judged
    bool m_startOverOnWrite = false;  // transfer thread: empty the local file at the first write
    std::atomic<bool> m_requesting{false};
    std::atomic<bool> m_inRequest{false};  // a caller is inside request()
};
