/*
 * Downloads a URL into a local file or into memory, with resume, hold and abort. request() wraps
 * the base run in m_inRequest, which the destructor waits on, and curPerform replaces the base
 * sequence. curSetOptPre fills bounds from the service settings, opens the file for appending,
 * learns the remote size with a separate header probe, and then chooses between finished, start
 * over and continue from the local size. During the transfer onWrite judges the status once,
 * empties the file before the first byte when starting over and counts bytes, while onProgress
 * applies the abort and pause flags other threads set and reports to the listener. curCheckResult
 * closes the file and downloadChkFinish compares counted bytes with the remote size.
 */
#include "net/CCurlHttpFile.h"

#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "foundation/CRegEx.h"
#include "foundation/OutputFiles.h"
#include "foundation/PathHelpers.h"
#include "foundation/SafeFileName.h"
#include "foundation/StrConvert.h"
#include "foundation/StrFormat.h"
#include "foundation/UrlCode.h"
#include "net/CCurlHttpFileInterface.h"
#include "net/CServiceSettings.h"

namespace {

// Idle seconds before the first TCP keep-alive probe, set for every download transfer.
constexpr long kKeepIdleSeconds = 120;

// The probe's header callback: each header line is appended to the string, and every byte is
// reported as taken, so headers never fail the probe.
size_t CollectHeader(char* data, size_t size, size_t count, void* text) {
    if (data && text)
        static_cast<std::string*>(text)->append(data, size * count);
    return size * count;
}

// The last segment of a name a server suggested, made safe as a file name of its own.
std::wstring PlainFileName(std::wstring name) {
    // Both separators count; e.g. "a/b\\c.zip" keeps only "c.zip".
    const size_t slash = name.find_last_of(L"/\\");
    if (slash != std::wstring::npos)
        name.erase(0, slash + 1);
    return name.empty() ? name : MakeSafeFileName(name);
}

// Whether the file system of the path's folder has room for bytes more.
bool HasDiskSpace(const std::wstring& path, int64_t bytes) {
    // The folder keeps its trailing slash; with no slash npos + 1 wraps to 0, the folder is empty
    // and the current folder is asked.
    std::wstring folder = path.substr(0, path.find_last_of(L'/') + 1);
    struct statvfs info {};
    if (::statvfs(PathToSystem(folder.empty() ? L"." : folder).c_str(), &info) != 0)
        return true;  // unknown: the writes themselves will tell
    // Blocks free to unprivileged users times the fragment size, e.g. 1000 blocks of 4096 bytes
    // give 4096000 bytes.
    return static_cast<int64_t>(info.f_bavail) * static_cast<int64_t>(info.f_frsize) >= bytes;
}

}  // namespace

// What a header probe learnt.
struct CCurlHttpFile::ProbeReply {
    bool ok = false;     // the probe completed with status 200
    int64_t length = 0;  // Content-Length; 0 when the server gave none
    std::string headers;
};

// The base constructor has run CCurlHttpBase::Init only; this one also sets this class's counters
// and flags.
CCurlHttpFile::CCurlHttpFile() { Init(); }

CCurlHttpFile::CCurlHttpFile(const std::wstring& localPath, const std::string& url, const std::string& caFile,
                             int connectTimeoutMs, int totalTimeoutMs, bool verbose)
    : CCurlHttpBase(url, caFile, connectTimeoutMs, totalTimeoutMs, verbose),
      m_localPath(localPath) {
    Init();
}

// wait blocks only while m_inRequest is true and returns at once when no request is running.
CCurlHttpFile::~CCurlHttpFile() {
    m_abort = true;
    m_wantPause = false;
    // The progress callback ends a paused transfer too; the caller then leaves request().
    m_inRequest.wait(true);
}

void CCurlHttpFile::Init() {
    CCurlHttpBase::Init();
    m_downloaded = 0;
    m_remoteSize = 0;
    m_abort = false;
    m_startOffset = 0;
    m_complete = false;
    m_resume = false;
    m_wantPause = false;
    m_paused = false;
    m_listener = nullptr;
    m_userValue = 0;
}

bool CCurlHttpFile::request() {
    // A hold asked for during an earlier request must not hold this one.
    m_wantPause = false;
    m_paused = false;
    m_inRequest = true;
    const bool ok = CCurlHttpBase::request();
    // The download manager's claim ends with the request, so isRequesting turns false once the
    // caller is out.
    m_requesting = false;
    m_inRequest = false;
    // notify_all wakes a destructor waiting on m_inRequest and must follow the store.
    m_inRequest.notify_all();
    return ok;
}

bool CCurlHttpFile::pause() {
    if (!m_inRequest)
        return false;
    // Only the wish is stored; the transfer thread applies it at its next progress call, so
    // isPaused can lag behind.
    m_wantPause = true;
    return true;
}

bool CCurlHttpFile::resume() {
    if (!m_inRequest)
        return false;
    m_wantPause = false;
    return true;
}

double CCurlHttpFile::getSpeed() const {
    curl_off_t speed = 0;
    // The kept handle gives the average of the last or current transfer.
    if (!handle() || curl_easy_getinfo(handle(), CURLINFO_SPEED_DOWNLOAD_T, &speed) != CURLE_OK)
        return 0;
    return static_cast<double>(speed);
}

void CCurlHttpFile::reset() {
    CCurlHttpBase::reset();
    // The abort flag stays: a stop that came before this request must still end it.
    m_downloaded = 0;
    m_remoteSize = 0;
    m_startOffset = 0;
    m_complete = false;
    m_statusChecked = false;
    m_startOverOnWrite = false;
    // Closes any file left open by an earlier run.
    m_file.reset();
}

bool CCurlHttpFile::curPerform() {
    if (m_abort) {
        SetErrorText(L"download aborted,CCurlHttpFile::curPerform");
        return false;
    }
    // Each failure path after curPrepare closes the file, so the next run opens it afresh.
    if (!curPrepare() || !curSetOptPre()) {
        m_file.reset();
        return false;
    }
    // The local file already holds the remote size: the request succeeds without any transfer.
    if (m_complete) {
        m_file.reset();
        setFinished(true);
        return true;
    }
    if (!curSetOptExtra() || !curBeforePerform()) {
        m_file.reset();
        return false;
    }
    const CURLcode code = curl_easy_perform(handle());
    const bool agreed = curCheckResult(code);
    if (code != CURLE_OK)
        return Fail(code);
    // Both the status and close check and the byte count must agree; a short body that libcurl saw
    // as complete fails here.
    if (!agreed || !downloadChkFinish())
        return false;
    setFinished(true);
    return true;
}

bool CCurlHttpFile::curSetOptPre() {
    const auto settings = CServiceSettings::Current();
    // A total time-out would cut a large file; the stall limit bounds a download instead.
    if (getCaFile().empty())
        setCaFile(settings->caFile);
    if (getConnectTimeout() == 0)
        setConnectTimeout(settings->connectTimeoutMs);
    if (getStallLimit() == 0)
        setStallLimit(settings->stallLimitMs);

    // The file is opened before the probe, so a path that cannot be opened fails without network
    // traffic.
    if (!localFileInit())
        return false;
    // With resume set, m_downloaded and m_startOffset now hold the local size; otherwise both stay
    // 0 from reset.
    localFileSize();
    m_remoteSize = getRemoteSize(requestUrl());
    // A size of 0 covers a failed probe, a non-200 reply and a missing Content-Length alike.
    if (m_remoteSize == 0) {
        SetErrorText(StrFormat(L"remote file size can't get,%ls,%ls", Acsi2WideByte(requestUrl()).c_str(),
                               L"CCurlHttpFile::curSetOptPre"));
        return false;
    }
    // A local file longer than the remote one is not a part of it.
    if (m_downloaded > m_remoteSize)
        StartOver();
    // Example: remote 1000 and local 1000 with resume transfer nothing; local 1200 starts over and
    // downloads all 1000.
    if (m_downloaded == m_remoteSize) {
        m_complete = true;
        return true;
    }
    // The whole remote size is asked for, not only the bytes still missing.
    if (!m_localPath.empty() && !HasDiskSpace(m_localPath, m_remoteSize)) {
        SetErrorText(StrFormat(L"disk not enough space,%ls,%ls", m_localPath.c_str(), L"CCurlHttpFile::curSetOptPre"));
        return false;
    }
    // The base sets URL, TLS, bounds and headers; the progress options it set are replaced below,
    // as a later setopt of the same option wins.
    if (!CCurlHttpBase::curSetOptPre())
        return false;
    CURL* h = handle();
    CURLcode code = CURLE_OK;
    auto opt = [&](CURLoption option, auto value) {
        if (code == CURLE_OK)
            code = curl_easy_setopt(h, option, value);
    };
    // 0 asks for the whole file; otherwise libcurl requests a range from this offset, e.g. from
    // byte 400 for a 400-byte partial file.
    opt(CURLOPT_RESUME_FROM_LARGE, static_cast<curl_off_t>(m_downloaded.load()));
    opt(CURLOPT_XFERINFOFUNCTION, &ProgressTrampoline);
    opt(CURLOPT_XFERINFODATA, this);
    // Progress calls are on for every download transfer, because abort and pause are applied
    // there.
    opt(CURLOPT_NOPROGRESS, 0L);
    opt(CURLOPT_TCP_KEEPALIVE, 1L);
    opt(CURLOPT_TCP_KEEPIDLE, kKeepIdleSeconds);
    return code == CURLE_OK || Fail(code);
}

bool CCurlHttpFile::localFileInit() {
    if (m_localPath.empty())
        return true;
    // Never truncated here: the remote file may be out of reach, and what is on disk stays
    // until the first new byte arrives (a fresh download starts over then).
    m_file = OpenFile(m_localPath, "ab");
    // Without resume the existing content is dropped at the first write; with resume it stays
    // unless StartOver changes that.
    m_startOverOnWrite = !m_resume;
    if (!m_file) {
        SetErrorText(StrFormat(L"file can't open,%ls,%ls", m_localPath.c_str(), L"CCurlHttpFile::localFileInit"));
        return false;
    }
    return true;
}

void CCurlHttpFile::localFileSize() {
    if (!m_resume || m_localPath.empty())
        return;
    const int64_t size = GetFileSizeByName(m_localPath);
    // A missing or empty file leaves the offset at 0, and the download starts from the beginning.
    if (size > 0) {
        m_startOffset = size;
        m_downloaded = size;
    }
}

void CCurlHttpFile::StartOver() {
    // Emptied when the first byte of the new body arrives, not before: a transfer that brings
    // nothing leaves the file as it was.
    m_startOverOnWrite = true;
    m_startOffset = 0;
    m_downloaded = 0;
}

bool CCurlHttpFile::EmptyBeforeFirstWrite() {
    if (!m_startOverOnWrite)
        return true;
    m_startOverOnWrite = false;
    // Flushing first keeps the stdio stream and the descriptor in step before the file is cut
    // beneath it.
    fflush(m_file.get());
    // The file is open for appending: after this, writes start at its beginning.
    if (::ftruncate(fileno(m_file.get()), 0) == 0)
        return true;
    SetErrorText(StrFormat(L"file can't truncate,%ls,%ls", m_localPath.c_str(), L"CCurlHttpFile::onWrite"));
    return false;
}

bool CCurlHttpFile::AcceptStatus() {
    m_statusChecked = true;
    long status = 0;
    // status stays 0 when libcurl cannot tell, and 0 fails the check.
    curl_easy_getinfo(handle(), CURLINFO_RESPONSE_CODE, &status);
    // libcurl itself refuses a whole file sent in answer to a range request.
    if (status == (m_startOffset > 0 ? 206 : 200))
        return true;
    // Example: offset 400 expects 206, so a 200 or 416 reply fails with "http status 200" or "http
    // status 416".
    SetErrorText(StrFormat(L"http status %ld,%ls", status, L"CCurlHttpFile::AcceptStatus"));
    return false;
}

size_t CCurlHttpFile::onWrite(const char* data, size_t size, size_t count) {
    // Runs once per transfer before any byte is kept, so an error page never reaches the file or
    // memory.
    if (!m_statusChecked && !AcceptStatus())
        return CURL_WRITEFUNC_ERROR;
    const size_t bytes = size * count;
    // In memory the base appends the body; the count only grows when every byte was kept.
    if (m_localPath.empty()) {
        const size_t kept = CCurlHttpBase::onWrite(data, size, count);
        if (kept == bytes)
            m_downloaded += static_cast<int64_t>(bytes);
        return kept;
    }
    // CURL_WRITEFUNC_ERROR makes libcurl end the transfer with a write error, which curPerform
    // records through Fail.
    if (!data || bytes == 0 || !m_file || !EmptyBeforeFirstWrite())
        return CURL_WRITEFUNC_ERROR;
    if (fwrite(data, 1, bytes, m_file.get()) != bytes) {
        SetErrorText(StrFormat(L"file down size is not match,%ls", L"CCurlHttpFile::onWrite"));
        return CURL_WRITEFUNC_ERROR;
    }
    m_downloaded += static_cast<int64_t>(bytes);
    return bytes;
}

bool CCurlHttpFile::curCheckResult(CURLcode code) {
    bool ok = true;
    // release hands the FILE to fclose, so UniqueFile does not close it a second time; a failed
    // close means buffered bytes may not have reached the disk.
    if (m_file && fclose(m_file.release()) != 0) {
        SetErrorText(StrFormat(L"file down size is not match,%ls", L"CCurlHttpFile::curCheckResult"));
        ok = false;
    }
    // A reply without a body never reached onWrite.
    if (code == CURLE_OK && !m_statusChecked)
        ok = AcceptStatus() && ok;
    return ok;
}

bool CCurlHttpFile::downloadChkFinish() {
    // Example: remote 1000, offset 400 and 600 bytes written give 1000; a connection that ends
    // after 500 new bytes leaves 900 and fails.
    if (m_downloaded == m_remoteSize)
        return true;
    SetErrorText(StrFormat(L"file download not finish,%ls", L"CCurlHttpFile::downloadChkFinish"));
    return false;
}

// Runs only inside the progress callback, on the transfer thread, and m_paused changes only when
// libcurl accepts the change.
void CCurlHttpFile::ApplyPauseRequest() {
    const bool want = m_wantPause;
    if (want == m_paused)
        return;
    // CURLPAUSE_RECV holds receiving; CURLPAUSE_CONT lets both directions go on.
    if (curl_easy_pause(handle(), want ? CURLPAUSE_RECV : CURLPAUSE_CONT) == CURLE_OK)
        m_paused = want;
}

// A non-zero return aborts the transfer, and the listener's own return value can end it too.
int CCurlHttpFile::onProgress(curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    if (m_abort)
        return 1;
    ApplyPauseRequest();
    return m_listener ? m_listener->onProgress(this, m_downloaded, m_remoteSize) : 0;
}

int CCurlHttpFile::ProgressTrampoline(void* self, curl_off_t downloadTotal, curl_off_t downloadNow,
                                      curl_off_t uploadTotal, curl_off_t uploadNow) {
    return static_cast<CCurlHttpFile*>(self)->onProgress(downloadTotal, downloadNow, uploadTotal, uploadNow);
}

// A temporary handle with the same TLS and protocol limits leaves the main handle's options
// untouched; any failure returns the default reply: not ok, length 0.
CCurlHttpFile::ProbeReply CCurlHttpFile::Probe(const std::string& url) const {
    ProbeReply reply;
    CurlEasyPtr probe(curl_easy_init());
    if (url.empty() || !probe)
        return reply;
    const auto settings = CServiceSettings::Current();
    // The settings fill what the caller left empty without changing this object's fields, as the
    // method is const.
    const std::string caFile = getCaFile().empty() ? settings->caFile : getCaFile();
    const std::string normalized = NormalizeUrl(url, true);
    CURL* h = probe.get();
    CURLcode code = CURLE_OK;
    auto opt = [&](CURLoption option, auto value) {
        if (code == CURLE_OK)
            code = curl_easy_setopt(h, option, value);
    };
    opt(CURLOPT_URL, normalized.c_str());
    // No body is asked for, so libcurl sends a HEAD request.
    opt(CURLOPT_NOBODY, 1L);
    opt(CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are not followed, so a 301 or 302 reply leaves ok false.
    opt(CURLOPT_FOLLOWLOCATION, 0L);
    opt(CURLOPT_SSL_VERIFYPEER, 1L);
    opt(CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile.empty())
        opt(CURLOPT_CAINFO, caFile.c_str());
    opt(CURLOPT_NOSIGNAL, 1L);
    opt(CURLOPT_CONNECTTIMEOUT_MS,
        static_cast<long>(getConnectTimeout() ? getConnectTimeout() : settings->connectTimeoutMs));
    opt(CURLOPT_TIMEOUT_MS, static_cast<long>(getTimeout() ? getTimeout() : settings->totalTimeoutMs));
    opt(CURLOPT_HEADERFUNCTION, &CollectHeader);
    opt(CURLOPT_HEADERDATA, &reply.headers);
    if (code != CURLE_OK || curl_easy_perform(h) != CURLE_OK)
        return reply;
    long status = 0;
    curl_off_t length = -1;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    // length stays -1 when the server sent no Content-Length.
    curl_easy_getinfo(h, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    reply.ok = status == 200;
    // Example: status 200 with Content-Length 5000 gives 5000; 200 without it, or any other
    // status, gives 0.
    reply.length = reply.ok && length > 0 ? static_cast<int64_t>(length) : 0;
    return reply;
}

int64_t CCurlHttpFile::getRemoteSize(const std::string& url) { return Probe(url).length; }

bool CCurlHttpFile::getRemoteFileName(const std::string& url, std::wstring& name) {
    name.clear();
    if (url.empty())
        return false;
    // A probe of its own, separate from the one in curSetOptPre.
    const ProbeReply reply = Probe(url);
    if (reply.ok) {
        CRegExA regex;
        // The group runs from filename= up to whitespace; e.g. filename="report.pdf"; gives
        // "report.pdf"; then loses the semicolon, then the closing quote, then the opening quote
        // below, leaving report.pdf.
        std::wstring found =
            Utf82Unicode(regex.FetchGroup("(?i)Content-Disposition:[^\r\n]+?filename=([^\\s]+)", reply.headers, 1, ""));
        for (const wchar_t* tail : {L";", L"\""}) {
            if (!found.empty() && found.back() == *tail)
                found.pop_back();
        }
        if (!found.empty() && found.front() == L'"')
            found.erase(0, 1);
        name = PlainFileName(found);
    }
    if (name.empty()) {
        // The URL's last path segment, without query or fragment.
        const std::string path = url.substr(0, url.find_first_of("?#"));
        name = PlainFileName(PathGetFileName(Utf82Unicode(UrlDecode(path)), false));
    }
    return !name.empty();
}

std::wstring CCurlHttpFile::buildLocalPath(const std::string& url, const std::wstring& folder) {
    std::wstring name;
    if (!getRemoteFileName(url, name))
        return {};
    std::error_code error;
    const std::filesystem::path base(PathToSystem(folder.empty() ? L"." : folder));
    // The folder is made absolute and lexically normalised before the plain name is appended, so
    // only the name decides the file within it.
    std::wstring full = Utf82Unicode(std::filesystem::absolute(base, error).lexically_normal().string());
    if (error)
        return {};
    PathNormalizeDir(full);
    return full + name;
}

bool CCurlHttpFile::setLocalPathFromUrl(const std::string& url, const std::wstring& folder) {
    const std::wstring path = buildLocalPath(url, folder);
    if (path.empty())
        return false;
    // Everything up to and including the last slash is the folder to create.
    const std::wstring dir = path.substr(0, path.find_last_of(L'/') + 1);
    if (!CreateFolderPath(dir)) {
        // The message names the folder as the caller gave it, or the built one when none was
        // given.
        SetErrorText(StrFormat(L"Create Dir Err,%ls", (folder.empty() ? dir : folder).c_str()));
        return false;
    }
    m_localPath = path;
    return true;
}
