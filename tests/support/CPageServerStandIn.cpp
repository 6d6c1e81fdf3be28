/*
 * Serves generated HTML pages on the shared server. The constructor routes every signed account
 * path and the feedback path, and SetPage adds or replaces a page and routes its path. Each
 * request goes through Serve, which picks the page for its path or falls back to the default.
 * Pages, the default and the request check live under m_mutex; Serve copies them out and runs the
 * check and Html without the lock. CloseBox uses the same constants Html writes into the CSS, so
 * tests can find the close control.
 */
#include "tests/support/CPageServerStandIn.h"

#include "tests/support/CAppAccountStandIn.h"

namespace {

// The text as the value of a double-quoted HTML attribute.
std::string AttributeText(const std::string& text) {
    // Escapes the characters that would end or break the attribute; for example, f("a") becomes
    // f(&quot;a&quot;).
    std::string out;
    for (char c : text) {
        if (c == '&')
            out += "&amp;";
        else if (c == '"')
            out += "&quot;";
        else if (c == '<')
            out += "&lt;";
        else
            out += c;
    }
    return out;
}

}  // namespace

CPageServerStandIn::CPageServerStandIn(CStandInServer& server) : m_server(server) {
    // Until SetPage names them, these paths serve m_default.
    for (const char* path : CAppAccountStandIn::kPagePaths)
        Route(path);
    Route(CAppAccountStandIn::kFeedbackPath);
}

std::vector<std::pair<std::string, CPageServerStandIn::Page>> CPageServerStandIn::AccountPages() {
    // The close functions are those the web dialog binds for each page type: the sign-in and
    // registration pages' notice with -1, the user centre's and the about page's the same, the
    // feedback page's own close. Each ends the dialog as its caption's close button would.
    const auto page = [](int width, int height, const char* title, const char* closeCall) {
        Page p;
        p.width = width;
        p.height = height;
        p.title = title;
        p.closeCall = closeCall;
        return p;
    };
    return {
        {"/Index/UserLogin/DoMergeLogin", page(400, 480, "登录", "jsLoginDlgNotify(-1,'')")},
        {kRegistrationPath, page(400, 480, "注册", "jsLoginDlgNotify(-1,'')")},
        {"/Index/UserLogin/UserCenterMid", page(460, 560, "个人中心", "UserinfoDlgNotify(-1,'')")},
        {"/Index/UserLogin/About", page(750, 470, "关于我们", "jsAboutDlgNotify(-1,'')")},
        {CAppAccountStandIn::kFeedbackPath, page(568, 622, "问题反馈", "fb_close()")},
    };
}

// With the default width 400: left is 400 - 1 - 8 - 28 = 363, top is 1 + 8 = 9, and the box is 28
// by 28. This matches where the CSS places the button from the box's top and right inner edges.
CPageServerStandIn::Box CPageServerStandIn::CloseBox(const Page& page) {
    // Placed inside the box's border, against its top right corner.
    return {page.width - kBoxBorder - kCloseInset - kCloseSize, kBoxBorder + kCloseInset, kCloseSize, kCloseSize};
}

void CPageServerStandIn::Route(const std::string& path) {
    // The handler captures this and path, so it serves whatever page is set for that path at
    // request time.
    m_server.Route(path, [this, path](CStandInRequest& request) { return Serve(request, path); });
}

void CPageServerStandIn::SetPage(const std::string& path, Page page) {
    {
        std::lock_guard lock(m_mutex);
        m_pages[path] = std::move(page);
    }
    // Routed after the map is updated, so the first request on a new path already finds its page.
    Route(path);
}

void CPageServerStandIn::SetDefaultPage(Page page) {
    std::lock_guard lock(m_mutex);
    m_default = std::move(page);
}

void CPageServerStandIn::ServeAccountPages() {
    for (auto& [path, page] : AccountPages())
        SetPage(path, std::move(page));
}

void CPageServerStandIn::SetRequestCheck(RequestCheck check) {
    std::lock_guard lock(m_mutex);
    m_check = std::move(check);
}

CStandInResponse CPageServerStandIn::Serve(CStandInRequest& request, const std::string& path) {
    Page page;
    RequestCheck check;
    {
        std::lock_guard lock(m_mutex);
        auto it = m_pages.find(path);
        // Copied so the check and the HTML build run without the lock, and a later SetPage cannot
        // change this reply.
        page = it == m_pages.end() ? m_default : it->second;
        check = m_check;
    }
    // Refused requests get a 403 HTML page, never the page itself.
    if (check && !check(request))
        return {403, "text/html; charset=utf-8", "<html><body>sign error</body></html>"};
    return {200, "text/html; charset=utf-8", Html(page)};
}

std::string CPageServerStandIn::Html(const Page& page) {
    const std::string w = std::to_string(page.width), h = std::to_string(page.height);
    std::string style = "html,body{margin:0;padding:0}#box{width:" + w + "px;height:" + h +
                        "px;background:#e8f1ff;box-sizing:border-box;border:" + std::to_string(kBoxBorder) +
                        "px solid #2f7bf5;font:14px sans-serif;color:#222;padding:12px}";
    std::string close;
    if (!page.closeCall.empty()) {
        const std::string size = std::to_string(kCloseSize) + "px", inset = std::to_string(kCloseInset) + "px";
        // position:relative on the box anchors the absolutely placed button, whose top and right
        // offsets count from inside the border, as CloseBox assumes.
        style += std::string("#box{position:relative}#") + kCloseId + "{position:absolute;top:" + inset +
                 ";right:" + inset + ";width:" + size + ";height:" + size +
                 ";margin:0;padding:0;border:none;border-radius:4px;background:" + kCloseColour +
                 ";color:#fff;font:20px/" + size + " sans-serif;text-align:center;cursor:pointer}";
        close = std::string("<button id=\"") + kCloseId +
                "\" type=\"button\" title=\"关闭\" aria-label=\"关闭\" onclick=\"" + AttributeText(page.closeCall) +
                "\">×</button>";
    }
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + page.title + "</title><style>" + style +
           "</style></head><body><div id=\"box\">" + page.title + close + "</div><script>" + page.script +
           "</script></body></html>";
}

std::string CPageServerStandIn::Url(const std::string& path) const { return m_server.BaseUrl() + path; }

std::wstring CPageServerStandIn::WideUrl(const std::string& path) const {
    const std::string url = Url(path);
    return std::wstring(url.begin(), url.end());  // ASCII
}
