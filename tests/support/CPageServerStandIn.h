#pragma once

#include <map>
#include <mutex>
#include <string>

#include "tests/support/CStandInServer.h"

// The maker's web pages on 127.0.0.1, for the web views and web dialogs: every
// path the account service signs (CAppAccountStandIn::kPagePaths and the
// feedback page), and any path a test sets, is an HTML page whose body (margin
// 0) holds one box of a fixed size in CSS pixels and runs the script the test
// chose. The signature is not checked: the account stand-in does that. The
// silent page, the closed connection and the 500 answer are the server's
// faults (Server().SetFault). Registers its routes on the server it is given,
// which must outlive it; routes set later on the server for the same paths
// win. Thread-safe.
class CPageServerStandIn {
public:
    struct Page {
        int width = 400;     // CSS pixels
        int height = 300;    // CSS pixels
        std::string script;  // run at the end of the body; may be empty
        std::string title = "stand-in page";
    };

    explicit CPageServerStandIn(CStandInServer& server);

    // Serves page at path ("/a"), replacing what was served there.
    void SetPage(const std::string& path, Page page);
    // The page every signed path serves until SetPage names it.
    void SetDefaultPage(Page page);
    // BaseUrl() + path.
    std::string Url(const std::string& path) const;
    std::wstring WideUrl(const std::string& path) const;
    CStandInServer& Server() { return m_server; }

    static std::string Html(const Page& page);

private:
    CStandInResponse Serve(const std::string& path);
    void Route(const std::string& path);

    CStandInServer& m_server;
    mutable std::mutex m_mutex;
    // Guarded by m_mutex:
    std::map<std::string, Page> m_pages;
    Page m_default;
};
