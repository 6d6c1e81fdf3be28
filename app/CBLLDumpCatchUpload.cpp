#include "app/CBLLDumpCatchUpload.h"

#include <signal.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <utility>

#include "app/CCatchHelperDll.h"
#include "app/CSideLibraryHooks.h"
#include "foundation/CSysInfo.h"
#include "foundation/StrConvert.h"
#include "foundation/UrlCode.h"
#include "net/CCurlHttpPost.h"
#include "net/CServiceSettings.h"
#include "platform/account/CAccountService.h"

namespace {

constexpr int kDefaultTotalTimeoutMs = 30000;

// The signal the watchdog ends the process with (the crash's own).
std::atomic<int> g_watchdogSignal{SIGABRT};

// Ends the process by the crash's signal with its default action, from whichever thread the
// alarm reaches. Only async-signal-safe calls.
void OnWatchdog(int) {
    const int sig = g_watchdogSignal.load();
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(sig, &action, nullptr);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    raise(sig);
    _exit(128 + sig);
}

// Arms the alarm for the report's life and takes it back at the end of the scope.
class CReportWatchdog {
public:
    CReportWatchdog(int signal, unsigned seconds) {
        g_watchdogSignal = signal > 0 && signal < NSIG ? signal : SIGABRT;
        struct sigaction action {};
        action.sa_handler = OnWatchdog;
        sigemptyset(&action.sa_mask);
        m_installed = sigaction(SIGALRM, &action, &m_previous) == 0;
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, SIGALRM);
        pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
        alarm(seconds);
    }
    ~CReportWatchdog() {
        alarm(0);
        if (m_installed)
            sigaction(SIGALRM, &m_previous, nullptr);
    }
    CReportWatchdog(const CReportWatchdog&) = delete;
    CReportWatchdog& operator=(const CReportWatchdog&) = delete;

private:
    struct sigaction m_previous {};
    bool m_installed = false;
};

std::mutex g_userIdMutex;
CBLLDumpCatchUpload::UserIdSource g_userIdSource;  // guarded by g_userIdMutex

std::wstring ReadUserId() {
    // A crash inside a holder of the lock must not hang the report: no user id then.
    std::unique_lock<std::mutex> lock(g_userIdMutex, std::try_to_lock);
    if (!lock.owns_lock() || !g_userIdSource)
        return L"";
    return g_userIdSource();
}

// The version and the machine id stay the same for the whole run: read once, so that a crash
// while the process exits needs no account service any more. The user signs in and out
// during the run: the id is read at the crash.
CBLLDumpCatchUpload::ValuesSource AccountValues() {
    CAccountService& account = CAccountService::Instance();
    const CBLLDumpCatchUpload::ReportValues fixed{account.GetVersionInformation(), L"", account.GetMachineId()};
    return [fixed] {
        CBLLDumpCatchUpload::ReportValues values = fixed;
        values.uid = ReadUserId();
        return values;
    };
}

}  // namespace

CBLLDumpCatchUpload::CBLLDumpCatchUpload(ValuesSource values, BoxFunction box)
    : m_values(values ? std::move(values) : AccountValues()),
      m_box(std::move(box)),
      m_settings(CServiceSettings::Current()),
      m_osName(Unicode2Utf8(CSysInfo::GetOsName())) {}

CBLLDumpCatchUpload* CBLLDumpCatchUpload::RegisterForProcess(CCatchHelperDll& library, ValuesSource values) {
    IDumpCatchMgrExportInterface* exported = library.GetExportInterface();
    IDumpCatchMgr* manager = exported ? exported->GetDumpCatchMgr() : nullptr;
    if (!manager)
        return nullptr;
    // Never destroyed: a crash while the process exits still finds a live observer.
    static CBLLDumpCatchUpload* observer = new CBLLDumpCatchUpload(std::move(values));
    manager->RegisterObserver(observer);
    return observer;
}

void CBLLDumpCatchUpload::SetUserIdSource(UserIdSource source) {
    std::lock_guard<std::mutex> lock(g_userIdMutex);
    g_userIdSource = std::move(source);
}

void CBLLDumpCatchUpload::SetReportFields(const char* vform, const char* uid, const char* mcode) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_fields["vform"] = vform ? vform : "";
    m_fields["uid"] = uid ? uid : "";
    m_fields["mcode"] = mcode ? mcode : "";
}

std::map<std::string, std::string> CBLLDumpCatchUpload::GetFields() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_fields;
}

std::string CBLLDumpCatchUpload::FormatExceptionText(const DUMP_EXCEPTION_RECORD& record, const std::string& osName) {
    char head[96];
    std::snprintf(head, sizeof(head),
                  "ExceptionCode:0x%08" PRIx32 ",ExceptionFlags:0x%08" PRIx32 ",SysName:", record.ExceptionCode,
                  record.ExceptionFlags);
    // Every digit of the address, upper case: a 64-bit address does not fit eight.
    char address[2 * sizeof(uintptr_t) + 1];
    std::snprintf(address, sizeof(address), "%0*" PRIXPTR, static_cast<int>(2 * sizeof(uintptr_t)),
                  reinterpret_cast<uintptr_t>(record.ExceptionAddress));
    char count[16];
    std::snprintf(count, sizeof(count), "0x%08" PRIx32, record.NumberParameters);
    return std::string(head) + osName + ",ExceptionAddress:0x" + address + ",NumberParameters:" + count + "\n\n\n";
}

unsigned CBLLDumpCatchUpload::AlarmSeconds(int totalTimeoutMs) {
    const int bound = totalTimeoutMs > 0 ? totalTimeoutMs : kDefaultTotalTimeoutMs;
    // Whole seconds, rounded up, and two more for the values and the box.
    return static_cast<unsigned>((bound + 999) / 1000 + 2);
}

void CBLLDumpCatchUpload::ShowBox(const std::wstring& text, const std::wstring& caption) const {
    if (m_box) {
        m_box(text, caption);
        return;
    }
    WriteBoxLine(text, caption);
}

int CBLLDumpCatchUpload::OnException(DUMP_EXCEPTION_POINTERS* pointers, const char* dumpText) {
    // One report per run, even when two threads crash at once.
    if (m_reportCount.fetch_add(1) > 0)
        return 1;
    const DUMP_EXCEPTION_RECORD* record = pointers ? pointers->ExceptionRecord : nullptr;
    const CServiceSettings& settings = *m_settings;
    CReportWatchdog watchdog(record ? static_cast<int>(record->ExceptionCode) : SIGABRT,
                             AlarmSeconds(settings.totalTimeoutMs));

    const ReportValues values = m_values();
    std::map<std::string, std::string> fields;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_fields["exception"] = Acsi2Utf8(dumpText ? dumpText : "");
        m_fields["vform"] = Unicode2Utf8(values.vform);
        m_fields["uid"] = Unicode2Utf8(values.uid);
        m_fields["mcode"] = Unicode2Utf8(values.mcode);
        if (record)
            m_fields["exception"] += FormatExceptionText(*record, m_osName);
        fields = m_fields;
    }

    CCurlHttpPost post(CServiceSettings::JoinUrl(settings.logServerUrl, kUploadPath), "", 0, 0, false);
    post.UseServiceBounds(settings);
    // Every value form-encoded: a "&" or "=" in a dump text must not split the form.
    post.setPostData(BuildQueryString(fields, true));
    if (post.request())
        ShowBox(Utf82Unicode(post.copyResponse()), L"提示");
    else
        ShowBox(post.GetErrorText(), L"错误");
    return 1;
}
