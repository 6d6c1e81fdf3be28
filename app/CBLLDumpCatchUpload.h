#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/catchhelper/CDumpCatchObserverBase.h"

class CCatchHelperDll;
class CServiceSettings;

// The crash observer: on the first crash of the run it posts one report to the log server's
// "DoLoadLog.php" and shows the server's answer (or the request's error). The report is an
// HTML form with every value form-encoded, fields in name order: "exception" (the crash
// library's text, then the crash record's line), "mcode", "uid" and "vform" (from the values
// source, read at the crash). The default source reads the signed-in user's id through the
// process's user-id source at the crash, so a user who signed in after start-up is named.
//
// The post uses the service settings' bounds, and an alarm armed for a little longer ends
// the process by the crash's own signal should the report outlive them (a crashing process
// may hang anywhere). The boxes go to standard error by default: no window is safe in a
// crashing process.
//
// OnException runs on the crashing thread inside the crash library's signal handler; the
// counter makes every call after the first return at once, whichever thread makes it. The
// process's observer (RegisterForProcess) is never destroyed, since the crash library may
// call it until the very end of the process.
class CBLLDumpCatchUpload : public CDumpCatchObserverBase {
public:
    struct ReportValues {
        std::wstring vform;  // version information
        std::wstring uid;    // user id
        std::wstring mcode;  // machine id
    };
    using ValuesSource = std::function<ReportValues()>;
    using BoxFunction = std::function<void(const std::wstring& text, const std::wstring& caption)>;
    // The signed-in user's id; empty when nobody is signed in.
    using UserIdSource = std::function<std::wstring()>;

    static constexpr char kUploadPath[] = "DoLoadLog.php";

    // values: empty takes the account service's version and machine id and, at the crash, the
    // user id of the process's user-id source; box: empty writes
    // "caption: text" to standard error. The service settings and the system's name are
    // taken now: a crash while the process exits finds them still there.
    explicit CBLLDumpCatchUpload(ValuesSource values = {}, BoxFunction box = {});

    // Makes the process's observer (on the first call; later calls register the same one and
    // ignore values) and registers it with the loaded crash library. Null when the library
    // gave no manager.
    static CBLLDumpCatchUpload* RegisterForProcess(CCatchHelperDll& library, ValuesSource values = {});

    // The process's user-id source, asked at each report of a default values source; an
    // empty one (the start) gives no user id. Any thread. The source must stay callable
    // until it is replaced: the program sets it while its account lives and clears it after.
    static void SetUserIdSource(UserIdSource source);

    int OnException(DUMP_EXCEPTION_POINTERS* pointers, const char* dumpText) override;
    void SetReportFields(const char* vform, const char* uid, const char* mcode) override;

    int GetReportCount() const { return m_reportCount.load(); }
    std::map<std::string, std::string> GetFields() const;

    // The line appended to "exception" for a crash record (three line feeds at its end).
    static std::string FormatExceptionText(const DUMP_EXCEPTION_RECORD& record, const std::string& osName);
    // The seconds the alarm gives a report whose post may take totalTimeoutMs.
    static unsigned AlarmSeconds(int totalTimeoutMs);

private:
    void ShowBox(const std::wstring& text, const std::wstring& caption) const;

    ValuesSource m_values;
    BoxFunction m_box;
    const std::shared_ptr<const CServiceSettings> m_settings;
    const std::string m_osName;  // UTF-8
    std::atomic<int> m_reportCount{0};
    mutable std::mutex m_mutex;
    std::map<std::string, std::string> m_fields;  // guarded by m_mutex
};
