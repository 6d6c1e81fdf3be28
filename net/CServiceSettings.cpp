/*
 * Reads the service settings from an ini file and keeps one copy for the whole process. Tables map
 * each section and key to a member, so LoadFile and KnownKeys walk the same list in the same
 * order. Load tries the data folder first and then the program folder. Current loads the settings
 * on first use and hands out a shared pointer, which Replace swaps under the same mutex.
 */
#include "net/CServiceSettings.h"

#include <sys/stat.h>

#include <mutex>
#include <utility>
#include <vector>

#include "foundation/CFileIni.h"
#include "foundation/ProductDataFolder.h"
#include "foundation/StrConvert.h"

namespace {

constexpr const wchar_t* kFileName = L"service.ini";

std::mutex s_mutex;
std::shared_ptr<const CServiceSettings> s_current;  // guarded by s_mutex; null until first use

// Only a regular file counts; an empty path is refused before stat is called.
bool IsFile(const std::wstring& path) {
    struct stat st {};
    return !path.empty() && ::stat(Unicode2Utf8(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

struct TextKey {
    const wchar_t* section;
    const wchar_t* key;
    std::string CServiceSettings::*field;
};
// The order of this table is the order in which LoadFile reads the keys and KnownKeys lists them.
const TextKey kTextKeys[] = {
    {L"AppServer", L"BaseUrl", &CServiceSettings::appServerUrl},
    {L"AppServer", L"Key", &CServiceSettings::appServerKey},
    {L"WebService", L"BaseUrl", &CServiceSettings::webServiceUrl},
    {L"WebService", L"Key", &CServiceSettings::webServiceKey},
    {L"SpeechVendor", L"TokenUrl", &CServiceSettings::tokenUrl},
    {L"SpeechVendor", L"SynthesisUrl", &CServiceSettings::synthesisUrl},
    {L"SpeechVendor", L"RecognitionUrl", &CServiceSettings::recognitionUrl},
    {L"Baidu", L"OAuthUrl", &CServiceSettings::baiduOAuthUrl},
    {L"Baidu", L"TtsUrl", &CServiceSettings::baiduTtsUrl},
    {L"Baidu", L"TranslateUrl", &CServiceSettings::translateUrl},
    {L"Log", L"BaseUrl", &CServiceSettings::logServerUrl},
    {L"Log", L"ReportKey", &CServiceSettings::reportKey},
    {L"Network", L"CaFile", &CServiceSettings::caFile},
};
// The bounds, all in [Network].
const std::pair<const wchar_t*, int CServiceSettings::*> kBoundKeys[] = {
    {L"ConnectTimeoutMs", &CServiceSettings::connectTimeoutMs},
    {L"TotalTimeoutMs", &CServiceSettings::totalTimeoutMs},
    {L"StallLimitMs", &CServiceSettings::stallLimitMs},
    {L"TokenTimeoutMs", &CServiceSettings::tokenTimeoutMs},
    {L"GatewayReplyMs", &CServiceSettings::gatewayReplyMs},
    {L"SynthesisTaskLimitMs", &CServiceSettings::synthesisTaskLimitMs},
};

}  // namespace

bool CServiceSettings::LoadFile(const std::string& path, CServiceSettings* out) {
    const std::wstring widePath = Utf82Unicode(path);
    // CFileIni makes a missing file: only an existing one is handed to it.
    if (!IsFile(widePath))
        return false;
    CFileIni ini;
    ini.SetFile(widePath);
    for (const TextKey& entry : kTextKeys) {
        // The field's present value is the default, so a missing key keeps the built-in value.
        std::string& field = out->*entry.field;
        ini.SetSection(entry.section);
        field = Unicode2Utf8(ini.GetString(entry.key, Utf82Unicode(field)));
    }
    ini.SetSection(L"Network");
    for (const auto& [key, member] : kBoundKeys) {
        // ConnectTimeoutMs=0 or -5 leaves the default 10000; 5000 replaces it.
        int& field = out->*member;
        // A bound of 0 or less would mean "wait for ever": keep the default.
        if (int value = ini.GetInt(key, field); value > 0)
            field = value;
    }
    return true;
}

std::vector<std::pair<std::wstring, std::wstring>> CServiceSettings::KnownKeys() {
    std::vector<std::pair<std::wstring, std::wstring>> keys;
    for (const TextKey& entry : kTextKeys)
        keys.emplace_back(entry.section, entry.key);
    for (const auto& bound : kBoundKeys)
        keys.emplace_back(L"Network", bound.first);
    return keys;
}

CServiceSettings CServiceSettings::Load() {
    CServiceSettings settings;
    // GetExeDir gets a '/' appended; an empty result becomes "/" and is skipped, as is an empty
    // data folder.
    for (const std::wstring& folder : {GetDataFolder(), GetExeDir() + L"/"}) {
        if (folder.empty() || folder == L"/")
            continue;
        // The first file that exists ends the search; nothing from the second folder is merged in.
        if (LoadFile(Unicode2Utf8(folder + kFileName), &settings))
            break;
    }
    return settings;
}

std::shared_ptr<const CServiceSettings> CServiceSettings::Current() {
    std::lock_guard lock(s_mutex);
    // The settings are loaded while the lock is held, so callers that arrive together on first use
    // load them once.
    if (!s_current)
        s_current = std::make_shared<const CServiceSettings>(Load());
    return s_current;
}

void CServiceSettings::Replace(const CServiceSettings& settings) {
    // The copy is made before the lock is taken; holders of the old pointer keep the old settings
    // alive.
    auto next = std::make_shared<const CServiceSettings>(settings);
    std::lock_guard lock(s_mutex);
    s_current = std::move(next);
}

std::string CServiceSettings::JoinUrl(const std::string& base, const std::string& path) {
    std::string joined = base;
    while (!joined.empty() && joined.back() == '/')
        joined.pop_back();
    size_t skip = 0;
    while (skip < path.size() && path[skip] == '/')
        ++skip;
    return joined + "/" + path.substr(skip);
}
