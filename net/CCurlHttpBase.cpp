/*
 * Runs one HTTP transfer on a libcurl easy handle and keeps its body and the text of any failure.
 * request() marks the object busy and calls curPerform, which runs the hooks in a fixed order:
 * curPrepare (reset, handle, default headers), curSetOptPre, curSetOptExtra, curBeforePerform,
 * then curl_easy_perform and curCheckResult. The static trampolines turn libcurl's C callbacks
 * back into the virtual onWrite and onDebug, with this passed as the user pointer, and the
 * progress trampoline reads the borrowed stop flag. Refused options and failed transfers go
 * through Fail, which stacks libcurl's messages onto the error text of the same run.
 */
#include "net/CCurlHttpBase.h"

#include "foundation/DebugOutput.h"
#include "foundation/StrConvert.h"
#include "foundation/UrlCode.h"
#include "net/CCurlHttpGlobal.h"
#include "net/CServiceSettings.h"

// Called from a constructor, so this is always CCurlHttpBase::Init, even when a derived object is
// being built.
CCurlHttpBase::CCurlHttpBase() { Init(); }

CCurlHttpBase::CCurlHttpBase(const std::string& url, const std::string& caFile, int connectTimeoutMs,
                             int totalTimeoutMs, bool verbose)
    : m_connectTimeoutMs(connectTimeoutMs),
      m_totalTimeoutMs(totalTimeoutMs),
      m_verbose(verbose),
      m_url(url),
      m_caFile(caFile) {
    Init();
}

// With false the header list and the easy handle are freed; called from the destructor, this
// resolves to this class's curCleanup.
CCurlHttpBase::~CCurlHttpBase() { curCleanup(false); }

void CCurlHttpBase::Init() {
    // The members start in their declared state; only libcurl itself needs setting up.
    CCurlHttpGlobal::globalInit();
}

// Only zero or empty fields are filled, so what the caller set wins; e.g. connect 5000 and total 0
// with settings of 10000 and 30000 give 5000 and 30000.
void CCurlHttpBase::UseServiceBounds(const CServiceSettings& settings) {
    if (m_caFile.empty())
        m_caFile = settings.caFile;
    if (m_connectTimeoutMs == 0)
        m_connectTimeoutMs = settings.connectTimeoutMs;
    if (m_totalTimeoutMs == 0)
        m_totalTimeoutMs = settings.totalTimeoutMs;
    if (m_stallLimitMs == 0)
        m_stallLimitMs = settings.stallLimitMs;
}

// m_busy also covers the preparation before m_running is set, so another thread sees isBusy true
// for the whole call.
bool CCurlHttpBase::request() {
    m_busy = true;
    bool ok = curPerform();
    m_busy = false;
    return ok;
}

std::string CCurlHttpBase::takeResponse() {
    // A moved-from string is valid but unspecified; clear makes it empty for getResponse and the
    // next append.
    std::string body = std::move(m_response);
    m_response.clear();
    return body;
}

bool CCurlHttpBase::initCurl() {
    if (!m_handle)
        m_handle.reset(curl_easy_init());
    if (!m_handle) {
        SetErrorText(L"Error:无法初始化curl,CCurlHttpBase::initCurl");
        return false;
    }
    return true;
}

// reset drops the previous body, error text and result but keeps the handle and the header list,
// so curDefaultHeaders only adds the default pair while that list is still empty.
bool CCurlHttpBase::curPrepare() {
    reset();
    return initCurl() && curDefaultHeaders();
}

void CCurlHttpBase::reset() {
    ClearErrorText();
    curCleanup(true);
    m_response.clear();
    m_running = false;
    m_finished = false;
    m_lastCode = 0;
}

// With keepHandle true nothing is freed: the handle and any headers a caller added survive between
// runs.
void CCurlHttpBase::curCleanup(bool keepHandle) {
    if (keepHandle)
        return;
    curFreeHeaders();
    m_handle.reset();
}

void CCurlHttpBase::curFreeHeaders() { m_headers.reset(); }

bool CCurlHttpBase::AppendHeaderLine(const char* line) {
    // For the first line m_headers is null and libcurl builds a new list; on failure the existing
    // list stays untouched and still owned.
    curl_slist* grown = curl_slist_append(m_headers.get(), line);
    if (!grown)
        return false;
    // curl_slist_append returns the same head once the list exists.
    m_headers.release();
    m_headers.reset(grown);
    return true;
}

bool CCurlHttpBase::curAppendHeader(const std::string& line) { return AppendHeaderLine(line.c_str()); }

bool CCurlHttpBase::curDefaultHeaders() {
    if (m_headers)
        return true;
    for (const char* line : {"Connection: keep-alive", "Cache-Control: no-cache"}) {
        if (!AppendHeaderLine(line))
            return false;
    }
    return true;
}

// Example: a refused option and then a failed connect in one run give "first message\r\nsecond
// message"; reset clears the text before the next run.
bool CCurlHttpBase::Fail(CURLcode code) {
    m_lastCode = code;
    std::wstring message = Acsi2WideByte(curl_easy_strerror(code));
    std::wstring earlier = GetErrorText();
    SetErrorText(earlier.empty() ? message : earlier + L"\r\n" + message);
    return false;
}

bool CCurlHttpBase::curSetOptPre() {
    CURL* h = m_handle.get();
    // The first option libcurl refuses ends the setup; the later calls do nothing.
    CURLcode code = CURLE_OK;
    // A generic lambda, so each value keeps its own type (long, pointer, function pointer) for the
    // variadic curl_easy_setopt.
    auto opt = [&](CURLoption option, auto value) {
        if (code == CURLE_OK)
            code = curl_easy_setopt(h, option, value);
    };
    opt(CURLOPT_PROXY, m_proxy.empty() ? nullptr : m_proxy.c_str());
    opt(CURLOPT_VERBOSE, m_verbose ? 1L : 0L);
    opt(CURLOPT_DEBUGFUNCTION, m_verbose ? &DebugTrampoline : nullptr);
    opt(CURLOPT_DEBUGDATA, m_verbose ? this : nullptr);
    // libcurl copies string options during setopt, so this local does not have to outlive the
    // function.
    const std::string url = NormalizeUrl(m_urlEx.empty() ? m_url : m_urlEx, true);
    opt(CURLOPT_URL, url.c_str());
    opt(CURLOPT_READFUNCTION, nullptr);
    opt(CURLOPT_WRITEFUNCTION, &WriteTrampoline);
    opt(CURLOPT_WRITEDATA, this);
    opt(CURLOPT_SSL_VERIFYPEER, 1L);
    opt(CURLOPT_SSL_VERIFYHOST, 2L);
    if (!m_caFile.empty())
        opt(CURLOPT_CAINFO, m_caFile.c_str());
    opt(CURLOPT_NOSIGNAL, 1L);
    // Only web schemes: a URL from a reply or a setting can never read a file or reach
    // another protocol, and no redirect is followed.
    opt(CURLOPT_PROTOCOLS_STR, "http,https");
    opt(CURLOPT_FOLLOWLOCATION, 0L);
    if (m_connectTimeoutMs != 0)
        opt(CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(m_connectTimeoutMs));
    if (m_totalTimeoutMs != 0)
        opt(CURLOPT_TIMEOUT_MS, static_cast<long>(m_totalTimeoutMs));
    // Less than one byte per second for the whole window counts as a stall; the window rounds up
    // to whole seconds, e.g. 1500 ms gives 2 s.
    if (m_stallLimitMs != 0) {
        opt(CURLOPT_LOW_SPEED_LIMIT, 1L);
        opt(CURLOPT_LOW_SPEED_TIME, static_cast<long>((m_stallLimitMs + 999) / 1000));
    }
    // Progress calls are switched on only when a stop flag is set; a non-zero return from
    // ProgressTrampoline makes libcurl abort the transfer.
    opt(CURLOPT_NOPROGRESS, m_stop ? 0L : 1L);
    opt(CURLOPT_XFERINFOFUNCTION, m_stop ? &ProgressTrampoline : nullptr);
    opt(CURLOPT_XFERINFODATA, m_stop ? this : nullptr);
    // libcurl only borrows the list, so it must live until the transfer ends, which m_headers
    // ensures.
    if (m_headers)
        opt(CURLOPT_HTTPHEADER, m_headers.get());
    return code == CURLE_OK || Fail(code);
}

bool CCurlHttpBase::curPerform() {
    // A nested call while a transfer runs (e.g. from a callback) returns at once and touches no
    // state.
    if (m_running)
        return true;
    if (!curPrepare() || !curSetOptPre() || !curSetOptExtra() || !curBeforePerform())
        return false;
    m_running = true;
    CURLcode code = curl_easy_perform(m_handle.get());
    // curCheckResult runs even when libcurl failed, so a subclass can release what it holds; its
    // verdict only counts when the code is CURLE_OK.
    bool agreed = curCheckResult(code);
    m_running = false;
    if (code != CURLE_OK)
        return Fail(code);
    m_finished = agreed;
    return agreed;
}

size_t CCurlHttpBase::onWrite(const char* data, size_t size, size_t count) {
    // Any null or empty chunk is refused, which makes libcurl end the transfer with a write error.
    if (!data || size == 0 || count == 0)
        return CURL_WRITEFUNC_ERROR;
    m_response.append(data, size * count);
    return size * count;
}

int CCurlHttpBase::onDebug(curl_infotype type, const char* text, size_t size) {
    // Header and data lines carry the signed query, keys and tokens: they are never written.
    if (type != CURLINFO_TEXT)
        return 0;
    std::wstring line = Acsi2WideByte(std::string_view(text, size));
    DebugLine(L"Type:%d,%ls", static_cast<int>(type), line.c_str());
    return 0;
}

size_t CCurlHttpBase::WriteTrampoline(char* data, size_t size, size_t count, void* self) {
    return static_cast<CCurlHttpBase*>(self)->onWrite(data, size, count);
}

int CCurlHttpBase::DebugTrampoline(CURL*, curl_infotype type, char* text, size_t size, void* self) {
    return static_cast<CCurlHttpBase*>(self)->onDebug(type, text, size);
}

int CCurlHttpBase::ProgressTrampoline(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* base = static_cast<CCurlHttpBase*>(self);
    // A return of 1 aborts the transfer, and libcurl then reports it as aborted by a callback,
    // which Fail records.
    return base->m_stop && base->m_stop->load() ? 1 : 0;
}
