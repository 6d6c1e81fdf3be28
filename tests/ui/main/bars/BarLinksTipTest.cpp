// The caption and bottom bars' web links that open nothing say why in the program's tip box:
// no address is configured for the page, or the desktop's opener did not start.
#include <string>
#include <vector>

#include "foundation/StrConvert.h"
#include "platform/win/UnicodeCodec.h"
#include "tests/ui/main/MainWindowFixture.h"
#include "ui/main/bars/CaptionMessages.h"

namespace SOUI {
namespace {

// The tips shown, as "first line|second line".
std::vector<std::wstring> Told(const CRecordingTipBox& tips) {
    std::vector<std::wstring> lines;
    for (const CRecordingTipBox::Shown& shown : tips.GetShown()) {
        EXPECT_EQ(shown.title, L"提示");
        EXPECT_EQ(shown.okText, L"确定");
        EXPECT_EQ(shown.cancelText, L"");
        lines.push_back(shown.firstLine + L"|" + shown.secondLine);
    }
    return lines;
}

class BarLinksTipTest : public MainWindowTest {};

TEST_F(BarLinksTipTest, WebPagesThatDoNotOpenAreTold) {
    const struct {
        const char* what;
        const char* builtIn;    // the settings' page
        const wchar_t* server;  // the server's page
        bool starts;            // the opener
        std::vector<std::wstring> told;
    } rows[] = {
        {"opened", "https://www.product.test/", L"", true, {}},
        {"no opener", "https://www.product.test/", L"", false, {L"无法打开网页|https://www.product.test/"}},
        {"no opener, the server's page", "", L"https://p.test/x", false, {L"无法打开网页|https://p.test/x"}},
        {"no address", "", L"", true, {L"未配置该网页的地址|"}},
        {"no web address", "", L"file:///etc/passwd", true, {L"未配置该网页的地址|"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        CMainBarServices services = Fakes();
        services.settings.productPageUrl = row.builtIn;
        services.settings.tutorialPageUrl = row.builtIn;
        BuildMainWindow(services);
        m_opener.starts = row.starts;
        m_account.server[IAccountService::kServerProductPage] = row.server;
        m_account.serverByKey[L"jcurl"] = row.server;

        // "官方网站" of the bottom bar.
        m_tips = CRecordingTipBox();
        m_bottom->OnWebButton(nullptr);
        EXPECT_EQ(Told(m_tips), row.told);
        // "软件教程" of the caption menu.
        m_tips = CRecordingTipBox();
        m_caption->OnCommand(0, kCmdTutorial, 0);
        EXPECT_EQ(Told(m_tips), row.told);
    }
}

// What the fake account service was asked to sign for the service link of `source`.
std::string ServiceLinkSigned(const std::string& source) {
    return R"({"product":"Tarvo文字语音转换软件","source":")" + source + R"(","u_id":"u-7"} Index/Service/Link?)";
}

TEST_F(BarLinksTipTest, ServiceLinksThatDoNotOpenAreTold) {
    const std::string link = "https://app.test/Index/Service/Link?data=x&sign=y";
    const struct {
        const char* what;
        const char* appServer;
        std::string signedLink;  // what the account service signs; empty: it cannot
        bool opens;
        bool signs;  // the link is signed again to be told
        std::vector<std::wstring> told;
    } rows[] = {
        {"opened", "https://app.test", link, true, false, {}},
        {"no opener", "https://app.test", link, false, true, {L"无法打开网页|" + Utf82Unicode(link)}},
        {"no server", "", link, false, false, {L"未配置该网页的地址|"}},
        {"no web server", "ftp://app.test", link, false, false, {L"未配置该网页的地址|"}},
        {"not signed", "https://app.test", "", false, true, {L"未配置该网页的地址|"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        CMainBarServices services = Fakes();
        services.settings.appServerUrl = row.appServer;
        BuildMainWindow(services);
        m_account.serviceLinkOpens = row.opens;
        m_account.signedUrl = row.signedLink;
        m_account.user[IAccountService::kUserId] = L"u-7";
        const auto signedFor = [&row](const std::string& source) {
            return row.signs ? std::vector<std::string>{ServiceLinkSigned(source)} : std::vector<std::string>{};
        };
        // "在线客服" of the bottom bar.
        m_tips = CRecordingTipBox();
        m_account.signedRequests.clear();
        EXPECT_EQ(m_bottom->OpenProductLink(), row.opens);
        EXPECT_EQ(Told(m_tips), row.told);
        EXPECT_EQ(m_account.signedRequests, signedFor("pc_button"));
        // The caption menu's service link.
        m_tips = CRecordingTipBox();
        m_account.signedRequests.clear();
        m_caption->OnCommand(0, kCmdServiceLink, 0);
        EXPECT_EQ(Told(m_tips), row.told);
        EXPECT_EQ(m_account.signedRequests, signedFor("pc_menu"));
    }
}

}  // namespace
}  // namespace SOUI
