#include "tests/support/CPageServerStandIn.h"

#include "tests/support/CAppAccountStandIn.h"

CPageServerStandIn::CPageServerStandIn(CStandInServer& server) : m_server(server) {
    for (const char* path : CAppAccountStandIn::kPagePaths)
        Route(path);
    Route(CAppAccountStandIn::kFeedbackPath);
}

void CPageServerStandIn::Route(const std::string& path) {
    m_server.Route(path, [this, path](CStandInRequest&) { return Serve(path); });
}

void CPageServerStandIn::SetPage(const std::string& path, Page page) {
    {
        std::lock_guard lock(m_mutex);
        m_pages[path] = std::move(page);
    }
    Route(path);
}

void CPageServerStandIn::SetDefaultPage(Page page) {
    std::lock_guard lock(m_mutex);
    m_default = std::move(page);
}

CStandInResponse CPageServerStandIn::Serve(const std::string& path) {
    Page page;
    {
        std::lock_guard lock(m_mutex);
        auto it = m_pages.find(path);
        page = it == m_pages.end() ? m_default : it->second;
    }
    return {200, "text/html; charset=utf-8", Html(page)};
}

std::string CPageServerStandIn::Html(const Page& page) {
    const std::string w = std::to_string(page.width), h = std::to_string(page.height);
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + page.title +
           "</title><style>html,body{margin:0;padding:0}#box{width:" + w + "px;height:" + h +
           "px;background:#e8f1ff;box-sizing:border-box;border:1px solid #2f7bf5;font:14px sans-serif;"
           "color:#222;padding:12px}</style></head><body><div id=\"box\">" +
           page.title + "</div><script>" + page.script + "</script></body></html>";
}

std::string CPageServerStandIn::Url(const std::string& path) const { return m_server.BaseUrl() + path; }

std::wstring CPageServerStandIn::WideUrl(const std::string& path) const {
    const std::string url = Url(path);
    return std::wstring(url.begin(), url.end());  // ASCII
}
