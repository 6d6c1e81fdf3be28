#include "net/CServiceSettings.h"

#include <sys/stat.h>

#include <mutex>

#include "foundation/CFileIni.h"
#include "foundation/ProductDataFolder.h"
#include "foundation/StrConvert.h"

namespace {

constexpr const wchar_t* kFileName = L"service.ini";

std::mutex s_mutex;
std::shared_ptr<const CServiceSettings> s_current;  // guarded by s_mutex; null until first use

bool IsFile(const std::wstring& path)
{
    struct stat st {};
    return !path.empty() && ::stat(Unicode2Utf8(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace

bool CServiceSettings::LoadFile(const std::string& path, CServiceSettings* out)
{
    const std::wstring widePath = Utf82Unicode(path);
    // CFileIni makes a missing file: only an existing one is handed to it.
    if (!IsFile(widePath))
        return false;
    CFileIni ini;
    ini.SetFile(widePath);
    auto text = [&](const wchar_t* section, const wchar_t* key, std::string& field) {
        ini.SetSection(section);
        field = Unicode2Utf8(ini.GetString(key, Utf82Unicode(field)));
    };
    auto number = [&](const wchar_t* key, int& field) {
        ini.SetSection(L"Network");
        int value = ini.GetInt(key, field);
        // A bound of 0 or less would mean "wait for ever": keep the default.
        if (value > 0)
            field = value;
    };
    text(L"AppServer", L"BaseUrl", out->appServerUrl);
    text(L"AppServer", L"Key", out->appServerKey);
    text(L"WebService", L"BaseUrl", out->webServiceUrl);
    text(L"WebService", L"Key", out->webServiceKey);
    text(L"SpeechVendor", L"TokenUrl", out->tokenUrl);
    text(L"SpeechVendor", L"SynthesisUrl", out->synthesisUrl);
    text(L"SpeechVendor", L"RecognitionUrl", out->recognitionUrl);
    text(L"Baidu", L"OAuthUrl", out->baiduOAuthUrl);
    text(L"Baidu", L"TtsUrl", out->baiduTtsUrl);
    text(L"Baidu", L"TranslateUrl", out->translateUrl);
    text(L"Log", L"BaseUrl", out->logServerUrl);
    text(L"Log", L"ReportKey", out->reportKey);
    text(L"Network", L"CaFile", out->caFile);
    number(L"ConnectTimeoutMs", out->connectTimeoutMs);
    number(L"TotalTimeoutMs", out->totalTimeoutMs);
    number(L"StallLimitMs", out->stallLimitMs);
    return true;
}

CServiceSettings CServiceSettings::Load()
{
    CServiceSettings settings;
    for (const std::wstring& folder : {GetDataFolder(), GetExeDir() + L"/"}) {
        if (folder.empty() || folder == L"/")
            continue;
        if (LoadFile(Unicode2Utf8(folder + kFileName), &settings))
            break;
    }
    return settings;
}

std::shared_ptr<const CServiceSettings> CServiceSettings::Current()
{
    std::lock_guard lock(s_mutex);
    if (!s_current)
        s_current = std::make_shared<const CServiceSettings>(Load());
    return s_current;
}

void CServiceSettings::Replace(const CServiceSettings& settings)
{
    auto next = std::make_shared<const CServiceSettings>(settings);
    std::lock_guard lock(s_mutex);
    s_current = std::move(next);
}

std::string CServiceSettings::JoinUrl(const std::string& base, const std::string& path)
{
    std::string joined = base;
    while (!joined.empty() && joined.back() == '/')
        joined.pop_back();
    size_t skip = 0;
    while (skip < path.size() && path[skip] == '/')
        ++skip;
    return joined + "/" + path.substr(skip);
}
