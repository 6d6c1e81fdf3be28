/*
 * Gathers the bars' addresses. It takes the service settings' values first, then the [Pages] keys
 * of the first service.ini that exists as a regular file, looking in the product data folder and
 * then beside the program.
 */
#include "ui/main/bars/CMainBarSettings.h"

#include <sys/stat.h>

#include "foundation/CFileIni.h"
#include "foundation/ProductDataFolder.h"
#include "foundation/StrConvert.h"
#include "net/CServiceSettings.h"

CMainBarSettings CMainBarSettings::Load() {
    CMainBarSettings settings;
    TakeServiceSettings(*CServiceSettings::Current(), &settings);
    for (const std::wstring& folder : {GetDataFolder(), GetExeDir() + L"/"}) {
        // An empty folder, or a program folder that resolved to only "/", is skipped; a folder
        // without the file falls through to the next one.
        if (folder.empty() || folder == L"/")
            continue;
        if (LoadPages(folder + L"service.ini", &settings))
            break;
    }
    return settings;
}

void CMainBarSettings::TakeServiceSettings(const CServiceSettings& service, CMainBarSettings* out) {
    out->appServerUrl = service.appServerUrl;
    out->appServerKey = service.appServerKey;
    out->webServiceUrl = service.webServiceUrl;
    out->reportKey = service.reportKey;
}

bool CMainBarSettings::LoadPages(const std::wstring& path, CMainBarSettings* out) {
    struct stat st {};
    // CFileIni makes a missing file: only an existing one is handed to it.
    if (path.empty() || ::stat(Unicode2Utf8(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    CFileIni ini;
    ini.SetFile(path);
    ini.SetSection(L"Pages");
    const std::pair<const wchar_t*, std::string CMainBarSettings::*> keys[] = {
        {L"ManageUrl", &CMainBarSettings::manageSiteUrl},
        {L"ProductUrl", &CMainBarSettings::productPageUrl},
        {L"TutorialUrl", &CMainBarSettings::tutorialPageUrl},
        {L"CommunityUrl", &CMainBarSettings::communityPageUrl},
    };
    for (const auto& [key, member] : keys)
        out->*member = Unicode2Utf8(ini.GetString(key, Utf82Unicode(out->*member)));
    return true;
}
