#pragma once

#include <string>

class CServiceSettings;

// Addresses and keys the caption and bottom bars use: the application server
// and its key, the web service, the report key (from the service settings),
// and the maker's pages of "service.ini" [Pages] (ManageUrl, ProductUrl,
// TutorialUrl, CommunityUrl), used when the server names none. No value has
// a default; none is ever logged. A plain value type.
class CMainBarSettings {
public:
    std::string appServerUrl;
    std::string appServerKey;
    std::string webServiceUrl;
    std::string reportKey;
    std::string manageSiteUrl;
    std::string productPageUrl;
    std::string tutorialPageUrl;
    std::string communityPageUrl;

    // The service settings' values and the pages of the first "service.ini" found
    // (product data folder, then program folder).
    static CMainBarSettings Load();
    // The service settings' values over `out`.
    static void TakeServiceSettings(const CServiceSettings& service, CMainBarSettings* out);
    // Reads [Pages] of one ini file over `out`; false when it cannot be read.
    static bool LoadPages(const std::wstring& path, CMainBarSettings* out);
};
