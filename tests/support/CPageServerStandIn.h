#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/CStandInServer.h"

// The maker's web pages on 127.0.0.1, for the web views and web dialogs: every
// path the account service signs (CAppAccountStandIn::kPagePaths and the
// feedback page), and any path a test sets, is an HTML page whose body (margin
// 0) holds one box of a fixed size in CSS pixels and runs the script the test
// chose; a page may have a close control in the box's top right corner. The
// signature is not checked unless a request check is set (the account stand-in
// does that). The silent page, the closed connection and the 500 answer are the
// server's faults (Server().SetFault). Registers its routes on the server it is
// given, which must outlive it; routes set later on the server for the same
// paths win. Thread-safe.
class CPageServerStandIn {
public:
    struct Page {
        int width = 400;     // CSS pixels
        int height = 300;    // CSS pixels
        std::string script;  // run at the end of the body; may be empty
        std::string title = "stand-in page";
        // What the close control runs when pressed (a call of a function the web dialog binds);
        // empty: the page has no close control.
        std::string closeCall{};
    };
    // A rectangle of the page in CSS pixels.
    struct Box {
        int left = 0;
        int top = 0;
        int width = 0;
        int height = 0;
    };
    // The registration page, where the web dialog goes when the sign-in page asks for it (the
    // account side serves nothing there).
    static constexpr const char* kRegistrationPath = "/Index/UserLogin/DoRegister";
    static constexpr const char* kCloseId = "page-close";
    static constexpr int kCloseSize = 28;  // CSS pixels, square
    static constexpr int kCloseInset = 8;  // CSS pixels from the box's top and right inner edges
    static constexpr int kBoxBorder = 1;   // CSS pixels
    static constexpr const char* kCloseColour = "#2f7bf5";

    // The account service's pages as a person meets them in the web dialog: the sign-in,
    // registration, user-centre, about and feedback pages, each at its size, titled as its
    // window is, and with a close control that calls the close function the dialog binds for
    // the page (the dialog hides its own caption once a page has loaded). Paths as the
    // account service signs them, without the query.
    static std::vector<std::pair<std::string, Page>> AccountPages();
    // Where the close control of a page lies.
    static Box CloseBox(const Page& page);

    // Refuses a request with 403 when it returns false (a bad signature, say); called on the
    // server's threads.
    using RequestCheck = std::function<bool(CStandInRequest&)>;

    explicit CPageServerStandIn(CStandInServer& server);

    // Serves page at path ("/a"), replacing what was served there.
    void SetPage(const std::string& path, Page page);
    // The page every signed path serves until SetPage names it.
    void SetDefaultPage(Page page);
    // Serves AccountPages().
    void ServeAccountPages();
    // Checks every request before its page is served (none by default).
    void SetRequestCheck(RequestCheck check);
    // BaseUrl() + path.
    std::string Url(const std::string& path) const;
    std::wstring WideUrl(const std::string& path) const;
    CStandInServer& Server() { return m_server; }

    static std::string Html(const Page& page);

private:
    CStandInResponse Serve(CStandInRequest& request, const std::string& path);
    void Route(const std::string& path);

    CStandInServer& m_server;
    mutable std::mutex m_mutex;
    // Guarded by m_mutex:
    std::map<std::string, Page> m_pages;
    Page m_default;
    RequestCheck m_check;
};
